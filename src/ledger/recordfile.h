#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

    bool IsOpen() const { return fd_ >= 0; }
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
    int fd_ = -1;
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

}  // namespace ledger
