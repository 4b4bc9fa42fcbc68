/*
 * Tests moving between accounting periods: the date step for recurring entries, starting a new
 * period, and going back to the prior one. The fixture writes a small ledger with a chosen table
 * of period breaks, loads it, and lets a test run one command and compare the files with an exact
 * image. A break is the number of a period's last record, so two equal breaks in a row mean an
 * empty period and a break of 0 means the period does not exist. Other tests reuse the fixture to
 * show that a full disk or a damaged table changes neither the counted records nor the ledger in
 * memory.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "ledger/day.h"
#include "ledger/persistence.h"
#include "ledger/recordfile.h"
#include "periodfixture.h"
#include "periods/periodrollover.h"
#include "periods/recurring.h"
#include "support/ledgerstate.h"

using namespace periodtest;
using ledger::DayFromDate;
using testsupport::Transaction;

// The date given, then the date wanted.
struct MonthCase {
    int y, m, d;
    int wy, wm, wd;
};
class OneMonthLaterTest : public ::testing::TestWithParam<MonthCase> {};

TEST_P(OneMonthLaterTest, SameDayNextMonthRollingOver)
{
    const auto c = GetParam();
    EXPECT_EQ(periods::OneMonthLater(DayFromDate(c.y, c.m, c.d)), DayFromDate(c.wy, c.wm, c.wd));
}

// A day that the next month lacks runs over into the month after: 31 January 1995 becomes 31
// February, three days past the 28th, so 3 March. In the leap year 1996 it is 2 March, and 31
// March gives 1 May. December goes on into January of the next year.
INSTANTIATE_TEST_SUITE_P(Dates, OneMonthLaterTest,
                         ::testing::Values(MonthCase{1995, 1, 31, 1995, 3, 3}, MonthCase{1996, 1, 31, 1996, 3, 2},
                                           MonthCase{2025, 12, 15, 2026, 1, 15}, MonthCase{2025, 12, 31, 2026, 1, 31},
                                           MonthCase{2025, 3, 31, 2025, 5, 1}, MonthCase{2025, 6, 1, 2025, 7, 1}));

class NewPeriodTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    ledger::Ledger l;
    testsupport::ScriptedPrompter prompt;

    // Replaces the ledger's files and loads them again, so a test can call it more than once in
    // the same directory.
    void Write(const std::vector<ledger::TransactionRecord>& trn, const std::vector<int>& breaks, int current)
    {
        testsupport::WriteLedgerFiles(dir.Path(), SmallChart(), trn, breaks, current);
        testsupport::Load(l, dir.Path());
    }
    // The write faults outlive a test object, and a failed ASSERT leaves a test before its own
    // Clear, so they are cleared here too.
    void TearDown() override { ledger::faults::Clear(); }
};

TEST_F(NewPeriodTest, WithoutRecurringOpensAnEmptyPeriod)
{
    const auto trn = Join(Pairs(2, 1, "Jan"), Pairs(3, 2, "Feb"));
    Write(trn, {4, 10}, 2);
    const std::string coa = testsupport::ReadBytes(dir / "VOZE.COA");
    ASSERT_TRUE(periods::StartNewPeriod(l, prompt));
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.TRN"), Image(trn));
    // The new period 3 gets the same break as period 2, 10, which makes it empty.
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.CFG"), Image(CfgWith({4, 10, 10}, 3)));
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.COA"), coa);
    EXPECT_EQ(l.TrnCount(), 10);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(NewPeriodTest, RecurringOfThePeriodLeftAreCopiedOneMonthLater)
{
    // Period 3 holds two recurring records among ordinary ones; period 4 does not exist.
    auto trn = Join(Pairs(1, 1, "Jan"), Pairs(1, 2, "Feb"));
    // A > in the check number marks a recurring record, at the front as here or at the end as in
    // the other Rent record.
    trn.push_back(Transaction("Rent", ">101", DayFromDate(1996, 1, 31), "500", M(700)));
    trn.push_back(Transaction("Misc", "7", DayFromDate(1996, 1, 20), "500", M(5)));
    trn.push_back(Transaction("Rent", "1>", DayFromDate(1995, 12, 15), "100", M(-700), true));
    trn.push_back(Transaction("Misc", "8", DayFromDate(1996, 1, 20), "100", M(-5)));
    Write(trn, {2, 4, 8}, 3);
    ASSERT_TRUE(periods::StartNewPeriod(l, prompt));

    // The copies follow the old records in the same order and change only the date. 31 January
    // 1996 runs over to 2 March, and 15 December 1995 crosses into 1996. They keep the > and so
    // recur again. The break of period 4 is 8 + 2 = 10.
    auto want = trn;
    want.push_back(Transaction("Rent", ">101", DayFromDate(1996, 3, 2), "500", M(700)));
    want.push_back(Transaction("Rent", "1>", DayFromDate(1996, 1, 15), "100", M(-700), true));
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.TRN"), Image(want));
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.CFG"), Image(CfgWith({2, 4, 8, 10}, 4)));
    EXPECT_EQ(l.TrnCount(), 10);
}

TEST_F(NewPeriodTest, ExistingNextPeriodIsOnlyEntered)
{
    auto trn = Pairs(2, 1, "Jan");
    // Gives period 1 a recurring record, which must not be copied because period 2 already exists;
    // only the current period changes.
    trn[0].SetCheckNo(">1");
    trn = Join(trn, Pairs(1, 2, "Feb"));
    Write(trn, {4, 6}, 1);
    ASSERT_TRUE(periods::StartNewPeriod(l, prompt));
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.TRN"), Image(trn));
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.CFG"), Image(CfgWith({4, 6}, 2)));
}

TEST_F(NewPeriodTest, AtMost250RecurringAreCarried)
{
    // Exactly 250 already brings the message, though nothing is left out; with 251 the last
    // record, R250, is not carried.
    for (int count : {250, 251}) {
        SCOPED_TRACE(count);
        std::vector<ledger::TransactionRecord> trn;
        for (int i = 0; i < count; ++i)
            trn.push_back(Transaction("R" + std::to_string(i), ">", DayFromDate(2025, 5, 1), "500", M(i)));
        Write(trn, {count}, 1);
        prompt = {};
        ASSERT_TRUE(periods::StartNewPeriod(l, prompt));
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{periods::kMaxRecurringText});
        const auto got = testsupport::ReadTransactions(dir / "VOZE.TRN");
        // For 251 recurring records the file ends with 251 + 250 = 501, and the last copy is R249,
        // the 250th.
        ASSERT_EQ(static_cast<int>(got.size()), count + 250);
        EXPECT_EQ(got.back().Description(), "R249");
        EXPECT_EQ(got.back().TrnDate(), DayFromDate(2025, 6, 1));
        EXPECT_EQ(Breaks(l.Cfg()), (std::vector<int>{count, count + 250}));
    }
}

TEST_F(NewPeriodTest, DiskFullLeavesFilesAndStateAsBefore)
{
    auto trn = Pairs(2, 1, "Jan");
    trn[1].SetCheckNo(">");
    Write(trn, {4}, 1);
    const auto before = Snapshot(dir.Path());
    // The first write (the recurring copies) and then the second (the configuration) fail.
    for (int ok : {0, 1}) {
        SCOPED_TRACE(ok);
        // Each round starts from the files again, since the round before closed the ledger's
        // transaction file.
        testsupport::Load(l, dir.Path());
        prompt = {};
        ledger::faults::FailWritesAfter(ok, ENOSPC);
        EXPECT_FALSE(periods::StartNewPeriod(l, prompt));
        ledger::faults::Clear();
        ASSERT_FALSE(prompt.shown.empty());
        EXPECT_TRUE(prompt.shown.back().Text.starts_with("61 - Disk full")) << prompt.shown.back().Text;
        // The ledger in memory must be back at its old state too: four records, one period, period
        // 1 current.
        EXPECT_EQ(l.TrnCount(), 4);
        EXPECT_EQ(Breaks(l.Cfg()), std::vector<int>{4});
        EXPECT_EQ(l.CurrentPeriod(), 1);
        testsupport::LedgerState::TrnFile(l).Close();
        auto after = Snapshot(dir.Path());
        // Copies written past the counted records are harmless: the table does not count them.
        after["VOZE.TRN"].resize(before.at("VOZE.TRN").size());
        EXPECT_EQ(after, before);
    }
}

struct BackCase {
    std::vector<int> breaks;
    int current;
    std::vector<int> wantBreaks;
};
// Shares the setup and fault clearing of NewPeriodTest and adds only the parameter.
class PriorPeriodTest : public NewPeriodTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(PriorPeriodTest, EmptyPeriodLeftIsDroppedOnlyWhenLast)
{
    const auto c = GetParam();
    // Two months of four records each, so every table in the cases ends at 8 or at an empty period
    // after it.
    Write(Join(Pairs(2, 1, "a"), Pairs(2, 2, "b")), c.breaks, c.current);
    ASSERT_TRUE(periods::GoBackPriorPeriod(l, prompt));
    // The current period goes down by one in each case; the breaks change only where the period
    // left was both empty and last.
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.CFG"), Image(CfgWith(c.wantBreaks, c.current - 1)));
    EXPECT_EQ(l.TrnCount(), 8);
}

INSTANTIATE_TEST_SUITE_P(Periods, PriorPeriodTest,
                         ::testing::Values(BackCase{{4, 8, 8}, 3, {4, 8}},      // empty period 3 goes
                                           BackCase{{4, 8}, 2, {4, 8}},         // period 2 has records: kept
                                           BackCase{{4, 6, 8, 8}, 3, {4, 6, 8, 8}},   // later empty period untouched
                                           // An empty period that a later one follows stays: period 4 keeps its records.
                                           BackCase{{4, 6, 6, 8}, 3, {4, 6, 6, 8}},
                                           BackCase{{4, 4, 4, 8}, 2, {4, 4, 4, 8}}));

// The field why holds only the first sentence of the refusal; the test adds the advice that is
// common to the cases.
struct RefuseCase {
    const char* name;
    bool newPeriod;  // Start a New Period, else Go back to Prior Period
    std::vector<int> breaks;
    int current;
    std::string why;
};
class DamagedTableTest : public NewPeriodTest, public ::testing::WithParamInterface<RefuseCase> {};

// A table loaded with damage is never written back damaged: the command says why and
// leaves the files and the ledger as they were.
TEST_P(DamagedTableTest, IsRefusedAndNothingIsWritten)
{
    const auto& c = GetParam();
    auto trn = Join(Pairs(2, 1, "a"), Pairs(2, 2, "b"));
    trn[1].SetCheckNo(">");  // a recurring record in period 1
    Write(trn, c.breaks, c.current);
    // A copy taken before the command, so that the comparison afterwards can show a change in
    // memory as well as in the files.
    const ledger::ConfigRecord cfg = l.Cfg();
    const int trnCount = l.TrnCount();
    const auto before = Snapshot(dir.Path());
    // The flag selects the command, and either one must return false.
    EXPECT_FALSE(c.newPeriod ? periods::StartNewPeriod(l, prompt) : periods::GoBackPriorPeriod(l, prompt));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].Text, c.why + " Use Change Period Breaks to repair it. The period was not changed.");
    EXPECT_EQ(l.Cfg().Bytes(), cfg.Bytes());
    EXPECT_EQ(l.TrnCount(), trnCount);
    testsupport::LedgerState::TrnFile(l).Close();
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// In the first case period 3 has break 0 while period 4 ends at 8. In the others period 3 ends at
// 6, before period 2's 8. The last case would enter only period 2, so the table is checked beyond
// the periods the command touches.
INSTANTIATE_TEST_SUITE_P(
    Periods, DamagedTableTest,
    ::testing::Values(
        RefuseCase{"BackOverAGap", false, {4, 8, 0, 8}, 2, "The period table has a gap: period 3 does not exist but period 4 does."},
        RefuseCase{"BackOverABackwardsRun", false, {4, 8, 6, 8}, 3, "The period table runs backwards at period 3."},
        RefuseCase{"NewIntoABackwardsRun", true, {4, 8, 6, 8}, 1, "The period table runs backwards at period 3."}),
    [](const auto& info) { return std::string(info.param.name); });
