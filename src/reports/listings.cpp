/*
 * Lays out listings as rows at fixed x positions, on paper or on the screen, from the accounts,
 * records and sums that a PrintRun holds. Each entry point first sets the run's progress text,
 * which the page starts and percent calls pass on, and empties it when it finishes. The loops
 * begin a new page when few lines are left and ask Aborted as they go; an aborted listing ends
 * without its totals. The General Ledger also depends on the order of the transactions, so it
 * settles the sorting before it prints.
 */
#include <algorithm>

#include "ledger/format.h"
#include "reports/printrun.h"
#include "reports/reportsout.h"

// The Chart of Accounts listing, the General Ledger and the Transaction Listing (with the
// Account Summary, the same listing for one account).
namespace reports {

using ledger::Money;
using ledger::MoneySum;

namespace {

void UsualHeading(PrintRun& run, const std::string& title)
{
    auto& o = run.Out;
    // Paper pages carry a number from the second one on. ToPrinter is asked first because the page
    // count comes from the printer.
    if (o.ToPrinter() && o.Printer().Page() > 1) o.PrintPageNumber();
    o.PrintCentered(run.L.Cfg().CompanyName());
    o.PrintCentered(title);
    o.PrintCentered("As Of " + run.ReportDate);
    o.EndLine();
}

// Type, level and title type, each with the blank a positive number gets for its sign:
// " 1 2 0".
std::string AccountCode(const ledger::AccountRecord& a)
{
    // The minus sign takes the place of the blank, so "-1" is as long as " 1" and the parts stay
    // in step.
    auto part = [](int v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); };
    return part(a.AcctType()) + part(a.Level()) + part(a.TitleType());
}

void PrintAccountColumns(PrintRun& run, const ledger::AccountRecord& a, int xNo, int xCode, int xDesc)
{
    run.Out.PrintAt(xNo, a.AcctNo());
    run.Out.PrintAt(xCode, AccountCode(a));
    run.Out.PrintAt(xDesc, a.Description());
}

std::string TrnDateText(const ledger::TransactionRecord& t)
{
    // The star is the one that the line "* Year To Date Entry" under the listing's headings
    // explains.
    return ledger::DateText(t.TrnDate()) + (t.YtdEntry() ? "*" : "");
}

// Two accounts share a row, and the numbers run down the left column before the right one. Each
// pass of the outer loop prints one page and moves i past both columns.
void ShortCoa(PrintRun& run)
{
    auto& o = run.Out;
    const int n = run.AcctCount();
    for (int i = 1; i <= n;) {
        o.PageStart(i == 1, run.ProgressText);
        UsualHeading(run, "Chart of Accounts Listing");
        o.PrintAt(720, "ACCT");
        o.PrintAt(1440, "CODE");
        o.PrintAt(2304, "DESCRIPTION");
        o.PrintAt(6336, "ACCT");
        o.PrintAt(7056, "CODE");
        o.PrintAt(7920, "DESCRIPTION");
        o.EndLine();
        o.PrintDoubleRule();
        // Never below 0, so that a page takes at least one row and i always moves on. With lpp 50
        // and 120 accounts, the first page sets 1-51 beside 52-102, and the second sets 103-111
        // beside 112-120.
        const int lpp = std::max(0, o.LinesLeft() - 2);
        // The left column holds the first half of what is left, or a full page's worth.
        const int last = n - i > 2 * lpp ? i + lpp : i + (n - i) / 2;
        for (int j = i; j <= last; ++j) {
            if (run.Aborted()) return;
            PrintAccountColumns(run, run.Acct(j), 720, 1440, 2304);
            const int k = j + (last - i + 1);
            // With an odd number of accounts left, the last row has no partner on the right.
            if (k <= n) PrintAccountColumns(run, run.Acct(k), 6336, 7056, 7920);
            o.EndLine();
            if (!o.ToPrinter() && (2 * j) % 100 == 0) run.Percent(run.ProgressText, 2 * j, n);
        }
        i += 2 * lpp + 2;
    }
    o.EndLine();
    o.PrintAt(720, std::to_string(n) + " Items in COA");
    o.EndLine();
}

void LongCoa(PrintRun& run)
{
    auto& o = run.Out;
    const int n = run.AcctCount();
    MoneySum current, toDate;
    for (int j = 1; j <= n; ++j) {
        if (j == 1 || o.LinesLeft() < 3) {
            o.PageStart(j == 1, run.ProgressText);
            UsualHeading(run, "Chart of Accounts Listing");
            o.PrintAt(720, "ACCT");
            o.PrintAt(1512, "CODE");
            o.PrintAt(2448, "DESCRIPTION");
            // The last two letters of each heading stand over the cents.
            o.PrintAt(7872 - o.Width("CURRE"), "CURRENT");
            o.PrintAt(10210 - o.Width("YEAR TO DA"), "YEAR TO DATE");
            o.EndLine();
            o.PrintDoubleRule();
            o.PrintAt(7872, "*  = Title Account");
            o.EndLine();
        } else if (!o.ToPrinter() && j % 100 == 0) {
            run.Percent(run.ProgressText, j, n);
        }
        if (run.Aborted()) return;
        const auto& a = run.Acct(j);
        PrintAccountColumns(run, a, 720, 1512, 2448);
        if (a.IsEntryAccount()) {
            const auto u = static_cast<std::size_t>(j);
            // The year-to-date figure is the opening balance plus the period's activity. Both
            // totals grow only here, so title accounts, which get a star for each amount, add
            // nothing to them.
            const MoneySum activity = run.PeriodActivity[u];
            const MoneySum balance = activity + run.OpeningBal[u];
            o.PrintAmount(7872, activity);
            o.PrintAmount(10210, balance);
            current += activity;
            toDate += balance;
        } else {
            o.PrintAt(7872, "*");
            o.PrintAt(10210, "*");
        }
        o.EndLine();
    }
    o.EndLine();
    o.PrintAt(3720, std::to_string(n) + " Items in COA");
    o.PrintAmount(7872, current);
    o.PrintAmount(10210, toDate);
    o.EndLine();
}

}  // namespace

