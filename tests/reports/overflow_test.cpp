// Reports over amounts at the end of the Money range: every sum that leaves the range
// prints as ">>>>>" in its column, on the screen and on paper, and nothing wraps.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ledger/day.h"
#include "reportfixture.h"
#include "reports/exportamount.h"

namespace {

using ledger::DayFromDate;
using reporttest::Fixture;
using testsupport::Account;
using testsupport::Transaction;

// 922,337,203,685,477.00: two of them on one account are beyond the Money range.
constexpr ledger::Money kHuge = 9'223'372'036'854'770'000;

std::vector<ledger::AccountRecord> Chart()
{
    // Amounts count ten-thousandths, so 10'000'000 is 1,000.00. Savings and Payables cancel out
    // and the opening balances add up to exactly kHuge. That still fits Money, with less than one
    // unit to spare, but it is too wide for a report column and prints as the mark too.
    return {
        Account("1030", "Bank", 1, 1, 0, kHuge),
        Account("1040", "Savings", 1, 1, 0, 10'000'000),
        Account("1990", "Total Assets", 1, 2, 2),
        Account("2100", "Payables", 2, 1, 0, -10'000'000),
        Account("3010", "Sales", 3, 1, 0),
        Account("6010", "Rent", 6, 1, 0),
        Account("9000", "NET PROFIT", 9, 4, 3),
    };
}

// Period 1: two sales of the largest size into the bank, and a small rent.
std::vector<ledger::TransactionRecord> Transactions()
{
    const auto day = DayFromDate(2026, 1, 10);
    // Bank receives twice kHuge and Sales the same amount negative, so both ends of the range are
    // passed. The rent of 500.00 is there to show that an ordinary amount still prints beside the
    // marks.
    return {
        Transaction("Big sale", "1", day, "1030", kHuge),  Transaction("Big sale", "1", day, "3010", -kHuge),
        Transaction("Big sale", "2", day, "1030", kHuge),  Transaction("Big sale", "2", day, "3010", -kHuge),
        Transaction("Rent", "3", day, "6010", 5'000'000),  Transaction("Rent", "3", day, "1040", -5'000'000),
    };
}

std::vector<std::string> Lines(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    // A line break at the very end of the text adds no empty last line.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct Case {
    const char* Name;
    int Report;
    bool ToScreen;
    std::vector<std::string> Expected;  // screen lines, or "x,y text" of paper page 1
};

class ExtremeAmounts : public ::testing::TestWithParam<Case> {};

TEST_P(ExtremeAmounts, PrintTheOverflowMark)
{
    const Case& c = GetParam();
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetCompanyName("Huge Company");
    Fixture f(Chart(), Transactions(), {6}, 1, cfg);
    auto r = f.Request({c.Report}, 1, 1, c.ToScreen);
    // Set for every case, so that one test body also serves the Account Summary, which needs an
    // account.
    r.SummaryAccount = "1030 Bank";
    const auto out = f.Run(r);
    ASSERT_FALSE(out.Stopped);
    // Both kinds of output become a list of lines here, and the search below needs no second form.
    const auto got = c.ToScreen ? Lines(testsupport::ReadBytes(f.dir / reports::kScreenFile))
                                : Lines(reporttest::PageImage(f.printer, 1));
    // Each expected line must appear exactly, blanks included, but may stand anywhere; other lines
    // are not looked at. The bars in the message make leading and trailing blanks visible.
    for (const auto& want : c.Expected)
        EXPECT_NE(std::find(got.begin(), got.end(), want), got.end()) << "missing: |" << want << "|";
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ExtremeAmounts,
    ::testing::Values(
        Case{"ChartOfAccounts", reports::kChartOfAccounts, true, {" 1030   1 1 0 Bank                                   >>>>>             >>>>>",
              " 3010   3 1 0 Sales                                   >>>>>             >>>>>",
              "                        7 Items in COA                0.00             >>>>>"}},
        Case{"GeneralLedger", reports::kGeneralLedger, true, {" Bal Fwd  1030 Bank                                  >>>>>",
              "                                                                  >>>>> *       >>>>>",
              "              Total for all accounts:                >>>>>         0.00         >>>>>"}},
        Case{"TransactionListing", reports::kTransactionListing, true, {"      Big sale                    2          01/10/26    3010            >>>>>",
              "                                                6 Transactions           0.00  Net"}},
        Case{"AccountSummary", reports::kAccountSummary, true, {"                                                2 Transactions          >>>>>  Net"}},
        Case{"BalanceSheet", reports::kBalanceSheet, true, {"  Bank                                       >>>>>",
              "  Total Assets                                                >>>>>"}},
        Case{"IncomeStatement", reports::kIncomeStatement, true, {" Sales                                >>>>>  100.00         >>>>>  100.00",
              " Rent                                500.00    0.00        500.00    0.00",
              " NET PROFIT                           >>>>>  100.00         >>>>>  100.00"}},
        Case{"GeneralLedgerOnPaper", reports::kGeneralLedger, false, {"9204,2640 >>>>>",
              "10920,2640 >>>>>",
              "7524,6000 >>>>>",
              "10920,6000 >>>>>"}},
        Case{"BalanceSheetOnPaper", reports::kBalanceSheet, false, {"6552,1440 >>>>>",
              "8712,1920 >>>>>",
              "8352,2160 _________"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The exports state a sum exactly, also beyond the Money range: other programs can take it.
TEST(ExtremeExports, StateTheSumExactly)
{
    // The first operand is widened before the addition. Adding two Money values directly would
    // overflow, as twice kHuge is about 18.4 quintillion units and 64 signed bits end near 9.2.
    const ledger::MoneySum twice = ledger::MoneySum(kHuge) + kHuge;
    EXPECT_EQ(reports::ExportAmountText(twice), "1844674407370954.00");
    // One ten-thousandth further from zero: the text then shows four decimals, where a sum in
    // whole cents shows two.
    EXPECT_EQ(reports::ExportAmountText(-twice - 1), "-1844674407370954.0001");
    // The lowest 64-bit value has no positive counterpart in 64 bits, so the minus sign has to be
    // split off in the wider type.
    EXPECT_EQ(reports::ExportAmountText(ledger::MoneySum(INT64_MIN)), "-922337203685477.5808");
}

}  // namespace
