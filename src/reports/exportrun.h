#pragma once
#include <array>
#include <expected>
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "reports/csvexport.h"
#include "reports/printrun.h"

namespace reports {

// The exports without windows:
//   VOZE --export KIND [--periods FIRST[-LAST]] [--account ACCT] [--force] --to FILE [DATA_DIR]
struct ExportOptions {
    bool Help = false;
    // Export books the check calls damaged (what can be read of them), with the warning.
    bool Force = false;
    ExportKind Kind = ExportKind::Transactions;
    int FirstPeriod = 0;  // 0: the current period
    int LastPeriod = 0;
    std::string Account;
    std::string To;  // "-" is standard output
    std::string DataDir;
};

std::expected<ExportOptions, std::string> ParseExportOptions(const std::vector<std::string>& args);
std::string ExportUsage();

struct ExportFailure {
    int ExitStatus = 1;  // 1: the books cannot be exported; 2: the command asks for what is not there
    std::string Text;
};

// The text of the export from a loaded ledger. thisYear dates an empty journal.
std::expected<std::string, ExportFailure> ExportText(const ledger::Ledger& l, const ExportOptions& o, int thisYear);

// The ticked reports of the Reports window as CSV files, one per report, named after it.
struct ExportFile {
    std::string Name;  // "Balance Sheet.csv"
    std::string Text;
};
std::expected<std::vector<ExportFile>, std::string> ReportExports(const ledger::Ledger& l,
                                                                  const std::array<bool, kReportCount>& reports,
                                                                  int firstPeriod, int lastPeriod,
                                                                  const std::string& summaryAccount);

}  // namespace reports
