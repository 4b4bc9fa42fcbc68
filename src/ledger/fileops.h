#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fileerror.h"

// Whole-file operations of the data directory. Every rewrite of a whole file goes
// through a temporary file that is flushed to the disk before it takes the old one's
// place, so an interruption leaves either the old or the new file, never half of one.
namespace ledger::fileops {

bool Exists(const std::filesystem::path& p);
Result<std::int64_t> Size(const std::filesystem::path& p);
Status Remove(const std::filesystem::path& p);  // a missing file is not an error
Status Rename(const std::filesystem::path& from, const std::filesystem::path& to);
Status SyncDirectory(const std::filesystem::path& dir);
Result<std::string> ReadAll(const std::filesystem::path& p);
// Up to length bytes from offset (fewer at the end of the file).
Result<std::string> ReadRange(const std::filesystem::path& p, std::int64_t offset, std::int64_t length);
// Writes bytes to "<name>.new" beside p, fsyncs it, renames it over p, fsyncs the directory.
Status WriteAtomically(const std::filesystem::path& p, std::string_view bytes);
// The step every such rewrite ends with, for a temporary file filled some other way (the
// print run's output): fd (open on filled) is flushed to the disk and closed, then filled
// takes p's place. On an error filled is removed and p is as it was. The directory is not
// flushed here (SyncDirectory).
Status FlushAndReplace(int fd, const std::filesystem::path& filled, const std::filesystem::path& p);

}  // namespace ledger::fileops
