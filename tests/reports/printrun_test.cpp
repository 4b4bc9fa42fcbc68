/*
 * Tests the print run as a whole, and the helpers that choose its periods and its date. Some tests
 * drive the steps by hand: they set the record range, read the transactions, perhaps sort them,
 * and look at the balances or the selected records. That order matters, since reading works on the
 * range and sorting on what was read. The others pass a request to the fixture and check the
 * outcome, the prompts shown and the jobs counted by the printer, mainly for runs that are
 * cancelled, aborted or hit a file error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "ledger/day.h"
#include "ledger/recordfile.h"
#include "reportfixture.h"
#include "reports/periodselection.h"
#include "support/ledgerstate.h"

namespace {

using ledger::DayFromDate;
using reporttest::Fixture;
using reporttest::Units;
using testsupport::Account;
using testsupport::Transaction;

std::vector<ledger::AccountRecord> Chart()
{
    return {Account("1030", "Bank", 1, 1, 0, Units(1000)), Account("3010", "Sales", 3, 1, 0, Units(-5)),
            Account("6010", "Rent", 6, 1, 0)};
}

// Period 1: 1..2, period 2: 3..6 (with a YTD pair), period 3: 7..8.
std::vector<ledger::TransactionRecord> Transactions()
{
    // One date serves all records, so the periods here come from the record numbers alone.
    const auto d = DayFromDate(2026, 2, 10);
    return {Transaction("a", "1", d, "1030", Units(10)),  Transaction("a", "1", d, "3010", Units(-10)),
            Transaction("b", "2", d, "1030", Units(20)),  Transaction("b", "2", d, "3010", Units(-20)),
            Transaction("y", "Y", d, "1030", Units(300), true), Transaction("y", "Y", d, "6010", Units(-300), true),
            Transaction("c", "3", d, "6010", Units(40)),  Transaction("c", "3", d, "1030", Units(-40))};
}

struct BalanceCase {
    int first, last;
    // Position 0 belongs to account 1, while the arrays of the run are indexed by the account
    // number itself.
    std::vector<double> opening, activity, ytd;  // per account 1..3
};

class Balances : public ::testing::TestWithParam<BalanceCase> {};

// Opening balance: the year's beginning, everything before the range and the range's YTD
// entries; the range's other entries are its activity; nothing after the range counts.
TEST_P(Balances, PerAccount)
{
    const auto& c = GetParam();
    Fixture f(Chart(), Transactions(), {2, 6, 8}, 3);
    reports::PrintRun run(f.ledger, f.printer, f.prompter);
    // A range starts one record after the end of the period before it: for period 2 that is 2 + 1
    // = 3, and it ends at 6. For period 1 the break of period 0 has to be 0.
    run.FirstRec = f.ledger.Cfg().PeriodBreak(c.first - 1) + 1;
    run.LastRec = f.ledger.Cfg().PeriodBreak(c.last);
    ASSERT_TRUE(run.ReadTransactions());
    for (int i = 1; i <= 3; ++i) {
        const auto u = static_cast<std::size_t>(i);
        EXPECT_EQ(run.OpeningBal[u], Units(c.opening[u - 1])) << i;
        EXPECT_EQ(run.PeriodActivity[u], Units(c.activity[u - 1])) << i;
        EXPECT_EQ(run.YtdInRange[u], Units(c.ytd[u - 1])) << i;
    }
    // The selection holds the YTD entries of the range too, although they count as opening balance
    // and not as activity.
    EXPECT_EQ(static_cast<int>(run.SelTrn.size()), std::max(0, run.LastRec - run.FirstRec + 1));
}

// For period 2 the Bank opens with 1000, the 10 of period 1 and the 300 of the YTD pair, which
// gives 1310; its activity is 20. For period 3 the same pair lies before the range, so it is still
// in the opening 1330 while the YTD column is 0.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Balances,
    ::testing::Values(BalanceCase{1, 1, {1000, -5, 0}, {10, -10, 0}, {0, 0, 0}},
                      BalanceCase{2, 2, {1310, -15, -300}, {20, -20, 0}, {300, 0, -300}},
                      BalanceCase{1, 3, {1300, -5, -300}, {-10, -30, 40}, {300, 0, -300}},
                      BalanceCase{3, 3, {1330, -35, -300}, {-40, 0, 40}, {0, 0, 0}}));

// The sort gives exactly the order of a binary insertion sort that places each record
// after those with an equal key, on ranges full of equal keys.
TEST(Sort, MatchesBinaryInsertionOrderForEveryKey)
{
    // The fixed seed gives the same records on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    std::vector<ledger::TransactionRecord> trn;
    const char* accts[] = {"1030", "3010", "6010"};
    for (int i = 0; i < 300; ++i) {
        auto t = Transaction(std::string(1, static_cast<char>('A' + gen() % 4)), std::to_string(gen() % 5),
                             DayFromDate(2026, 1, 1 + static_cast<int>(gen() % 3)), accts[gen() % 3],
                             Units(static_cast<double>(gen() % 4)));
        t.SetCheckNo(std::to_string(i));  // identifies the record; the key fields repeat
        if (i % 2) t.SetDescription(std::string(1, static_cast<char>('A' + gen() % 4)));
        trn.push_back(t);
    }
    // Keys are compared as text. The added constants give the numbers the same count of digits, so
    // that text order is also numeric order. Choice 4, the amount, is the default branch.
    auto key = [](char choice, const ledger::TransactionRecord& t) -> std::string {
        switch (choice) {
        case '0': return std::string(reinterpret_cast<const char*>(t.Bytes().data()), 21);
        case '2': return std::to_string(100000 + t.TrnDate());
        case '3': return t.AcctNoPadded();
        default: return std::to_string(1000000000 + t.Amount());
        }
    };
    for (char choice : {'0', '2', '3', '4'}) {
        // A new fixture for each choice: the order kept among equal keys is that of the records,
        // not one left by the sort before.
        Fixture f(Chart(), trn, {300}, 1);
        reports::PrintRun run(f.ledger, f.printer, f.prompter);
        run.FirstRec = 1;
        run.LastRec = 300;
        ASSERT_TRUE(run.ReadTransactions());
        ASSERT_TRUE(run.SortTransactions(choice));
        // The reference: binary insertion, "less goes below the middle, otherwise above".
        std::vector<ledger::TransactionRecord> ref = trn;
        for (std::size_t p = 1; p < ref.size(); ++p) {
            const auto rec = ref[p];
            // Signed, because hi becomes -1 when the record belongs in front of all the others.
            long lo = 0, hi = static_cast<long>(p) - 1;
            while (lo <= hi) {
                const long mid = (lo + hi) / 2;
                // An equal key moves lo up, so the record ends behind its equals. With keys 1, 2,
                // 2 in place, another 2 is compared at positions 1 and 2 and goes in at 3.
                if (key(choice, rec) < key(choice, ref[static_cast<std::size_t>(mid)])) hi = mid - 1;
                else lo = mid + 1;
            }
            // The place found is at or before p, so removing the record first does not shift it.
            ref.erase(ref.begin() + static_cast<long>(p));
            ref.insert(ref.begin() + lo, rec);
        }
        ASSERT_EQ(run.SelTrn.size(), ref.size());
        // Compares the record's own number, since two records with equal keys in the wrong order
        // would look right by their keys.
        for (std::size_t i = 0; i < ref.size(); ++i) EXPECT_EQ(run.SelTrn[i].CheckNo(), ref[i].CheckNo()) << choice << i;
    }
}

TEST(PrintRun, CancelInTheSortDialogAbortsWithNothingPrinted)
{
    for (bool toScreen : {true, false}) {
        Fixture f(Chart(), Transactions(), {2, 6, 8}, 3);
        auto r = f.Request({reports::kTransactionListing, reports::kIncomeStatement}, 1, 3, toScreen);
        r.AskSort = true;
        const auto out = f.Run(r);  // no answer scripted: Cancel
        EXPECT_TRUE(out.Aborted);
        EXPECT_FALSE(out.ShowPreview);
        EXPECT_TRUE(f.printer.drawn.empty());
        EXPECT_EQ(f.printer.jobsEnded, 0);
        // No file may be left on the screen run either, so the question has to come before the
        // file is created.
        EXPECT_FALSE(std::filesystem::exists(f.dir / reports::kScreenFile));
    }
}

// The sort is asked only for the transaction reports.
TEST(PrintRun, SortIsNotAskedForStatements)
{
    Fixture f(Chart(), Transactions(), {2, 6, 8}, 3);
    auto r = f.Request({reports::kBalanceSheet}, 1, 3);
    // The request allows the question, but no answer is scripted. If the run asked, it would take
    // that as Cancel and abort, which the checks below would show.
    r.AskSort = true;
    const auto out = f.Run(r);
    EXPECT_FALSE(out.Aborted);
    EXPECT_TRUE(f.prompter.shown.empty());
    EXPECT_TRUE(out.ShowPreview);
}

TEST(PrintRun, ScreenFileThatCannotBeCreatedAbortsWithMessage)
{
    Fixture f(Chart(), Transactions(), {2, 6, 8}, 3);
    auto r = f.Request({reports::kBalanceSheet}, 1, 3);
    // Replaces the fixture's own path with one in a folder that does not exist. The message names
    // the file in its fixed form, without this path.
    r.ScreenFile = f.dir / "no-such-folder" / "Temp.Txt";
    const auto out = f.Run(r);
    EXPECT_TRUE(out.Aborted);
    EXPECT_FALSE(out.ShowPreview);
    EXPECT_EQ(f.prompter.Texts(), std::vector<std::string>{"Error opening TEMP.TXT. 53-File not found"});
}

// Each report on paper is its own print job; an abort kills the job in progress.
TEST(PrintRun, EveryPaperReportIsItsOwnJobAndAbortKillsTheJob)
{
    Fixture f(Chart(), Transactions(), {2, 6, 8}, 3);
    auto out = f.Run(f.Request({reports::kIncomeStatement, reports::kBalanceSheet, reports::kChartOfAccounts}, 1, 3, false));
    EXPECT_EQ(f.printer.jobsEnded, 3);
    EXPECT_EQ(f.printer.jobsKilled, 0);

    // A second run on the same fixture, so the printer's counters go on from 3.
    reports::PrintRun run(f.ledger, f.printer, f.prompter);
    int polls = 0;
    run.LetEventsRun = [&] {
        // The request comes at the third poll, when the first report is finished and the second
        // has begun. That makes 3 + 1 = 4 jobs ended and one killed.
        if (++polls == 3) run.RequestAbort();
    };
    out = run.Run(f.Request({reports::kIncomeStatement, reports::kBalanceSheet}, 1, 3, false));
    // The Income Statement polls twice and prints; the Balance Sheet is aborted.
    EXPECT_TRUE(out.Aborted);
    EXPECT_EQ(f.printer.jobsEnded, 4);
    EXPECT_EQ(f.printer.jobsKilled, 1);
}

// A configured font the printer lacks falls back to Arial; when that cannot be saved the
// user is told, and the report still prints.
TEST(PrintRun, FallbackFontThatCannotBeSavedIsTold)
{
    ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults();
    cfg.SetFontName("No Such Font");
    Fixture f(Chart(), Transactions(), {2, 6, 8}, 3, cfg);
    testsupport::LedgerState::Cfg(f.ledger).SetFontName("No Such Font");
    // Set after the fixture is built, so that its own writes succeed and the first write of the
    // run fails with a full disk.
    ledger::faults::FailWritesAfter(0, ENOSPC);
    auto out = f.Run(f.Request({reports::kChartOfAccounts}, 1, 3, false));
    // The fault is not tied to this fixture, so it is cleared right after the run and before the
    // checks; otherwise writes of later tests would fail as well.
    ledger::faults::Clear();
    EXPECT_FALSE(out.Stopped);
    EXPECT_EQ(f.printer.jobsEnded, 1);
    EXPECT_TRUE(f.prompter.Saw("61 - Disk full (VOZE.CFG) in SetupPrinterFont.")) << testing::PrintToString(f.prompter.Texts());
}

// A screen run of one line shows no preview; more than one line does.
TEST(PrintRun, PreviewOnlyForMoreThanOneLine)
{
    Fixture f({Account("1000", "Title", 6, 1, 1)}, {}, {0}, 1);
    // Nothing is printed, yet this is no failure: the run simply ends with zero lines.
    auto out = f.Run(f.Request({reports::kBalanceSheet}, 1, 1));  // no asset account: nothing
    EXPECT_EQ(out.ScreenLines, 0);
    EXPECT_FALSE(out.ShowPreview);
    out = f.Run(f.Request({reports::kChartOfAccounts}, 1, 1));
    EXPECT_GT(out.ScreenLines, 1);
    EXPECT_TRUE(out.ShowPreview);
    // One offset for each line, which is what the screen text reader needs to find a line.
    EXPECT_EQ(out.LineOffsets.size(), static_cast<std::size_t>(out.ScreenLines));
}

struct SelectionCase {
    const char* name;
    // The selection as the click left it, so the clicked entry is off here when the click
    // deselected it. Indexes count from 0.
    std::vector<bool> before;
    int clicked;
    std::vector<bool> after;
};

class Selection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, KeepsOneContiguousRun)
{
    const auto& c = GetParam();
    EXPECT_EQ(reports::ContiguousSelection(c.before, c.clicked), c.after);
}

// If the clicked entry is on, the unbroken run around it stays and the rest is cleared. If the
// click turned it off, the run of the first selected entry stays. If nothing is left, the clicked
// entry is selected again, so the result is never empty.
INSTANTIATE_TEST_SUITE_P(
    Clicks, Selection,
    ::testing::Values(
        // Periods 2 and 3 selected, 5 clicked: only 5 stays; then 4 clicked: 4 and 5.
        SelectionCase{"ClickAwayFromRun", {0, 1, 1, 0, 1}, 4, {0, 0, 0, 0, 1}},
        SelectionCase{"ClickNextToRun", {0, 0, 0, 1, 1}, 3, {0, 0, 0, 1, 1}},
        SelectionCase{"NothingSelectedSelectsClicked", {0, 0, 0}, 1, {0, 1, 0}},
        SelectionCase{"DeselectInsideKeepsRunOfFirst", {1, 1, 0, 1}, 2, {1, 1, 0, 0}},
        SelectionCase{"AnchorInMiddleKeepsBothSides", {1, 1, 1, 0, 1}, 1, {1, 1, 1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportDate, EndOfMonthOfLastTransactionOrToday)
{
    const auto d3 = DayFromDate(2026, 3, 3), d20 = DayFromDate(2026, 3, 20);
    // Each of the first two periods holds one record and the third none. The later date comes
    // first, so the two periods propose different months.
    Fixture f(Chart(), {Transaction("a", "1", d20, "1030", 1), Transaction("b", "2", d3, "1030", -1)}, {1, 2, 2}, 3);
    // Periods count from 0 here, unlike in the requests above. The last argument is today's date,
    // which does not matter while the range has a transaction.
    EXPECT_EQ(reports::ProposedReportDate(f.ledger, reports::RangeOfPeriods(f.ledger, 0, 0).LastRec, 0), "March 31, 2026");
    // The 3rd belongs to the month before.
    EXPECT_EQ(reports::ProposedReportDate(f.ledger, reports::RangeOfPeriods(f.ledger, 1, 1).LastRec, 0), "February 28, 2026");
    Fixture empty(Chart(), {}, {0}, 1);
    EXPECT_EQ(reports::RangeOfPeriods(empty.ledger, 0, 0).LastRec, 0);
    // With no last record the date passed in as today is proposed as it stands, in the short form
    // and not moved to the end of the month. Passing it in keeps the test independent of the
    // clock.
    EXPECT_EQ(reports::ProposedReportDate(empty.ledger, 0, DayFromDate(2026, 7, 4)), "07/04/26");
}

}  // namespace
