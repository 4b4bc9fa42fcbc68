#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statement.h"

// A look at an OFX file's tags before libofx parses it. It refuses what would make the
// parser slow or unsafe (nesting deeper than kMaxOfxDepth, entity or document-type
// declarations), and it keeps what libofx does not give as written: the statements'
// accounts (BANKACCTFROM, CCACCTFROM) and, for each transaction in file order, the
// statement it belongs to, its FITID and its posting date as the bank wrote it
// (libofx turns a date into a moment through the local time zone, which moves the
// calendar date east and west of the bank).
namespace bankimport {

inline constexpr int kMaxOfxDepth = 64;
// libofx's time grows with the square of a file's transactions and of its statements
// (40,000 transactions take it 20 s): a file is refused past what the books could ever
// take (two records an entry) and past more statements than any bank sends at once.
inline constexpr int kMaxOfxTransactions = 16380;
inline constexpr int kMaxOfxStatements = 64;

struct OfxScannedTransaction {
    int Part = 0;
    std::string FitId;
    std::string DatePosted;  // the element's text: "20260324120000.000[-5:EST]"
};

struct OfxScan {
    std::vector<StatementAccount> Accounts;
    std::vector<OfxScannedTransaction> Transactions;
};

// The scan, or the reason the file is refused ("The statement is nested deeper than 64
// levels", "The statement declares entities", too many transactions or statements).
std::optional<OfxScan> ScanOfx(std::string_view bytes, std::string& refusal);

// The calendar date of an OFX date-time text (its first eight digits), or nothing.
std::optional<ledger::Day> OfxCalendarDate(std::string_view text);

}  // namespace bankimport
