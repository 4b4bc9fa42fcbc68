/*
 * Runs the listing reports over one small chart and compares the screen text or the image of a
 * paper page with stored golden text. The tests build records with Chart and Transactions, hand
 * them to a Fixture with the last record number of each period, and run a request through it. The
 * parameterised cases cover the long and short forms; the single tests change the records, the
 * sort answer or the output first. A scripted answer has to be in the prompter before the run
 * starts, because the run asks for it on its way.
 */
#include <gtest/gtest.h>

#include "ledger/day.h"
#include "reportfixture.h"

namespace {

using ledger::DayFromDate;
using reporttest::Fixture;
using reporttest::MatchesGolden;
using reporttest::Units;
using testsupport::Account;
using testsupport::Transaction;

// Account 103 has a three-character number among four-character ones, so the listings also show
// how a short number is placed. Account 6030 gets no transaction here and stands for an account
// without activity.
std::vector<ledger::AccountRecord> Chart()
{
    return {
        Account("103", "Petty Cash", 1, 1, 0, Units(50)),
        Account("1000", "ASSETS", 1, 1, 1),
        Account("1030", "Bank", 1, 1, 0, Units(1000)),
        Account("1990", "Total Assets", 1, 2, 2),
        Account("2100", "Payables", 2, 1, 0, Units(-400)),
        Account("3010", "Sales", 3, 1, 0),
        Account("6010", "Rent", 6, 1, 0),
        Account("6020", "Supplies", 6, 1, 0),
        Account("6030", "Unused Expense", 6, 1, 0),
        Account("9000", "NET PROFIT", 9, 4, 3),
    };
}

// Period 1: a YTD entry pair; period 2: a three-way group (100, -60, -40) and two pairs.
std::vector<ledger::TransactionRecord> Transactions()
{
    const auto jan = DayFromDate(2026, 1, 2), feb = DayFromDate(2026, 2, 3);
    // Record order matters, since periods are cut by record number: the first two are period 1,
    // the other seven period 2. Within period 2 the dates run backwards at the end (February 20
    // before February 1), so record order differs from date order. Bank 1030 opens at 1000 and
    // takes 100, -60, 525.25 and -900, which leaves 665.25.
    return {
        Transaction("Sales before VOZE", "YTD", jan, "3010", Units(-100), true),
        Transaction("Sales before VOZE", "YTD", jan, "1030", Units(100), true),
        Transaction("Office Depot", "201", feb, "6020", Units(100)),
        Transaction("Office Depot", "201", feb, "1030", Units(-60)),
        Transaction("Office Depot", "201", feb, "103", Units(-40)),
        Transaction("Cash sales", "D7", DayFromDate(2026, 2, 20), "1030", Units(525.25)),
        Transaction("Cash sales", "D7", DayFromDate(2026, 2, 20), "3010", Units(-525.25)),
        Transaction("Acme Properties", "199", DayFromDate(2026, 2, 1), "6010", Units(900)),
        Transaction("Acme Properties", "199", DayFromDate(2026, 2, 1), "1030", Units(-900)),
    };
}

// One flag switches the short form of both the chart and the transaction listing, so a case needs
// a single value whichever report it prints.
ledger::ConfigRecord Config(bool shortForms)
{
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetCompanyName("Listing Company");
    cfg.SetCoaWithoutBalances(shortForms);
    cfg.SetTrnListNoDescriptions(shortForms);
    return cfg;
}

struct Case {
    // Names the golden text and, through the generator below, the test itself. It must therefore
    // be unique in the suite and hold only letters, digits and underscores.
    const char* golden;
    std::vector<int> reports;
    bool shortForms;
    // Periods counted from 1, both ends included.
    int first, last;
};

class Listings : public ::testing::TestWithParam<Case> {};

TEST_P(Listings, ScreenText)
{
    const Case& c = GetParam();
    // The list {2, 9} holds the last record of each period: records 1 to 2, then 3 to 9. It has to
    // be kept in step with Transactions.
    Fixture f(Chart(), Transactions(), {2, 9}, 2, Config(c.shortForms));
    EXPECT_TRUE(MatchesGolden(c.golden, f.Screen(c.reports, c.first, c.last)));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Listings,
    ::testing::Values(Case{"coa_long", {reports::kChartOfAccounts}, false, 2, 2},
                      Case{"coa_short", {reports::kChartOfAccounts}, true, 2, 2},
                      Case{"gl_both_periods", {reports::kGeneralLedger}, false, 1, 2},
                      Case{"gl_period2", {reports::kGeneralLedger}, false, 2, 2},
                      Case{"trn_descriptions", {reports::kTransactionListing}, false, 1, 2},
                      Case{"trn_two_columns", {reports::kTransactionListing}, true, 1, 2},
                      Case{"trn_two_columns_period2", {reports::kTransactionListing}, true, 2, 2}),
    [](const auto& info) { return std::string(info.param.golden); });

// The Account Summary lists one account with no dashed lines; run after the General
// Ledger it keeps the account order the ledger's sort left.
TEST(AccountSummary, ListsOneAccountWithoutGroupLines)
{
    Fixture f(Chart(), Transactions(), {2, 9}, 2, Config(true));
    auto r = f.Request({reports::kGeneralLedger, reports::kAccountSummary}, 1, 2);
    r.SummaryAccount = "1030 Bank";
    // Checked first, so that a stopped run fails here and not as a puzzling difference in the
    // text.
    ASSERT_FALSE(f.Run(r).Stopped);
    // Both reports go to the same screen file, so this golden text also fixes their order.
    EXPECT_TRUE(MatchesGolden("gl_and_summary_1030", testsupport::ReadBytes(f.dir / reports::kScreenFile)));
}

// Periods without transactions: the two-column form keeps its headings, the
// descriptive form prints none; both end with a total of 0 transactions.
TEST(TransactionListing, EmptyRangeEndsWithZeroTotal)
{
    for (bool shortForms : {false, true}) {
        // Period 3 ends at record 9, as period 2 does. Its range would start at 10 and end at 9,
        // which makes it empty.
        Fixture f(Chart(), Transactions(), {2, 9, 9}, 3, Config(shortForms));
        const std::string text = f.Screen({reports::kTransactionListing}, 3, 3);
        EXPECT_TRUE(MatchesGolden(shortForms ? "trn_empty_two_columns" : "trn_empty_descriptions", text));
    }
}

// A sort by amount asked in the run: equal amounts keep their record order.
TEST(SortedRun, ListsByChosenKeyKeepingEqualKeysInRecordOrder)
{
    auto trn = Transactions();
    // The new pair becomes records 10 and 11, hence the 11 in the period list below. Its debit of
    // 100 equals that of record 3, so record 3 must still come first after the sort.
    trn.push_back(Transaction("Second 100 debit", "300", DayFromDate(2026, 2, 9), "6010", Units(100)));
    trn.push_back(Transaction("Second 100 debit", "300", DayFromDate(2026, 2, 9), "1030", Units(-100)));
    Fixture f(Chart(), trn, {2, 11}, 2, Config(false));
    // Choice 4 sorts by amount. Without a scripted answer the dialog counts as cancelled and the
    // run would abort.
    f.prompter.Type("4");
    auto r = f.Request({reports::kTransactionListing}, 2, 2);
    r.AskSort = true;
    const auto out = f.Run(r);
    ASSERT_FALSE(out.Aborted);
    EXPECT_EQ(out.SortAnswer, "4");
    ASSERT_EQ(f.prompter.shown.size(), 1u);
    EXPECT_TRUE(f.prompter.shown[0].IsInput);
    EXPECT_TRUE(MatchesGolden("trn_sorted_by_amount", testsupport::ReadBytes(f.dir / reports::kScreenFile)));
}

// A transaction whose account is not in the chart stops the run before anything is
// written.
TEST(PrintRun, AccountMissingFromChartStopsTheRun)
{
    auto trn = Transactions();
    // The stray record becomes record 4, in the middle of a group of period 2, and moves the later
    // ones up by one. That is why period 2 ends at 10. Its number is padded with a blank, which
    // the message leaves out.
    trn.insert(trn.begin() + 3, Transaction("Stray", "1", DayFromDate(2026, 2, 3), " 77", Units(5)));
    for (bool toScreen : {true, false}) {
        Fixture f(Chart(), trn, {2, 10}, 2, Config(false));
        // The Balance Sheet is asked for first, so the missing account has to be noticed before
        // that report prints, not when the listing reaches the record.
        const auto out = f.Run(f.Request({reports::kBalanceSheet, reports::kTransactionListing}, 2, 2, toScreen));
        EXPECT_TRUE(out.Stopped);
        EXPECT_FALSE(out.ShowPreview);
        EXPECT_EQ(f.prompter.Texts(), std::vector<std::string>{"Add account number 77 to COA before printing reports."});
        EXPECT_EQ(f.prompter.shown[0].Size, 2);
        EXPECT_EQ(f.prompter.beeps, 1);
        EXPECT_TRUE(f.printer.drawn.empty());
        EXPECT_EQ(out.ScreenLines, 0);
    }
}

// On paper every page of a long descriptive listing repeats the headings and numbers
// the pages from the second on; the lines stay inside the page.
TEST(TransactionListing, PaperPagination)
{
    std::vector<ledger::TransactionRecord> trn;
    for (int i = 0; i < 70; ++i) {
        trn.push_back(Transaction("Sale " + std::to_string(i), std::to_string(i), DayFromDate(2026, 1, 5), "1030", Units(10)));
        trn.push_back(Transaction("Sale " + std::to_string(i), std::to_string(i), DayFromDate(2026, 1, 5), "3010", Units(-10)));
    }
    Fixture f(Chart(), trn, {140}, 1, Config(false));
    ASSERT_FALSE(f.Run(f.Request({reports::kTransactionListing}, 1, 1, false)).Stopped);
    EXPECT_TRUE(MatchesGolden("trn_paper_page2", reporttest::PageImage(f.printer, 2)));
    int pages = 0;
    for (const auto& d : f.printer.drawn) {
        pages = std::max(pages, d.Page);
        // Y is the top of a piece of text; the 240 twips added leave room for its height above the
        // end of the page.
        EXPECT_LE(d.Y + 240, f.printer.ScaleHeight()) << d.Text;
    }
    EXPECT_EQ(pages, 5);
    EXPECT_EQ(f.printer.jobsEnded, 1);
}

// On paper the two-column form fills the left column, then the right, page by page.
TEST(TransactionListing, PaperTwoColumnsFillLeftThenRight)
{
    std::vector<ledger::TransactionRecord> trn;
    // Odd numbers are debits and even ones credits, so the 120 records balance. The running number
    // is what tells the records apart in the page image and shows the order in which the columns
    // fill.
    for (int i = 1; i <= 120; ++i)
        trn.push_back(Transaction("T", std::to_string(i), DayFromDate(2026, 1, 5), i % 2 ? "1030" : "3010", Units(i % 2 ? 1 : -1)));
    Fixture f(Chart(), trn, {120}, 1, Config(true));
    ASSERT_FALSE(f.Run(f.Request({reports::kTransactionListing}, 1, 1, false)).Stopped);
    EXPECT_TRUE(MatchesGolden("trn_paper_two_columns_page1", reporttest::PageImage(f.printer, 1)));
    // The second page shows that the listing goes on where the right column of the first one
    // ended.
    EXPECT_TRUE(MatchesGolden("trn_paper_two_columns_page2", reporttest::PageImage(f.printer, 2)));
}

}  // namespace
