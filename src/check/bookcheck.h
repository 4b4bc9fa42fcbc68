#pragma once
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

// The book check: reads every file of a data folder as it lies on disk, without the
// loader's repairs and recoveries, and lists what is wrong, one sentence each, saying
// where (file, record, period). It never writes.
namespace bookcheck {

// The findings, in the order the files are checked; empty when the books are sound. The
// error is for a folder that cannot be checked at all (missing, not a folder).
std::expected<std::vector<std::string>, std::string> CheckBooks(const std::filesystem::path& dir);

}  // namespace bookcheck
