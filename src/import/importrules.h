#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csvlayout.h"
#include "ledger/datafiles.h"
#include "ledger/fileerror.h"
#include "ledger/money.h"

// What the user has taught the import: which account a bank line goes to, and which
// column of a bank's CSV file is what. Kept as readable text in the client's folder
// (kBankRulesFile, UTF-8), one entry a line:
//
//   rule "OFFICE DEPOT*" -> 6040 "Office Depot"
//   rule "TRANSFER*" amount -500.00 .. 0.00 -> 1010 "Transfer"
//   layout "header date|description|amount" header=1;date=0;desc=1;amount=2;...
//   statement "021000021/100100" = 1030
//   statement csv "checking" "header date|description|amount" = 1040
//   seen 1030 2026-03-26 -3.75 "FITID-1" "COFFEE BAR 123 SPRINGFIELD"
//
// A statement line maps one of the bank's accounts (an OFX file's bank and account id, or
// a card's number) to the entry account of the chart
// its lines are booked to. A CSV file names no account of the bank, and a bank's checking
// and savings exports share one layout: its statement is remembered by the file's name
// without its digits and dates (CsvFileKind) together with the layout's signature, and
// only when the bookkeeper chose its account. A seen line remembers a bank line that was imported: the
// account it was booked to, its date and amount, the bank's FITID (may be "") and the
// bank's own text, so that the next statement that repeats it is known as a duplicate.
//
// A pattern matches the whole bank description, ignoring case; "*" stands for any text
// and "?" for one character. Rules are tried in order; the first that matches wins.
// Lines starting with "#" are comments.
namespace bankimport {

inline constexpr const char* kRulesFile = ledger::kBankRulesFile;

struct ImportRule {
    std::string Pattern;                 // Windows-1252
    std::optional<ledger::Money> Min;    // bank amount range, both ends included
    std::optional<ledger::Money> Max;
    std::string Account;                 // offset account number
    std::string Description;             // cleaner description, Windows-1252; empty keeps the bank's
    bool Matches(std::string_view description, ledger::Money amount) const;
    bool operator==(const ImportRule&) const = default;
};

bool GlobMatches(std::string_view pattern, std::string_view text);

// What a CSV statement's account is remembered by: the kind of file ("checking" for
// checking_2026-03.csv) and its layout signature.
struct CsvStatementKey {
    std::string Name;       // CsvFileKind, Windows-1252; never empty
    std::string Signature;  // LayoutSignature
    auto operator<=>(const CsvStatementKey&) const = default;
};

// A bank line that was imported.
struct SeenLine {
    std::string Account;  // the statement's account in the chart
    ledger::Day Date = 0;
    ledger::Money Amount = 0;
    std::string FitId;     // may be empty
    std::string BankText;  // the bank's description, Windows-1252
    bool operator==(const SeenLine&) const = default;
};

struct ImportRules {
    std::vector<ImportRule> Rules;
    std::map<std::string, CsvLayout> Layouts;  // by LayoutSignature
    std::map<std::string, std::string> StatementAccounts;  // the bank's account id -> chart account
    std::map<CsvStatementKey, std::string> CsvAccounts;    // a kind of CSV file -> chart account
    std::vector<SeenLine> Seen;

    // The first rule that matches, or null.
    const ImportRule* Find(std::string_view description, ledger::Money amount) const;
    std::string Encode() const;
    // A line that cannot be read is an error naming its line number.
    static ledger::Result<ImportRules> Parse(std::string_view utf8, const std::string& fileName);
};

}  // namespace bankimport
