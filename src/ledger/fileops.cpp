/*
 * Reads, replaces, renames and removes files through POSIX calls and reports failures as a
 * FileError built from errno. A whole-file rewrite runs in a fixed order: fill a temporary file,
 * flush it, close it, rename it over the target, then flush the directory. No state is kept
 * between calls; descriptors opened here are closed before the function returns, and
 * FlushAndReplace also closes the one it is handed.
 */
#include "fileops.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "recordfile.h"

namespace ledger::fileops {
namespace {

std::string NameOf(const std::filesystem::path& p) { return p.filename().string(); }

Status WriteFd(int fd, std::string_view bytes, const std::string& where)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    if (left > 0 && faults::WriteShouldFail()) return std::unexpected(FileError::FromErrno(errno, where));
    while (left > 0) {
        const ssize_t put = ::write(fd, data, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(FileError::FromErrno(errno, where));
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped: of 100
        // bytes with 60 put, 40 are left.
        data += put;
        left -= static_cast<std::size_t>(put);
    }
    return {};
}

}  // namespace

bool Exists(const std::filesystem::path& p)
{
    struct stat st {};
    // A directory or a failed stat, whatever the reason, counts as not existing.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::int64_t> Size(const std::filesystem::path& p)
{
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return std::unexpected(FileError::FromErrno(errno, NameOf(p)));
    return static_cast<std::int64_t>(st.st_size);
}

Status Remove(const std::filesystem::path& p)
{
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) return std::unexpected(FileError::FromErrno(errno, NameOf(p)));
    return {};
}

Status Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(FileError::FromErrno(errno, NameOf(from)));
    return {};
}

Status SyncDirectory(const std::filesystem::path& dir)
{
    // A bare file name has an empty parent path, which stands for the current directory.
    const std::filesystem::path d = dir.empty() ? std::filesystem::path(".") : dir;
    const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileError::FromErrno(errno, d.string()));
    const int rc = ::fsync(fd);
    // Kept before close, which may change errno.
    const int e = errno;
    ::close(fd);
    // Some file systems cannot sync a directory; that is not a failure of the data.
    if (rc != 0 && e != EINVAL && e != EROFS) return std::unexpected(FileError::FromErrno(e, d.string()));
    return {};
}

Result<std::string> ReadAll(const std::filesystem::path& p)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileError::FromErrno(errno, NameOf(p)));
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return std::unexpected(FileError::FromErrno(e, NameOf(p)));
        }
        if (got == 0) break;
        out.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return out;
}

Result<std::string> ReadRange(const std::filesystem::path& p, std::int64_t offset, std::int64_t length)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileError::FromErrno(errno, NameOf(p)));
    std::string out;
    out.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, length)));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return std::unexpected(FileError::FromErrno(e, NameOf(p)));
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Cuts off the part that was not filled: 100 bytes asked for at 30 before the end return 30.
    out.resize(done);
    return out;
}

Status WriteAtomically(const std::filesystem::path& p, std::string_view bytes)
{
    std::filesystem::path tmp = p;
    tmp += ".new";
    // The temporary file lies beside p because rename cannot cross file systems; O_TRUNC empties
    // one left by an interrupted run.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(FileError::FromErrno(errno, NameOf(p)));
    if (Status s = WriteFd(fd, bytes, NameOf(p)); !s) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return s;
    }
    // FlushAndReplace closes fd and removes the temporary file on failure, so neither is repeated
    // here.
    if (Status s = FlushAndReplace(fd, tmp, p); !s) return s;
    // An error from here comes after the rename: p already has the new contents.
    return SyncDirectory(p.parent_path());
}

Status FlushAndReplace(int fd, const std::filesystem::path& filled, const std::filesystem::path& p)
{
    Status s;
    // Without this flush before the rename, a power loss could leave p's name on a file whose data
    // never reached the disk.
    if (::fsync(fd) != 0) s = std::unexpected(FileError::FromErrno(errno, NameOf(p)));
    // close runs even after a failed fsync, so fd is not leaked; the first error is the one
    // returned.
    if (::close(fd) != 0 && s) s = std::unexpected(FileError::FromErrno(errno, NameOf(p)));
    if (s) s = Rename(filled, p);
    if (!s) ::unlink(filled.c_str());
    return s;
}

}  // namespace ledger::fileops
