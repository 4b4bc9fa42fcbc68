#include <cerrno>
#include <gtest/gtest.h>

#include "ledger/changeunit.h"

#include "ledger/day.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "ledger/recordfile.h"
#include "periodfixture.h"
#include "periods/yearclose.h"
#include "support/ledgerstate.h"

using namespace periodtest;
using ledger::DayFromDate;
using periods::Outcome;
using testsupport::Transaction;

namespace {

// The small company's year: period 1 a sale, period 2 services and rent, period 3 the
// recurring rent of 31 March.
std::vector<ledger::TransactionRecord> SmallYear()
{
    return {
        Transaction("Sale", "1", DayFromDate(2025, 1, 10), "100", M(1000)),
        Transaction("Sale", "1", DayFromDate(2025, 1, 10), "300", M(-1000)),
        Transaction("Service", "2", DayFromDate(2025, 2, 5), "100", M(500)),
        Transaction("Service", "2", DayFromDate(2025, 2, 5), "310", M(-500)),
        Transaction("Rent", "3", DayFromDate(2025, 2, 20), "500", M(300)),
        Transaction("Rent", "3", DayFromDate(2025, 2, 20), "100", M(-300)),
        Transaction("Rent", ">4", DayFromDate(2025, 3, 31), "500", M(200)),
        Transaction("Rent", ">4", DayFromDate(2025, 3, 31), "100", M(-200)),
    };
}

// The chart after closing SmallYear into account 290: sales 1,500.00, so one percent
// is 15.00; the net profit is 1,000.00 (a credit).
std::vector<ledger::AccountRecord> SmallChartClosed()
{
    auto c = SmallChart();
    c[0].SetBeginBalance(M(1500));
    c[2].SetBeginBalance(M(-1300));
    const ledger::Money pct[] = {666667, 333333, 1000000, 333333, 333333, 666667};
    for (int j = 3; j < 9; ++j) {
        c[static_cast<std::size_t>(j)].SetPriorPctSales(pct[j - 3]);
        c[static_cast<std::size_t>(j)].SetBeginBalance(0);
    }
    return c;
}

class YearCloseTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    ledger::Ledger l;
    testsupport::ScriptedPrompter prompt;

    void Write(const std::vector<ledger::AccountRecord>& chart, const std::vector<ledger::TransactionRecord>& trn,
               const std::vector<int>& breaks, int current)
    {
        testsupport::WriteLedgerFiles(dir.Path(), chart, trn, breaks, current);
        testsupport::Load(l, dir.Path());
    }
    std::string Bytes(const char* name) { return testsupport::ReadBytes(dir / name); }
    void TearDown() override { ledger::faults::Clear(); }
};

}  // namespace

TEST_F(YearCloseTest, ClosingTheLastPeriodWritesAllSixFiles)
{
    Write(SmallChart(), SmallYear(), {2, 6, 8}, 3);
    const auto oldCfg = Bytes("VOZE.CFG");
    prompt.Type("290");
    ASSERT_EQ(periods::StartNewYear(l, prompt), Outcome::Done);

    EXPECT_EQ(prompt.defaults, std::vector<std::string>{"290"});
    EXPECT_EQ(Bytes("PRKVGL.TRN"), Image(SmallYear()));
    EXPECT_EQ(Bytes("PRKVGL.COA"), Image(SmallChart()));
    EXPECT_EQ(Bytes("PRKVGL.CFG"), oldCfg);
    EXPECT_EQ(Bytes("VOZE.COA"), Image(SmallChartClosed()));
    // The recurring pair of 31 March opens the new year one month later (1 May).
    const std::vector<ledger::TransactionRecord> opening = {
        Transaction("Rent", ">4", DayFromDate(2025, 5, 1), "500", M(200)),
        Transaction("Rent", ">4", DayFromDate(2025, 5, 1), "100", M(-200)),
    };
    EXPECT_EQ(Bytes("VOZE.TRN"), Image(opening));
    EXPECT_EQ(Bytes("VOZE.CFG"), Image(CfgWith({2}, 1)));
    EXPECT_EQ(Names(Snapshot(dir.Path())),
              (std::vector<std::string>{"PRKVGL.CFG", "PRKVGL.COA", "PRKVGL.TRN", "VOZE.CFG", "VOZE.COA", "VOZE.TRN"}));
    // The ledger in memory is the new year.
    EXPECT_EQ(l.TrnCount(), 2);
    EXPECT_EQ(l.Coa()[3].BeginBalance(), M(-1300));
    ASSERT_TRUE(ledger::SaveAll(l));
    EXPECT_EQ(Bytes("VOZE.COA"), Image(SmallChartClosed()));
}

