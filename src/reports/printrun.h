#pragma once
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ledger/datafiles.h"
#include "ledger/ledger.h"
#include "ledger/money.h"
#include "ledger/pagedevice.h"
#include "ledger/prompter.h"
#include "reports/pageoutput.h"
#include "reports/screentext.h"

namespace reports {

// The reports of the window, by the index of their check box.
enum ReportIndex {
    kTransactionListing = 0,
    kGeneralLedger = 1,
    kIncomeStatement = 2,
    kBalanceSheet = 3,
    kChartOfAccounts = 4,
    kAccountSummary = 5,
    kReportCount = 6,
};

inline constexpr const char* kScreenFile = ledger::kScreenTextFile;

// The reports by their captions in the window; each print job is named after its report.
inline constexpr const char* kReportTitles[kReportCount] = {"Transaction Listing", "General Ledger", "Income Statement",
                                                            "Balance Sheet",       "Chart of Accounts", "Account Summary"};

struct RunRequest {
    std::array<bool, kReportCount> Reports{};
    bool ToScreen = false;
    bool AskSort = false;  // "Sort Transactions": ask for the order before the run
    int FirstSelIdx = 0;   // period list indices (0 = period 1)
    int LastSelIdx = 0;
    std::string ReportDate;
    bool TwelvePoint = true;
    std::string SummaryAccount;  // the Account Summary's account number
    // Screen text destination: a file (default "Temp.Txt" in the data directory) or a
    // stream the caller owns.
    std::filesystem::path ScreenFile;
    std::FILE* ScreenStream = nullptr;
};

struct RunOutcome {
    bool Aborted = false;
    // The run stopped with a message (an account missing from the chart, a file error).
    bool Stopped = false;
    // The printer did not answer; the caller shows the printer error (nothing shown yet).
    bool PrinterFailed = false;
    // The sort order the user chose ("0".."4"), to be remembered; empty when not asked.
    std::string SortAnswer;
    int ScreenLines = 0;
    // Where the screen text went, and where each line starts in it.
    std::filesystem::path ScreenFile;
    std::vector<std::int64_t> LineOffsets;
    // The preview is shown when the text went to the screen, the run ran to its end and
    // wrote more than one line.
    bool ShowPreview = false;
};

// One print run: the transactions of the selected periods are read once, totalled per
// account and optionally sorted; then every ticked report walks these figures and writes
// through the page-output layer, to the printer (each report its own print job) or to
// the screen text.
class PrintRun {
public:
    PrintRun(ledger::Ledger& ledger, ledger::PageDevice& printer, ledger::Prompter& prompter);

    RunOutcome Run(const RunRequest& request);

    // MsgLbl of the window.
    std::function<void(const std::string&)> ShowProgress;
    // Let window events run (an Abort click arrives here). Defaults to the prompter's.
    std::function<void()> LetEventsRun;
    void RequestAbort() { abort_ = true; }

    // --- the run's figures, used by the reports ---
    ledger::Ledger& L;
    PageOutput Out;
    int FirstRec = 1;
    int LastRec = 0;
    // Per account index (0 unused .. AcctCount).
    std::vector<ledger::MoneySum> OpeningBal;      // before the range, with the range's YTD entries
    std::vector<ledger::MoneySum> PeriodActivity;  // the range's other entries
    std::vector<ledger::MoneySum> YtdInRange;      // the range's YTD entries
    std::vector<ledger::TransactionRecord> SelTrn;  // records FirstRec .. LastRec
    std::string ReportDate;
    char SortChoice = ' ';
    bool TwelvePoint = true;

    const ledger::TransactionRecord& Trn(int r) const { return SelTrn[static_cast<std::size_t>(r - FirstRec)]; }
    int AcctCount() const { return L.AcctCount(); }
    const ledger::AccountRecord& Acct(int i) const { return L.Coa()[static_cast<std::size_t>(i)]; }

    // Reads records 1 .. LastRec. False when the run must stop (message shown) or was aborted.
    bool ReadTransactions();
    // Sorts SelTrn by choice ("A" = by account for the General Ledger, which leaves the
    // choice at "3"). False when aborted.
    bool SortTransactions(char choice);

    // Events, then whether the user asked to abort.
    bool Aborted();
    void Progress(const std::string& text);
    // "<text>45 %" every 100 items on the screen path.
    void Percent(const std::string& text, long long done, long long total);
    std::string ProgressText;

private:
    bool RunReport(int k, const RunRequest& request);
    void Finish(const RunRequest& request, RunOutcome& outcome);

    ledger::PageDevice& printer_;
    ledger::Prompter& prompter_;
    ScreenTextWriter screen_;
    bool abort_ = false;
};

}  // namespace reports
