/*
 * Times three chart-of-accounts operations on ledgers made in temporary folders and loaded with
 * ReadData. The renumbering and insertion runs write record images built here through WriteLedger,
 * while the form run takes its ledger from ledgerbuilder and hosts the form in BenchServices. A
 * pass has to leave the ledger fit for the next one, so renumbering alternates between two
 * numbers, insertion takes its account out again and the form is deleted. The last two do this
 * with the timer paused.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "benchdirs.h"
#include "accounts/coafrm.h"
#include "accounts/renumbercore.h"
#include "benchapp.h"
#include "benchservices.h"
#include "ledgerbuilder.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "support/ledgerstate.h"

// Renumbering and inserting accounts on ledgers of the largest size a year can reach.
namespace {

namespace fs = std::filesystem;
using namespace ledger;

fs::path FreshDir(const char* name) { return FreshTempDir(name); }

// Numbers step by 8 from 1000, so the image is already in ascending order and leaves gaps for new
// accounts: 45 accounts end at 1352, 1,000 at 8992. All of these keep four digits; the types cycle
// through 1 to 9.
std::string ChartImage(int accounts)
{
    std::string out;
    for (int i = 0; i < accounts; ++i) {
        AccountRecord a;
        char no[16];
        std::snprintf(no, sizeof no, "%04d", 1000 + i * 8);
        a.SetAcctNo(no);
        a.SetDescription(std::string("Account ") + no);
        a.SetAcctType(static_cast<std::int16_t>(1 + i % 9));
        ledger::AppendImage(out, a);
    }
    return out;
}

// 32,760 transactions; `used` of them posted to account "1000", the rest spread over the
// other accounts of a 45-account chart.
std::string TransactionImage(int used)
{
    std::string out;
    int left = used;
    for (int i = 0; i < kMaxTransactions; ++i) {
        TransactionRecord t;
        t.SetDescription("Transaction " + std::to_string(i));
        t.SetTrnDate(46000 + i / 100);
        // Every third record goes to account "1000" until `used` runs out. With 10,000 the last
        // one is i = 29,997, so the 10,920 multiples of 3 below 32,760 suffice and the uses are
        // spread over nearly the whole file.
        const bool mine = left > 0 && i % 3 == 0;
        if (mine) --left;
        char no[16];
        // The others get 1008 to 1352, the 44 remaining accounts of ChartImage(45); i = 45 gives 1
        // + 45 % 44 = 2, hence 1016.
        std::snprintf(no, sizeof no, "%04d", 1000 + (mine ? 0 : 8 * (1 + i % 44)));
        t.SetAcctNo(no);
        t.SetAmount(i % 2 ? 10000 : -10000);
        ledger::AppendImage(out, t);
    }
    return out;
}

void WriteLedger(const fs::path& dir, int accounts)
{
    ConfigRecord cfg = ConfigRecord::Defaults();
    // Period 1 reaches to the last possible record, so it covers the full transaction file.
    cfg.SetPeriodBreak(1, kMaxTransactions);
    std::uint8_t c[ConfigRecord::kSize];
    cfg.Encode(c);
    (void)fileops::WriteAtomically(dir / kCfgFile, std::string(reinterpret_cast<char*>(c), sizeof c));
    (void)fileops::WriteAtomically(dir / kCoaFile, ChartImage(accounts));
}

// An account used by 10,000 of 32,760 transactions in this year and in the prior year's
// files, renumbered back and forth.
void BM_RenumberAccount(benchmark::State& state)
{
    const fs::path dir = FreshDir("renumber");
    WriteLedger(dir, 45);
    const std::string trn = TransactionImage(10000);
    (void)fileops::WriteAtomically(dir / kTrnFile, trn);
    (void)fileops::WriteAtomically(dir / ledger::kPriorTrnFile, trn);
    (void)fileops::WriteAtomically(dir / ledger::kPriorCoaFile, ChartImage(45));
    Ledger l;
    l.Dir = dir;
    if (!ReadData(l, nullptr)) {
        state.SkipWithError("ReadData failed");
        return;
    }
    bool forth = true;
    for (auto _ : state) {
        // Looked up afresh on each pass, because the account's number changed on the one before.
        // "0999" still sorts ahead of "1008", so the account stays first in number order either
        // way.
        const int index = l.FindAccount(forth ? "1000" : "0999");
        auto r = accounts::ChangeAccountNumber(l, index, forth ? "0999" : "1000", nullptr);
        // 10,000 records in this year's file and the same image again as the prior year's make
        // 20,000.
        if (!r.Ok || r.Records != 20000) state.SkipWithError("renumbering failed");
        forth = !forth;
    }
    (void)SaveAll(l);
    fs::remove_all(dir);
}
BENCHMARK(BM_RenumberAccount)->Unit(benchmark::kMillisecond);

// A new account into a chart of 1,000: the sorted insertion and the rewrite of "VOZE.COA".
void BM_InsertAccount(benchmark::State& state)
{
    const fs::path dir = FreshDir("insert");
    WriteLedger(dir, 1000);
    Ledger l;
    l.Dir = dir;
    if (!ReadData(l, nullptr)) {
        state.SkipWithError("ReadData failed");
        return;
    }
    for (auto _ : state) {
        AccountRecord added;
        // ChartImage gives 5000 at i = 500 and 5008 at i = 501.
        added.SetAcctNo("5003");  // between two existing accounts, near the middle
        added.SetDescription("New account");
        auto pos = ledger::Chart(l).Add(added);
        state.PauseTiming();
        if (!pos) state.SkipWithError("Chart::Add failed");
        else {
            auto& coa = testsupport::LedgerState::Coa(l);
            // Closes the gap in memory by shifting the later accounts down one place. The range
            // runs through index AcctCount(), which still counts the added account, so the count
            // is lowered only afterwards.
            std::move(coa.begin() + *pos + 1, coa.begin() + l.AcctCount() + 1, coa.begin() + *pos);
            --testsupport::LedgerState::AcctCount(l);
        }
        state.ResumeTiming();
    }
    (void)SaveAll(l);
    fs::remove_all(dir);
}
BENCHMARK(BM_InsertAccount)->Unit(benchmark::kMillisecond);

// Answers at once with false or an empty string, so no dialog can hold up a timed pass.
class QuietPrompter : public ledger::Prompter {
public:
    bool MsgFn(const std::string&, bool, int) override { return false; }
    std::string InputBoxFn(const std::string&, const std::string&, bool, int) override { return {}; }
};

// "Enter or Change Chart of Accounts" opened on a chart of 2,000 accounts (a full year of
// transactions) and painted once.
void BM_CoaFrmOpen2000(benchmark::State& state)
{
    // Qt needs its application object before the first widget, and BenchServices holds one.
    BenchApp();
    const TempDir dir("coa");
    if (!ledgerbuilder::MakeSized(dir.Path(), kMaxTransactions, 7, 12, 2026, 2000)) {
        state.SkipWithError("makeledger failed");
        return;
    }
    Ledger l;
    l.Dir = dir.Path();
    if (!ReadData(l, nullptr)) {
        state.SkipWithError("ReadData failed");
        return;
    }
    QuietPrompter prompter;
    BenchServices services(l, prompter);
    for (auto _ : state) {
        auto* f = new CoaFrm(services);
        services.ShowChildForm(f);
        // repaint() paints before it returns, so the painting falls inside the timed part.
        f->Grid()->repaint();
        state.PauseTiming();
        delete f;
        state.ResumeTiming();
    }
    state.counters["accounts"] = l.AcctCount();
    (void)testsupport::LedgerState::TrnFile(l).Close();
}
BENCHMARK(BM_CoaFrmOpen2000)->Unit(benchmark::kMillisecond);

}  // namespace
