/*
 * Checks BreakEditor through direct calls: splitting, combining and rebuilding periods, and the
 * status text for the highlighted record. A break is the number of the last record in its period,
 * so breaks 10, 20, 30 mean records 1..10, 11..20 and 21..30. A test writes ledger files to a
 * temporary directory, loads them, opens an editor and moves to a record before it asks for a
 * change; answers to expected questions are queued in the prompter first. The outcome is read from
 * the return value, the prompts shown, the ledger in memory and the configuration file.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/recordfile.h"
#include "periodfixture.h"
#include "periods/breakeditor.h"
#include "support/ledgerstate.h"

using namespace periodtest;
using ledger::DayFromDate;
using periods::BreakEditor;
using testsupport::Transaction;

namespace {

// GoogleTest builds a new fixture for each test and each parameter, so these share no files or
// prompts. A loop inside one test keeps the same fixture and has to reset prompt itself.
class BreakEditorTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    ledger::Ledger l;
    testsupport::ScriptedPrompter prompt;

    // n records; record i has amount amounts[i-1] (0 when not given), dated in January.
    void Write(int n, const std::vector<int>& breaks, int current, std::vector<double> amounts = {})
    {
        std::vector<ledger::TransactionRecord> trn;
        // Record 1 gets day 2, record 27 day 28 and record 28 day 1 again. The month never
        // changes, so an auto reset finds no place for a break in these records.
        for (int i = 1; i <= n; ++i)
            trn.push_back(Transaction("T" + std::to_string(i), "", DayFromDate(2025, 1, 1 + i % 28), "100",
                                      M(i <= static_cast<int>(amounts.size()) ? amounts[static_cast<std::size_t>(i - 1)] : 0)));
        Write(trn, breaks, current);
    }
    void Write(const std::vector<ledger::TransactionRecord>& trn, const std::vector<int>& breaks, int current)
    {
        // Goes through files on the disk, so memory and configuration file start from the same
        // table and ExpectSaved can compare both after a change.
        testsupport::WriteLedgerFiles(dir.Path(), SmallChart(), trn, breaks, current);
        testsupport::Load(l, dir.Path());
    }
    // The configuration on the disk equals the one in memory.
    void ExpectSaved(const std::vector<int>& breaks, int current)
    {
        // Memory is checked first, then the whole file against a freshly built image, so a changed
        // byte outside the breaks fails too. Tests of a refused change pass the old values to show
        // that nothing moved.
        EXPECT_EQ(Breaks(l.Cfg()), breaks);
        EXPECT_EQ(l.CurrentPeriod(), current);
        EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.CFG"), Image(CfgWith(breaks, current)));
    }
    // Write faults are set through free functions, not through the fixture, so they are cleared
    // here even when an assertion ends a test early.
    void TearDown() override { ledger::faults::Clear(); }
};

}  // namespace

struct StatusCase {
    int record;
    std::string text;
};
class StatusTest : public BreakEditorTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTest, NamesThePeriodAndThePositionInIt)
{
    Write(30, {10, 20, 30}, 3);
    BreakEditor e(l, prompt);
    e.Open();
    // The editor opens at record 30, the end of period 3. The break before it is 20, which gives
    // position 30 - 20 = 10.
    EXPECT_EQ(e.StatusText(), "Period 3 of 3\nTransaction No. 10");
    e.MoveTo(GetParam().record);
    EXPECT_EQ(e.StatusText(), GetParam().text);
}

// Records 10 and 11 lie on the two sides of a break: 10 still belongs to period 1, 11 is the first
// of period 2. The position is the record number less the break before it, as in 25 - 20 = 5.
INSTANTIATE_TEST_SUITE_P(Records, StatusTest,
                         ::testing::Values(StatusCase{1, "Period 1 of 3\nTransaction No. 1"},
                                           StatusCase{10, "Period 1 of 3\nTransaction No. 10"},
                                           StatusCase{11, "Period 2 of 3\nTransaction No. 1"},
                                           StatusCase{25, "Period 3 of 3\nTransaction No. 5"}));

TEST_F(BreakEditorTest, NoTransactionsOrNoPeriodAsksForAutoReset)
{
    Write(0, {}, 1);
    BreakEditor e(l, prompt);
    e.Open();
    EXPECT_EQ(e.StatusText(), periods::kChooseAutoResetText);
    Write(5, {}, 1);  // records but no period table
    // Sets the count directly, so the ledger has five records whatever the load made of an empty
    // table.
    testsupport::LedgerState::TrnCount(l) = 5;
    e.Open();
    e.MoveTo(3);
    EXPECT_EQ(e.StatusText(), periods::kChooseAutoResetText);
    // This refusal shows no message, unlike those in SplitRefusals; the status text already tells
    // the user what to do.
    EXPECT_FALSE(e.StartNewPeriodHere());
    EXPECT_TRUE(prompt.shown.empty());
}

struct SplitCase {
    std::vector<int> breaks;
    // current is the current period before the split and wantCurrent the one after it. wantSel is
    // the period the editor has selected, which can differ: the first case ends with period 3
    // selected and period 4 current.
    int current, record;
    std::vector<int> want;
    int wantSel, wantCurrent;
    std::string status;
};
class SplitTest : public BreakEditorTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTest, NewPeriodStartsAtTheHighlightedRecord)
{
    const auto c = GetParam();
    // The last break doubles as the record count, so the table covers the file exactly.
    Write(c.breaks.back(), c.breaks, c.current);
    BreakEditor e(l, prompt);
    e.Open();
    e.MoveTo(c.record);
    ASSERT_TRUE(e.StartNewPeriodHere());
    ExpectSaved(c.want, c.wantCurrent);
    EXPECT_EQ(e.SelPeriod(), c.wantSel);
    EXPECT_EQ(e.PeriodCount(), static_cast<int>(c.want.size()));
    EXPECT_EQ(e.StatusText(), c.status);
    EXPECT_TRUE(prompt.shown.empty());  // all amounts are 0: balanced, no question
}

// A split at record r adds a break at r - 1: 15 gives 14, and the later periods move up by one.
// The new period is selected, but the last period becomes current; in the second case current goes
// from 1 to 3. Records 2 and 20 are the first and last places where those tables can be split.
INSTANTIATE_TEST_SUITE_P(Breaks, SplitTest,
                         ::testing::Values(SplitCase{{10, 20, 30}, 3, 15, {10, 14, 20, 30}, 3, 4, "Period 3 of 4\nTransaction No. 1"},
                                           SplitCase{{10, 20}, 1, 2, {1, 10, 20}, 2, 3, "Period 2 of 3\nTransaction No. 1"},
                                           SplitCase{{10, 20}, 2, 20, {10, 19, 20}, 3, 3, "Period 3 of 3\nTransaction No. 1"}));

TEST_F(BreakEditorTest, SplitRefusals)
{
    std::vector<int> fifteen;
    for (int p = 1; p <= 15; ++p) fifteen.push_back(2 * p);
    struct Case {
        std::vector<int> breaks;
        int record;
        const char* text;
    };
    // With fifteen periods the breaks are 2, 4, 6 and so on, so record 5 is also the first of
    // period 3. The expected text shows that the limit is tested before the start of a period.
    // Records 1 and 11 start periods 1 and 2 of the shorter table.
    for (const Case& c : {Case{fifteen, 5, periods::kMaxPeriodsText}, Case{{10, 20}, 1, periods::kAlreadyStartText},
                          Case{{10, 20}, 11, periods::kAlreadyStartText}}) {
        SCOPED_TRACE(c.text);
        Write(c.breaks.back(), c.breaks, 2);
        prompt = {};
        BreakEditor e(l, prompt);
        e.Open();
        e.MoveTo(c.record);
        EXPECT_FALSE(e.StartNewPeriodHere());
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].Text, c.text);
        EXPECT_EQ(prompt.shown[0].Size, 2);
        ExpectSaved(c.breaks, 2);
    }
}

TEST_F(BreakEditorTest, UnbalancedSplitAsksWithTheDifference)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // Records 3..5 (period 1) sum to 12.50 - 2.25 + 1,000.00.
        Write(8, {5, 8}, 2, {1, 1, 12.5, -2.25, 1000});
        prompt = {};
        if (yes) prompt.AnswerYes();
        else prompt.AnswerNo();
        BreakEditor e(l, prompt);
        e.Open();
        e.MoveTo(3);
        EXPECT_EQ(e.StartNewPeriodHere(), yes);
        ASSERT_EQ(prompt.shown.size(), 1u);
        // Records 1 and 2 stay in the old period, so their 2.00 is left out; all of period 1 would
        // give 1,012.25.
        EXPECT_EQ(prompt.shown[0].Text, "The new period would be out of balance by:\n" + ledger::FormatAmount(M(1010.25)) +
                                            "\n\nDo you want to continue?");
        EXPECT_TRUE(prompt.shown[0].Ask);
        // A yes adds break 2, the record before the highlighted one, and raises the current period
        // from 2 to 3. A no must leave memory and file alone.
        if (yes) ExpectSaved({2, 5, 8}, 3);
        else ExpectSaved({5, 8}, 2);
    }
}

struct CombineCase {
    bool next;
    int record;  // selects the period
    int current;
    std::vector<int> want;
    int wantCurrent;
};
class CombineTest : public BreakEditorTest, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(CombineTest, MergesWithTheNeighbour)
{
    const auto c = GetParam();
    Write(30, {10, 20, 30}, c.current);
    BreakEditor e(l, prompt);
    e.Open();
    e.MoveTo(c.record);
    ASSERT_TRUE(c.next ? e.CombineWithNext() : e.CombineWithPrior());
    ExpectSaved(c.want, c.wantCurrent);
    EXPECT_EQ(e.PeriodCount(), 2);
    EXPECT_TRUE(prompt.shown.empty());
}

// Combining with the next period removes the selected period's own break; combining with the prior
// one removes the break before it. From period 2 that drops 20 or 10. The current period keeps its
// number unless it exceeds the new count of two, so 3 becomes 2 while 1 and 2 stay.
INSTANTIATE_TEST_SUITE_P(Periods, CombineTest,
                         ::testing::Values(CombineCase{true, 15, 3, {10, 30}, 2},  // period 2 with next
                                           CombineCase{true, 5, 1, {20, 30}, 1},
                                           CombineCase{false, 15, 2, {20, 30}, 2},  // period 2 with prior
                                           CombineCase{false, 25, 3, {10, 30}, 2}));

TEST_F(BreakEditorTest, CombineRefusals)
{
    Write(30, {10, 20, 30}, 3);
    BreakEditor e(l, prompt);
    e.Open();
    // The editor opens in period 3, the last one, so this needs no move.
    EXPECT_FALSE(e.CombineWithNext());
    e.MoveTo(1);
    EXPECT_FALSE(e.CombineWithPrior());
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{periods::kLastPeriodText, periods::kFirstPeriodText}));
    EXPECT_EQ(prompt.shown[0].Size, 0);
    ExpectSaved({10, 20, 30}, 3);
}

namespace {
ledger::TransactionRecord On(int month, int day, double amount, const std::string& acct = "100")
{
    return Transaction("x", "", DayFromDate(2025, month, day), acct, M(amount));
}
}  // namespace

struct ResetCase {
    std::string name;
    std::vector<ledger::TransactionRecord> trn;
    std::vector<int> want;
};
class AutoResetTest : public BreakEditorTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(AutoResetTest, BreaksWhereTheMonthChangesAndTheBooksBalance)
{
    const auto& c = GetParam();
    // The starting table has one break at record 1, which no case expects as its result, so a
    // matching table must come from the rebuild.
    Write(c.trn, {1}, 1);
    prompt.AnswerYes();
    BreakEditor e(l, prompt);
    e.Open();
    ASSERT_EQ(e.AutoReset(), BreakEditor::Reset::Done);
    EXPECT_EQ(prompt.shown.at(0).Text, periods::kResetQuestion);
    EXPECT_EQ(prompt.beeps, 1);
    const int p = static_cast<int>(c.want.size());
    // The last rebuilt period becomes both the current and the selected one.
    ExpectSaved(c.want, p);
    EXPECT_EQ(l.TrnCount(), c.want.back());
    EXPECT_EQ(e.SelPeriod(), p);
    EXPECT_EQ(e.PeriodCount(), p);
}

std::vector<ResetCase> ResetCases()
{
    std::vector<ResetCase> out;
    // January sums to 10 - 10 = 0 at record 2 and February to 5 - 5 = 0 at record 4, so both month
    // changes get a break. March takes the rest.
    out.push_back({"Balanced", {On(1, 5, 10), On(1, 20, -10), On(2, 2, 5), On(2, 28, -5), On(3, 3, 0)}, {2, 4, 5}});
    // January ends at 10 - 9 = 1, so there is no break at record 2. The 1 is carried on, and 1 + 5
    // - 6 = 0 at record 4 allows the first break there.
    out.push_back({"JanuaryOutOfBalance", {On(1, 5, 10), On(1, 20, -9), On(2, 2, 5), On(2, 28, -6), On(3, 3, 0)}, {4, 5}});
    // 20 months in a row, each balanced: the 15th period takes the rest.
    std::vector<ledger::TransactionRecord> months;
    for (int m = 0; m < 20; ++m) months.push_back(On(1 + m % 12, 1, 0));
    std::vector<int> want;
    for (int p = 1; p <= 14; ++p) want.push_back(p);
    want.push_back(20);
    out.push_back({"MoreThanFifteenMonths", months, want});
    // Records moved to the next year at the end are dropped.
    out.push_back({"TrailingMoved", {On(1, 5, 10), On(1, 6, -10), On(2, 1, 0), On(3, 1, 7, "dEL"), On(3, 2, -7, "dEL")}, {2, 3}});
    // Same month number in another year is no change of month.
    auto sameMonth = std::vector<ledger::TransactionRecord>{On(1, 5, 0), Transaction("x", "", DayFromDate(2026, 1, 5), "100", 0)};
    out.push_back({"SameMonthNextYear", sameMonth, {2}});
    return out;
}

// GoogleTest puts the returned name into the test name, so a case name must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dates, AutoResetTest, ::testing::ValuesIn(ResetCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(BreakEditorTest, AutoResetOfAnEmptyOrAllMovedFile)
{
    // An empty file and a file of nothing but moved records must end alike: no breaks, current
    // period 1, no transactions.
    for (int moved : {0, 3}) {
        SCOPED_TRACE(moved);
        std::vector<ledger::TransactionRecord> trn;
        for (int i = 0; i < moved; ++i) trn.push_back(On(1, 1, 0, "dEL"));
        Write(trn, {moved}, 1);
        prompt = {};
        prompt.AnswerYes();
        BreakEditor e(l, prompt);
        e.Open();
        EXPECT_EQ(e.AutoReset(), BreakEditor::Reset::Empty);
        EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{periods::kResetQuestion, periods::kResetEmptyText}));
        ExpectSaved({}, 1);
        EXPECT_EQ(l.TrnCount(), 0);
    }
}

TEST_F(BreakEditorTest, AutoResetNoAndFailedSaveKeepTheTable)
{
    Write({On(1, 5, 0), On(2, 5, 0)}, {2}, 1);
    BreakEditor e(l, prompt);
    e.Open();
    prompt.AnswerNo();
    EXPECT_EQ(e.AutoReset(), BreakEditor::Reset::Cancelled);
    ExpectSaved({2}, 1);

    prompt.AnswerYes();
    // No write is let through, so the save fails at once. The rebuild would have given {1, 2}, as
    // January and February both balance; the old {2} must still stand in memory as well as in the
    // file.
    ledger::faults::FailWritesAfter(0, ENOSPC);
    EXPECT_EQ(e.AutoReset(), BreakEditor::Reset::Failed);
    ledger::faults::Clear();
    EXPECT_TRUE(prompt.shown.back().Text.starts_with("61 - Disk full")) << prompt.shown.back().Text;
    ExpectSaved({2}, 1);
    EXPECT_EQ(e.StatusText(), "Period 1 of 1\nTransaction No. 2");
}

// A table loaded with a gap (period 2 missing between 1 and 3): a split or a combine is
// refused with the table, the file and the highlighted record as they were (a combine
// with the hole would give a table that looks sound, period 1 empty, but moves records
// to other periods); the auto reset repairs it.
TEST_F(BreakEditorTest, ChangeThatLeavesAGapIsRefusedAndAutoResetRepairs)
{
    // The 0 stands for the period that does not exist.
    Write(30, {10, 0, 30}, 3);
    // Read once, before both steps, so the second comparison also covers anything the first step
    // might have written.
    const auto cfg = testsupport::ReadBytes(dir / "VOZE.CFG");
    struct Step {
        int record;
        bool split;  // else combine with the next period
        std::string why;
    };
    const Step steps[] = {
        {5, false, "The period table has a gap: period 2 does not exist but period 3 does."},
        {25, true, "The period table has a gap: period 2 does not exist but period 3 does."},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.record);
        prompt = {};
        BreakEditor e(l, prompt);
        e.Open();
        e.MoveTo(s.record);
        EXPECT_FALSE(s.split ? e.StartNewPeriodHere() : e.CombineWithNext());
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{s.why + " The period breaks were not changed."});
        EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.CFG"), cfg);
        EXPECT_EQ(Breaks(l.Cfg()), (std::vector<int>{10, 0, 30}));
        EXPECT_EQ(e.CurrentRecord(), s.record);
        EXPECT_EQ(e.PeriodCount(), 3);
    }
    prompt = {};
    prompt.AnswerYes();
    BreakEditor e(l, prompt);
    e.Open();
    EXPECT_EQ(e.AutoReset(), BreakEditor::Reset::Done);
    // The thirty records are all dated in January, so the rebuild gives a single period.
    ExpectSaved({30}, 1);
}
