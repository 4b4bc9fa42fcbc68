#include "reports/statementdata.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Neither statement has a fixed structure: every line is an account of the chart, and its
// level chooses the subtotal it adds into and prints. Ten accumulators T(0..9) are kept;
// an amount added at level L joins T(L) .. T(9), and a line at level L prints T(L) and
// then clears T(0) .. T(L). So a level-2 title shows the sum of the level-1 lines since
// the previous level-2 line, and T(5) and above run on through the whole Balance Sheet.
namespace reports {

using ledger::Money;
using ledger::MoneySum;

namespace {

constexpr Money kHalfCent = 50;  // 0.005
constexpr Money kOneCent = 100;  // 0.01

bool LinePrints(const ledger::Ledger& l, int level, int titleType, const MoneySum& a, const MoneySum& b = {})
{
    if (level <= 0) return false;
    return l.Cfg.PrintZeroBalances() || a.Abs() > kHalfCent || b.Abs() > kHalfCent || titleType != 0;
}

StatementRule RuleOf(int titleType, bool ownLine)
{
    if (titleType != 2 && titleType != 3) return {};
    return {titleType == 2 ? '_' : '=', ownLine};
}

MoneySum At(const std::vector<MoneySum>& v, int i)
{
    const auto u = static_cast<std::size_t>(i);
    return u < v.size() ? v[u] : MoneySum{};
}

}  // namespace

BalanceSheetData ComputeBalanceSheet(const ledger::Ledger& l, const StatementBalances& b)
{
    BalanceSheetData data;
    const int n = l.AcctCount;
    auto acct = [&](int i) -> const ledger::AccountRecord& { return l.Coa[static_cast<std::size_t>(i)]; };
    int first = 1;
    while (first <= n && acct(first).AcctType() != 1) ++first;
    if (first > n) return data;
    data.Empty = false;

    MoneySum t[10] = {};
    int prevShown = 1;
    for (int i = first; i <= n && acct(i).AcctType() < 3; ++i) {
        const auto& a = acct(i);
        BalanceSheetLine line;
        line.Index = i;
        line.TitleType = a.TitleType();
        // Columns exist for levels 1 to 4 (a level-4 total prints in the third); higher
        // levels would fall off the paper and would clear the running profit in T(5), so
        // they count as level 4 here.
        int level = std::clamp<int>(a.Level(), 0, 4);
        const int tt = line.TitleType;

        MoneySum amount;
        if (tt == 5) {
            // Everything before the profit line nets to the year's unclosed profit with
            // the sign reversed; adding its negation makes the totals after it balance.
            amount = -t[5];
            level = prevShown == 1 ? 1 : 2;
        } else if (tt == 0) {
            amount = At(b.OpeningBal, i) + At(b.PeriodActivity, i);
        }
        line.Level = level;
        for (int k = level; k <= 9; ++k) t[k] += amount;

        line.Prints = LinePrints(l, level, tt, amount);
        if (line.Prints) {
            line.BlankBefore = prevShown > 2;
            const bool reversed = a.AcctType() == 2;
            int shown = level;
            if (level == 4) {
                t[3] = t[4];
                shown = 3;
            }
            // The line's own amount stands one column left of its running total.
            if (t[shown] != amount) t[shown - 1] = amount;
            line.Shown = shown;
            for (int k = 1; k <= shown; ++k) {
                line.Has[k] = t[k].Abs() > kHalfCent;
                line.Column[k] = reversed ? -t[k] : t[k];
            }
            line.Rule = RuleOf(tt, t[shown] != 0);
            line.RuleAmount = reversed ? -t[shown] : t[shown];
            prevShown = shown;
        }
        for (int k = 0; k <= level; ++k) t[k] = {};
        data.Lines.push_back(line);
    }
    return data;
}

namespace {

StatementPercent PercentOf(const MoneySum& amount, double salesHundredth)
{
    StatementPercent p;
    p.Shown = true;
    const double pct = amount.ToDouble() / salesHundredth;
    if (std::fabs(pct) < 999.99) p.Value = static_cast<Money>(std::llround(pct * 10000.0));
    else p.Overflow = true;
    return p;
}

}  // namespace

IncomeStatementData ComputeIncomeStatement(const ledger::Ledger& l, const StatementBalances& b)
{
    IncomeStatementData data;
    const int n = l.AcctCount;
    auto acct = [&](int i) -> const ledger::AccountRecord& { return l.Coa[static_cast<std::size_t>(i)]; };
    int first = 1;
    while (first <= n && acct(first).AcctType() < 3) ++first;
    // One hundredth of sales (credits positive), for the percent columns.
    double salesCur = 0, salesYtd = 0;
    for (int i = first; i <= n && acct(i).AcctType() == 3; ++i) {
        salesCur -= At(b.PeriodActivity, i).ToDouble();
        salesYtd -= (At(b.OpeningBal, i) + At(b.PeriodActivity, i)).ToDouble();
    }
    salesCur /= 100;
    salesYtd /= 100;
    const bool curPercent = std::fabs(salesCur) > kOneCent;
    const bool ytdPercent = std::fabs(salesYtd) > kOneCent;

    MoneySum c[10] = {}, y[10] = {};
    for (int i = first; i <= n; ++i) {
        const auto& a = acct(i);
        if (a.AcctType() == 1) break;
        IncomeStatementLine line;
        line.Index = i;
        line.TitleType = a.TitleType();
        const int level = std::clamp<int>(a.Level(), 0, 9);
        line.Level = level;
        const MoneySum activity = At(b.PeriodActivity, i);
        for (int k = level; k <= 9; ++k) {
            c[k] += activity;
            y[k] += At(b.OpeningBal, i) + activity;
        }
        MoneySum cur = c[level], ytd = y[level];
        // Income, gross profit, other income and net profit are credits: shown positive.
        if (a.AcctType() % 2 == 1) {
            cur = -cur;
            ytd = -ytd;
        }
        for (int k = 0; k <= level; ++k) c[k] = y[k] = {};
        line.Cur = cur;
        line.Ytd = ytd;
        line.Prints = LinePrints(l, level, line.TitleType, cur, ytd);
        if (line.Prints) {
            line.ShowCur = cur != 0 || level > 3;
            line.ShowYtd = ytd != 0 || level > 3;
            if (line.ShowCur && curPercent) line.CurPercent = PercentOf(cur, salesCur);
            if (line.ShowYtd && ytdPercent) line.YtdPercent = PercentOf(ytd, salesYtd);
            line.PriorPct = a.PriorPctSales();
            line.Rule = RuleOf(line.TitleType, cur != 0 || ytd != 0);
        }
        data.Lines.push_back(line);
    }
    return data;
}

}  // namespace reports