struct MoveCase {
    int current, periods;
};
class MoveLaterPeriods : public YearCloseTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveLaterPeriods, LaterPeriodsBecomeTheNewYearsFirst)
{
    const auto [c, n] = GetParam();
    std::vector<ledger::TransactionRecord> trn;
    std::vector<int> breaks;
    for (int p = 1; p <= n; ++p) {
        trn = Join(trn, Pairs(p, p, "P" + std::to_string(p)));  // period p holds p pairs
        breaks.push_back(static_cast<int>(trn.size()));
    }
    Write(SmallChart(), trn, breaks, c);
    prompt.AnswerYes();
    prompt.Type("290");
    ASSERT_EQ(periods::StartNewYear(l, prompt), Outcome::Done);
    EXPECT_EQ(prompt.shown.front().Text, periods::kNotLastPeriodText);
    EXPECT_EQ(prompt.beeps, 1);

    const int base = breaks[static_cast<std::size_t>(c - 1)];
    auto prior = trn;
    for (std::size_t i = static_cast<std::size_t>(base); i < prior.size(); ++i) prior[i].SetAcctNo("dEL ");
    EXPECT_EQ(Bytes("PRKVGL.TRN"), Image(prior));
    EXPECT_EQ(Bytes("PRKVGL.CFG"), Image(CfgWith(std::vector<int>(breaks.begin(), breaks.begin() + c), c)));
    EXPECT_EQ(Bytes("VOZE.TRN"), Image(std::vector<ledger::TransactionRecord>(trn.begin() + base, trn.end())));
    std::vector<int> moved;
    for (int p = c + 1; p <= n; ++p) moved.push_back(breaks[static_cast<std::size_t>(p - 1)] - base);
    EXPECT_EQ(Bytes("VOZE.CFG"), Image(CfgWith(moved, n - c)));
    // Only the periods up to the closed one count for the balances.
    ledger::Money cash = M(500);
    for (int i = 0; i < base; ++i)
        if (trn[static_cast<std::size_t>(i)].AcctNo() == "100") cash += trn[static_cast<std::size_t>(i)].Amount();
    EXPECT_EQ(testsupport::ReadChart(dir / "VOZE.COA")[0].BeginBalance(), cash);
}

INSTANTIATE_TEST_SUITE_P(Periods, MoveLaterPeriods, ::testing::Values(MoveCase{5, 7}, MoveCase{2, 7}));

TEST_F(YearCloseTest, NoToTheLaterPeriodsQuestionChangesNothing)
{
    Write(SmallChart(), SmallYear(), {2, 6, 8}, 2);
    const auto before = Snapshot(dir.Path());
    prompt.AnswerNo();
    EXPECT_EQ(periods::StartNewYear(l, prompt), Outcome::Cancelled);
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

struct EmptyCase {
    std::vector<int> breaks;
    int current;
    bool answerNo;  // later periods: answer the question No; else leave the account blank
    std::vector<int> savedBreaks;
    int savedCurrent;
};
class EmptyCurrentPeriod : public YearCloseTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyCurrentPeriod, IsDroppedAndStaysDroppedWhenCancelled)
{
    const auto c = GetParam();
    Write(SmallChart(), SmallYear(), c.breaks, c.current);
    const auto trn = Bytes("VOZE.TRN"), coa = Bytes("VOZE.COA");
    if (c.answerNo) prompt.AnswerNo();
    EXPECT_EQ(periods::StartNewYear(l, prompt), Outcome::Cancelled);
    EXPECT_EQ(Bytes("VOZE.CFG"), Image(CfgWith(c.savedBreaks, c.savedCurrent)));
    EXPECT_EQ(Bytes("VOZE.TRN"), trn);
    EXPECT_EQ(Bytes("VOZE.COA"), coa);
    EXPECT_FALSE(ledger::fileops::Exists(dir / "PRKVGL.CFG"));
}

INSTANTIATE_TEST_SUITE_P(
    Periods, EmptyCurrentPeriod,
    ::testing::Values(EmptyCase{{2, 6, 6}, 3, false, {2, 6}, 2},
                      // Period 4 after the empty period 3 keeps its records: it moves down a place.
                      EmptyCase{{2, 6, 6, 8}, 3, true, {2, 6, 8}, 2}));

struct GapCase {
    std::vector<int> breaks;
    int current;
    std::string why;
};
class TableWithAGap : public YearCloseTest, public ::testing::WithParamInterface<GapCase> {};

