/*
 * Times four period operations, each on its own copy of one generated company. The first call to
 * FullYear builds that model and every call copies it to a separate folder, so what one benchmark
 * writes never reaches the next. Where iterations must start from the same state, it is restored
 * with the clock paused. YesPrompter answers what the commands ask, and each benchmark deletes its
 * folders after its loop.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "benchapp.h"
#include "benchdirs.h"
#include "benchservices.h"
#include "services/mainservices.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "ledgerbuilder.h"
#include "periods/breakeditor.h"
#include "periods/pchange.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"
#include "support/ledgerstate.h"
#include "yesprompter.h"

// The year close, going back a year, Auto Reset and opening "Change Period Breaks" on a
// full year: 32,760 transactions and a chart of 500 accounts.
namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const char* name) { return FreshTempDir(name); }

// The benchmark company with its chart grown to 500 accounts (expense accounts 6100 ..).
fs::path FullYear(const char* name)
{
    // Both statics last for the whole process, so the costly build runs once; an empty path in
    // model marks it as not yet done.
    static const TempDir modelDir("model");
    static fs::path model;
    if (model.empty()) {
        model = modelDir.Path();
        (void)ledgerbuilder::MakeSized(model, ledger::kMaxTransactions, 7, 12, 2026);
        ledger::Ledger l;
        l.Dir = model;
        (void)ledger::ReadData(l, nullptr);
        for (int i = 0; l.AcctCount() < 500; ++i) {
            char no[16];
            std::snprintf(no, sizeof no, "%04d", 6100 + i);
            // A taken number is skipped without raising the count: if 6100 exists the loop goes on
            // to 6101 and still ends at 500 accounts.
            if (l.FindAccount(no) != 0) continue;
            ledger::AccountRecord a;
            a.SetAcctNo(no);
            a.SetDescription(std::string("Expense ") + no);
            a.SetAcctType(6);
            a.SetLevel(1);
            // Accounts fill slots 1 to AcctCount, so with 48 of them the new one goes in at index
            // 49. The insert bypasses the ledger's own bookkeeping, so count and capacity are set
            // by hand.
            testsupport::LedgerState::Coa(l).insert(l.Coa().begin() + l.AcctCount() + 1, a);
            ++testsupport::LedgerState::AcctCount(l);
            testsupport::LedgerState::CoaCapacity(l) = static_cast<int>(l.Coa().size()) - 1;
        }
        auto& coa = testsupport::LedgerState::Coa(l);
        // Starting at begin + 1 keeps slot 0, which holds no account, out of the sort.
        std::sort(coa.begin() + 1, coa.begin() + l.AcctCount() + 1,
                  [](const auto& a, const auto& b) { return a.AcctNoPadded() < b.AcctNoPadded(); });
        (void)ledger::SaveAll(l);
    }
    const fs::path d = FreshDir(name);
    for (const auto& e : fs::directory_iterator(model)) fs::copy_file(e.path(), d / e.path().filename());
    return d;
}

void Load(ledger::Ledger& l, const fs::path& dir)
{
    l.Dir = dir;
    (void)ledger::ReadData(l, nullptr);
}

void BM_StartNewYear(benchmark::State& state)
{
    const fs::path dir = FullYear("close");
    const fs::path backup = FreshDir("close-copy");
    for (const auto& e : fs::directory_iterator(dir)) fs::copy_file(e.path(), backup / e.path().filename());
    YesPrompter prompt;
    for (auto _ : state) {
        state.PauseTiming();
        // Clears changed and added files alike; copy_file would also throw on a target that still
        // exists.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(backup)) fs::copy_file(e.path(), dir / e.path().filename());
        ledger::Ledger l;
        Load(l, dir);
        state.ResumeTiming();
        if (periods::StartNewYear(l, prompt) != periods::Outcome::Done) state.SkipWithError("close failed");
    }
    fs::remove_all(dir);
    fs::remove_all(backup);
}
BENCHMARK(BM_StartNewYear)->Unit(benchmark::kMillisecond);

// Back to the prior year and forward again (a close brings the later year back), each
// timed on its own.
void BM_GoBackPriorYear(benchmark::State& state)
{
    const fs::path dir = FullYear("back");
    YesPrompter prompt;
    ledger::Ledger l;
    Load(l, dir);
    testsupport::LedgerState::Cfg(l).SetCurrentPeriod(11);  // period 12 moves into the new year
    (void)periods::StartNewYear(l, prompt);
    (void)ledger::SaveAll(l);
    Load(l, dir);
    for (auto _ : state) {
        // Only this step is timed; the close that leads forward again runs while the clock is
        // paused.
        if (periods::GoBackPriorYear(l, prompt) != periods::Outcome::Done) state.SkipWithError("going back failed");
        state.PauseTiming();
        testsupport::LedgerState::Cfg(l).SetCurrentPeriod(11);
        (void)periods::StartNewYear(l, prompt);
        (void)ledger::SaveAll(l);
        // Rereading from disk starts the next iteration from a loaded ledger, as the first one
        // did, not from what the close left in memory.
        Load(l, dir);
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_GoBackPriorYear)->Unit(benchmark::kMillisecond);

void BM_AutoReset(benchmark::State& state)
{
    const fs::path dir = FullYear("reset");
    YesPrompter prompt;
    ledger::Ledger l;
    Load(l, dir);
    periods::BreakEditor e(l, prompt);
    e.Open();
    // The editor stays open across iterations, so from the second on AutoReset works on what the
    // previous reset left.
    for (auto _ : state) {
        if (e.AutoReset() != periods::BreakEditor::Reset::Done) state.SkipWithError("reset failed");
    }
    state.counters["periods"] = e.PeriodCount();
    fs::remove_all(dir);
}
BENCHMARK(BM_AutoReset)->Unit(benchmark::kMillisecond);


// Opening "Change Period Breaks" and painting it once.
void BM_OpenPChange(benchmark::State& state)
{
    BenchApp();
    const fs::path dir = FullYear("pchange");
    ledger::Ledger l;
    Load(l, dir);
    YesPrompter prompter;
    BenchServices services(l, prompter);
    for (auto _ : state) {
        auto* form = new PChange(services);
        services.ShowChildForm(form);
        // grab() renders the form into a pixmap at once, so the paint is timed without running the
        // event loop.
        form->grab();
        state.PauseTiming();
        delete form;
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenPChange)->Unit(benchmark::kMillisecond);

}  // namespace
