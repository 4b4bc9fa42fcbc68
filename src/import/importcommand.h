#pragma once
#include <ostream>
#include <string>
#include <vector>

// VOZE --import FILE [--rules FILE] [--account ACCT] [--statement ID] [--bank-account ACCT]
//      [--dry-run] [DATA_DIR]
//
// Imports a bank statement into the current period of the ledger in DATA_DIR (the current
// directory when none is given), for scripts. --account is the offset of lines that no
// rule matches; without it such lines are listed and nothing is written. A statement
// whose account in the books is not known (a card, a file of several statements, one not
// imported before that is not the configured bank account's) stops the run naming each
// statement: --statement ID imports only that one, --bank-account ACCT books it to ACCT
// for this run. --dry-run lists what would be added and the duplicates, and writes
// nothing. Exit status 0 done, 1 the import stopped with a message, 2 a usage error (an
// --account or --bank-account that is not an entry account too).
namespace bankimport {

bool IsImportCommand(const std::vector<std::string>& args);
int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string ImportUsageText();

}  // namespace bankimport
