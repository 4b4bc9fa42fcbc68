/*
 * Decides where a run's output may go and puts it there whole. Resolve() sorts the given name into
 * an open descriptor, something written in place such as a device or a pipe, or a file to be
 * replaced, and refuses the ledger's own files. For a file to be replaced the bytes go into a
 * temporary beside it, filled by Write() or by a caller who asked MakeTemporary() for its path,
 * and Commit() puts it in place; until then the old file is untouched. The caller runs
 * IsCompletePdf() on a finished PDF before Commit().
 */
#include "reports/batchtarget.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ledger/text.h"
#include "ledger/datafiles.h"
#include "ledger/fileops.h"
#include "ledger/recordfile.h"
#include "ledger/persistence.h"

namespace reports {

namespace {

namespace fs = std::filesystem;

// Device and inode together identify a file whatever name or link led to it.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The descriptor a path names directly, or -1.
int NamedDescriptor(const std::string& given)
{
    if (given == "-" || given == "/dev/stdout") return 1;
    if (given == "/dev/stderr") return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::string p = prefix;
        // Something must follow the prefix, and only digits: "/dev/fd/3" gives 3, while "/dev/fd/"
        // and "/dev/fd/3x" are treated as ordinary paths.
        if (given.size() > p.size() && given.compare(0, p.size(), p) == 0 &&
            std::all_of(given.begin() + static_cast<long>(p.size()), given.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::atoi(given.c_str() + p.size());
    }
    return -1;
}

// Exit status 2 marks a target the user must name differently; failures of the system carry 1.
TargetError Refused(const std::string& text) { return TargetError{2, text}; }

// Is st one of the ledger's files, or (for a name not yet there) would the name be one?
bool IsLedgerFile(const struct stat* st, const fs::path& file, const fs::path& dataDir)
{
    for (const char* name : ledger::kAllDataFiles) {
        struct stat ds {};
        // Catches a ledger file reached under another name, through a hard or symbolic link. Data
        // files that do not exist are passed over.
        if (st && ::stat((dataDir / name).c_str(), &ds) == 0 && SameFile(*st, ds)) return true;
    }
    struct stat parent {}, data {};
    if (::stat(file.parent_path().c_str(), &parent) != 0 || ::stat(dataDir.c_str(), &data) != 0) return false;
    if (!SameFile(parent, data)) return false;
    // In the data folder the name alone is enough to refuse, in upper or lower case, even when no
    // such file exists yet.
    const std::string upper = ledger::ToUpper(file.filename().string());
    for (const char* name : ledger::kAllDataFiles)
        if (upper == ledger::ToUpper(name)) return true;
    // The files of an operation in progress (a data file with a staged or kept suffix).
    for (const char* name : ledger::kAllDataFiles)
        if (upper.rfind(ledger::ToUpper(name) + ".", 0) == 0) return true;
    return false;
}

}  // namespace

std::expected<OutputTarget, TargetError> OutputTarget::Resolve(const std::string& given, const fs::path& dataDir)
{
    OutputTarget t;
    t.given_ = given;
    if (given.empty()) return std::unexpected(Refused("The output file name is empty."));
    const std::string ledgerText = given + " is a file of the ledger in " + dataDir.string() + "; the output goes elsewhere.";
    if (const int fd = NamedDescriptor(given); fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return std::unexpected(TargetError{1, "Cannot write " + given + ": it is not open."});
        // A descriptor has no name to compare, so the made-up path leaves only the comparison by
        // device and inode. This catches standard output redirected into a ledger file.
        if (S_ISREG(st.st_mode) && IsLedgerFile(&st, fs::path("/nonexistent/x"), dataDir))
            return std::unexpected(Refused(ledgerText));
        t.kind_ = Kind::Descriptor;
        t.fd_ = fd;
        return t;
    }
    struct stat st {};
    if (::stat(given.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::unexpected(Refused(given + " is a directory; give a file name."));
        // A device or pipe has to be written in place: putting a new file under its name would
        // remove it.
        if (!S_ISREG(st.st_mode)) {
            t.kind_ = Kind::Direct;
            t.final_ = given;
            return t;
        }
        std::error_code ec;
        // Links are followed to the real file, so that the replacement lands there and the link
        // itself stays.
        t.final_ = fs::canonical(given, ec);
        if (ec) t.final_ = fs::absolute(given);
        if (IsLedgerFile(&st, t.final_, dataDir)) return std::unexpected(Refused(ledgerText));
        return t;
    }
    // Not there yet (or behind a dangling link): the name it will have.
    std::error_code ec;
    t.final_ = fs::weakly_canonical(fs::absolute(given), ec);
    if (ec) t.final_ = fs::absolute(given);
    if (IsLedgerFile(nullptr, t.final_, dataDir)) return std::unexpected(Refused(ledgerText));
    return t;
}

std::string OutputTarget::WriteErrorText(const ledger::FileError& e) const
{
    return e.Number ? ledger::FileError{e.Number, e.Text, {}}.Message() + " writing " + given_ + "." : "Cannot write " + given_ + ".";
}

std::expected<void, TargetError> OutputTarget::Fail(int error) const
{
    return std::unexpected(TargetError{1, WriteErrorText(ledger::FileError::FromErrno(error))});
}

std::expected<fs::path, TargetError> OutputTarget::MakeTemporary()
{
    if (kind_ != Kind::Replace) return fs::path{};
    if (!temp_.empty()) return temp_;
    // The temporary lies in the target's own folder because a rename cannot cross file systems.
    // For "out/r.txt" the pattern is "out/.r.txt.XXXXXX".
    std::string pattern = (final_.parent_path() / ("." + final_.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        // Saved first, as building the text may change errno.
        const int e = errno;
        return std::unexpected(TargetError{1, WriteErrorText(ledger::FileError::FromErrno(e))});
    }
    // The new file gets the old one's permissions, or those of any new file.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(final_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0666 & ~022 = 0644, where mkstemp alone would leave it at 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(fd, mode);
    ::close(fd);
    temp_ = pattern;
    return temp_;
}

void OutputTarget::Discard()
{
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

std::expected<void, TargetError> OutputTarget::WriteTo(int fd, std::string_view bytes) const
{
    while (!bytes.empty()) {
        if (ledger::faults::WriteShouldFail()) return Fail(errno);
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return Fail(errno);
        // A write that takes nothing and reports no error would otherwise keep the loop going for
        // ever.
        if (put == 0) return Fail(EIO);
        // A write may take only part of the bytes; the rest goes in the next round.
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return {};
}

std::expected<void, TargetError> OutputTarget::Write(std::string_view bytes)
{
    if (kind_ == Kind::Descriptor) {
        if (auto w = WriteTo(fd_, bytes); !w) return w;
        // A terminal or a pipe cannot be flushed to a disk; a redirected file can.
        if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) return Fail(errno);
        return {};
    }
    if (kind_ == Kind::Direct) {
        // Without O_CREAT a device or pipe that has gone since Resolve() is an error and not a new
        // plain file. O_NOCTTY keeps a terminal from becoming the controlling one.
        const int fd = ::open(final_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return Fail(errno);
        auto w = WriteTo(fd, bytes);
        // A close error counts only if the writing went well, so the first error is the one told.
        if (::close(fd) != 0 && w) return Fail(errno);
        return w;
    }
    auto temp = MakeTemporary();
    if (!temp) return std::unexpected(temp.error());
    const int fd = ::open(temp->c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        // Discard() unlinks a file and may change errno, so the reason is kept first.
        const int e = errno;
        Discard();
        return Fail(e);
    }
    auto w = WriteTo(fd, bytes);
    ::close(fd);
    if (!w) {
        Discard();
        return w;
    }
    return Commit(*temp);
}

std::expected<void, TargetError> OutputTarget::Commit(const fs::path& filled)
{
    // Write() ends in Commit() only for Replace, and Commit() calls Write() only for the other
    // kinds, so the two cannot call each other in a circle. The filled file is left for the caller
    // to remove.
    if (kind_ != Kind::Replace) {
        auto bytes = ledger::fileops::ReadAll(filled);
        if (!bytes) return std::unexpected(TargetError{1, "Cannot read the finished output: " + bytes.error().Message() + "."});
        return Write(*bytes);
    }
    // The end of every rewrite of a whole file (fileops.h): flushed, then in the old
    // one's place.
    const int fd = ::open(filled.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        Discard();
        return Fail(e);
    }
    if (auto s = ledger::fileops::FlushAndReplace(fd, filled, final_); !s) {
        Discard();
        return std::unexpected(TargetError{1, WriteErrorText(s.error())});
    }
    // The temporary now bears the final name. Forgetting the old one keeps a later Discard() from
    // unlinking that path and lets MakeTemporary() start afresh.
    temp_.clear();
    (void)ledger::fileops::SyncDirectory(final_.parent_path());
    return {};
}

// Checks the end of the file and the one offset written there, not the pages. A file that cannot
// be read counts as incomplete.
bool IsCompletePdf(const fs::path& file)
{
    auto bytes = ledger::fileops::ReadAll(file);
    if (!bytes) return false;
    std::string_view s = *bytes;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    if (s.size() < 5 || s.substr(s.size() - 5) != "%%EOF") return false;
    // The search runs from the back, because the last startxref is the one in force. The 9 added
    // below is the length of that word.
    const auto at = s.rfind("startxref");
    if (at == std::string_view::npos) return false;
    std::size_t p = at + 9;
    while (p < s.size() && (s[p] == '\n' || s[p] == '\r' || s[p] == ' ')) ++p;
    std::size_t offset = 0;
    bool digits = false;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        offset = offset * 10 + static_cast<std::size_t>(s[p] - '0');
        ++p;
        digits = true;
    }
    // The number must lead to the cross-reference table: with "startxref 416" the four bytes from
    // 416 on have to be "xref". The size is tested first, since substr throws when the offset lies
    // beyond the end.
    return digits && offset < s.size() && s.substr(offset, 4) == "xref";
}

}  // namespace reports
