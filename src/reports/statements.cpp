#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "reports/printrun.h"
#include "reports/reporttext.h"
#include "reports/reportsout.h"

// The Balance Sheet and the Income Statement. Neither has a fixed structure: every line
// is an account of the chart, and its level chooses the subtotal it adds into and prints.
// Ten accumulators T(0..9) are kept; an amount added at level L joins T(L) .. T(9), and a
// line at level L prints T(L) and then clears T(0) .. T(L). So a level-2 title shows the
// sum of the level-1 lines since the previous level-2 line, and T(5) and above run on
// through the whole Balance Sheet.
namespace reports {

using ledger::Money;

namespace {

constexpr Money kHalfCent = 50;    // 0.005
constexpr Money kOneCent = 100;    // 0.01
constexpr Money kOverflowPercent = 1'000'000'000'000;  // 100,000,000.00: prints as ">>>>>"

bool LinePrints(const PrintRun& run, int level, int titleType, Money a, Money b = 0)
{
    if (level <= 0) return false;
    return run.L.Cfg.PrintZeroBalances() || std::llabs(a) > kHalfCent || std::llabs(b) > kHalfCent || titleType != 0;
}

void StatementHeading(PrintRun& run, const std::string& heading1, const std::string& heading2)
{
    auto& o = run.Out;
    o.PrintCentered(run.L.Cfg.CompanyName());
    o.PrintCentered(heading1);
    o.PrintCentered(TrimRight(heading2) + " " + Trim(run.ReportDate));
    o.EndLine();
}

void Footer(PrintRun& run, const std::string& footer, int x)
{
    if (IsBlank(footer)) return;
    auto& o = run.Out;
    if (o.ToPrinter()) {
        // The footer sits at the foot of the last page.
        while (o.LinesLeft() > 2) o.EndLine();
    } else {
        o.EndLine();
    }
    o.PrintAt(x, footer);
    o.EndLine();
}

}  // namespace

void PrintBalanceSheet(PrintRun& run)
{
    auto& o = run.Out;
    const auto& cfg = run.L.Cfg;
    const int n = run.AcctCount();
    run.ProgressText = "Preparing Balance Sheet ... ";
    run.Progress(run.ProgressText);

    int first = 1;
    while (first <= n && run.Acct(first).AcctType() != 1) ++first;
    if (first > n) {
        run.Progress("");
        return;
    }
    Money t[10] = {};
    int prevShown = 1;
    for (int i = first; i <= n && run.Acct(i).AcctType() < 3; ++i) {
        const auto& a = run.Acct(i);
        // Columns exist for levels 1 to 4 (a level-4 total prints in the third); higher
        // levels would fall off the paper and would clear the running profit in T(5), so
        // they count as level 4 here.
        int level = std::clamp<int>(a.Level(), 0, 4);
        const int tt = a.TitleType();
        if (i == first || o.LinesLeft() < 2 || tt == 4) {
            o.PageStart(i == first, run.ProgressText);
            if (i != first && o.ToPrinter()) o.PrintPageNumber();
            StatementHeading(run, cfg.BalHeading1(), cfg.BalHeading2());
        } else if (!o.ToPrinter() && i % 100 == 0) {
            run.Percent(run.ProgressText, i, n);
        }
        if (run.Aborted()) return;

        Money amount = 0;
        if (tt == 5) {
            // Everything before the profit line nets to the year's unclosed profit with
            // the sign reversed; adding its negation makes the totals after it balance.
            amount = -t[5];
            level = prevShown == 1 ? 1 : 2;
        } else if (tt == 0) {
            amount = run.OpeningBal[static_cast<std::size_t>(i)] + run.PeriodActivity[static_cast<std::size_t>(i)];
        }
        for (int k = level; k <= 9; ++k) t[k] += amount;

        if (LinePrints(run, level, tt, amount)) {
            if (prevShown > 2) o.EndLine();
            const Money sign = a.AcctType() == 2 ? -1 : 1;
            int shown = level;
            if (level == 4) {
                t[3] = t[4];
                shown = 3;
            }
            // The line's own amount stands one column left of its running total.
            if (t[shown] != amount) t[shown - 1] = amount;
            o.PrintAt(864, a.Description());
            for (int k = 1; k <= shown; ++k)
                if (std::llabs(t[k]) > kHalfCent) o.PrintAmount(4752 + 2160 * k, t[k] * sign);
            if (tt == 2 || tt == 3) {
                if (t[shown] != 0) o.EndLine();
                o.PrintUnderline(tt == 2 ? '_' : '=', 4752 + 2160 * shown, t[shown] * sign);
            }
            o.EndLine();
            prevShown = shown;
        }
        for (int k = 0; k <= level; ++k) t[k] = 0;
    }
    Footer(run, cfg.BalFooter(), 864);
    run.Progress("");
}

namespace {

// Percent of sales: the amount over one hundredth of sales. Beyond 999.99 it prints as
// ">>>>>".
void PrintPercent(PrintRun& run, int x, Money amount, double salesHundredth)
{
    const double pct = static_cast<double>(amount) / salesHundredth;
    if (std::fabs(pct) < 999.99) run.Out.PrintAmount(x, static_cast<Money>(std::llround(pct * 10000.0)));
    else run.Out.PrintAmount(x, kOverflowPercent);
}

}  // namespace

void PrintIncomeStatement(PrintRun& run)
{
    auto& o = run.Out;
    const auto& cfg = run.L.Cfg;
    const int n = run.AcctCount();
    run.ProgressText = "Preparing Income Statement ... ";
    run.Progress(run.ProgressText);

    int first = 1;
    while (first <= n && run.Acct(first).AcctType() < 3) ++first;
    // One hundredth of sales (credits positive), for the percent columns.
    double salesCur = 0, salesYtd = 0;
    for (int i = first; i <= n && run.Acct(i).AcctType() == 3; ++i) {
        const auto u = static_cast<std::size_t>(i);
        salesCur -= static_cast<double>(run.PeriodActivity[u]);
        salesYtd -= static_cast<double>(run.OpeningBal[u] + run.PeriodActivity[u]);
    }
    salesCur /= 100;
    salesYtd /= 100;
    const bool curPercent = std::fabs(salesCur) > kOneCent;
    const bool ytdPercent = std::fabs(salesYtd) > kOneCent;
    const int w = o.Width("Amount") - o.CentsWidth();

    Money c[10] = {}, y[10] = {};
    for (int i = first; i <= n; ++i) {
        const auto& a = run.Acct(i);
        if (a.AcctType() == 1) break;
        const int tt = a.TitleType();
        if (tt == 1 || tt == 4 || tt == 5) o.EndLine();
        if (i == first || o.LinesLeft() < 2 || (o.ToPrinter() && tt == 4)) {
            o.PageStart(i == first, run.ProgressText);
            if (o.ToPrinter() && o.Printer().Page() > 1) o.PrintPageNumber();
            StatementHeading(run, cfg.IncHeading1(), cfg.IncHeading2());
            o.PrintAt(5976 - w, "Current");
            o.PrintAt(7076 - w, "Current");
            o.PrintAt(8876 - w, "Y-T-D");
            o.PrintAt(9876 - w, "Y-T-D");
            o.PrintAt(11032 - w + 288, "Prior");
            o.EndLine();
            o.PrintAt(5976 - w, "Amount");
            o.PrintAt(7076 - w, "Percent");
            o.PrintAt(8876 - w, "Amount");
            o.PrintAt(9876 - w, "Percent");
            o.PrintAt(11032 - w + 288, "Yr %");
            o.EndLine();
        } else if (!o.ToPrinter() && (i - first) % 100 == 0) {
            run.Percent(run.ProgressText, i - first, n - first);
        }
        if (run.Aborted()) return;

        const int level = std::clamp<int>(a.Level(), 0, 9);
        const auto u = static_cast<std::size_t>(i);
        for (int k = level; k <= 9; ++k) {
            c[k] += run.PeriodActivity[u];
            y[k] += run.OpeningBal[u] + run.PeriodActivity[u];
        }
        Money cur = c[level], ytd = y[level];
        // Income, gross profit, other income and net profit are credits: shown positive.
        if (a.AcctType() % 2 == 1) {
            cur = -cur;
            ytd = -ytd;
        }
        for (int k = 0; k <= level; ++k) c[k] = y[k] = 0;

        if (!LinePrints(run, level, tt, cur, ytd)) continue;
        o.PrintAt(720, a.Description());
        if (cur != 0 || level > 3) {
            o.PrintAmount(5976, cur);
            if (curPercent) PrintPercent(run, 7076, cur, salesCur);
        }
        if (ytd != 0 || level > 3) {
            o.PrintAmount(8876, ytd);
            if (ytdPercent) PrintPercent(run, 9876, ytd, salesYtd);
        }
        if (a.PriorPctSales() != 0) o.PrintAmount(11032, a.PriorPctSales());
        if (tt == 2 || tt == 3) {
            if (cur != 0 || ytd != 0) o.EndLine();
            const char rule = tt == 2 ? '_' : '=';
            o.PrintUnderline(rule, 5976, cur);
            o.PrintUnderline(rule, 8876, ytd);
        }
        o.EndLine();
    }
    Footer(run, cfg.IncFooter(), 720);
    run.Progress("");
}

}  // namespace reports
