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

struct ImportRules {
    std::vector<ImportRule> Rules;
    std::map<std::string, CsvLayout> Layouts;  // by LayoutSignature

    // The first rule that matches, or null.
    const ImportRule* Find(std::string_view description, ledger::Money amount) const;
    std::string Encode() const;
    // A line that cannot be read is an error naming its line number.
    static ledger::Result<ImportRules> Parse(std::string_view utf8, const std::string& fileName);
};

}  // namespace bankimport
