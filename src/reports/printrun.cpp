#include "reports/printrun.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ledger/persistence.h"
#include "reports/reportsout.h"

namespace reports {

using ledger::Money;
using ledger::TransactionRecord;

PrintRun::PrintRun(ledger::Ledger& ledger, ledger::PageDevice& printer, ledger::Prompter& prompter)
    : L(ledger), Out(ledger, printer), printer_(printer), prompter_(prompter)
{
    Out.ShowProgress = [this](const std::string& t) { Progress(t); };
}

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
    Progress(text + std::to_string(done * 100 / total) + " %");
}

bool PrintRun::ReadTransactions()
{
    const int n = L.AcctCount;
    OpeningBal.assign(static_cast<std::size_t>(n) + 1, 0);
    PeriodActivity.assign(static_cast<std::size_t>(n) + 1, 0);
    YtdInRange.assign(static_cast<std::size_t>(n) + 1, 0);
    SelTrn.clear();
    if (LastRec >= FirstRec) SelTrn.reserve(static_cast<std::size_t>(LastRec - FirstRec + 1));
    ProgressText = "Reading Transactions ... ";
    Progress(ProgressText);
    for (int i = 1; i <= n; ++i) OpeningBal[static_cast<std::size_t>(i)] = Acct(i).BeginBalance();

    // The chart's account numbers, the first account of each number winning as a search
    // of the account list would find it.
    std::unordered_map<std::string, int> index;
    index.reserve(static_cast<std::size_t>(n) * 2);
    for (int i = 1; i <= n; ++i) index.emplace(Acct(i).AcctNoPadded(), i);

    constexpr int kBlock = 4096;
    std::vector<std::uint8_t> buf;
    for (int start = 1; start <= LastRec; start += kBlock) {
        const int count = std::min(kBlock, LastRec - start + 1);
        buf.resize(static_cast<std::size_t>(count) * TransactionRecord::kSize);
        if (auto s = L.TrnFile.ReadRecords(start, count, buf.data()); !s) {
            // Totals from part of the year would print wrong statements.
            prompter_.Hourglass(false);
            prompter_.Beep();
            prompter_.MsgFn(s.error().Message() + " reading " + ledger::kTrnFile + ".", false, 2);
            return false;
        }
        for (int k = 0; k < count; ++k) {
            const int r = start + k;
            const auto t = TransactionRecord::Decode(&buf[static_cast<std::size_t>(k) * TransactionRecord::kSize]);
            const auto found = index.find(t.AcctNoPadded());
            if (found == index.end()) {
                std::string no = t.AcctNo();
                no.erase(0, no.find_first_not_of(' '));
                prompter_.Hourglass(false);
                prompter_.Beep();
                prompter_.MsgFn("Add account number " + no + " to COA before printing reports.", false, 2);
                return false;
            }
            const auto i = static_cast<std::size_t>(found->second);
            if (r >= FirstRec) SelTrn.push_back(t);
            if (t.YtdEntry() || r < FirstRec) {
                OpeningBal[i] += t.Amount();
                if (t.YtdEntry() && r >= FirstRec) YtdInRange[i] += t.Amount();
            } else {
                PeriodActivity[i] += t.Amount();
            }
            if (r % 100 == 0) {
                Percent(ProgressText, r, LastRec);
                if (Aborted()) return false;
            }
        }
    }
    return true;
}

namespace {

// Fixed fields of the record image, compared byte by byte in their padded form.
int CompareField(const TransactionRecord& a, const TransactionRecord& b, std::size_t offset, std::size_t length)
{
    return std::memcmp(a.Bytes().data() + offset, b.Bytes().data() + offset, length);
}

}  // namespace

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
    abort_ = false;
    SortChoice = ' ';
    ReportDate = request.ReportDate;
    TwelvePoint = request.TwelvePoint;
    FirstRec = L.PeriodFirst(request.FirstSelIdx + 1);
    LastRec = L.PeriodLast(request.LastSelIdx + 1);
    if (LastRec > L.TrnCount) LastRec = L.TrnCount;  // never past the records in use
    const auto& rep = request.Reports;
    const bool needTrn = rep[kTransactionListing] || rep[kGeneralLedger] || rep[kAccountSummary];
    const bool needBal = needTrn || rep[kIncomeStatement] || rep[kBalanceSheet] ||
                         (rep[kChartOfAccounts] && !L.Cfg.CoaWithoutBalances());
    const bool sort = request.AskSort && needTrn;

    auto finish = [&] {
        Finish(request, outcome);
        return outcome;
    };

    if (needTrn && request.AskSort) {
        const std::string answer = prompter_.InputBoxFn("", "", true, 1);
        if (answer.empty()) {
            abort_ = true;
            return finish();
        }
        SortChoice = answer.front();
        outcome.SortAnswer = answer;
    }
    // The figures exist (empty) even when no report needs them.
    OpeningBal.assign(static_cast<std::size_t>(L.AcctCount) + 1, 0);
    PeriodActivity.assign(OpeningBal.size(), 0);
    YtdInRange.assign(OpeningBal.size(), 0);
    SelTrn.clear();
    if (needBal && !ReadTransactions()) {
        if (!abort_) outcome.Stopped = true;
        return finish();
    }
    if (sort && !SortTransactions(SortChoice)) return finish();
    if (abort_) return finish();

    if (request.ToScreen) {
        if (request.ScreenStream) {
            screen_.Attach(request.ScreenStream);
        } else {
            outcome.ScreenFile = request.ScreenFile.empty() ? L.File(kScreenFile) : request.ScreenFile;
            if (auto s = screen_.Create(outcome.ScreenFile); !s) {
                prompter_.MsgFn("Error opening TEMP.TXT. " + std::to_string(s.error().Number) + "-" + s.error().Text,
                                false, 2);
                abort_ = true;
                return finish();
            }
        }
        Out.InitScreen(screen_);
    }
    for (int k = 0; k < kReportCount; ++k) {
        if (!rep[static_cast<std::size_t>(k)]) continue;
        if (k >= kGeneralLedger && k <= kChartOfAccounts && L.AcctCount < 1) continue;
        if (!request.ToScreen) {
            if (auto s = Out.InitPrinter(request.TwelvePoint); !s) {
                outcome.PrinterFailed = true;
                outcome.Stopped = true;
                abort_ = true;
                return finish();
            }
        }
        if (!RunReport(k, request)) return finish();
        if (!request.ToScreen) {
            if (auto s = printer_.EndDoc(); !s) {
                prompter_.MsgFn(s.error().Message() + " printing the report.", false, 2);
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
            outcome.Stopped = true;
        }
    }
    Progress("");
    outcome.ShowPreview = request.ToScreen && !outcome.Aborted && !outcome.Stopped && outcome.ScreenLines > 1 &&
                          !request.ScreenStream;
}

}  // namespace reports
