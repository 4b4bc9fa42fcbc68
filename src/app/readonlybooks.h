#pragma once
#include <expected>
#include <filesystem>
#include <string>

#include "ledger/ledger.h"

namespace app {

// Opens the books of dir for a command that only reads them: a folder without a ledger
// is an error rather than a new empty ledger. The error is the sentence to show.
std::expected<void, std::string> LoadBooksForReading(ledger::Ledger& ledger, const std::filesystem::path& dir);

// Writes bytes to path through a temporary file that replaces it only when complete
// ("-" writes to standard output).
std::expected<void, std::string> WriteOutput(const std::string& path, const std::string& bytes);

}  // namespace app
