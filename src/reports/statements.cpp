/*
 * Prints the Balance Sheet and the Income Statement through the output object of a print run,
 * either to the printer or to the screen text. Each printing function first has all figures
 * computed, then walks the resulting account lines in order, starting pages and headings as
 * needed. Page starts, progress and the abort test come before the test of Prints, so an account
 * without a printed line still takes part in them. A blank footer is left out, and an aborted run
 * gets none.
 */
#include "ledger/text.h"
#include "reports/printrun.h"
#include "reports/reportsout.h"
#include "reports/statementdata.h"

// The layout of the Balance Sheet and the Income Statement on the page: headings, page
// starts, columns and footers. The figures come from statementdata.
namespace reports {

using ledger::Money;

namespace {

constexpr Money kOverflowPercent = 1'000'000'000'000;  // 100,000,000.00: prints as ">>>>>"

void StatementHeading(PrintRun& run, const std::string& heading1, const std::string& heading2)
{
    auto& o = run.Out;
    o.PrintCentered(run.L.Cfg().CompanyName());
    o.PrintCentered(heading1);
    o.PrintCentered(ledger::TrimRight(heading2) + " " + ledger::Trim(run.ReportDate));
    o.EndLine();
}

// On the printer, blank lines are fed until two lines are left, so a page already that full takes
// the footer right where it stands. The screen text has no foot to reach and gets one line end
// instead.
void Footer(PrintRun& run, const std::string& footer, int x)
{
    if (ledger::IsBlank(footer)) return;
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
    const auto& cfg = run.L.Cfg();
    const int n = run.AcctCount();
    run.ProgressText = "Preparing Balance Sheet ... ";
    run.Progress(run.ProgressText);

    const BalanceSheetData data = ComputeBalanceSheet(run.L, {run.OpeningBal, run.PeriodActivity});
    // Returning before PageStart keeps an empty statement from producing a page that holds just a
    // heading.
    if (data.Empty) {
        run.Progress("");
        return;
    }
    const int first = data.Lines.front().Index;
    for (const auto& line : data.Lines) {
        const int i = line.Index;
        // Title type 4 starts a new page on the screen too, unlike in the Income Statement, where
        // it does so on the printer alone.
        if (i == first || o.LinesLeft() < 2 || line.TitleType == 4) {
            o.PageStart(i == first, run.ProgressText);
            if (i != first && o.ToPrinter()) o.PrintPageNumber();
            StatementHeading(run, cfg.BalHeading1(), cfg.BalHeading2());
        } else if (!o.ToPrinter() && i % 100 == 0) {
            run.Percent(run.ProgressText, i, n);
        }
        if (run.Aborted()) return;
        if (!line.Prints) continue;

        if (line.BlankBefore) o.EndLine();
        o.PrintAt(864, run.Acct(i).Description());
        // The columns lie 2160 twips apart: k = 1, 2, 3 gives 6912, 9072 and 11232.
        for (int k = 1; k <= line.Shown; ++k)
            if (line.Has[k]) o.PrintAmount(4752 + 2160 * k, line.Column[k]);
        if (line.Rule.Char) {
            // Without the line end, the rule is drawn on the description's own line.
            if (line.Rule.OwnLine) o.EndLine();
            o.PrintUnderline(line.Rule.Char, 4752 + 2160 * line.Shown, line.RuleAmount);
        }
        o.EndLine();
    }
    Footer(run, cfg.BalFooter(), 864);
    run.Progress("");
}

namespace {

// An overflowing percent is replaced by an amount too large to print, so PrintAmount itself
// produces the overflow mark.
void PrintPercent(PrintRun& run, int x, const StatementPercent& p)
{
    if (!p.Shown) return;
    run.Out.PrintAmount(x, p.Overflow ? kOverflowPercent : p.Value);
}

}  // namespace

void PrintIncomeStatement(PrintRun& run)
{
    auto& o = run.Out;
    const auto& cfg = run.L.Cfg();
    const int n = run.AcctCount();
    run.ProgressText = "Preparing Income Statement ... ";
    run.Progress(run.ProgressText);

    const IncomeStatementData data = ComputeIncomeStatement(run.L, {run.OpeningBal, run.PeriodActivity});
    // Moves headings left so that "Amount" ends one cents width right of its column position. With
    // widths of 700 and 250, w is 450 and the heading at 5976 runs from 5526 to 6226.
    const int w = o.Width("Amount") - o.CentsWidth();
    const int first = data.Lines.empty() ? 0 : data.Lines.front().Index;
    for (const auto& line : data.Lines) {
        const int i = line.Index;
        const int tt = line.TitleType;
        // This line end comes before the LinesLeft test, so the space it uses counts in the page
        // decision.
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
            // Progress counts from the first account of this statement: with first 150 and n 450,
            // account 250 reports 100 of 300.
            run.Percent(run.ProgressText, i - first, n - first);
        }
        if (run.Aborted()) return;
        if (!line.Prints) continue;

        o.PrintAt(720, run.Acct(i).Description());
        if (line.ShowCur) {
            o.PrintAmount(5976, line.Cur);
            PrintPercent(run, 7076, line.CurPercent);
        }
        if (line.ShowYtd) {
            o.PrintAmount(8876, line.Ytd);
            PrintPercent(run, 9876, line.YtdPercent);
        }
        if (line.PriorPct != 0) o.PrintAmount(11032, line.PriorPct);
        if (line.Rule.Char) {
            // One line end serves both underlines, which share the line.
            if (line.Rule.OwnLine) o.EndLine();
            o.PrintUnderline(line.Rule.Char, 5976, line.Cur);
            o.PrintUnderline(line.Rule.Char, 8876, line.Ytd);
        }
        o.EndLine();
    }
    Footer(run, cfg.IncFooter(), 720);
    run.Progress("");
}

}  // namespace reports
