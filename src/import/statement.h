#pragma once
#include <string>
#include <vector>

#include "ledger/day.h"
#include "ledger/fileerror.h"
#include "ledger/money.h"

// One bank's file as read, whatever its format: one statement or several (an OFX file may
// hold a checking and a savings account, or a credit card), and their lines.
namespace bankimport {

enum class StatementKind { Bank, Card };

// Which account at the bank a statement is: what the mapping to the chart is kept by.
struct StatementAccount {
    std::string Id;    // "021000021/100100" (bank id / account id), a card's number; "" when the file names none (CSV)
    StatementKind Kind = StatementKind::Bank;
    std::string Type;  // "checking", "savings", "credit card", "" when the file does not say
    std::string FileKind{};   // CSV: the file's name without its digits and dates (CsvFileKind), may be ""
    std::string Signature{};  // CSV: the layout signature of its columns

    // "checking ...0100": the last four digits, as a statement is shown to the user; a CSV
    // file's by its kind: CSV statement "savings".
    std::string Shown() const;
    bool operator==(const StatementAccount&) const = default;
};

struct StatementLine {
    int LineNo = 0;           // line of the file (CSV) or transaction number (OFX), for messages
    ledger::Day Date = 0;
    std::string CheckNo;      // Windows-1252, may be empty
    std::string Description;  // Windows-1252, cleaned (ledger::CleanText)
    ledger::Money Amount = 0; // as the bank sees it: deposits positive, withdrawals negative
    std::string FitId{};      // OFX: the bank's own id of the transaction, may be empty
    int Part = 0;             // index of its statement in Statement::Accounts
    std::string Unreadable{}; // why the line cannot be read (then it cannot be imported); empty when read
};

struct Statement {
    std::vector<StatementAccount> Accounts = {StatementAccount{}};
    std::vector<StatementLine> Lines;
    int LeftOut = 0;          // CSV: lines after the data that are not transactions (a closing balance)
    std::string DatesReadAs;  // CSV: "day/month/year" and the like, when the file could be read either way
};

// A statement that cannot be read: "The date "31/31/26" cannot be read in line 4 of
// bank.csv." (ledger::ErrorText; the import's own refusals carry no error number, unlike
// the file system's "53 - File not found"). The Where part names the line and the file.
ledger::FileError StatementError(int line, const std::string& text, const std::string& fileName);
// The message of a failure of the import: the file system's errors with their number
// (ledger::ErrorText), the import's own (number 0) without one.
std::string ImportErrorText(const ledger::FileError& e);

}  // namespace bankimport
