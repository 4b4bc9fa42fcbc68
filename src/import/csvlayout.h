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

struct CsvLayout {
    bool HasHeader = true;
    int DateCol = -1;
    int DescCol = -1;
    int AmountCol = -1;  // one signed column: deposits positive
    int DebitCol = -1;   // or money out and money in in two columns
    int CreditCol = -1;
    int CheckCol = -1;
    DateOrder Order = DateOrder::Mdy;
    char Decimal = '.';

    bool Complete() const { return DateCol >= 0 && DescCol >= 0 && (AmountCol >= 0 || DebitCol >= 0 || CreditCol >= 0); }
    // "header=1;date=0;desc=1;amount=2;debit=-1;credit=-1;check=-1;order=mdy;decimal=."
    std::string Encode() const;
    static std::optional<CsvLayout> Parse(std::string_view text);
    bool operator==(const CsvLayout&) const = default;
};

// The order of the desktop's short date ("MM/DD/YY" gives Mdy).
DateOrder DateOrderOfPattern(std::string_view datePattern);

std::optional<ledger::Day> ParseStatementDate(std::string_view text, DateOrder order);
std::optional<ledger::Money> ParseStatementAmount(std::string_view text, char decimal);

// True when the first row names columns rather than holding a transaction.
bool LooksLikeHeader(const CsvTable& table);
// What identifies a layout between imports: the header's names, or the column count.
std::string LayoutSignature(const CsvTable& table);
// A layout from a header in the usual bank words (Date, Description/Payee/Memo, Amount or
// Debit and Credit, Check/Number/Ref); nothing when the header does not say enough.
std::optional<CsvLayout> LayoutFromHeader(const CsvTable& table, DateOrder localeOrder);
// Sets the date order and decimal separator from the data itself where it tells
// (a day over 12, ",50" amounts); otherwise the locale's order and a dot stay.
void GuessFormats(CsvLayout& layout, const CsvTable& table, DateOrder localeOrder);

ledger::Result<Statement> ReadCsvStatement(const CsvTable& table, const CsvLayout& layout, const std::string& fileName);

}  // namespace bankimport
