#pragma once
#include <string>
#include <vector>

#include "ledger/day.h"
#include "ledger/fileerror.h"
#include "ledger/money.h"

// One bank statement as read from the bank's file, whatever its format.
namespace bankimport {

struct StatementLine {
    int LineNo = 0;           // line of the file (CSV) or transaction number (OFX), for messages
    ledger::Day Date = 0;
    std::string CheckNo;      // Windows-1252, may be empty
    std::string Description;  // Windows-1252
    ledger::Money Amount = 0; // as the bank sees it: deposits positive, withdrawals negative
};

struct Statement {
    std::vector<StatementLine> Lines;
};

// A statement that cannot be read: "13 - The date "31/31/26" cannot be read in line 4 of
// bank.csv." (ledger::ErrorText) The Where part names the line and the file.
ledger::FileError StatementError(int line, const std::string& text, const std::string& fileName);

}  // namespace bankimport
