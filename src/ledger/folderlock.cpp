#include "folderlock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "text.h"

namespace ledger {
namespace {

// The bytes locked lie past the text, so that the text stays readable on file systems
// whose byte-range locks also keep others from reading (SMB).
constexpr off_t kHolderByte = 1 << 20;
constexpr off_t kCommitByte = kHolderByte + 1;

// The lock file's text. The change counter has a fixed place and width so that a commit
// rewrites only it.
constexpr const char* kFirstLine = "VOZE books lock\n";
constexpr const char* kCounterLabel = "changes ";
constexpr std::size_t kCounterDigits = 20;
const off_t kCounterAt = static_cast<off_t>(std::strlen(kFirstLine) + std::strlen(kCounterLabel));

// The files a change unit writes in a data folder (rule 3). The bank rules are not among
// them: they are a settings file, saved on their own.
constexpr std::array<const char*, 10> kBooksFiles = {
    kCoaFile,      kTrnFile,     kCfgFile,     kRecFile,     kPriorCoaFile,
    kPriorTrnFile, kPriorCfgFile, kNextCoaFile, kNextTrnFile, kNextCfgFile,
};

int g_lockError = 0;
std::function<void(const std::filesystem::path&)> g_changedElsewhere;

struct FileMark {
    bool Exists = false;
    off_t Size = 0;
    ino_t Inode = 0;
    long long Changed = 0, Modified = 0;  // ns
    bool operator==(const FileMark&) const = default;
};
using Marks = std::array<FileMark, kBooksFiles.size()>;

Marks MarksOf(const std::filesystem::path& dir)
{
    Marks m{};
    for (std::size_t i = 0; i < kBooksFiles.size(); ++i) {
        struct stat st {};
        if (::stat((dir / kBooksFiles[i]).c_str(), &st) != 0) continue;
        m[i] = {true, st.st_size, st.st_ino, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec,
                st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return m;
}

// A folder this process registered (rules 3 and 5).
struct Entry {
    dev_t Dev = 0;
    ino_t Inode = 0;
    std::filesystem::path Dir;
    bool ReadOnly = false;
    int Fd = -1;          // the lock file, -1 when it could not be opened
    bool Locked = false;  // the lock calls work on it
    Marks Known{};
    unsigned long long Counter = 0;
};
std::map<int, Entry> g_entries;
int g_nextEntry = 1;

bool DirId(const std::filesystem::path& dir, dev_t& dev, ino_t& ino)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    dev = st.st_dev;
    ino = st.st_ino;
    return true;
}

// The registration of dir (the same folder by any path to it), 0 when none.
int Find(const std::filesystem::path& dir)
{
    dev_t dev = 0;
    ino_t ino = 0;
    if (g_entries.empty() || !DirId(dir, dev, ino)) return 0;
    for (const auto& [id, e] : g_entries)
        if (e.Dev == dev && e.Inode == ino) return id;
    return 0;
}

int Register(Entry e)
{
    DirId(e.Dir, e.Dev, e.Inode);
    const int id = g_nextEntry++;
    g_entries[id] = std::move(e);
    return id;
}

// One lock call on a byte of fd; false with errno set when it is refused.
bool LockByte(int fd, off_t at, short type)
{
    if (g_lockError != 0) {
        errno = g_lockError;
        return false;
    }
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool HeldElsewhere(int e) { return e == EAGAIN || e == EACCES; }

// True when another open file holds the writer's byte (F_OFD_GETLK takes nothing).
bool WriterHolds(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kHolderByte;
    fl.l_len = 1;
    return g_lockError == 0 && ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Tries a lock for up to wait; false with errno set when it was not had.
bool LockByteWaiting(int fd, off_t at, short type, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (LockByte(fd, at, type)) return true;
        const int e = errno;
        if (!HeldElsewhere(e) || std::chrono::steady_clock::now() >= until) {
            errno = e;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ReadText(int fd)
{
    std::string text(512, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

std::string Field(const std::string& text, const std::string& label)
{
    const std::string key = "\n" + label + " ";
    const auto at = text.find(key);
    if (at == std::string::npos) return {};
    const auto from = at + key.size();
    // Another program's file: its texts reach a message box only cleaned and short.
    std::string value = CleanText(text.substr(from, std::min<std::size_t>(text.find('\n', from) - from, 256)));
    if (value.size() > 64) value.resize(64);
    return value;
}

LockHolder HolderInFile(int fd)
{
    // A holder that is writing its text just now: the second read finds it whole.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string text = ReadText(fd);
        LockHolder h;
        h.User = Field(text, "user");
        h.Host = Field(text, "host");
        h.Since = Field(text, "since");
        h.Pid = std::atol(Field(text, "pid").c_str());
        if (!h.User.empty() || attempt == 1) return h;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

unsigned long long CounterOf(int fd)
{
    char digits[kCounterDigits + 1] = {};
    if (::pread(fd, digits, kCounterDigits, kCounterAt) != static_cast<ssize_t>(kCounterDigits)) return 0;
    return std::strtoull(digits, nullptr, 10);
}

void WriteCounter(int fd, unsigned long long counter)
{
    char digits[kCounterDigits + 1];
    std::snprintf(digits, sizeof digits, "%020llu", counter);
    // Best effort: the other writers also compare each file's size, time and inode, so a
    // counter that could not be written does not hide a change from them.
    if (::pwrite(fd, digits, kCounterDigits, kCounterAt) != static_cast<ssize_t>(kCounterDigits)) return;
}

std::string UserName()
{
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    return std::to_string(::geteuid());
}

std::string HostName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return "?";
    return host;
}

std::string Now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// Rule 1: the holder's text, the counter kept from the last holder.
void WriteHolder(int fd, unsigned long long counter)
{
    char digits[kCounterDigits + 1];
    std::snprintf(digits, sizeof digits, "%020llu", counter);
    const std::string text = std::string(kFirstLine) + kCounterLabel + digits + "\nuser " + UserName() + "\nhost " +
                             HostName() + "\npid " + std::to_string(::getpid()) + "\nsince " + Now() + "\n";
    // The text only names the holder for a second user's message; the lock is what holds.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) < 0) return;
}

std::string SystemReason(int e) { return FileError::FromErrno(e).Message(); }

LockRefusal Unsupported(const std::filesystem::path& dir, int e)
{
    LockRefusal r;
    r.What = LockRefusal::Kind::Unsupported;
    r.Text = "The books in " + dir.string() + " cannot be locked against other programs (" + SystemReason(e) + ").";
    return r;
}

LockRefusal Held(const std::filesystem::path& dir, int fd)
{
    LockRefusal r;
    r.What = LockRefusal::Kind::Held;
    r.Holder = HolderInFile(fd);
    r.Text = HeldText(dir, r.Holder);
    return r;
}

std::expected<FolderLock, LockRefusal> TakeRead(const std::filesystem::path& dir, std::chrono::milliseconds wait,
                                               int& fdOut)
{
    const int fd = ::open((dir / kFolderLockFile).c_str(), O_RDONLY | O_CLOEXEC);
    // No lock file: no writer of this program has had the books open. A reader creates
    // nothing and reads without the lock.
    if (fd < 0) return FolderLock{};
    if (LockByteWaiting(fd, kCommitByte, F_RDLCK, wait)) {
        fdOut = fd;
        return FolderLock{};
    }
    const int e = errno;
    if (!HeldElsewhere(e)) {
        // A file system without locks: read as before this lock existed.
        ::close(fd);
        return FolderLock{};
    }
    LockRefusal r;
    r.What = LockRefusal::Kind::Busy;
    r.Holder = HolderInFile(fd);
    r.Text = "The books in " + dir.string() + " are being changed by " + (r.Holder.User.empty() ? "another program" : r.Holder.User) +
             (r.Holder.Host.empty() ? "" : " on " + r.Holder.Host) + "; try again in a moment.";
    ::close(fd);
    return std::unexpected(r);
}

}  // namespace

std::optional<LockHolder> HolderOf(const std::filesystem::path& dir)
{
    const int fd = ::open((dir / kFolderLockFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<LockHolder> holder;
    if (WriterHolds(fd)) holder = HolderInFile(fd);
    ::close(fd);
    return holder;
}

std::string HeldText(const std::filesystem::path& dir, const LockHolder& h)
{
    const std::string who = h.User.empty() ? "another program" : h.User;
    std::string text = "The books in " + dir.string() + " are open by " + who;
    if (!h.Host.empty()) text += " on " + h.Host;
    if (!h.Since.empty()) text += " since " + h.Since;
    return text + ".";
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_), entry_(other.entry_)
{
    other.fd_ = -1;
    other.entry_ = 0;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        entry_ = other.entry_;
        other.fd_ = -1;
        other.entry_ = 0;
    }
    return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (entry_ != 0) {
        if (auto it = g_entries.find(entry_); it != g_entries.end()) {
            if (it->second.Fd >= 0) ::close(it->second.Fd);
            g_entries.erase(it);
        }
    }
    entry_ = 0;
}

std::expected<FolderLock, LockRefusal> FolderLock::Take(const std::filesystem::path& dir, Mode mode,
                                                        std::chrono::milliseconds wait)
{
    if (mode == Mode::Read) {
        int fd = -1;
        auto taken = TakeRead(dir, wait, fd);
        if (taken) taken->fd_ = fd;
        return taken;
    }
    int fd = ::open((dir / kFolderLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int e = errno;
        // A lock file that is not ours to write may still say that someone holds it.
        const int ro = ::open((dir / kFolderLockFile).c_str(), O_RDONLY | O_CLOEXEC);
        if (ro >= 0) {
            auto refusal = WriterHolds(ro) ? Held(dir, ro) : Unsupported(dir, e);
            ::close(ro);
            return std::unexpected(refusal);
        }
        return std::unexpected(Unsupported(dir, e));
    }
    if (!LockByte(fd, kHolderByte, F_WRLCK)) {
        const int e = errno;
        auto refusal = HeldElsewhere(e) ? Held(dir, fd) : Unsupported(dir, e);
        ::close(fd);
        return std::unexpected(refusal);
    }
    Entry entry;
    entry.Dir = dir;
    entry.Fd = fd;
    entry.Locked = true;
    entry.Counter = CounterOf(fd);
    WriteHolder(fd, entry.Counter);
    entry.Known = MarksOf(dir);
    FolderLock lock;
    lock.entry_ = Register(std::move(entry));
    return lock;
}

FolderLock FolderLock::Unlocked(const std::filesystem::path& dir)
{
    Entry entry;
    entry.Dir = dir;
    entry.Fd = ::open((dir / kFolderLockFile).c_str(), O_RDWR | O_CLOEXEC);
    if (entry.Fd >= 0) entry.Counter = CounterOf(entry.Fd);
    entry.Known = MarksOf(dir);
    FolderLock lock;
    lock.entry_ = Register(std::move(entry));
    return lock;
}

FolderLock FolderLock::ReadOnly(const std::filesystem::path& dir)
{
    Entry entry;
    entry.Dir = dir;
    entry.ReadOnly = true;
    FolderLock lock;
    lock.entry_ = Register(std::move(entry));
    return lock;
}

Result<CommitGuard> BeginCommit(const std::filesystem::path& dir)
{
    CommitGuard guard;
    const int id = Find(dir);
    if (id == 0) return guard;
    Entry* e = &g_entries.at(id);
    if (e->ReadOnly) return std::unexpected(FileError::Make(err::PermissionDenied, kReadOnlyText, dir.string()));
    if (e->Locked && !LockByteWaiting(e->Fd, kCommitByte, F_WRLCK, std::chrono::seconds(10))) {
        const int why = errno;
        if (HeldElsewhere(why))
            return std::unexpected(FileError::Make(err::PermissionDenied,
                                                   "The books are being read by another program; try again",
                                                   dir.string()));
        return std::unexpected(FileError::FromErrno(why, kFolderLockFile));
    }
    const bool counterSame = e->Fd < 0 || CounterOf(e->Fd) == e->Counter;
    if (!counterSame || MarksOf(e->Dir) != e->Known) {
        if (e->Locked) (void)LockByte(e->Fd, kCommitByte, F_UNLCK);
        const std::filesystem::path folder = e->Dir;
        if (g_changedElsewhere) g_changedElsewhere(folder);
        return std::unexpected(FileError::Make(err::PermissionDenied, kChangedElsewhereText, folder.string()));
    }
    guard.entry_ = id;
    return guard;
}

CommitGuard::~CommitGuard()
{
    if (entry_ == 0) return;
    auto it = g_entries.find(entry_);
    if (it == g_entries.end()) return;
    Entry& e = it->second;
    if (e.Fd >= 0) {
        // A file system that ignores locks may have another writer counting as well; its
        // count found at the next commit refuses that one.
        ++e.Counter;
        WriteCounter(e.Fd, e.Counter);
    }
    e.Known = MarksOf(e.Dir);
    if (e.Locked) (void)LockByte(e.Fd, kCommitByte, F_UNLCK);
}

void NoteBooksRead(const std::filesystem::path& dir)
{
    const int id = Find(dir);
    if (id == 0) return;
    Entry* e = &g_entries.at(id);
    if (e->ReadOnly) return;
    e->Known = MarksOf(e->Dir);
    if (e->Fd >= 0) e->Counter = CounterOf(e->Fd);
}

void OnBooksChangedElsewhere(std::function<void(const std::filesystem::path&)> handler)
{
    g_changedElsewhere = std::move(handler);
}

void SetLockCallError(int error) { g_lockError = error; }

}  // namespace ledger
