// Every change of the period table and of the year's file sets, stopped after every step
// of its change unit (in a forked child that _exits, as a crash would) and failed at
// every write-type call in turn. After a stop the directory must load as exactly the
// files before the command or exactly the files after it; after a failure it must be
// byte for byte as before, and the user told which file failed.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "ledger/changeunit.h"
#include "ledger/persistence.h"
#include "support/ledgerstate.h"
#include "support/stopafterstep.h"
#include "periodfixture.h"
#include "periods/breakeditor.h"
#include "periods/periodrollover.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"

using namespace periodtest;
using Snap = std::map<std::string, std::string>;

namespace {

// Two periods of two balanced pairs each, the second one current; the last record of
// period 2 recurs.
void TwoPeriods(const std::filesystem::path& dir, const std::vector<int>& breaks, int current)
{
    auto trn = Join(Pairs(2, 1, "Jan"), Pairs(2, 2, "Feb"));
    trn[7].SetCheckNo(">");
    testsupport::WriteLedgerFiles(dir, SmallChart(), trn, breaks, current);
}

using Prompt = testsupport::ScriptedPrompter;

bool CloseAt290(ledger::Ledger& l, Prompt& p)
{
    p.Type("290");
    return periods::StartNewYear(l, p) == periods::Outcome::Done;
}

bool GoBack(ledger::Ledger& l, Prompt& p)
{
    p.AnswerYes();
    return periods::GoBackPriorYear(l, p) == periods::Outcome::Done;
}

// A year closed once: the prior set exists.
void YearTwo(const std::filesystem::path& dir)
{
    TwoPeriods(dir, {4, 8}, 2);
    ledger::Ledger l;
    testsupport::Load(l, dir);
    Prompt p;
    ASSERT_TRUE(CloseAt290(l, p));
    ASSERT_TRUE(ledger::SaveAll(l));
}

// Back in year one with year two parked: a close replaces all six files and removes NKVGL.*.
void BackInYearOne(const std::filesystem::path& dir)
{
    YearTwo(dir);
    ledger::Ledger l;
    testsupport::Load(l, dir);
    Prompt p;
    ASSERT_TRUE(GoBack(l, p));
    ASSERT_TRUE(ledger::SaveAll(l));
}

bool Editor(ledger::Ledger& l, Prompt& p, const std::function<bool(periods::BreakEditor&, Prompt&)>& act)
{
    periods::BreakEditor e(l, p);
    e.Open();
    return act(e, p);
}

struct Command {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;
    std::function<bool(ledger::Ledger&, Prompt&)> Run;
    const char* FailedText;  // how a failure message ends
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.Name; }

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = {
        {"NewPeriodWithCopies", [](const auto& d) { TwoPeriods(d, {4, 8}, 2); },
         [](ledger::Ledger& l, Prompt& p) { return periods::StartNewPeriod(l, p); },
         " in StartNewPeriod."},
        {"PriorPeriodDropsTheEmptyLast", [](const auto& d) { TwoPeriods(d, {4, 8, 8}, 3); },
         [](ledger::Ledger& l, Prompt& p) { return periods::GoBackPriorPeriod(l, p); },
         " in GoBackPriorPeriod."},
        {"SplitAtRecord3", [](const auto& d) { TwoPeriods(d, {4, 8}, 2); },
         [](ledger::Ledger& l, Prompt& p) {
             return Editor(l, p, [](auto& e, auto&) {
                 e.MoveTo(3);
                 return e.StartNewPeriodHere();
             });
         },
         " in Change Period Breaks. The period breaks were not changed."},
        {"CombineFirstWithNext", [](const auto& d) { TwoPeriods(d, {4, 8}, 2); },
         [](ledger::Ledger& l, Prompt& p) {
             return Editor(l, p, [](auto& e, auto&) {
                 e.MoveTo(1);
                 return e.CombineWithNext();
             });
         },
         " in Change Period Breaks. The period breaks were not changed."},
        {"AutoReset", [](const auto& d) { TwoPeriods(d, {8}, 1); },
         [](ledger::Ledger& l, Prompt& p) {
             return Editor(l, p, [](auto& e, auto& p) {
                 p.AnswerYes();
                 return e.AutoReset() == periods::BreakEditor::Reset::Done;
             });
         },
         " in Change Period Breaks. The period breaks were not changed."},
        {"FirstYearClose", [](const auto& d) { TwoPeriods(d, {4, 8}, 2); }, CloseAt290,
         " in StartNewYear. The year was not closed; the files are as they were."},
        {"CloseAfterGoingBack", BackInYearOne, CloseAt290,
         " in StartNewYear. The year was not closed; the files are as they were."},
        {"GoBackToPriorYear", YearTwo, GoBack, " in GoBackPriorYear. Nothing was changed."},
    };
    return commands;
}