void PrintCoaListing(PrintRun& run)
{
    run.ProgressText = "Preparing COA Listing ... ";
    run.Progress(run.ProgressText);
    if (run.L.Cfg().CoaWithoutBalances()) ShortCoa(run);
    else LongCoa(run);
    // ShortCoa and LongCoa also return here after an abort, so the progress text is emptied either
    // way.
    run.Progress("");
}

// Merges two lists: for each account it prints the balance brought forward, then the account's
// transactions, then the activity and closing balance. This works only when the transactions come
// in the order of the chart, so a failed sort prints nothing; with SortChoice '3' they are taken
// in the order they have.
void PrintGeneralLedger(PrintRun& run)
{
    auto& o = run.Out;
    // Transactions and accounts are walked together in account-number order.
    if (run.SortChoice != '3' && !run.SortTransactions('A')) return;
    run.ProgressText = "Preparing General Ledger ... ";
    run.Progress(run.ProgressText);
    const int n = run.AcctCount();

    auto headings = [&](bool first) {
        // Moves a heading left so that "Balance" ends where the cents of the amounts below it end.
        // The words above it use the same offset and so begin at the same x.
        const int w = o.Width("Balance") - o.CentsWidth();
        o.PageStart(first, run.ProgressText);
        o.PrintAt(720, run.L.Cfg().CompanyName());
        o.PrintAt(run.TwelvePoint ? 5328 : 5472, "General Ledger");
        if (o.ToPrinter()) o.PrintPageNumber();
        o.EndLine();
        o.PrintAt(720, run.ReportDate);
        o.EndLine();
        o.PrintAt(5998, "Check/");
        o.PrintAt(7884 - w, "Opening");
        o.PrintAt(9564 - w, "Current");
        o.PrintAt(o.RightColX() - w, "Closing");
        o.EndLine();
        o.PrintAt(720, "Date");
        o.PrintAt(1760, "Acct.");
        o.PrintAt(2410, "Account Name");
        o.PrintAt(5998, "Ref Num");
        o.PrintAt(7884 - w, "Balance");
        o.PrintAt(9564 - w, "Period");
        o.PrintAt(o.RightColX() - w, "Balance");
        o.EndLine();
        o.PrintDoubleRule();
    };

    MoneySum opening, current;
    // The next transaction not yet printed. It moves on only when its account comes up, and is
    // never set back.
    int t = run.FirstRec;
    for (int i = 1; i <= n; ++i) {
        if (i == 1 || (o.ToPrinter() && o.LinesLeft() < 3)) headings(i == 1);
        else if (!o.ToPrinter() && i % 100 == 0) run.Percent(run.ProgressText, i, n);
        if (run.Aborted()) return;
        const auto& a = run.Acct(i);
        const std::string no = a.AcctNoPadded();
        // Looks at t anew on each call. The range test must come first, so that no record past
        // LastRec is read.
        auto belongs = [&] { return t <= run.LastRec && run.Trn(t).AcctNoPadded() == no; };
        // A title account is left out unless a transaction names it; then it is printed like the
        // others, so t can move on.
        if (!a.IsEntryAccount() && !belongs()) continue;
        const auto u = static_cast<std::size_t>(i);
        // Brought forward: the balance before the YTD entries that follow.
        o.PrintAt(720, "Bal Fwd ");
        o.PrintAt(1760, a.AcctNo());
        o.PrintAt(2410, a.Description());
        // With an opening balance of 500, of which 120 are year-to-date entries in the range, this
        // prints 380. The entries follow in the same column, and an activity of 30 then closes the
        // account at 530.
        o.PrintAmount(7884, run.OpeningBal[u] - run.YtdInRange[u]);
        o.EndLine();
        // The full opening balance, because the year-to-date entries taken off above are printed
        // in the opening column as well.
        opening += run.OpeningBal[u];
        while (belongs()) {
            if (o.ToPrinter() && o.LinesLeft() < 3) headings(false);
            const auto& tr = run.Trn(t);
            o.PrintAt(720, ledger::DateText(tr.TrnDate()));
            o.PrintAt(1760, tr.AcctNo());
            o.PrintAt(2554, tr.Description());
            o.PrintAt(5998, tr.CheckNo());
            o.PrintAmount(tr.YtdEntry() ? 7884 : 9564, tr.Amount());
            o.EndLine();
            if (run.Aborted()) return;
            ++t;
        }
        o.PrintAmount(9564, run.PeriodActivity[u]);
        o.PrintAt(10044, "*");
        o.PrintAmount(o.RightColX(), run.OpeningBal[u] + run.PeriodActivity[u]);
        o.EndLine();
        current += run.PeriodActivity[u];
    }
    o.EndLine();
    o.PrintAt(2410, "Total for all accounts:");
    o.PrintAmount(7884, opening);
    o.PrintAmount(9564, current);
    o.PrintAmount(o.RightColX(), opening + current);
    o.EndLine();
    run.Progress("");
}

