/*
 * Reads and writes fixed-length records either through a file descriptor or in a string in memory,
 * behind the same calls. Both Open variants go through OpenWith, and ReadRecords and WriteRecords
 * turn a record number into a byte offset before they branch on inMemory_. An object owns its
 * descriptor alone: moves hand it over, and Close or the destructor gives it back. The armed write
 * fault is process-wide state that WriteRecords consults.
 */
#include "recordfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ledger {

namespace faults {
namespace {
// Above 0 it counts the write calls still let through; at 0 it stays there and each further call
// fails. Armed with 2, it goes 2, 1, 0, and the third call is the first to fail.
int g_okWrites = -1;  // -1: no fault armed
int g_error = 0;
}  // namespace
void FailWritesAfter(int okWrites, int error)
{
    g_okWrites = okWrites;
    g_error = error;
}
void Clear() { g_okWrites = -1; }
bool WriteShouldFail()
{
    if (g_okWrites < 0) return false;
    if (g_okWrites > 0) {
        --g_okWrites;
        return false;
    }
    // WriteRecords builds its error from errno, just as after a real failed write.
    errno = g_error;
    return true;
}
}  // namespace faults

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), inMemory_(other.inMemory_), bytes_(std::move(other.bytes_)), recLen_(other.recLen_),
      path_(std::move(other.path_))
{
    // Without this both objects would close the same descriptor, perhaps after its number had been
    // given to another file.
    other.fd_ = -1;
    other.inMemory_ = false;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept
{
    // A self-move would otherwise close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        inMemory_ = other.inMemory_;
        bytes_ = std::move(other.bytes_);
        recLen_ = other.recLen_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.inMemory_ = false;
    }
    return *this;
}

RecordFile::~RecordFile()
{
    if (fd_ >= 0) ::close(fd_);
}

Result<RecordFile> RecordFile::OpenWith(const std::filesystem::path& path, std::size_t recordLength, int flags)
{
    // O_CLOEXEC keeps the descriptor out of programs started later. The mode 0644 counts only when
    // O_CREAT is among the flags, and the umask narrows it.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(FileError::FromErrno(errno, path.filename().string()));
    struct stat st {};
    // A read-only open of a directory succeeds, so it has to be refused here by type.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::unexpected(FileError::FromErrno(EISDIR, path.filename().string()));
    }
    RecordFile f;
    f.fd_ = fd;
    f.recLen_ = recordLength;
    f.path_ = path;
    return f;
}

Result<RecordFile> RecordFile::OpenReadOnly(const std::filesystem::path& path, std::size_t recordLength)
{
    return OpenWith(path, recordLength, O_RDONLY);
}

RecordFile RecordFile::InMemory(std::string bytes, std::size_t recordLength, const std::filesystem::path& path)
{
    RecordFile f;
    f.inMemory_ = true;
    f.bytes_ = std::move(bytes);
    f.recLen_ = recordLength;
    f.path_ = path;
    return f;
}

Result<RecordFile> RecordFile::Open(const std::filesystem::path& path, std::size_t recordLength, bool create)
{
    return OpenWith(path, recordLength, O_RDWR | (create ? O_CREAT : 0));
}

Result<std::int64_t> RecordFile::LengthBytes() const
{
    if (inMemory_) return static_cast<std::int64_t>(bytes_.size());
    struct stat st {};
    if (fd_ < 0) return std::unexpected(FileError::Make(52, "Bad file name or number", path_.filename().string()));
    if (::fstat(fd_, &st) != 0) return std::unexpected(FileError::FromErrno(errno, path_.filename().string()));
    return static_cast<std::int64_t>(st.st_size);
}

Result<std::int64_t> RecordFile::Records() const
{
    auto len = LengthBytes();
    if (!len) return std::unexpected(len.error());
    // Division drops a partial record: 250 bytes at length 100 give 2. A default-constructed file
    // has recLen_ 0, but LengthBytes has already failed for it, so nothing is divided by zero.
    return *len / static_cast<std::int64_t>(recLen_);
}

Status RecordFile::ReadRecords(std::int64_t first, std::int64_t count, std::uint8_t* out) const
{
    const std::string where = path_.filename().string();
    if (first < 1 || count < 0) return std::unexpected(FileError::Make(err::BadRecordNumber, "Bad record number", where));
    auto have = Records();
    if (!have) return std::unexpected(have.error());
    // With 5 records, first 4 and count 2 end at 5 and pass; first 5 and count 2 end at 6 and
    // fail. A count of 0 passes up to first 6.
    if (first + count - 1 > *have) return std::unexpected(FileError::Make(err::PastEnd, "Input past end of file", where));
    std::size_t want = static_cast<std::size_t>(count) * recLen_;
    off_t pos = static_cast<off_t>((first - 1) * static_cast<std::int64_t>(recLen_));
    if (inMemory_) {
        if (want > 0) std::memcpy(out, bytes_.data() + pos, want);
        return {};
    }
    while (want > 0) {
        // pread may return fewer bytes than asked, hence the loop. It takes its own offset, so no
        // file position has to be kept between calls.
        const ssize_t got = ::pread(fd_, out, want, pos);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(FileError::FromErrno(errno, where));
        }
        // The length was checked above, so an end of file here means the file was shortened
        // meanwhile.
        if (got == 0) return std::unexpected(FileError::Make(err::PastEnd, "Input past end of file", where));
        out += got;
        pos += got;
        want -= static_cast<std::size_t>(got);
    }
    return {};
}

Status RecordFile::WriteRecords(std::int64_t first, std::int64_t count, const std::uint8_t* data)
{
    const std::string where = path_.filename().string();
    if (first < 1 || count < 0) return std::unexpected(FileError::Make(err::BadRecordNumber, "Bad record number", where));
    if (count == 0) return {};
    // Asked once per call, however many records it holds, and after the empty write has returned,
    // so that one uses up no allowed write.
    if (faults::WriteShouldFail()) return std::unexpected(FileError::FromErrno(errno, where));
    std::size_t left = static_cast<std::size_t>(count) * recLen_;
    off_t pos = static_cast<off_t>((first - 1) * static_cast<std::int64_t>(recLen_));
    if (inMemory_) {
        const auto end = static_cast<std::size_t>(pos) + left;
        // A gap is filled with zero bytes, as the system does for a file on disk: record 3 of
        // length 10 written to an empty string makes it 30 bytes, the first 20 zero.
        if (bytes_.size() < end) bytes_.resize(end, '\0');
        std::memcpy(bytes_.data() + pos, data, left);
        return {};
    }
    while (left > 0) {
        const ssize_t put = ::pwrite(fd_, data, left, pos);
        if (put < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(FileError::FromErrno(errno, where));
        }
        data += put;
        pos += put;
        left -= static_cast<std::size_t>(put);
    }
    return {};
}

Status RecordFile::Sync()
{
    // A file in memory has fd_ -1, so it syncs successfully with nothing to do.
    if (fd_ >= 0 && ::fsync(fd_) != 0) return std::unexpected(FileError::FromErrno(errno, path_.filename().string()));
    return {};
}

Status RecordFile::Close()
{
    if (inMemory_) {
        inMemory_ = false;
        bytes_.clear();
        return {};
    }
    if (fd_ < 0) return {};
    const int fd = fd_;
    // Forgotten before the close, so that after a failure neither the destructor nor a second
    // Close tries the same number again.
    fd_ = -1;
    if (::close(fd) != 0) return std::unexpected(FileError::FromErrno(errno, path_.filename().string()));
    return {};
}

}  // namespace ledger