// A gap in the table would leave the periods after it out of the new year: the close is
// refused before it asks or changes anything (also before dropping an empty period).
TEST_P(TableWithAGap, IsRefusedBeforeAnyChange)
{
    const auto& c = GetParam();
    Write(SmallChart(), SmallYear(), c.breaks, c.current);
    const auto before = Snapshot(dir.Path());
    EXPECT_EQ(periods::StartNewYear(l, prompt), Outcome::Failed);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.why + " Use Change Period Breaks to repair it. The year was not closed."});
    EXPECT_TRUE(prompt.defaults.empty());  // the profit account was not asked
    EXPECT_EQ(Breaks(l.Cfg()), c.breaks);
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, TableWithAGap,
    ::testing::Values(GapCase{{2, 6, 0, 8}, 2, "The period table has a gap: period 3 does not exist but period 4 does."},
                      GapCase{{2, 6, 6, 0, 8}, 3, "The period table has a gap: period 4 does not exist but period 5 does."}));

TEST_F(YearCloseTest, ProfitAccountMustBeAnEntryAccountOfTheChart)
{
    auto chart = SmallChart();
    chart.insert(chart.begin(), testsupport::Account("10", "Petty cash", 1, 1, 0));
    Write(chart, SmallYear(), {2, 6, 8}, 3);
    const auto before = Snapshot(dir.Path());
    // "29" is no account (only "290" is), "390" is a total line, "" cancels.
    for (const char* answer : {"29", "390", "2900", ""}) prompt.Type(answer);
    EXPECT_EQ(periods::StartNewYear(l, prompt), Outcome::Cancelled);
    EXPECT_EQ(prompt.defaults, (std::vector<std::string>{"290", "", "", ""}));
    int invalid = 0;
    for (const auto& s : prompt.shown) invalid += s.Text == periods::kInvalidAccountText;
    EXPECT_EQ(invalid, 3);
    EXPECT_EQ(Snapshot(dir.Path()), before);

    // "10" is the account numbered exactly 10, not 100.
    prompt = {};
    prompt.Type("10");
    ASSERT_EQ(periods::StartNewYear(l, prompt), Outcome::Done);
    const auto closed = testsupport::ReadChart(dir / "VOZE.COA");
    EXPECT_EQ(closed[0].BeginBalance(), M(-1000));  // petty cash took the net profit
    EXPECT_EQ(closed[1].BeginBalance(), M(1500));
    EXPECT_EQ(closed[3].BeginBalance(), M(-300));
}

TEST_F(YearCloseTest, NoSalesLeavesEveryPercentageAtZero)
{
    auto chart = SmallChart();
    chart[3].SetAcctType(4);  // the income accounts become cost of sales
    chart[4].SetAcctType(4);
    chart[5].SetAcctType(4);
    for (auto& a : chart) a.SetPriorPctSales(M(12.5));
    Write(chart, SmallYear(), {2, 6, 8}, 3);
    prompt.Type("290");
    ASSERT_EQ(periods::StartNewYear(l, prompt), Outcome::Done);
    const auto closed = testsupport::ReadChart(dir / "VOZE.COA");
    for (std::size_t j = 0; j < closed.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(closed[j].PriorPctSales(), chart[j].AcctType() > 2 ? 0 : M(12.5));
    }
}

TEST_F(YearCloseTest, PercentOfRoundsToFourDecimals)
{
    EXPECT_EQ(periods::PercentOf(M(1000), M(15)), 666667);
    EXPECT_EQ(periods::PercentOf(M(-1000), M(15)), -666667);
    EXPECT_EQ(periods::PercentOf(M(1), M(8)), 1250);
    EXPECT_EQ(periods::PercentOf(M(50), 0), 0);
    EXPECT_EQ(periods::PercentOf(M(50), M(-1)), 0);
}

