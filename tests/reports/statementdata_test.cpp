/*
 * Checks the figures of the balance sheet and income statement without laying out a page. A case's
 * chart goes through Books into a ledger and two parallel balance arrays; BalanceText or
 * IncomeText then runs the report computation and flattens the printing lines to one string each.
 * The parameterised tests compare the whole list, so a missing, extra or reordered line fails as
 * well as a wrong amount. Charts hold credits as negative amounts, while the expected texts show
 * liabilities and sales as positive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "reports/exportamount.h"
#include "reports/statementdata.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

// The statements' figures without any page: each case is a chart with balances and the
// printed lines it must give, one compact text per line.
namespace {

using ledger::Money;
using testsupport::Account;

// Money counts ten-thousandths, so U(99.99) is 999900. The cast truncates toward zero, hence the
// half added away from zero: without it a product just under a whole number would lose one unit.
Money U(double v) { return static_cast<Money>(v * 10000.0 + (v < 0 ? -0.5 : 0.5)); }

// Amounts left out of a case stay zero, which suits title lines that hold no balance of their own.
struct Acct {
    ledger::AccountRecord Rec;
    Money Opening = 0;
    Money Activity = 0;
};

// Accounts are numbered from 1, so the chart and both arrays have one element more than the case,
// and element 0 stands unused. All three must keep the same length and order, because one account
// index addresses them together.
struct Books {
    explicit Books(const std::vector<Acct>& chart, bool printZero = false)
    {
        testsupport::LedgerState::Cfg(l) = ledger::ConfigRecord::Defaults();
        testsupport::LedgerState::Cfg(l).SetPrintZeroBalances(printZero);
        testsupport::LedgerState::Coa(l).resize(chart.size() + 1);
        opening.assign(chart.size() + 1, 0);
        activity.assign(chart.size() + 1, 0);
        for (std::size_t i = 0; i < chart.size(); ++i) {
            testsupport::LedgerState::Coa(l)[i + 1] = chart[i].Rec;
            opening[i + 1] = chart[i].Opening;
            activity[i + 1] = chart[i].Activity;
        }
        // The count leaves out element 0: two accounts give a chart of three elements and a count
        // of 2.
        testsupport::LedgerState::AcctCount(l) = static_cast<int>(chart.size());
    }
    ledger::Ledger l;
    std::vector<ledger::MoneySum> opening, activity;
};

// "Description [1]amount [2]amount [3]amount rule": the columns that print, then "_" or
// "=" for an underline ("/_" when it goes on a line of its own).
std::vector<std::string> BalanceText(const Books& b)
{
    std::vector<std::string> out;
    const auto data = reports::ComputeBalanceSheet(b.l, {b.opening, b.activity});
    for (const auto& line : data.Lines) {
        if (!line.Prints) continue;
        std::string s = b.l.Coa()[static_cast<std::size_t>(line.Index)].Description();
        // Columns count from 1 up to Shown, and one inside that range can still be empty. A level
        // 2 entry fills two of them, as in "Prepaid [1]30.00 [2]180.00".
        for (int k = 1; k <= line.Shown; ++k)
            if (line.Has[k]) s += " [" + std::to_string(k) + "]" + reports::ExportAmountText(line.Column[k]);
        if (line.Rule.Char) s += std::string(" ") + (line.Rule.OwnLine ? "/" : "") + line.Rule.Char;
        // Put on last so that it stands in front of the description.
        if (line.BlankBefore) s = "(blank) " + s;
        out.push_back(s);
    }
    return out;
}

// "Description cur cur% | ytd ytd% | prior", with "-" for a column that does not print
// and ">>>>>" for an overflowing percent.
std::vector<std::string> IncomeText(const Books& b)
{
    auto pct = [](const reports::StatementPercent& p) {
        return !p.Shown ? std::string("-") : p.Overflow ? std::string(">>>>>") : reports::ExportAmountText(p.Value);
    };
    std::vector<std::string> out;
    for (const auto& line : reports::ComputeIncomeStatement(b.l, {b.opening, b.activity}).Lines) {
        if (!line.Prints) continue;
        std::string s = b.l.Coa()[static_cast<std::size_t>(line.Index)].Description();
        s += " " + (line.ShowCur ? reports::ExportAmountText(line.Cur) : "-") + " " + pct(line.CurPercent);
        s += " | " + (line.ShowYtd ? reports::ExportAmountText(line.Ytd) : "-") + " " + pct(line.YtdPercent);
        // A prior percent of zero leaves no third part, so cases that set none end after the year
        // to date.
        if (line.PriorPct != 0) s += " | " + reports::ExportAmountText(line.PriorPct);
        if (line.Rule.Char) s += std::string(" ") + (line.Rule.OwnLine ? "/" : "") + line.Rule.Char;
        out.push_back(s);
    }
    return out;
}

// One shape serves both suites. Name also becomes the suffix of the test's name, so it must be
// unique within its suite and made of letters and digits.
struct Case {
    const char* Name;
    std::vector<Acct> Chart;
    bool PrintZero;
    std::vector<std::string> Lines;
};

class BalanceSheetFigures : public ::testing::TestWithParam<Case> {};

TEST_P(BalanceSheetFigures, Lines)
{
    const Books b(GetParam().Chart, GetParam().PrintZero);
    EXPECT_EQ(BalanceText(b), GetParam().Lines);
}

// In Account the fourth argument is the level and the fifth the title type. Levels 1 and 2 print
// in their own column, levels 3 and 4 both in the third. The balance of 40 is 0.004: its line is
// hidden, yet the total reads 10.004, and with zero balances on the line prints without an amount.
// The profit line takes what balances the sheet: 1000 - 300 - 500 = 200, so the closing total is
// 300 + 500 + 200 = 1000.
INSTANTIATE_TEST_SUITE_P(
    Levels, BalanceSheetFigures,
    ::testing::Values(
        Case{"LevelZeroFlowsIntoTheNextLine",
             {{Account("1000", "Petty", 1, 0, 0), U(25)}, {Account("1010", "Cash", 1, 1, 0), U(75)}},
             false,
             {"Cash [1]100.00"}},
        Case{"LevelTwoTitleSumsTheLevelOneLines",
             {{Account("1000", "Cash", 1, 1, 0), U(100)},
              {Account("1010", "Bank", 1, 1, 0), U(50)},
              {Account("1090", "Current", 1, 2, 1)}},
             false,
             {"Cash [1]100.00", "Bank [1]50.00", "Current [2]150.00"}},
        Case{"LevelTwoEntryShowsItselfAndTheSubtotal",
             {{Account("1000", "Cash", 1, 1, 0), U(100)},
              {Account("1010", "Bank", 1, 1, 0), U(50)},
              {Account("1020", "Prepaid", 1, 2, 0), U(30)}},
             false,
             {"Cash [1]100.00", "Bank [1]50.00", "Prepaid [1]30.00 [2]180.00"}},
        Case{"LevelFourTotalInTheThirdColumn",
             {{Account("1000", "Cash", 1, 1, 0), U(100)}, {Account("1990", "TOTAL", 1, 4, 3)}},
             false,
             {"Cash [1]100.00", "TOTAL [3]100.00 /="}},
        Case{"ZeroTitleGetsItsUnderlineOnTheSameLine",
             {{Account("1000", "Cash", 1, 1, 0)}, {Account("1090", "Nothing", 1, 2, 2)}},
             false,
             {"Nothing _"}},
        Case{"TinyBalanceHiddenButCounted",
             {{Account("1000", "Rounding", 1, 1, 0), 40}, {Account("1010", "Cash", 1, 1, 0), U(10)},
              {Account("1090", "Total", 1, 2, 2)}},
             false,
             {"Cash [1]10.00", "Total [2]10.004 /_"}},
        Case{"TinyBalanceShownWithZeroBalances",
             {{Account("1000", "Rounding", 1, 1, 0), 40}},
             true,
             {"Rounding"}},
        Case{"ProfitLineBalances",
             {{Account("1000", "Cash", 1, 1, 0), U(1000)},
              {Account("1900", "Total Assets", 1, 3, 1)},
              {Account("2000", "Loan", 2, 1, 0), U(-300)},
              {Account("2100", "Capital", 2, 1, 0), U(-500)},
              {Account("2700", "Profit", 2, 1, 5)},
              {Account("2900", "Total L&E", 2, 3, 1)}},
             false,
             {"Cash [1]1000.00", "Total Assets [3]1000.00", "(blank) Loan [1]300.00", "Capital [1]500.00",
              "Profit [1]200.00", "Total L&E [3]1000.00"}},
        Case{"NoAssetAccountNoStatement", {{Account("2000", "Loan", 2, 1, 0), U(-300)}}, false, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

class IncomeStatementFigures : public ::testing::TestWithParam<Case> {};

TEST_P(IncomeStatementFigures, Lines)
{
    const Books b(GetParam().Chart, GetParam().PrintZero);
    EXPECT_EQ(IncomeText(b), GetParam().Lines);
}

// The two amounts after an account are Opening and Activity. Sales of 500 and 500 give 500 current
// and 1000 to date, the bases of the percents: rent is 200 / 500 = 40 and 300 / 1000 = 30. NET is
// 500 - 200 + 10 = 310, or 62 percent, since the refund is a negative expense. With sales of 10,
// an expense of 99.99 still prints as 999.90, while 100 would be 1000 and overflows.
INSTANTIATE_TEST_SUITE_P(
    Columns, IncomeStatementFigures,
    ::testing::Values(
        // Opening holds the earlier periods: the year to date adds them.
        Case{"SignsAndPercentsOfSales",
             {{Account("1000", "Cash", 1, 1, 0), U(999)},
              {Account("3010", "Sales", 3, 1, 0), U(-500), U(-500)},
              {Account("6010", "Rent", 6, 1, 0), U(100), U(200)},
              {Account("6020", "Refund", 6, 1, 0), 0, U(-10)},
              {Account("9000", "NET", 9, 4, 3)}},
             false,
             {"Sales 500.00 100.00 | 1000.00 100.00", "Rent 200.00 40.00 | 300.00 30.00", "Refund -10.00 -2.00 | -10.00 -1.00",
              "NET 310.00 62.00 | 710.00 71.00 /="}},
        Case{"NoSalesNoPercents",
             {{Account("6010", "Rent", 6, 1, 0), 0, U(200)}, {Account("9000", "NET", 9, 4, 3)}},
             false,
             {"Rent 200.00 - | 200.00 -", "NET -200.00 - | -200.00 - /="}},
        Case{"PercentBeyond999Overflows",
             {{Account("3010", "Sales", 3, 1, 0), 0, U(-10)}, {Account("6010", "Storm", 6, 1, 0), 0, U(99.99)},
              {Account("6020", "Flood", 6, 1, 0), 0, U(100)}},
             false,
             {"Sales 10.00 100.00 | 10.00 100.00", "Storm 99.99 999.90 | 99.99 999.90",
              "Flood 100.00 >>>>> | 100.00 >>>>>"}},
        // Sales of exactly 1.00 make a hundredth of 0.01, which is too small to divide by.
        Case{"SalesOfOneUnitGiveNoPercents",
             {{Account("3010", "Sales", 3, 1, 0), 0, U(-1)}},
             false,
             {"Sales 1.00 - | 1.00 -"}},
        Case{"PriorPercentAndEmptyCurrentColumn",
             {{[] {
                   // The prior percent has only a setter here, so a lambda called on the spot
                   // builds the account inside the initialiser.
                   auto a = Account("3010", "Sales", 3, 1, 0);
                   a.SetPriorPctSales(U(80));
                   return a;
               }(),
               U(-100), 0}},
             false,
             {"Sales - - | 100.00 100.00 | 80.00"}},
        Case{"AssetAfterIncomeEndsIt",
             {{Account("3010", "Sales", 3, 1, 0), 0, U(-100)},
              {Account("7000", "Stray", 1, 1, 0), U(5)},
              {Account("8010", "Never", 8, 1, 0), 0, U(9)}},
             false,
             {"Sales 100.00 100.00 | 100.00 100.00"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
