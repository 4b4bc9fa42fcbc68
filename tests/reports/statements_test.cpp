/*
 * Compares whole printed statements with golden texts, on screen and on a fake printer. Most tests
 * share one company, built from CompanyChart, CompanyTransactions and CompanyConfig and handed to
 * a Fixture, which runs the report for a range of periods. The remaining tests build small charts
 * for a single rule. A change to the shared chart or transactions therefore shows up in several
 * golden files at once.
 */
#include <gtest/gtest.h>

#include "ledger/day.h"
#include "reportfixture.h"
#include "support/ledgerstate.h"

namespace {

using ledger::DayFromDate;
using reporttest::Fixture;
using reporttest::MatchesGolden;
using reporttest::Units;
using testsupport::Account;
using testsupport::Transaction;

// The Balance Sheet of the profit-line example: the totals after the profit account
// balance with the assets.
TEST(BalanceSheet, ProfitLineBalancesLiabilitiesAndEquityWithAssets)
{
    // No transactions are needed: the balances stand in the accounts, and the period list {0} says
    // that period 1 ends after none. Profit must come out as 1000 - 300 - 500 = 200.
    Fixture f({Account("1000", "Cash", 1, 1, 0, Units(1000)), Account("1900", "Total Assets", 1, 3, 1),
               Account("2000", "Loan", 2, 1, 0, Units(-300)), Account("2100", "Capital", 2, 1, 0, Units(-500)),
               Account("2700", "Profit This Year", 2, 1, 5), Account("2900", "Total Liabilities & Equity", 2, 3, 1)},
              {}, {0}, 1);
    EXPECT_TRUE(MatchesGolden("bs_profit", f.Screen({reports::kBalanceSheet}, 1, 1)));
}

// A chart with every level and title type, a page break, level-0 accounts, a balance of
// 0.004 and a YTD entry, and transactions in two periods.
std::vector<ledger::AccountRecord> CompanyChart()
{
    // Takes the account by value and returns the changed copy, so the chart can stay one
    // initialiser list.
    auto pct = [](ledger::AccountRecord a, double p) {
        a.SetPriorPctSales(Units(p));
        return a;
    };
    // The order of the accounts matters, because totals gather the lines above them. Title types 2
    // and 3 draw the single and double underline, 4 starts a new page and 5 is the profit line.
    // Postage and Interest Income get no balance and no transaction, so they depend on the zero
    // balances setting.
    return {
        Account("1000", "ASSETS", 1, 1, 1),
        Account("1010", "Cash on Hand", 1, 0, 0, Units(40)),
        Account("1020", "Bank", 1, 1, 0, Units(60)),
        Account("1030", "Receivables", 1, 1, 0, Units(50)),
        Account("1040", "Rounding", 1, 1, 0, 40),  // 0.004
        Account("1100", "Prepaid Rent", 1, 2, 0, Units(30)),
        Account("1190", "Current Assets", 1, 2, 2),
        Account("1200", "Equipment", 1, 1, 0, Units(500)),
        Account("1210", "Depreciation", 1, 1, 0, Units(-120)),
        Account("1290", "Net Fixed Assets", 1, 2, 2),
        Account("1990", "TOTAL ASSETS", 1, 4, 3),
        Account("2000", "LIABILITIES", 2, 1, 4),
        Account("2100", "Payables", 2, 1, 0, Units(-200)),
        Account("2200", "Loan", 2, 1, 0, Units(-100)),
        Account("2290", "Total Liabilities", 2, 2, 2),
        Account("2500", "Capital", 2, 1, 0, Units(-260)),
        Account("2700", "Profit This Year", 2, 1, 5),
        Account("2890", "Total Equity", 2, 2, 2),
        Account("2990", "TOTAL LIABILITIES & EQUITY", 2, 4, 3),
        Account("3000", "INCOME", 3, 1, 1),
        pct(Account("3010", "Sales", 3, 1, 0), 80),
        pct(Account("3020", "Services", 3, 1, 0), 20),
        Account("3090", "Total Income", 3, 2, 2),
        pct(Account("4010", "Purchases", 4, 1, 0), 35.5),
        Account("4090", "Total Cost of Sales", 4, 2, 2),
        Account("5000", "GROSS PROFIT", 5, 3, 2),
        Account("6000", "EXPENSES", 6, 1, 1),
        Account("6010", "Rent", 6, 1, 0),
        Account("6020", "Refunds", 6, 1, 0),
        Account("6030", "Storm Damage", 6, 1, 0),
        Account("6040", "Postage", 6, 1, 0),
        Account("6090", "Total Expenses", 6, 2, 2),
        Account("7010", "Interest Income", 7, 1, 0),
        Account("9000", "NET PROFIT (LOSS)", 9, 4, 3),
    };
}

// Entries come in pairs that sum to zero. The first four belong to period 1 and the other ten to
// period 2, which the tests pass as {4, 14}; adding an entry means changing those numbers. The
// roof repair is set against period 2 income of 1000, so 12000 makes 1200 percent and overflows,
// while against 2000 to date it is 600 and fits.
std::vector<ledger::TransactionRecord> CompanyTransactions()
{
    const auto jan = DayFromDate(2026, 1, 10), feb = DayFromDate(2026, 2, 12);
    return {
        // Period 1: sales before this program, carried in as a YTD entry, and January's rent.
        Transaction("Sales to date", "YTD", jan, "3010", Units(-1000), true),
        Transaction("Sales to date", "YTD", jan, "1030", Units(1000), true),
        Transaction("Rent January", "101", jan, "6010", Units(200)),
        Transaction("Rent January", "101", jan, "1020", Units(-200)),
        // Period 2.
        Transaction("Cash sales", "D1", feb, "1020", Units(800)),
        Transaction("Cash sales", "D1", feb, "3010", Units(-800)),
        Transaction("Service call", "D2", feb, "1030", Units(200)),
        Transaction("Service call", "D2", feb, "3020", Units(-200)),
        Transaction("Northern Supply", "102", feb, "4010", Units(300)),
        Transaction("Northern Supply", "102", feb, "1020", Units(-300)),
        Transaction("Refund from landlord", "R1", feb, "6020", Units(-10)),
        Transaction("Refund from landlord", "R1", feb, "1020", Units(10)),
        Transaction("Roof repair", "103", feb, "6030", Units(12000)),
        Transaction("Roof repair", "103", feb, "2200", Units(-12000)),
    };
}

ledger::ConfigRecord CompanyConfig(bool printZero)
{
    // Starts from the defaults, so a golden text depends only on the settings changed here.
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetCompanyName("Test Company");
    cfg.SetPrintZeroBalances(printZero);
    cfg.SetBalFooter("See accompanying notes.");
    cfg.SetIncFooter("Unaudited.");
    return cfg;
}

// The parameter is the zero balances setting. Each value has its own golden file, since it decides
// which lines appear.
class Statements : public ::testing::TestWithParam<bool> {};

TEST_P(Statements, BalanceSheetOverTwoPeriods)
{
    // {4, 14} gives the running count of transactions at the end of each period, not the count
    // within it. The range 1 to 2 then covers both periods.
    Fixture f(CompanyChart(), CompanyTransactions(), {4, 14}, 2, CompanyConfig(GetParam()));
    EXPECT_TRUE(MatchesGolden(GetParam() ? "bs_company_zero" : "bs_company",
                              f.Screen({reports::kBalanceSheet}, 1, 2, "February 28, 2026")));
}

TEST_P(Statements, IncomeStatementOfPeriodTwoWithSales)
{
    // Only period 2 is asked for, so January's rent of 200 belongs to the year to date and not to
    // the current column.
    Fixture f(CompanyChart(), CompanyTransactions(), {4, 14}, 2, CompanyConfig(GetParam()));
    EXPECT_TRUE(MatchesGolden(GetParam() ? "is_period2_zero" : "is_period2",
                              f.Screen({reports::kIncomeStatement}, 2, 2, "February 28, 2026")));
}

INSTANTIATE_TEST_SUITE_P(PrintZeroBalances, Statements, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Shown" : "Hidden"; });

// Period 1 has no sales of its own (only the YTD entry): no current percent column.
TEST(IncomeStatement, WithoutCurrentSalesPrintsNoCurrentPercent)
{
    // The ledger stands in period 2 as before; only the requested range goes back to period 1.
    // January's rent still gives the current column an amount, but there are no current sales to
    // divide it by.
    Fixture f(CompanyChart(), CompanyTransactions(), {4, 14}, 2, CompanyConfig(false));
    EXPECT_TRUE(MatchesGolden("is_period1", f.Screen({reports::kIncomeStatement}, 1, 1, "January 31, 2026")));
}

// An asset account after the income accounts ends the Income Statement there.
TEST(IncomeStatement, AssetAccountAfterIncomeEndsIt)
{
    // Account 8010 gets 300, so its absence from the text can't be put down to a hidden zero line.
    // The three entries sum to zero: -500 + 200 + 300.
    Fixture f({Account("3010", "Sales", 3, 1, 0), Account("6010", "Rent", 6, 1, 0), Account("7000", "Stray Asset", 1, 1, 0),
               Account("8010", "Never Shown", 8, 1, 0)},
              {Transaction("Sale", "1", DayFromDate(2026, 1, 9), "3010", Units(-500)),
               Transaction("Sale", "1", DayFromDate(2026, 1, 9), "6010", Units(200)),
               Transaction("Sale", "1", DayFromDate(2026, 1, 9), "8010", Units(300))},
              {3}, 1);
    const std::string text = f.Screen({reports::kIncomeStatement}, 1, 1);
    // The expense before the stray asset must still print; without this check an empty statement
    // would pass.
    EXPECT_NE(text.find("Rent"), std::string::npos) << text;
    EXPECT_EQ(text.find("Stray Asset"), std::string::npos) << text;
    EXPECT_EQ(text.find("Never Shown"), std::string::npos) << text;
}

// On paper: the page break title starts page 2 with its number and the headings again;
// amounts end their decimal point at the column's x, less the printer's margin.
TEST(BalanceSheet, PaperPagesAtPageBreakTitle)
{
    Fixture f(CompanyChart(), CompanyTransactions(), {4, 14}, 2, CompanyConfig(false));
    f.printer.offsetX = 75;  // 75 pixels at 300 dpi: 360 twips
    f.printer.offsetY = 75;
    // Has to follow the new offsets and come before Run, or the report would print with the
    // offsets read earlier.
    testsupport::LedgerState::RememberedFirstFont(f.ledger).clear();  // the next printer preparation reads the offsets
    auto r = f.Request({reports::kBalanceSheet}, 1, 2, false);
    r.ReportDate = "February 28, 2026";
    const auto out = f.Run(r);
    // An assertion that ends the test, as the pages of a stopped report would only add misleading
    // differences.
    ASSERT_FALSE(out.Stopped);
    EXPECT_EQ(f.ledger.PrinterOffsetX(), 360);
    EXPECT_EQ(f.printer.jobsEnded, 1);
    EXPECT_TRUE(MatchesGolden("bs_paper_page1", reporttest::PageImage(f.printer, 1)));
    EXPECT_TRUE(MatchesGolden("bs_paper_page2", reporttest::PageImage(f.printer, 2)));
    // Together with the two images above, this fixes the length at exactly two pages.
    EXPECT_TRUE(reporttest::PageImage(f.printer, 3).empty());
}

// A long expense section runs over the page: the headings and the page number repeat.
TEST(IncomeStatement, PaperRepeatsHeadingsOnEveryPage)
{
    std::vector<ledger::AccountRecord> chart{Account("3010", "Sales", 3, 1, 0)};
    std::vector<ledger::TransactionRecord> trn{Transaction("Sales", "S", DayFromDate(2026, 1, 9), "3010", Units(-9000))};
    // Sixty expenses, numbered 6100 to 6159 with amounts from 10 to 69, give the statement more
    // lines than one page holds. None is zero, so none is hidden.
    for (int i = 0; i < 60; ++i) {
        const std::string no = std::to_string(6100 + i);
        chart.push_back(Account(no, "Expense " + no, 6, 1, 0));
        trn.push_back(Transaction("Spent", "C", DayFromDate(2026, 1, 9), no, Units(10 + i)));
    }
    chart.push_back(Account("9000", "NET PROFIT", 9, 4, 3));
    // All 61 entries fall in period 1, so the only period end is the size of the list.
    Fixture f(chart, trn, {static_cast<int>(trn.size())}, 1);
    const auto out = f.Run(f.Request({reports::kIncomeStatement}, 1, 1, false));
    ASSERT_FALSE(out.Stopped);
    const auto page1 = f.printer.PageTexts(1), page2 = f.printer.PageTexts(2);
    // Matches a whole drawn text, not a part of one, so the strings below must equal the printed
    // ones exactly.
    auto has = [](const std::vector<std::string>& texts, const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    // The first page carries no number; numbering shows from page 2.
    EXPECT_FALSE(has(page1, "Page 1"));
    EXPECT_TRUE(has(page2, "Page 2"));
    for (const auto* heading : {"Company Name", "Statment of Income and Expense", "Y-T-D", "Yr %"}) {
        EXPECT_TRUE(has(page1, heading)) << heading;
        EXPECT_TRUE(has(page2, heading)) << heading;
    }
    // Every line lies inside the printable height.
    for (const auto& d : f.printer.drawn) EXPECT_LE(d.Y + 240, f.printer.ScaleHeight()) << d.Text;
    // The closing line must land on the second page, which shows that the statement carried on
    // there to its end.
    EXPECT_TRUE(has(page2, "NET PROFIT"));
}

}  // namespace
