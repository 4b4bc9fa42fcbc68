#pragma once
#include <expected>
#include <filesystem>
#include <string>

#include "ledger/ledger.h"
#include "reports/batchtarget.h"

namespace app {

// Opens the books of dir for a command that only reads them, as the print run does: a
// folder without a ledger, or with an operation cut off part way (which only the program
// finishes or takes back), is an error, and nothing in the folder is written. The error is
// the sentence to show.
std::expected<void, std::string> LoadBooksForReading(ledger::Ledger& ledger, const std::filesystem::path& dir);

// Writes bytes to the target given ("-" standard output) the way the print run writes its
// output: a regular file is replaced only once the new one is complete, a ledger file of
// dataDir is refused (exit status 2).
std::expected<void, reports::TargetError> WriteOutput(const std::string& path, const std::string& bytes,
                                                      const std::filesystem::path& dataDir);

}  // namespace app
