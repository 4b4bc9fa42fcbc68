#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ledger/datafiles.h"
#include "ledger/fileerror.h"
#include "ledger/prompter.h"

// Copying the ledger files of the data directory to a backup folder or removable disk.
namespace app::clients {

// The files a backup holds, in the order they are copied (ledger/datafiles.h).
using ledger::kBackupFiles;
inline constexpr const char* kBackupCompleted = "Backup completed.";
// Backup targets on this system are full paths, longer than the drive letters of old.
inline constexpr int kMaxBackupPath = 255;

// "/media/usb" -> "/media/usb/"
std::string WithSeparator(std::string path);

// $HOME/VOZE-Backup: the target when no removable disk is mounted.
std::filesystem::path DefaultBackupFolder();

std::string BackupPrompt(const std::string& target);

// The message for a failed write at the target, from the system's error number.
std::string BackupErrorText(const std::string& target, int error);
// The same from the program's error number of a failed change at the target.
std::string BackupErrorText(const std::string& target, const ledger::FileError& e);

// The input box answers in upper case; file names on this system are not. Each part of
// the answer that names an existing entry in another case (and only one) is taken in the
// case on the disk; the rest is kept as typed. An answer that is the default in upper
// case is the default. Relative answers are taken from base.
std::string MatchCaseOnDisk(const std::string& answer, const std::string& defaultText,
                            const std::filesystem::path& base);

// True when a and b name the same folder (the same device and inode, symbolic links
// followed). A path that cannot be looked up is no folder at all.
bool IsSameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// "/home/ann/BOOKS/ is the data path. Type another path for the backup."
std::string SameFolderText(const std::string& target);

// Copies every file of kBackupFiles that exists in dataDir to target as one change unit
// at the target (ledger/changeunit.h): every new copy is staged beside its older one and
// flushed, and only then do they replace the older ones (and older copies of files the
// data directory no longer has are removed), so a failed or interrupted backup leaves
// the previous one as it was, or the new one whole. A backup interrupted earlier at the
// target is finished or taken back first. A target that is the data directory itself is
// refused and nothing is copied (the copies would replace the open files). Returns the
// message for the user on failure.
std::optional<std::string> CopyBackup(const std::filesystem::path& dataDir, const std::string& target);

// The Backup Data command: asks for the target until a copy succeeds or the answer is
// empty. SaveAndReload writes the ledger to its files before the copy, Reload reads it
// again after each copy (false from either: the program is ending); SetBusy marks the
// command running. The default backup folder is created when chosen.
struct BackupContext {
    ledger::Prompter& Prompt;
    std::filesystem::path DataDir;
    std::string DefaultTarget;
    std::function<bool()> SaveAndReload;
    std::function<void(bool)> SetBusy;
    std::function<bool()> Reload;
};
void BackupData(BackupContext& context);

}  // namespace app::clients
