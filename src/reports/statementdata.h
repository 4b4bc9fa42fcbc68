#pragma once
#include <vector>

#include "ledger/ledger.h"
#include "ledger/money.h"

// The figures of the Balance Sheet and the Income Statement, computed from the chart and
// the balances of a print run before anything is laid out. The printer, the screen text
// and the CSV exports all read these lines; only the layout (columns in twips, headings,
// page starts) belongs to each destination.
namespace reports {

// The balances of the selected periods, per account index (0 unused .. AcctCount).
struct StatementBalances {
    const std::vector<ledger::MoneySum>& OpeningBal;      // before the range, with the range's YTD entries
    const std::vector<ledger::MoneySum>& PeriodActivity;  // the range's other entries
};

// Underline under a title's total: none, "_" (title type 2) or "=" (title type 3).
struct StatementRule {
    char Char = 0;         // 0: no underline
    bool OwnLine = false;  // the total printed, so the rule goes on the next line
};

// One account of the Balance Sheet's walk over the chart (types 1 and 2), printed or not:
// a line that does not print still adds into the totals and may start a page.
struct BalanceSheetLine {
    int Index = 0;  // position in the chart
    int TitleType = 0;
    int Level = 0;   // the level the line adds into (1 or 2 for the profit line)
    bool Prints = false;
    // The following describe a printed line.
    bool BlankBefore = false;  // a total above level 2 printed before it
    int Shown = 0;             // the column of the line's total (a level-4 total shows in 3)
    // Column k (1..3): shown when Has[k]; the amounts carry the printed sign (type 2
    // lines reversed). Sums beyond the Money range print as ">>>>>".
    bool Has[4] = {};
    ledger::MoneySum Column[4] = {};
    StatementRule Rule;
    ledger::MoneySum RuleAmount;  // the total the underline is sized for (column Shown)
};

struct BalanceSheetData {
    bool Empty = true;  // no asset account: the statement prints nothing
    std::vector<BalanceSheetLine> Lines;
};

// A percent of sales: the amount over one hundredth of sales; Overflow when 999.99 or
// more in absolute value (printed as ">>>>>").
struct StatementPercent {
    bool Shown = false;
    bool Overflow = false;
    ledger::Money Value = 0;
};

// One account of the Income Statement's walk (from the first account of type 3 or more
// to the end of the chart or the first asset account).
struct IncomeStatementLine {
    int Index = 0;
    int TitleType = 0;
    int Level = 0;
    bool Prints = false;
    // The amounts as printed (credits of the odd types positive).
    ledger::MoneySum Cur;
    ledger::MoneySum Ytd;
    bool ShowCur = false;  // the amount column is printed
    bool ShowYtd = false;
    StatementPercent CurPercent;
    StatementPercent YtdPercent;
    ledger::Money PriorPct = 0;  // printed when not 0
    StatementRule Rule;
};

struct IncomeStatementData {
    std::vector<IncomeStatementLine> Lines;
};

BalanceSheetData ComputeBalanceSheet(const ledger::Ledger& l, const StatementBalances& b);
IncomeStatementData ComputeIncomeStatement(const ledger::Ledger& l, const StatementBalances& b);

}  // namespace reports
