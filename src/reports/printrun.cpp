/*
 * Carries out one print run from request to outcome: it asks for the sort order, reads and totals
 * the transactions, sorts them, opens the output and runs the ticked reports in index order. The
 * reports read the public figures of PrintRun and write through Out. The abort_ flag is shared by
 * the window, the reading and sorting steps and the report loop. Each way out of Run passes
 * through Finish, which closes the output and completes the outcome.
 */
#include "reports/printrun.h"

#include <algorithm>
#include <cstring>

#include "ledger/persistence.h"
#include "reports/rangefigures.h"
#include "reports/reportsout.h"

namespace reports {

using ledger::Money;
using ledger::TransactionRecord;

PrintRun::PrintRun(ledger::Ledger& ledger, ledger::PageDevice& printer, ledger::Prompter& prompter)
    : L(ledger), Out(ledger, printer), printer_(printer), prompter_(prompter)
{
    // Progress looks up ShowProgress at the time of the call, so the window may set it after
    // construction.
    Out.ShowProgress = [this](const std::string& t) { Progress(t); };
}

// Events run before the flag is read, because RequestAbort is what an Abort click calls during
// them. A long loop that does not come through here cannot notice the click.
bool PrintRun::Aborted()
{
    if (LetEventsRun) LetEventsRun();
    else prompter_.LetEventsRun();
    return abort_;
}

void PrintRun::Progress(const std::string& text)
{
    if (ShowProgress) ShowProgress(text);
}

void PrintRun::Percent(const std::string& text, long long done, long long total)
{
    if (total <= 0) return;
    // Multiplies before dividing to keep the integer result useful: 300 of 4000 gives 30000 /
    // 4000, shown as "7 %".
    Progress(text + std::to_string(done * 100 / total) + " %");
}

// False has two meanings that Run tells apart by abort_: set, the user aborted and no message
// appears; clear, a message was shown here. The figures are replaced after a successful read, so a
// failure leaves the empty ones from Run in place.
bool PrintRun::ReadTransactions()
{
    ProgressText = "Reading Transactions ... ";
    Progress(ProgressText);
    // The percentage is measured from record 1, not FirstRec, since the earlier records are read
    // as well for the opening balances.
    auto read = ReadRange(L, FirstRec, LastRec, [this](int r) {
        Percent(ProgressText, r, LastRec);
        return !Aborted();
    });
    if (!read) {
        const RangeError& e = read.error();
        if (e.What == RangeError::Aborted) return false;
        prompter_.Hourglass(false);
        prompter_.Beep();
        if (e.What == RangeError::MissingAccount)
            prompter_.MsgFn("Add account number " + e.AcctNo + " to COA before printing reports.", false, 2);
        else  // totals from part of the year would print wrong statements
            prompter_.MsgFn(e.Error.Message() + " reading " + ledger::kTrnFile + ".", false, 2);
        return false;
    }
    OpeningBal = std::move(read->OpeningBal);
    PeriodActivity = std::move(read->PeriodActivity);
    YtdInRange = std::move(read->YtdInRange);
    SelTrn = std::move(read->SelTrn);
    return true;
}

namespace {

// Fixed fields of the record image, compared byte by byte in their padded form.
int CompareField(const TransactionRecord& a, const TransactionRecord& b, std::size_t offset, std::size_t length)
{
    // Compares unsigned byte values, so upper case sorts before lower case: "Z" is 90, "a" is 97.
    return std::memcmp(a.Bytes().data() + offset, b.Bytes().data() + offset, length);
}

}  // namespace

// Reorders SelTrn in place, so afterwards Trn(r) gives the record at that sorted position, not
// record number r of the file. An unknown choice keeps the present order. Because the sort is
// stable, a run sorted by date and then arranged with 'A' still has the dates in order within each
// account.
bool PrintRun::SortTransactions(char choice)
{
    ProgressText = "Sorting by ";
    switch (choice) {
    case 'A':
        ProgressText = "Arranging by Account ... ";
        choice = '3';
        SortChoice = '3';
        break;
    case '0': ProgressText += "Description ... "; break;
    case '1': ProgressText += "Check Number ... "; break;
    case '2': ProgressText += "Date ... "; break;
    case '3': ProgressText += "Account Number ... "; break;
    case '4': ProgressText += "Amount ... "; break;
    default: break;
    }
    Progress(ProgressText);
    // A stable sort gives the order of an insertion sort that places each record after
    // the records with an equal key.
    auto by = [&](auto less) { std::stable_sort(SelTrn.begin(), SelTrn.end(), less); };
    switch (choice) {
    case '0': by([](const auto& a, const auto& b) { return CompareField(a, b, 0, 21) < 0; }); break;
    case '1': by([](const auto& a, const auto& b) { return CompareField(a, b, 21, 5) < 0; }); break;
    case '2': by([](const auto& a, const auto& b) { return a.TrnDate() < b.TrnDate(); }); break;
    case '3': by([](const auto& a, const auto& b) { return CompareField(a, b, 34, 4) < 0; }); break;
    case '4': by([](const auto& a, const auto& b) { return a.Amount() < b.Amount(); }); break;
    default: break;
    }
    return !Aborted();
}

// The reports return nothing, so abort_ is the one sign that a report ended early. The Account
// Summary is the transaction listing given an account number, cut to four characters.
bool PrintRun::RunReport(int k, const RunRequest& request)
{
    switch (k) {
    case kTransactionListing: PrintTransactionListing(*this, {}); break;
    case kGeneralLedger: PrintGeneralLedger(*this); break;
    case kIncomeStatement: PrintIncomeStatement(*this); break;
    case kBalanceSheet: PrintBalanceSheet(*this); break;
    case kChartOfAccounts: PrintCoaListing(*this); break;
    case kAccountSummary: PrintTransactionListing(*this, request.SummaryAccount.substr(0, 4)); break;
    default: break;
    }
    return !abort_;
}

RunOutcome PrintRun::Run(const RunRequest& request)
{
    RunOutcome outcome;
    // Clears the flag at the start, so an abort requested before Run has no effect on it.
    abort_ = false;
    SortChoice = ' ';
    ReportDate = request.ReportDate;
    TwelvePoint = request.TwelvePoint;
    FirstRec = L.PeriodFirst(request.FirstSelIdx + 1);
    LastRec = L.PeriodLast(request.LastSelIdx + 1);
    if (LastRec > L.TrnCount()) LastRec = L.TrnCount();  // never past the records in use
    const auto& rep = request.Reports;
    const bool needTrn = rep[kTransactionListing] || rep[kGeneralLedger] || rep[kAccountSummary];
    // The chart of accounts needs the figures unless it is set to print without balances; a run of
    // that report alone then skips reading the transactions.
    const bool needBal = needTrn || rep[kIncomeStatement] || rep[kBalanceSheet] ||
                         (rep[kChartOfAccounts] && !L.Cfg().CoaWithoutBalances());
    const bool sort = request.AskSort && needTrn;

    auto finish = [&] {
        Finish(request, outcome);
        return outcome;
    };

    if (needTrn && request.AskSort) {
        const std::string answer = prompter_.InputBoxFn("", "", true, 1);
        // An empty answer cancels the whole run before anything is read.
        if (answer.empty()) {
            abort_ = true;
            return finish();
        }
        SortChoice = answer.front();
        outcome.SortAnswer = answer;
    }
    // The figures exist (empty) even when no report needs them.
    OpeningBal.assign(static_cast<std::size_t>(L.AcctCount()) + 1, {});
    PeriodActivity.assign(OpeningBal.size(), {});
    YtdInRange.assign(OpeningBal.size(), {});
    SelTrn.clear();
    if (needBal && !ReadTransactions()) {
        if (!abort_) outcome.Stopped = true;
        return finish();
    }
    if (sort && !SortTransactions(SortChoice)) return finish();
    if (abort_) return finish();

    // The screen text is opened after reading and sorting, so a run that ends in those steps has
    // not touched the file.
    if (request.ToScreen) {
        if (request.ScreenStream) {
            screen_.Attach(request.ScreenStream);
        } else {
            outcome.ScreenFile = request.ScreenFile.empty() ? L.File(kScreenFile) : request.ScreenFile;
            if (auto s = screen_.Create(outcome.ScreenFile); !s) {
                prompter_.MsgFn("Error opening TEMP.TXT. " + std::to_string(s.error().Number) + "-" + s.error().Text,
                                false, 2);
                // Counts as an abort, not as Stopped, though the message has already been shown.
                abort_ = true;
                return finish();
            }
        }
        Out.InitScreen(screen_);
    }
    for (int k = 0; k < kReportCount; ++k) {
        if (!rep[static_cast<std::size_t>(k)]) continue;
        // Without accounts the general ledger, both statements and the chart are skipped, while
        // the transaction listing and the Account Summary still run.
        if (k >= kGeneralLedger && k <= kChartOfAccounts && L.AcctCount() < 1) continue;
        if (!request.ToScreen) {
            printer_.SetJobName(kReportTitles[k]);
            std::vector<std::string> notices;
            if (auto s = Out.InitPrinter(request.TwelvePoint, &notices); !s) {
                // No message here: PrinterFailed leaves it to the caller. Setting abort_ makes
                // Finish discard the print job.
                outcome.PrinterFailed = true;
                outcome.Stopped = true;
                abort_ = true;
                return finish();
            }
            for (const auto& n : notices) prompter_.MsgFn(n, false, 2);
        }
        if (!RunReport(k, request)) return finish();
        if (!request.ToScreen) {
            if (auto s = printer_.EndDoc(); !s) {
                prompter_.MsgFn(s.error().Message() + " printing the report.", false, 2);
                // abort_ stays clear, so Finish does not call KillDoc; the remaining reports are
                // not printed.
                outcome.Stopped = true;
                return finish();
            }
        }
    }
    return finish();
}

void PrintRun::Finish(const RunRequest& request, RunOutcome& outcome)
{
    outcome.Aborted = abort_;
    if (abort_ && !request.ToScreen) printer_.KillDoc();
    outcome.ScreenLines = screen_.LineCount();
    outcome.LineOffsets = screen_.LineOffsets();
    if (screen_.IsOpen()) {
        if (auto s = screen_.Close(); !s) {
            prompter_.MsgFn(s.error().Message() + " writing the screen text.", false, 2);
            // Must be set before ShowPreview is worked out below, so that a text that failed to
            // close is not previewed.
            outcome.Stopped = true;
        }
    }
    Progress("");
    // Text written to the caller's own stream gets no preview.
    outcome.ShowPreview = request.ToScreen && !outcome.Aborted && !outcome.Stopped && outcome.ScreenLines > 1 &&
                          !request.ScreenStream;
}

}  // namespace reports
