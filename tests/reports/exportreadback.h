#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "ledger/money.h"
#include "reports/rangefigures.h"

// Reading the exports back as other programs do: a CSV reader written apart from the
// writer, and ledger-cli and hledger run on the journal.
namespace exporttest {

using Table = std::vector<std::vector<std::string>>;

// A CSV reader after RFC 4180: records end at CRLF, a quoted field may hold commas, CRLF
// and doubled quotes. Anything else (a quote inside an unquoted field, a bare LF, text
// after a closing quote) fails the test.
Table ReadCsv(const std::string& text);

// Records first .. last of periods first .. last, read as the reports read them.
reports::RangeFigures Range(const ledger::Ledger& l, int first, int last);

struct ShellRun {
    int Status = -1;
    std::string Out;
};
// The command run by the shell, its standard output and error together.
ShellRun Shell(const std::string& command);

// "12.5" or "-30440.85" as Money.
ledger::Money ParseAmount(const std::string& s);

// True when the program is on the PATH.
bool Installed(const char* program);

// Writes the journal export of l into dir and reads it back with ledger-cli and hledger:
// both accept it with every account declared (nothing else gets a posting), and both
// show every entry account's balance as the program's trial balance over the whole year
// does; nothing goes to "Equity:Unbalanced" and "Equity:Opening Balances" holds the
// opening balances' total. Returns the journal's text.
std::string CheckJournalAgainstTrialBalance(const ledger::Ledger& l, const std::filesystem::path& dir);

}  // namespace exporttest
