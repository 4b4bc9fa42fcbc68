#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger.h"
#include "reports/rangefigures.h"

// The books as CSV for a spreadsheet: RFC 4180 (comma-separated, CRLF line ends, a field
// with a comma, quote or line break quoted and its quotes doubled), UTF-8, one header row,
// amounts as plain numbers with a dot ("-1234.50") and dates as ISO 8601 ("2026-01-31").
namespace reports {

enum class ExportKind { Transactions, Chart, Trial, Balance, Income, Ledger, Journal };

// "transactions", "chart", "trial", "balance", "income", "ledger", "journal".
std::optional<ExportKind> ExportKindNamed(std::string_view name);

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
