#include "app/clientcorebackup.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "ledger/fileerror.h"
#include "ledger/fileops.h"
#include "ledger/recordfile.h"

namespace app::clients {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string TempName(const char* file) { return std::string(file) + ".new"; }

// Why a copy stopped: the system's error, and whether it happened reading the data
// directory (which says nothing about the target).
struct CopyError {
    int Error = 0;
    bool AtSource = false;
};

std::optional<CopyError> CopyFile(const fs::path& from, const fs::path& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return CopyError{errno, true};
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return CopyError{e, false};
    }
    std::optional<CopyError> failed;
    std::vector<char> buf(1 << 16);
    while (!failed) {
        const ssize_t got = ::read(in, buf.data(), buf.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failed = CopyError{errno, true};
            break;
        }
        if (got == 0) break;
        const char* p = buf.data();
        std::size_t left = static_cast<std::size_t>(got);
        while (left > 0) {
            if (ledger::faults::WriteShouldFail()) {
                failed = CopyError{errno, false};
                break;
            }
            const ssize_t put = ::write(out, p, left);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                failed = CopyError{errno, false};
                break;
            }
            p += put;
            left -= static_cast<std::size_t>(put);
        }
    }
    if (!failed && ::fsync(out) != 0) failed = CopyError{errno, false};
    if (::close(out) != 0 && !failed) failed = CopyError{errno, false};
    ::close(in);
    return failed;
}

std::string ProblemText(int error)
{
    return "There is a problem copying to the disk. " + ledger::FileError::FromErrno(error).Message();
}

}  // namespace

std::string WithSeparator(std::string path)
{
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

fs::path DefaultBackupFolder()
{
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / "VOZE-Backup";
}

std::string BackupPrompt(const std::string& target)
{
    return "Press <Enter> to copy VOZE data to " + target + " or type another path below.";
}

std::string BackupErrorText(const std::string& target, int error)
{
    switch (error) {
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ENXIO:
    case ENODEV: return "No disk in drive " + target;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return target + " is full.";
    case ENOENT:
    case ENOTDIR: return target + " is not a valid path.";
    default: return ProblemText(error);
    }
}

std::string MatchCaseOnDisk(const std::string& answer, const std::string& defaultText, const fs::path& base)
{
    if (!defaultText.empty() && Upper(defaultText) == answer) return defaultText;
    fs::path typed(answer);
    if (typed.is_relative()) typed = base / typed;
    fs::path out;
    bool matching = true;
    for (const fs::path& part : typed) {
        const fs::path next = out / part;
        std::error_code ec;
        if (!matching || part == "/" || part == "." || part == ".." || fs::exists(next, ec)) {
            out = next;
            continue;
        }
        std::vector<fs::path> found;
        for (fs::directory_iterator it(out.empty() ? fs::path(".") : out, ec), end; !ec && it != end;
             it.increment(ec))
            if (Upper(it->path().filename().string()) == Upper(part.string())) found.push_back(it->path().filename());
        if (found.size() == 1) {
            out /= found.front();
        } else {
            out = next;
            matching = false;
        }
    }
    std::string s = out.string();
    // A trailing separator in the answer shows up as an empty last part.
    if (!answer.empty() && answer.back() == '/' && (s.empty() || s.back() != '/')) s += '/';
    return s;
}

bool IsSameFolder(const fs::path& a, const fs::path& b)
{
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string SameFolderText(const std::string& target)
{
    return target + " is the data path. Type another path for the backup.";
}

std::optional<std::string> CopyBackup(const fs::path& dataDir, const std::string& target)
{
    const fs::path to(target);
    struct stat st {};
    if (::stat(to.c_str(), &st) != 0) return BackupErrorText(target, errno);
    if (!S_ISDIR(st.st_mode)) return BackupErrorText(target, ENOTDIR);
    if (IsSameFolder(to, dataDir)) return SameFolderText(target);

    std::vector<bool> present(kBackupFiles.size(), false);
    std::vector<fs::path> written;
    auto discard = [&] {
        for (const fs::path& p : written) ::unlink(p.c_str());
    };
    for (std::size_t i = 0; i < kBackupFiles.size(); ++i) {
        const fs::path src = dataDir / kBackupFiles[i];
        // Most data directories have no newer-year files and, before the first year end,
        // no prior-year files: those are simply not part of the backup.
        if (!ledger::fileops::Exists(src)) continue;
        present[i] = true;
        const fs::path tmp = to / TempName(kBackupFiles[i]);
        written.push_back(tmp);
        if (auto e = CopyFile(src, tmp)) {
            discard();
            return e->AtSource ? ProblemText(e->Error) : BackupErrorText(target, e->Error);
        }
    }
    // Every new copy is complete on the disk: now they replace the older backup.
    for (std::size_t i = 0; i < kBackupFiles.size(); ++i) {
        const fs::path dst = to / kBackupFiles[i];
        if (!present[i]) {
            ::unlink(dst.c_str());
            continue;
        }
        if (::rename((to / TempName(kBackupFiles[i])).c_str(), dst.c_str()) != 0) {
            const int e = errno;
            discard();
            return BackupErrorText(target, e);
        }
    }
    if (auto s = ledger::fileops::SyncDirectory(to); !s) return ProblemText(EIO);
    return std::nullopt;
}

void BackupData(BackupContext& c)
{
    std::string target = c.DefaultTarget;
    for (;;) {
        const std::string answer = c.Prompt.InputBoxFn(BackupPrompt(target), target, false, kMaxBackupPath);
        if (answer.empty()) return;
        c.SetBusy(true);
        c.Prompt.Hourglass(true);
        c.Prompt.LetEventsRun();
        target = WithSeparator(MatchCaseOnDisk(answer, target, c.DataDir));
        // The default folder is the program's own; any other target must already exist.
        const fs::path folder = DefaultBackupFolder();
        std::error_code ec;
        if (fs::path(target) == WithSeparator(folder.string())) fs::create_directories(folder, ec);
        // Copies into the data directory itself would be renamed over the open files:
        // refused before anything is saved or copied.
        if (IsSameFolder(target, c.DataDir)) {
            c.Prompt.Hourglass(false);
            c.Prompt.MsgFn(SameFolderText(target), false, 2);
            c.Prompt.LetEventsRun();
            c.SetBusy(false);
            continue;
        }
        if (!c.SaveAndReload()) {
            c.Prompt.Hourglass(false);
            c.SetBusy(false);
            return;
        }
        const auto failed = CopyBackup(c.DataDir, target);
        // The ledger is read again from the data directory after every copy.
        if (c.Reload && !c.Reload()) {
            c.Prompt.Hourglass(false);
            c.SetBusy(false);
            return;
        }
        c.Prompt.Hourglass(false);
        c.Prompt.MsgFn(failed ? *failed : std::string(kBackupCompleted), false, failed ? 2 : 0);
        c.Prompt.LetEventsRun();
        c.SetBusy(false);
        if (!failed) return;
    }
}

}  // namespace app::clients
