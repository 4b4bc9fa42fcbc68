#pragma once
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "datafiles.h"
#include "fileerror.h"

// One writer per client folder. The books belong to their folder, not to a login session,
// so the lock that keeps a second writer out lives in the folder: the lock file
// kFolderLockFile beside the data files, locked with open-file-description locks
// (fcntl F_OFD_SETLK). The kernel drops such a lock when the process that holds it ends,
// however it ends, so no lock outlives its holder whatever the file says; NFS v4 and SMB
// clients pass the same locks to the server, so two machines sharing a folder see them.
//
// The rules:
//
//  1. A writer (the window program, an import) holds byte kHolderByte of the lock file
//     exclusively for as long as it has the books open, and writes into the file who it
//     is (user, host, process id, since when), so that a second one can say who holds
//     the books. A file that cannot be read or parsed only loses that sentence: what
//     counts is the lock, never the text.
//
//  2. Every change unit committed in a writer's folder takes byte kCommitByte exclusively
//     for the time of the commit (CommitGuard). A reader (printing, the exports, the
//     check, the read-only window) takes the same byte shared for the time of its read,
//     so it never sees a change half made; it waits a few seconds for a commit that is
//     running instead of calling it unfinished. A reader writes nothing: where the lock
//     file does not exist it reads without the lock.
//
//  3. Before every commit the writer checks that the books' files are what it last read
//     or wrote (each file's size, change time and inode) and that the change counter in
//     the lock file is the one it last wrote; after the commit it counts the change and
//     notes the files again. So a file system that ignores the lock fails safe: a change
//     from stale memory is refused and the program reads the books again.
//
//  4. A file system that refuses the lock call (some FUSE and old SMB mounts) is told to
//     the user; the window program then opens the books read-only unless the user goes on
//     without the lock (Unlocked), where rule 3 still holds.
//
//  5. A process that opened a folder read-only registers it so: every commit there is
//     refused, whatever asks for it.
namespace ledger {

// Who holds the books, as the lock file says.
struct LockHolder {
    std::string User;
    std::string Host;
    std::string Since;  // local time, "2026-12-26 09:40"
    long Pid = 0;
};

// Why a lock was not taken.
struct LockRefusal {
    enum class Kind {
        Held,         // another program has the books open (Holder says who)
        Busy,         // a reader: a commit of another program did not end in time
        Unsupported,  // the file system refuses the lock call, or the lock file cannot be opened
    };
    Kind What = Kind::Held;
    LockHolder Holder;
    std::string Text;  // the sentence for the user
};

// Who holds the books of dir as a writer, without taking anything; nothing when nobody does.
std::optional<LockHolder> HolderOf(const std::filesystem::path& dir);

// "The books in FOLDER are open by USER on HOST since TIME."
std::string HeldText(const std::filesystem::path& dir, const LockHolder& holder);

class FolderLock {
public:
    enum class Mode { Write, Read };

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Write: rule 1, the folder registered for rules 2 and 3. Read: rule 2, waiting up to
    // wait for a commit of another program.
    static std::expected<FolderLock, LockRefusal> Take(const std::filesystem::path& dir, Mode mode,
                                                       std::chrono::milliseconds wait = std::chrono::seconds(5));
    // A writer without the lock, at the user's own risk (rule 4): rule 3 only.
    static FolderLock Unlocked(const std::filesystem::path& dir);
    // Rule 5: nothing may be committed in dir while this lives.
    static FolderLock ReadOnly(const std::filesystem::path& dir);

    // Lets the lock go (the destructor does the same).
    void Release();
    // True while it holds a lock or a registration. A reader's lock taken where there was
    // no lock file, or on a file system without locks, holds nothing.
    bool Holds() const { return fd_ >= 0 || entry_ != 0; }

private:
    int fd_ = -1;
    int entry_ = 0;  // its registration (rules 3 and 5), 0 none
};

// Rule 2 and 3 for one commit in dir: taken by ChangeUnit::Commit before anything is
// written, let go when the commit is over. Nothing happens in a folder no writer of this
// process registered (a backup target, a new client's folder, the tests' own folders).
class CommitGuard {
public:
    CommitGuard() = default;
    CommitGuard(CommitGuard&& other) noexcept : entry_(other.entry_) { other.entry_ = 0; }
    CommitGuard& operator=(CommitGuard&&) = delete;
    CommitGuard(const CommitGuard&) = delete;
    ~CommitGuard();

private:
    friend Result<CommitGuard> BeginCommit(const std::filesystem::path& dir);
    int entry_ = 0;
};
Result<CommitGuard> BeginCommit(const std::filesystem::path& dir);

// After a load of dir: the books as they are on the disk now are what this program knows
// (rule 3). Nothing happens where no writer registered the folder.
void NoteBooksRead(const std::filesystem::path& dir);

// Called (with the folder) when a commit was refused because another program changed the
// books: the window program reads them again.
void OnBooksChangedElsewhere(std::function<void(const std::filesystem::path&)> handler);

// The error of such a commit, and of a commit in a folder opened read-only.
inline constexpr const char* kChangedElsewhereText =
    "The books were changed by another program since they were read; this change was not made and the books are "
    "read again";
inline constexpr const char* kReadOnlyText = "The books are open read-only";

// ---- test hook: every lock call fails with this errno (0: none), as on a file system
// that refuses locks.
void SetLockCallError(int error);

}  // namespace ledger
