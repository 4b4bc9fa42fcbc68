// The history of the books: what it adds to entering a transaction (the entry appended
// to VOZE.HST in the same change unit), undo of a year close on a full year of 32,760
// transactions, and the size a busy year's history reaches.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>

#include "benchdirs.h"
#include "ledger/books.h"
#include "ledger/datafiles.h"
#include "ledger/day.h"
#include "ledger/history.h"
#include "ledger/persistence.h"
#include "ledger/undo.h"
#include "ledgerbuilder.h"
#include "periods/yearclose.h"
#include "support/ledgerstate.h"
#include "yesprompter.h"

namespace {

namespace fs = std::filesystem;

ledger::TransactionRecord Entry(int i)
{
    ledger::TransactionRecord t;
    t.SetDescription("Office Supplies " + std::to_string(i % 100));
    t.SetCheckNo(std::to_string(1000 + i % 9000));
    t.SetTrnDate(ledger::DayFromDate(2026, 12, 5));
    t.SetAcctNo("103");
    t.SetAmount(125000 + i);
    return t;
}

// The minor page faults of this process so far: memory freshly handed out by the kernel
// (a large buffer allocated and given back on every change) shows here.
long MinorFaults()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Recording on for the life of the object.
struct Recording {
    explicit Recording(bool on) { ledger::SetHistoryRecording(on); }
    ~Recording() { ledger::SetHistoryRecording(false); }
};

// A year of 32,000 transactions in 12 periods, the last current: one entry typed at the
// end of the current period, as the bookkeeper enters them, without the history (0) and
// with it (1). The entry is taken out again outside the timing.
void BM_EnterTransaction(benchmark::State& state)
{
    TempDir dir("history-enter");
    if (!ledgerbuilder::MakeSized(dir.Path(), 32000, 7, 12)) std::abort();
    ledger::Ledger l;
    l.Dir = dir.Path();
    if (!ledger::ReadData(l, nullptr)) std::abort();
    testsupport::LedgerState::Cfg(l).SetCurrentPeriod(12);
    const Recording recording(state.range(0) != 0);
    ledger::Books books(l);
    int i = 0;
    long faults = 0;
    for (auto _ : state) {
        const int at = l.PeriodLast(12) + 1;
        const long before = MinorFaults();
        if (!books.InsertTransaction(12, at, Entry(i++))) std::abort();
        faults += MinorFaults() - before;
        state.PauseTiming();
        if (!books.DeleteTransaction(12, at)) std::abort();
        state.ResumeTiming();
    }
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
    (void)testsupport::LedgerState::TrnFile(l).Close();
}
BENCHMARK(BM_EnterTransaction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The worst entry: before record 1 of 32,759, where every record moves (the history finds
// the moved records and keeps only what is not read back from the file). Without (0) and
// with (1) the history. The counter "faults" (minor page faults of each entry, as in the
// one above) stays near 0: a change that has its large buffers handed out afresh by the
// kernel every time (about 1,000 faults) costs a millisecond or two more here.
void BM_InsertBeforeRecord1(benchmark::State& state)
{
    TempDir dir("history-front");
    if (!ledgerbuilder::MakeSized(dir.Path(), ledger::kMaxTransactions - 1, 7, 12)) std::abort();
    ledger::Ledger l;
    l.Dir = dir.Path();
    if (!ledger::ReadData(l, nullptr)) std::abort();
    testsupport::LedgerState::Cfg(l).SetCurrentPeriod(1);
    const Recording recording(state.range(0) != 0);
    ledger::Books books(l);
    int i = 0;
    long faults = 0;
    for (auto _ : state) {
        const long before = MinorFaults();
        if (!books.InsertTransaction(1, 1, Entry(i++))) std::abort();
        faults += MinorFaults() - before;
        state.PauseTiming();
        if (!books.DeleteTransaction(1, 1)) std::abort();
        state.ResumeTiming();
    }
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
    (void)testsupport::LedgerState::TrnFile(l).Close();
}
BENCHMARK(BM_InsertBeforeRecord1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A year close of 32,760 transactions undone (every file of both years put back from the
// history), then redone outside the timing.
void BM_UndoYearClose(benchmark::State& state)
{
    TempDir dir("history-close");
    if (!ledgerbuilder::MakeSized(dir.Path(), ledger::kMaxTransactions, 7, 12)) std::abort();
    const Recording recording(true);
    {
        ledger::Ledger l;
        l.Dir = dir.Path();
        if (!ledger::ReadData(l, nullptr)) std::abort();
        YesPrompter prompt;
        if (periods::StartNewYear(l, prompt) != periods::Outcome::Done) std::abort();
        (void)testsupport::LedgerState::TrnFile(l).Close();
    }
    for (auto _ : state) {
        if (!ledger::UndoLastChange(dir.Path())) std::abort();
        state.PauseTiming();
        if (!ledger::RedoLastChange(dir.Path())) std::abort();
        state.ResumeTiming();
    }
    state.counters["history_bytes"] = static_cast<double>(fs::file_size(dir.Path() / ledger::kHistoryFile));
}
BENCHMARK(BM_UndoYearClose)->Unit(benchmark::kMillisecond)->Iterations(10);

// A busy client's year: 12 periods of 800 entries each typed at the end of the current
// period (9,600 changes, 19,200 records) and a period opened after each 800, with the
// default keeping of undo data. The counter is the history's size at the year's end.
void BM_BusyYearHistorySize(benchmark::State& state)
{
    for (auto _ : state) {
        TempDir dir("history-year");
        if (!ledgerbuilder::MakeSized(dir.Path(), 0, 7, 1)) std::abort();
        ledger::Ledger l;
        l.Dir = dir.Path();
        if (!ledger::ReadData(l, nullptr)) std::abort();
        const Recording recording(true);
        ledger::Books books(l);
        int i = 0;
        for (int p = 1; p <= 12; ++p) {
            for (int k = 0; k < 800; ++k) {
                auto debit = Entry(i), credit = Entry(i);
                credit.SetAcctNo("101");
                credit.SetAmount(-debit.Amount());
                ++i;
                if (!books.InsertTransactions(p, l.PeriodLast(p) + 1, {debit, credit})) std::abort();
            }
            if (p < 12 && !books.OpenNextPeriod({})) std::abort();
        }
        (void)testsupport::LedgerState::TrnFile(l).Close();
        state.counters["history_bytes"] = static_cast<double>(fs::file_size(dir.Path() / ledger::kHistoryFile));
        state.counters["changes"] = static_cast<double>(i + 11);
    }
}
BENCHMARK(BM_BusyYearHistorySize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
