#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fileerror.h"

namespace ledger {

// A file of fixed-length records numbered from 1, with no header. Record n occupies
// bytes (n-1)*L .. n*L-1. Writing past the end extends the file. Reads never go past
// the end: asking for a record that is not there is an error, not garbage.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    ~RecordFile();

    // Opens for reading and writing; creates an empty file when create is set.
    static Result<RecordFile> Open(const std::filesystem::path& path, std::size_t recordLength,
                                   bool create = true);
    // Opens an existing file for reading only: every write to it fails.
    static Result<RecordFile> OpenReadOnly(const std::filesystem::path& path, std::size_t recordLength);
    // A file held in memory: its bytes are read and written there, and nothing on the
    // disk is touched (the loader's checks and the reports run on bytes this way). path
    // only names it in messages.
    static RecordFile InMemory(std::string bytes, std::size_t recordLength, const std::filesystem::path& path);

    bool IsOpen() const { return fd_ >= 0 || inMemory_; }
    const std::filesystem::path& Path() const { return path_; }

    Result<std::int64_t> LengthBytes() const;
    // Whole records present (a trailing partial record is not counted).
    Result<std::int64_t> Records() const;

    // count records starting at record first into out (count * L bytes).
    Status ReadRecords(std::int64_t first, std::int64_t count, std::uint8_t* out) const;
    Status WriteRecords(std::int64_t first, std::int64_t count, const std::uint8_t* data);

    template <typename R>
    Result<R> Read(std::int64_t n) const
    {
        std::uint8_t buf[R::kSize];
        if (auto s = ReadRecords(n, 1, buf); !s) return std::unexpected(s.error());
        return R::Decode(buf);
    }
    template <typename R>
    Status Write(std::int64_t n, const R& rec)
    {
        std::uint8_t buf[R::kSize];
        rec.Encode(buf);
        return WriteRecords(n, 1, buf);
    }

    Status Sync();   // flush to the disk
    Status Close();  // closes; reports a failed close

private:
    // Opens with open(2) flags; a directory is not a record file.
    static Result<RecordFile> OpenWith(const std::filesystem::path& path, std::size_t recordLength, int flags);
    int fd_ = -1;
    bool inMemory_ = false;
    std::string bytes_;  // the contents of a file held in memory
    std::size_t recLen_ = 0;
    std::filesystem::path path_;
};

// Test seam: make the next writes fail as if the disk were full. After `okWrites`
// successful write calls, every further write fails with errno `error` until cleared.
namespace faults {
void FailWritesAfter(int okWrites, int error);
void Clear();
// Used by the file layer: true (with errno set) when this write must fail.
bool WriteShouldFail();
}  // namespace faults

// Records first .. first + count - 1 of a record file the ledger does not hold open (the
// other years' files), read without opening it for writing.
template <typename R>
Result<std::vector<R>> ReadRecordsOf(const std::filesystem::path& path, std::int64_t first, std::int64_t count)
{
    auto file = RecordFile::OpenReadOnly(path, R::kSize);
    if (!file) return std::unexpected(file.error());
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(count) * R::kSize);
    if (auto s = file->ReadRecords(first, count, buf.data()); !s) return std::unexpected(s.error());
    std::vector<R> out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) out.push_back(R::Decode(&buf[static_cast<std::size_t>(i) * R::kSize]));
    return out;
}

}  // namespace ledger
