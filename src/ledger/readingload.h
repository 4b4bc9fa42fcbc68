#pragma once
#include <expected>
#include <string>
#include <string_view>

#include "ledger.h"
#include "persistence.h"

namespace ledger {

// Loads the books of l.Dir for a command that only reads them (printing, the exports, a
// dry-run import, the read-only window) as one state of the books: under the folder's
// shared lock (folderlock.h), which waits a few seconds for a change another program is
// committing, and with the transaction file then held in memory, so that the reading goes
// on after the lock is let go and a later change elsewhere does not mix into it. Nothing
// in the folder is written or created. A folder without a ledger, or holding an
// operation cut off part way (which only the window program finishes or takes back), is
// refused; the error is the sentence to show, `then` ending its advice (", then print").
// Where the folder has no lock file or its file system refuses locks, the read is checked
// afterwards instead: an operation begun meanwhile refuses it.
std::expected<LoadResult, std::string> LoadForReading(Ledger& l, std::string_view then = {});

}  // namespace ledger
