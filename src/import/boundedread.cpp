/*
 * Reads a whole file into memory, checking its kind twice: by name before opening, then on the
 * open descriptor. The size from stat() gives an early refusal and a reservation, while the read
 * loop counts the bytes that really arrive. Failures come back as error values carrying the file's
 * name without its folder.
 */
#include "boundedread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "statement.h"

namespace bankimport {
namespace {

ledger::FileError NotRegular(const struct stat& st, const std::string& name, const std::string& what)
{
    const std::string& role = what;
    const char* kind = S_ISDIR(st.st_mode)    ? "is a folder"
                       : S_ISFIFO(st.st_mode) ? "is a pipe"
                       : S_ISSOCK(st.st_mode) ? "is a socket"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "is a device"
                                                                     : "is not a regular file";
    return StatementError(0, role + " " + kind + ", not a file", name);
}

ledger::FileError TooLarge(std::size_t limit, const std::string& name, const std::string& what)
{
    // Shifting by 20 turns bytes into whole megabytes, so 64u << 20 prints as 64; a limit between
    // two megabytes is rounded down in the message.
    return StatementError(0, what + " is larger than " + std::to_string(limit >> 20) + " MB", name);
}

}  // namespace

ledger::Result<std::string> ReadStatementBytes(const std::filesystem::path& file, std::size_t limit,
                                               const std::string& what)
{
    const std::string name = file.filename().string();
    // stat() first: opening a pipe for reading would wait for a writer.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::unexpected(ledger::FileError::FromErrno(errno, name));
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotRegular(st, name, what));
    if (static_cast<std::uintmax_t>(st.st_size) > limit) return std::unexpected(TooLarge(limit, name, what));
    // O_NONBLOCK, and the same test on what was opened: the name may have been swapped for a
    // pipe in between.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(ledger::FileError::FromErrno(errno, name));
    // Closes the descriptor on every return below, the error returns included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return std::unexpected(ledger::FileError::FromErrno(errno, name));
    if (!S_ISREG(st.st_mode)) return std::unexpected(NotRegular(st, name, what));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            return std::unexpected(ledger::FileError::FromErrno(errno, name));
        }
        if (got == 0) break;
        // Tested before appending, because the file can grow after fstat(). A file of exactly
        // limit bytes is still accepted.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) return std::unexpected(TooLarge(limit, name, what));
        bytes.append(buf, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace bankimport
