#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger.h"
#include "reports/rangefigures.h"

// The books as CSV for a spreadsheet: RFC 4180 (comma-separated, CRLF line ends, a field
// with a comma, quote or line break quoted and its quotes doubled), UTF-8, one header row,
// amounts as plain numbers with a dot and two decimals ("-1234.50"), dates as ISO 8601
// ("2026-01-31"), texts as CsvText makes them.
namespace reports {

enum class ExportKind { Transactions, Chart, Trial, Balance, Income, Ledger, Journal };

// "transactions", "chart", "trial", "balance", "income", "ledger", "journal".
std::optional<ExportKind> ExportKindNamed(std::string_view name);

// A text of the books (Windows-1252) for a CSV cell: UTF-8, the record's trailing blanks
// gone and its leading ones kept, control characters but the tab as blanks, and an
// apostrophe before a text whose first character after any blanks is "=", "+", "-", "@",
// tab or carriage return, so that no spreadsheet reads it as a formula.
std::string CsvText(std::string_view ansi);
// The header rows of the CSV kinds, without their line end: how a file an export wrote
// begins.
std::vector<std::string> CsvHeaderLines();
// One CSV field, quoted when it must be.
std::string CsvField(std::string_view text);
// "2026-01-31"
std::string IsoDateText(ledger::Day day);

// The CSV text of one kind (not Journal) over the range of figures (records FirstRec ..
// LastRec, read with ReadRange). account, when not empty, keeps the transactions and the
// General Ledger to that account.
std::string CsvExport(const ledger::Ledger& l, ExportKind kind, const RangeFigures& range,
                      const std::string& account = {});

}  // namespace reports
