#include "reports/statementdata.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ledger/leveltotals.h"

// Each line's level chooses the subtotal it adds into and prints (ledger/leveltotals.h).
namespace reports {

using ledger::Money;
using ledger::MoneySum;

namespace {

constexpr Money kHalfCent = 50;  // 0.005
constexpr Money kOneCent = 100;  // 0.01

bool LinePrints(const ledger::Ledger& l, int level, int titleType, const MoneySum& a, const MoneySum& b = {})
{
    if (level <= 0) return false;
    return l.Cfg().PrintZeroBalances() || a.Abs() > kHalfCent || b.Abs() > kHalfCent || titleType != 0;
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
    const int n = l.AcctCount();
    auto acct = [&](int i) -> const ledger::AccountRecord& { return l.Coa()[static_cast<std::size_t>(i)]; };
    int first = 1;
    while (first <= n && acct(first).AcctType() != 1) ++first;
    if (first > n) return data;
    data.Empty = false;

    ledger::LevelTotals t;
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
            amount = -t.At(5);
            level = prevShown == 1 ? 1 : 2;
        } else if (tt == 0) {
            amount = At(b.OpeningBal, i) + At(b.PeriodActivity, i);
        }
        line.Level = level;
        t.Add(level, amount);

        line.Prints = LinePrints(l, level, tt, amount);
        if (line.Prints) {
            line.BlankBefore = prevShown > 2;
            const bool reversed = a.AcctType() == 2;
            int shown = level;
            if (level == 4) {
                t.Set(3, t.At(4));
                shown = 3;
            }
            // The line's own amount stands one column left of its running total.
            if (t.At(shown) != amount) t.Set(shown - 1, amount);
            line.Shown = shown;
            for (int k = 1; k <= shown; ++k) {
                line.Has[k] = t.At(k).Abs() > kHalfCent;
                line.Column[k] = reversed ? -t.At(k) : t.At(k);
            }
            line.Rule = RuleOf(tt, t.At(shown) != 0);
            line.RuleAmount = reversed ? -t.At(shown) : t.At(shown);
            prevShown = shown;
        }
        t.ClearThrough(level);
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
    const int n = l.AcctCount();
    auto acct = [&](int i) -> const ledger::AccountRecord& { return l.Coa()[static_cast<std::size_t>(i)]; };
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

    ledger::LevelTotals c, y;
    for (int i = first; i <= n; ++i) {
        const auto& a = acct(i);
        if (a.AcctType() == 1) break;
        IncomeStatementLine line;
        line.Index = i;
        line.TitleType = a.TitleType();
        const int level = ledger::LevelTotals::Clamp(a.Level());
        line.Level = level;
        const MoneySum activity = At(b.PeriodActivity, i);
        c.Add(level, activity);
        y.Add(level, At(b.OpeningBal, i) + activity);
        MoneySum cur = c.At(level), ytd = y.At(level);
        // Income, gross profit, other income and net profit are credits: shown positive.
        if (a.AcctType() % 2 == 1) {
            cur = -cur;
            ytd = -ytd;
        }
        c.ClearThrough(level);
        y.ClearThrough(level);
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