// A write that fails at any point of the close (disk full) is reported and leaves every
// file as it was; after enough room the close succeeds with the full result.
TEST_F(YearCloseTest, DiskFullAtAnyWriteLeavesTheYearWhole)
{
    Write(SmallChart(), SmallYear(), {2, 6, 8}, 3);
    const auto before = Snapshot(dir.Path());
    int ok = 0;
    for (; ok < 20; ++ok) {
        SCOPED_TRACE(ok);
        testsupport::Load(l, dir.Path());
        prompt = {};
        prompt.Type("290");
        ledger::faults::FailWritesAfter(ok, ENOSPC);
        const Outcome got = periods::StartNewYear(l, prompt);
        ledger::faults::Clear();
        if (got == Outcome::Done) break;
        ASSERT_EQ(got, Outcome::Failed);
        EXPECT_TRUE(prompt.shown.back().Text.starts_with("61 - Disk full")) << prompt.shown.back().Text;
        EXPECT_EQ(l.TrnCount(), 8);
        EXPECT_EQ(l.Coa()[1].BeginBalance(), M(500));
        testsupport::LedgerState::TrnFile(l).Close();
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    EXPECT_GE(ok, 5);  // each of the new files was a point of failure
    EXPECT_EQ(Bytes("VOZE.COA"), Image(SmallChartClosed()));
    EXPECT_EQ(Bytes("PRKVGL.TRN"), Image(SmallYear()));
}

TEST_F(YearCloseTest, TooLittleFreeSpaceRefusesBeforeAnyChange)
{
    // An empty current period shows that even the first change waits for the check.
    Write(SmallChart(), SmallYear(), {2, 6, 6}, 3);
    const auto before = Snapshot(dir.Path());
    prompt.Type("290");
    periods::YearCloseOptions small;
    small.FreeSpace = [](const std::filesystem::path&) { return std::optional<std::uintmax_t>(1000); };
    EXPECT_EQ(periods::StartNewYear(l, prompt, small), Outcome::Failed);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_TRUE(prompt.shown[0].Text.starts_with("61 - Disk full. Closing the year needs ")) << prompt.shown[0].Text;
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST_F(YearCloseTest, FailedReplaceIsUndone)
{
    Write(SmallChart(), SmallYear(), {2, 6, 8}, 3);
    // Something that is not a file sits where the chart's kept copy goes: the prior set
    // and the transaction file are already in place when the chart cannot be replaced.
    std::filesystem::create_directories(dir / (std::string("VOZE.COA") + ledger::kChangeKeptSuffix) / "x");
    const auto before = Snapshot(dir.Path());
    prompt.Type("290");
    EXPECT_EQ(periods::StartNewYear(l, prompt), Outcome::Failed);
    EXPECT_TRUE(prompt.shown.back().Text.ends_with("The year was not closed; the files are as they were."))
        << prompt.shown.back().Text;
    testsupport::LedgerState::TrnFile(l).Close();
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST_F(YearCloseTest, MoreThanFifteenPeriodsInTheNewYearIsRefused)
{
    // 6 periods move (4..9) and the parked later year brings 10: 16 in all.
    std::vector<ledger::TransactionRecord> trn;
    std::vector<int> breaks;
    for (int p = 1; p <= 9; ++p) {
        trn = Join(trn, Pairs(1, p, "P"));
        breaks.push_back(static_cast<int>(trn.size()));
    }
    Write(SmallChart(), trn, breaks, 3);
    std::vector<int> later;
    for (int p = 1; p <= 10; ++p) later.push_back(2 * p);
    testsupport::WriteBytes(dir / "NKVGL.TRN", Image(Pairs(10, 1, "N")));
    testsupport::WriteBytes(dir / "NKVGL.CFG", Image(CfgWith(later, 10)));
    testsupport::WriteBytes(dir / "NKVGL.COA", Image(SmallChart()));
    const auto before = Snapshot(dir.Path());
    prompt.AnswerYes();
    prompt.Type("290");
    EXPECT_EQ(periods::StartNewYear(l, prompt), Outcome::Failed);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_NE(prompt.shown[0].Text.find("would have 16 periods (6 moved from this year and 10 brought back"),
              std::string::npos)
        << prompt.shown[0].Text;
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST_F(YearCloseTest, KeptFilesOfAnInterruptedCloseAreNeverOverwritten)
{
    Write(SmallChart(), SmallYear(), {2, 6, 8}, 3);
    testsupport::WriteBytes(dir / "VOZE.TRN.old", "the year before the interruption");
    const auto before = Snapshot(dir.Path());
    prompt.Type("290");
    EXPECT_EQ(periods::StartNewYear(l, prompt), Outcome::Failed);
    EXPECT_TRUE(prompt.shown.back().Text.starts_with("VOZE.TRN.old is left from a year end that was interrupted."))
        << prompt.shown.back().Text;
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST_F(YearCloseTest, LaterYearWithoutItsConfigurationIsRefused)
{
    Write(SmallChart(), SmallYear(), {2, 6, 8}, 3);
    testsupport::WriteBytes(dir / "NKVGL.TRN", Image(Pairs(2, 1, "N")));
    const auto before = Snapshot(dir.Path());
    prompt.Type("290");
    EXPECT_EQ(periods::StartNewYear(l, prompt), Outcome::Failed);
    EXPECT_TRUE(prompt.shown.back().Text.starts_with("The later year's files")) << prompt.shown.back().Text;
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

namespace {

constexpr ledger::Money kHuge = 9'223'372'036'854'770'000;  // 922,337,203,685,477.00

// Year ends over amounts at the end of the Money range. The balances and the profit are
// added exactly; an opening balance the new chart cannot hold refuses the close before
// anything is written, and a percentage of tiny sales is held as the largest amount.
struct ExtremeClose {
    const char* Name;
    std::vector<std::array<std::string, 2>> Legs;  // {debit account, credit account} of kHuge each
    std::vector<ledger::TransactionRecord> Extra;
    std::string Answer;
    std::string Refusal;  // "" when the close goes through
    std::vector<std::pair<int, std::array<ledger::Money, 2>>> Chart;  // index: {BeginBalance, PriorPctSales}
};

class YearCloseExtreme : public YearCloseTest, public ::testing::WithParamInterface<ExtremeClose> {};

TEST_P(YearCloseExtreme, RefusesWhatCannotBeKept)
{
    const auto& c = GetParam();
    std::vector<ledger::TransactionRecord> trn;
    for (const auto& leg : c.Legs) {
        trn.push_back(Transaction("Huge", "1", DayFromDate(2025, 1, 10), leg[0], kHuge));
        trn.push_back(Transaction("Huge", "1", DayFromDate(2025, 1, 10), leg[1], -kHuge));
    }
    for (const auto& t : c.Extra) trn.push_back(t);
    Write(SmallChart(), trn, {static_cast<int>(trn.size())}, 1);
    const std::string coa = Bytes("VOZE.COA"), cfg = Bytes("VOZE.CFG"), trnBytes = Bytes("VOZE.TRN");
    prompt.Type(c.Answer);
    const Outcome out = periods::StartNewYear(l, prompt);
    if (!c.Refusal.empty()) {
        EXPECT_EQ(out, Outcome::Failed);
        EXPECT_EQ(prompt.shown.back().Text, c.Refusal);
        EXPECT_EQ(Bytes("VOZE.COA"), coa);
        EXPECT_EQ(Bytes("VOZE.CFG"), cfg);
        EXPECT_EQ(Bytes("VOZE.TRN"), trnBytes);
        EXPECT_FALSE(ledger::fileops::Exists(dir / "PRKVGL.COA"));
        return;
    }
    ASSERT_EQ(out, Outcome::Done);
    const auto chart = testsupport::ReadChart(dir / "VOZE.COA");
    for (const auto& [index, want] : c.Chart) {
        EXPECT_EQ(chart[static_cast<std::size_t>(index)].BeginBalance(), want[0]) << index;
        EXPECT_EQ(chart[static_cast<std::size_t>(index)].PriorPctSales(), want[1]) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sums, YearCloseExtreme,
    ::testing::Values(
        // Cash (500.00 at the start) takes two of the largest sales.
        ExtremeClose{"ClosingBalanceBeyondTheRange", {{"100", "300"}, {"100", "310"}}, {}, "290",
                     "The year cannot be closed: the balance of account 100 at the end of the year is too large to be "
                     "kept. The year was not closed.",
                     {}},
        // The profit of twice the largest amount fits no account that starts from 500.00.
        ExtremeClose{"ProfitBeyondTheRange", {{"200", "300"}, {"290", "310"}}, {}, "100",
                     "The year cannot be closed: the year's profit or loss is too large to be posted to account 100. "
                     "The year was not closed.",
                     {}},
        // Sales and rent of twice the largest amount net to nothing: the close goes through
        // and sales are 100 % of sales, rent 100 % too.
        ExtremeClose{"IncomeAndExpenseBeyondTheRangeNetToNothing", {{"500", "300"}, {"500", "300"}}, {}, "290", "",
                     {{2, {M(-300), 0}}, {3, {0, M(100)}}, {6, {0, M(100)}}, {8, {0, 0}}}},
        // Sales of 0.01 against rent of the largest size: the percentage cannot be held.
        ExtremeClose{"PercentOfTinySales", {{"500", "100"}}, {Transaction("Tiny", "2", DayFromDate(2025, 1, 11), "100", 100),
                                                             Transaction("Tiny", "2", DayFromDate(2025, 1, 11), "300", -100)},
                     "290", "",
                     {{0, {M(500) - kHuge + 100, 0}}, {2, {M(-300) + kHuge - 100, 0}}, {3, {0, M(100)}},
                      {5, {0, M(100)}}, {6, {0, INT64_MAX}}, {7, {0, INT64_MAX}}, {8, {0, INT64_MIN}}}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