// An empty account lists every record of the range; otherwise only that account's records are
// printed, counted and added up. The two-column form is used only for the full listing.
void PrintTransactionListing(PrintRun& run, const std::string& account)
{
    auto& o = run.Out;
    if (run.Aborted()) return;
    run.ProgressText = "Preparing Transaction Listing ... ";
    run.Progress(run.ProgressText);
    const bool hasYtd = std::any_of(run.SelTrn.begin(), run.SelTrn.end(), [](const auto& t) { return t.YtdEntry(); });
    const int a = o.Width("AMOUNT");
    const int first = run.FirstRec, lastRec = run.LastRec;
    int count = 0;
    MoneySum net;
    // The totals line is placed from here: base + 4560 is 10392 in the wide form and 5280 in the
    // two-column form, the x of an amount column in each.
    int base = 5832;

    if (run.L.Cfg().TrnListNoDescriptions() && account.empty()) {
        base = 720;
        // Also counts and adds up, so each record must pass through here exactly once.
        auto side = [&](const ledger::TransactionRecord& t, int xRef, int xDate, int xAcct, int xAmount) {
            o.PrintAt(xRef, t.CheckNo());
            o.PrintAt(xDate, TrnDateText(t));
            o.PrintAt(xAcct, t.AcctNo());
            o.PrintAmount(xAmount, t.Amount());
            ++count;
            net += t.Amount();
        };
        int i = first;
        // Runs at least once, so an empty range still gets its headings.
        do {
            if (i == first || (o.ToPrinter() && o.LinesLeft() < 3)) {
                o.PageStart(i == first, run.ProgressText);
                UsualHeading(run, "Transaction Listing");
                o.PrintAt(720, "REF.");
                o.PrintAt(1944, "DATE");
                o.PrintAt(3150, "ACCT.");
                o.PrintAt(5280 + o.CentsWidth() - a, "AMOUNT");
                o.PrintAt(6768, "REF.");
                o.PrintAt(7992, "DATE");
                o.PrintAt(9198, "ACCT.");
                o.PrintAt(o.RightColX() + o.CentsWidth() - a, "AMOUNT");
                o.EndLine();
                o.PrintDoubleRule();
                if (hasYtd) {
                    o.PrintAt(720, "* Year To Date Entry");
                    o.EndLine();
                }
            }
            const int lpp = o.ToPrinter() ? std::max(0, o.LinesLeft() - 2) : 32760;
            // The left column takes the first half of what is left (on the screen all of
            // the range fills one pair of columns), or one page's worth on paper.
            const int last = o.ToPrinter() && lastRec - i > 2 * lpp ? i + lpp : i + (lastRec - i) / 2;
            // In an empty range last can still equal i, as -1 / 2 is 0; the test of i against
            // lastRec keeps a record that is not there from being read.
            for (int j = i; j <= last && i <= lastRec; ++j) {
                // Each row covers two records, hence the doubling, done in long long so that it
                // cannot overflow an int. A range of one record is left out because its total here
                // would be 0.
                if (!o.ToPrinter() && (j - first) % 100 == 0 && lastRec > first)
                    run.Percent(run.ProgressText, 2LL * (j - first), lastRec - first);
                if (run.Aborted()) return;
                side(run.Trn(j), 720, 1800, 3240, 5280);
                const int k = j + (last - i + 1);
                if (k <= lastRec) side(run.Trn(k), 6768, 7848, 9288, o.RightColX());
                o.EndLine();
            }
            i = o.ToPrinter() ? i + 2 * lpp + 2 : lastRec + 1;
        } while (i <= lastRec);
    } else {
        // Padded like the records' numbers, since the two are compared as texts.
        const std::string only = account.empty() ? std::string{} : ledger::PadAcct(account);
        // As many "-" as fit in 9940 twips: on paper by the font's width, on the screen by
        // its character columns.
        const int dash = o.ToPrinter() ? o.Width("-") : PageOutput::kScreenColumn;
        for (int j = first; j <= lastRec; ++j) {
            if (j == first || (o.ToPrinter() && o.LinesLeft() < 3)) {
                o.PageStart(j == first, run.ProgressText);
                UsualHeading(run, "Transaction Listing");
                o.PrintAt(1412, "DESCRIPTION");
                o.PrintAt(5064, "REF.");
                o.PrintAt(6624, "DATE");
                o.PrintAt(7992, "ACCT.");
                o.PrintAt(10392 + o.CentsWidth() - a, "AMOUNT");
                o.EndLine();
                o.PrintDoubleRule();
                if (hasYtd) {
                    o.PrintAt(1412, "* Year To Date Entry");
                    o.EndLine();
                }
            } else if (!o.ToPrinter() && (j - first) % 100 == 0) {
                run.Percent(run.ProgressText, j - first, lastRec - first + 1);
            }
            if (run.Aborted()) return;
            const auto& t = run.Trn(j);
            if (!only.empty() && t.AcctNoPadded() != only) continue;
            ++count;
            // The sum runs on from the first record, and a group counts as closed when it is back
            // at zero: 100, -60, -40 give 100, 40, 0, so the dashes follow the third. After a
            // group that does not balance, none appear until the sum is zero again.
            net += t.Amount();
            o.PrintAt(1412, t.Description());
            o.PrintAt(5064, t.CheckNo());
            o.PrintAt(6480, TrnDateText(t));
            o.PrintAt(8082, t.AcctNo());
            o.PrintAmount(10392, t.Amount());
            o.EndLine();
            // Each balanced group of entries is closed by a dashed line.
            if (only.empty() && net == 0 && dash > 0) {
                o.PrintAt(1052, std::string(static_cast<std::size_t>(9940 / dash), '-'));
                o.EndLine();
            }
        }
    }
    o.EndLine();
    o.PrintAt(base + 1080, std::to_string(count) + " Transactions");
    o.PrintAmount(base + 4560, net);
    o.PrintAt(base + 5136, "Net");
    o.EndLine();
    run.Progress("");
}

}  // namespace reports
