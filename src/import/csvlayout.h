#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "csvtable.h"
#include "ledger/day.h"
#include "ledger/money.h"
#include "statement.h"

// Which column of a bank's CSV file holds what, and how its dates and amounts are written.
namespace bankimport {

enum class DateOrder { Iso, Mdy, Dmy, Ymd };

// The words of a sign column, which says whether the amount beside it is money out or in.
enum class SignWords { None, AfBij, DrCr, DebitCredit };

struct CsvLayout {
    bool HasHeader = true;
    int DateCol = -1;
    int DescCol = -1;
    int AmountCol = -1;  // one signed column: deposits positive
    int DebitCol = -1;   // or money out and money in in two columns
    int CreditCol = -1;
    int CheckCol = -1;
    int SignCol = -1;    // with AmountCol: "Af"/"Bij", "DR"/"CR" or "Debit"/"Credit" beside the amount
    SignWords Sign = SignWords::None;
    int Skip = 0;        // rows (non-blank lines) before the header or the first data line
    DateOrder Order = DateOrder::Mdy;
    char Decimal = '.';

    bool Complete() const
    {
        return DateCol >= 0 && DescCol >= 0 && (AmountCol >= 0 || DebitCol >= 0 || CreditCol >= 0) &&
               (SignCol < 0 || (AmountCol >= 0 && Sign != SignWords::None));
    }
    // The first data row of the table.
    std::size_t FirstDataRow() const { return static_cast<std::size_t>(Skip) + (HasHeader ? 1 : 0); }
    // "header=1;date=0;desc=1;amount=2;debit=-1;credit=-1;check=-1;order=mdy;decimal=.;skip=0;sign=-1;signwords=none"
    std::string Encode() const;
    static std::optional<CsvLayout> Parse(std::string_view text);
    bool operator==(const CsvLayout&) const = default;
};

// The order of the desktop's short date ("MM/DD/YY" gives Mdy).
DateOrder DateOrderOfPattern(std::string_view datePattern);

std::optional<ledger::Day> ParseStatementDate(std::string_view text, DateOrder order);
std::optional<ledger::Money> ParseStatementAmount(std::string_view text, char decimal);

// The names of SignWords for the column window and the rules file: "Af/Bij", "DR/CR", "Debit/Credit".
const char* SignWordsName(SignWords w);

// True when the row names columns rather than holding a transaction.
bool LooksLikeHeader(const CsvTable& table, std::size_t row = 0);
// The row that names the columns in the usual bank words, looked for among the first
// lines (a bank may put its account and period lines above it); 0 when none does.
std::size_t HeaderRow(const CsvTable& table);
// What identifies a layout between imports: the header's names, or the column count.
std::string LayoutSignature(const CsvTable& table);
// A layout from a header in the usual bank words (Date, Description/Payee/Memo, Amount or
// Debit and Credit, Check/Number/Ref, a sign column "Af Bij" or "DR/CR"; and their Dutch
// and German names), found by HeaderRow; nothing when no header says enough.
std::optional<CsvLayout> LayoutFromHeader(const CsvTable& table, DateOrder localeOrder);
// Sets the date order and decimal separator from the data itself where it tells
// (a day over 12, ",50" amounts); otherwise the locale's order and a dot stay. A
// dotted date (02.03.2026) is day-first whatever the order says.
void GuessFormats(CsvLayout& layout, const CsvTable& table, DateOrder localeOrder);
// The sign words a column's values use, or None.
SignWords GuessSignWords(const CsvTable& table, const CsvLayout& layout, int col);

// Every data row of the table as a line. A row that cannot be read is a line with its
// reason (Unreadable); rows after the last readable one that are not transactions (a
// closing balance) are left out and counted (Statement::LeftOut).
Statement ReadCsvStatement(const CsvTable& table, const CsvLayout& layout);

}  // namespace bankimport