void Restore(const std::filesystem::path& dir, const Snap& snap)
{
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    for (const auto& [name, bytes] : snap) testsupport::WriteBytes(dir / name, bytes);
}

class CommandMatrix : public ::testing::TestWithParam<Command> {
protected:
    void SetUp() override
    {
        GetParam().Make(dir.Path());
        if (HasFatalFailure()) return;
        {
            ledger::Ledger l;  // whatever a load adds is part of the state before
            testsupport::Load(l, dir.Path());
        }
        before = Snapshot(dir.Path());
        {
            ledger::Ledger l;
            testsupport::Load(l, dir.Path());
            Prompt p;
            ASSERT_TRUE(GetParam().Run(l, p));
        }
        after = Snapshot(dir.Path());
        ASSERT_NE(after, before);
        Restore(dir.Path(), before);
    }
    void TearDown() override { ledger::ClearChangeHooks(); }

    // Loads the directory (recovery first) and says which state it holds.
    std::string Loaded()
    {
        ledger::Ledger l;
        l.Dir = dir.Path();
        auto r = ledger::ReadData(l, nullptr);
        if (!r) return "load failed: " + ledger::ReadDataErrorText(r.error());
        (void)testsupport::LedgerState::TrnFile(l).Close();
        const Snap now = Snapshot(dir.Path());
        if (now == before) return "before";
        if (now == after) return "after";
        return "neither: " + ::testing::PrintToString(Names(now));
    }

    testsupport::TempDir dir;
    Snap before, after;
};

TEST_P(CommandMatrix, StoppedAfterEveryStepLoadsAsBeforeOrAfter)
{
    std::set<std::string> seen;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "the command never finished";
        Restore(dir.Path(), before);
        const int code = testsupport::RunStoppedAfterStep(n, [&] {
            ledger::Ledger l;
            l.Dir = dir.Path();
            Prompt p;
            return ledger::ReadData(l, nullptr) && GetParam().Run(l, p);
        });
        ASSERT_TRUE(code == testsupport::kStoppedAtStep || code == 0) << "child exit " << code << " at step " << n;
        const std::string got = Loaded();
        EXPECT_TRUE(got == "before" || got == "after") << "stopped after step " << n << ": " << got;
        if (code == 0) {
            EXPECT_EQ(got, "after");
            break;
        }
        // Once the change stands, every later stop finds it too.
        EXPECT_FALSE(got == "before" && seen.contains("after")) << n;
        seen.insert(got);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"}));
}

TEST_P(CommandMatrix, FailedWriteLeavesEveryFileAsBefore)
{
    int failures = 0;
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("write-type call " + std::to_string(n) + " fails");
        Restore(dir.Path(), before);
        ledger::Ledger l;
        testsupport::Load(l, dir.Path());
        ledger::ChangeHooks hooks;
        hooks.FailCall = n;
        hooks.FailErrno = ENOSPC;
        ledger::SetChangeHooks(hooks);
        Prompt p;
        const bool done = GetParam().Run(l, p);
        ledger::ClearChangeHooks();
        (void)testsupport::LedgerState::TrnFile(l).Close();
        const Snap now = Snapshot(dir.Path());
        if (done) {
            // A failure after the commit is left to the next load; the change stands.
            EXPECT_TRUE(now == after || Loaded() == "after");
            continue;
        }
        ++failures;
        EXPECT_EQ(now, before) << ::testing::PrintToString(Names(now));
        // "61 - Disk full (VOZE.TRN.chg) in StartNewYear. The year was not closed; ..."
        ASSERT_FALSE(p.shown.empty());
        const std::string& told = p.shown.back().Text;
        EXPECT_TRUE(told.starts_with("61 - Disk full (") && told.ends_with(GetParam().FailedText)) << told;
    }
    EXPECT_GE(failures, 4);
}

INSTANTIATE_TEST_SUITE_P(Periods, CommandMatrix, ::testing::ValuesIn(Commands()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
