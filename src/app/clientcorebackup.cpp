#include "app/clientcorebackup.h"

#include "ledger/history.h"
#include "ledger/undo.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>
#include <vector>

#include "ledger/text.h"
#include "ledger/changeunit.h"
#include "ledger/fileerror.h"
#include "ledger/fileops.h"

namespace app::clients {
namespace {

namespace fs = std::filesystem;

std::string ProblemText(const ledger::FileError& e) { return "There is a problem copying to the disk. " + e.Message(); }
std::string ProblemText(int error) { return ProblemText(ledger::FileError::FromErrno(error)); }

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

std::string BackupErrorText(const std::string& target, const ledger::FileError& e)
{
    namespace err = ledger::err;
    switch (e.Number) {
    case err::DeviceUnavailable:
    case err::DiskNotReady: return "No disk in drive " + target;
    case err::DiskFull: return target + " is full.";
    case err::FileNotFound:
    case err::PathNotFound: return target + " is not a valid path.";
    default: return ProblemText(e);
    }
}

std::string MatchCaseOnDisk(const std::string& answer, const std::string& defaultText, const fs::path& base)
{
    if (!defaultText.empty() && ledger::ToUpper(defaultText) == answer) return defaultText;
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
            if (ledger::ToUpper(it->path().filename().string()) == ledger::ToUpper(part.string())) found.push_back(it->path().filename());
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

    if (auto r = ledger::RecoverChanges(to); !r) return BackupErrorText(target, r.error());
    ledger::ChangeUnit unit(to);
    for (const char* name : kBackupFiles) {
        // Most data directories have no newer-year files and, before the first year end,
        // no prior-year files: those are simply not part of the backup, and an older copy
        // of them goes, so that the backup is one consistent set.
        if (!ledger::fileops::Exists(dataDir / name)) {
            unit.Remove(name);
            continue;
        }
        auto bytes = ledger::fileops::ReadAll(dataDir / name);
        if (!bytes) return ProblemText(bytes.error());
        unit.Replace(name, std::move(*bytes));
    }
    if (auto s = unit.Commit(); !s) return BackupErrorText(target, s.error());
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
        // The history notes the backup: the undo data of the changes before it may go
        // (the backup holds their state). A mark that cannot be written costs nothing
        // but that.
        if (!failed && ledger::HistoryRecording())
            (void)ledger::RecordHistoryMark(c.DataDir, "Backed up the books to " + target);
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
