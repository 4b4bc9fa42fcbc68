#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "ledger/fileerror.h"

// A bank's file is outside input: it must be a regular file (a pipe, a device or a folder
// is refused before it is opened for reading, so that nothing can block), and it is read
// with a bound, so that no file can take the memory or the time of the import.
namespace bankimport {

inline constexpr std::size_t kMaxStatementBytes = 64u << 20;  // 64 MB

// The whole file, or an error naming the file: not a regular file ("The statement is a
// pipe, not a file"; what names the file's role), larger than the bound, or the file
// system's own error ("53 - File not found").
ledger::Result<std::string> ReadStatementBytes(const std::filesystem::path& file,
                                               std::size_t limit = kMaxStatementBytes,
                                               const std::string& what = "The statement");

}  // namespace bankimport
