// The books' transaction changes on a full year, through the change unit: inserting
// before record 1 (every record moves up, the period table shifts) and deleting record 1
// (every record moves down, the last is freed), each journalled and flushed with the
// configuration record as one change.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ledger/books.h"
#include "ledger/day.h"
#include "ledger/persistence.h"
#include "ledgerbuilder.h"
#include "support/ledgerstate.h"

namespace {

struct FullYear {
    std::filesystem::path dir;
    ledger::Ledger ledger;
    FullYear(int count, int periods)
    {
        char pattern[] = "/tmp/voze-books-bench-XXXXXX";
        dir = mkdtemp(pattern);
        if (auto s = ledgerbuilder::MakeSized(dir, count, 7, periods); !s) std::abort();
        ledger.Dir = dir;
        if (!ledger::ReadData(ledger, nullptr)) std::abort();
        testsupport::LedgerState::Cfg(ledger).SetCurrentPeriod(1);
    }
    ~FullYear()
    {
        (void)testsupport::LedgerState::TrnFile(ledger).Close();
        std::filesystem::remove_all(dir);
    }
};

ledger::TransactionRecord Entry()
{
    ledger::TransactionRecord t;
    t.SetDescription("Bench");
    t.SetCheckNo("1");
    t.SetTrnDate(ledger::DayFromDate(2026, 1, 5));
    t.SetAcctNo("103");
    t.SetAmount(125000);
    return t;
}

// 32,759 records, one inserted before record 1: the file becomes full.
void BM_BooksInsertBeforeRecord1(benchmark::State& state)
{
    FullYear y(ledger::kMaxTransactions - 1, 12);
    ledger::Books books(y.ledger);
    const auto t = Entry();
    for (auto _ : state) {
        if (!books.InsertTransaction(1, 1, t)) std::abort();
        state.PauseTiming();
        if (!books.DeleteTransaction(1, 1)) std::abort();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BooksInsertBeforeRecord1)->Unit(benchmark::kMillisecond);

// A full file of 32,760 records, record 1 deleted.
void BM_BooksDeleteRecord1(benchmark::State& state)
{
    FullYear y(ledger::kMaxTransactions, 12);
    ledger::Books books(y.ledger);
    const auto t = Entry();
    for (auto _ : state) {
        if (!books.DeleteTransaction(1, 1)) std::abort();
        state.PauseTiming();
        if (!books.InsertTransaction(1, 1, t)) std::abort();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BooksDeleteRecord1)->Unit(benchmark::kMillisecond);

// One record rewritten in place (an edited field), journalled.
void BM_BooksRewriteRecord(benchmark::State& state)
{
    FullYear y(ledger::kMaxTransactions, 12);
    ledger::Books books(y.ledger);
    const auto t = Entry();
    for (auto _ : state)
        if (!books.RewriteTransaction(100, t)) std::abort();
}
BENCHMARK(BM_BooksRewriteRecord)->Unit(benchmark::kMillisecond);

}  // namespace
