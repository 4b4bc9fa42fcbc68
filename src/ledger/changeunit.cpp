#include "changeunit.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "bytes.h"
#include "fileops.h"
#include "folderlock.h"
#include "recordfile.h"

namespace ledger {
namespace {

ChangeHooks g_hooks;

constexpr char kMagic[8] = {'V', 'O', 'Z', 'E', 'C', 'H', 'G', '1'};
constexpr std::size_t kStateAt = 8;
constexpr char kStarted = 'S';
constexpr char kCommitted = 'C';
constexpr std::size_t kTrailer = 16;  // total length, checksum

constexpr const char* kTakenBackText =
    "A change to the books was interrupted before it was complete and has been taken back: ";
constexpr const char* kFinishedText = "A change to the books was interrupted while it was being completed; it is now complete: ";

// What the journal records of one file (rule 2).
struct JournalFile {
    bool Whole = false;  // replaced or removed (true) or written in place
    std::string Name;
    std::string Kept;  // whole files only: where the old file is kept
    bool Existed = false;
    std::int64_t OldLength = 0;  // in place only
    struct Saved {
        std::int64_t Offset = 0, Length = 0;
        std::string Old;  // the old bytes inside the old length
    };
    std::vector<Saved> Ranges;
};

struct Journal {
    bool Committed = false;
    std::vector<JournalFile> Files;
};

// ---- encoding

using bytes::Put32;
using bytes::Put64;
using Reader = bytes::Reader;
void PutName(std::string& out, const std::string& name)
{
    Put32(out, static_cast<std::uint32_t>(name.size()));
    out += name;
}

// The journal's checksum: 64-bit words mixed in the manner of FNV, the state byte read as
// "started" so that marking the journal committed does not change it. The journal never
// leaves the machine that wrote it, so the words are read in its own byte order.
std::uint64_t Checksum(std::string_view bytes)
{
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](std::uint64_t w) {
        h = (h ^ w) * 1099511628211ULL;
        h ^= h >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        unsigned char word[8];
        std::memcpy(word, bytes.data() + i, 8);
        if (i == kStateAt) word[0] = static_cast<unsigned char>(kStarted);
        std::uint64_t w = 0;
        std::memcpy(&w, word, 8);
        mix(w);
    }
    for (; i < bytes.size(); ++i) mix(static_cast<unsigned char>(i == kStateAt ? kStarted : bytes[i]));
    mix(bytes.size());
    return h;
}

// nullopt: the journal is torn (cut off while it was written) or is no journal at all.
std::optional<Journal> Parse(std::string_view bytes)
{
    if (bytes.size() < sizeof kMagic + 1 + 4 + kTrailer) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    Reader tail(bytes.substr(bytes.size() - kTrailer));
    std::uint64_t length = 0, sum = 0;
    tail.U64(length);
    tail.U64(sum);
    if (length != bytes.size() || sum != Checksum(bytes.substr(0, bytes.size() - 8))) return std::nullopt;
    Journal j;
    const char state = bytes[kStateAt];
    if (state != kStarted && state != kCommitted) return std::nullopt;
    j.Committed = state == kCommitted;
    Reader r(bytes.substr(0, bytes.size() - kTrailer));
    // The state byte and the magic were checked above.
    (void)r.Skip(1 + sizeof kMagic, nullptr);
    std::uint32_t files = 0;
    if (!r.U32(files)) return std::nullopt;
    for (std::uint32_t i = 0; i < files; ++i) {
        JournalFile f;
        std::uint8_t kind = 0, existed = 0;
        std::uint32_t ranges = 0;
        std::uint64_t oldLen = 0;
        // W: a whole file kept under its usual name, K: one kept under the name that follows.
        if (!r.Byte(kind) || (kind != 'W' && kind != 'K' && kind != 'P')) return std::nullopt;
        f.Whole = kind != 'P';
        auto bareName = [&r](std::string& name) {
            std::uint32_t len = 0;
            if (!r.U32(len) || len == 0 || len > 255 || !r.Skip(len, &name)) return false;
            return name.find('/') == std::string::npos && name != "." && name != "..";
        };
        if (!bareName(f.Name)) return std::nullopt;
        if (kind == 'K') {
            if (!bareName(f.Kept)) return std::nullopt;
        } else if (f.Whole) {
            f.Kept = f.Name + kChangeKeptSuffix;
        }
        if (!r.Byte(existed) || !r.U64(oldLen) || !r.U32(ranges)) return std::nullopt;
        f.Existed = existed != 0;
        f.OldLength = static_cast<std::int64_t>(oldLen);
        if (f.OldLength < 0) return std::nullopt;
        for (std::uint32_t k = 0; k < ranges; ++k) {
            JournalFile::Saved s;
            std::uint64_t off = 0, len = 0, saved = 0;
            if (!r.U64(off) || !r.U64(len) || !r.U64(saved) || !r.Skip(saved, &s.Old)) return std::nullopt;
            s.Offset = static_cast<std::int64_t>(off);
            s.Length = static_cast<std::int64_t>(len);
            if (s.Offset < 0 || s.Length < 0 || saved > len) return std::nullopt;
            f.Ranges.push_back(std::move(s));
        }
        j.Files.push_back(std::move(f));
    }
    if (r.At() != bytes.size() - kTrailer) return std::nullopt;
    return j;
}

// ---- the unit's calls on the file system, counted for the hooks

FileError Errno(int e, const std::string& name) { return FileError::FromErrno(e, name); }

class Runner {
public:
    Runner(std::filesystem::path dir, bool forward) : dir_(std::move(dir)), forward_(forward) {}

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
    const std::filesystem::path& Dir() const { return dir_; }
    bool Stopped() const { return stopped_; }

    // After an action: true to go on.
    bool Step(const std::string& what)
    {
        if (!forward_ || !g_hooks.AfterStep) return true;
        ++step_;
        if (!g_hooks.AfterStep(step_, what)) stopped_ = true;
        return !stopped_;
    }

    // A write-type call that the hooks may fail. Taking back is never failed on purpose:
    // it only overwrites bytes that are there and shortens files.
    bool Fails(bool dataWrite, int& e)
    {
        if (!forward_) return false;
        ++call_;
        if (g_hooks.FailCall > 0 && call_ == g_hooks.FailCall) {
            e = g_hooks.FailErrno != 0 ? g_hooks.FailErrno : ENOSPC;
            return true;
        }
        if (dataWrite && faults::WriteShouldFail()) {
            e = errno;
            return true;
        }
        return false;
    }

    Result<int> Open(const std::string& name, int flags)
    {
        const int fd = ::open(Path(name).c_str(), flags | O_CLOEXEC, 0644);
        if (fd < 0) return std::unexpected(Errno(errno, name));
        return fd;
    }

    Status WriteAt(int fd, const std::string& name, std::int64_t offset, std::string_view bytes)
    {
        int e = 0;
        if (Fails(true, e)) return std::unexpected(Errno(e, name));
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        off_t pos = static_cast<off_t>(offset);
        while (left > 0) {
            const ssize_t put = ::pwrite(fd, p, left, pos);
            if (put < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(Errno(errno, name));
            }
            p += put;
            pos += put;
            left -= static_cast<std::size_t>(put);
        }
        return {};
    }

    Status Sync(int fd, const std::string& name)
    {
        int e = 0;
        if (Fails(false, e)) return std::unexpected(Errno(e, name));
        if (::fdatasync(fd) != 0) return std::unexpected(Errno(errno, name));
        if (g_hooks.Flushed) g_hooks.Flushed(Path(name));
        return {};
    }

    Status SyncDir()
    {
        int e = 0;
        if (Fails(false, e)) return std::unexpected(Errno(e, dir_.string()));
        if (auto s = fileops::SyncDirectory(dir_); !s) return s;
        if (g_hooks.Flushed) g_hooks.Flushed(dir_);
        return {};
    }

    Status Truncate(int fd, const std::string& name, std::int64_t length)
    {
        int e = 0;
        if (Fails(false, e)) return std::unexpected(Errno(e, name));
        if (::ftruncate(fd, static_cast<off_t>(length)) != 0) return std::unexpected(Errno(errno, name));
        return {};
    }

    Status Link(const std::string& from, const std::string& to)
    {
        int e = 0;
        if (Fails(false, e)) return std::unexpected(Errno(e, from));
        if (::link(Path(from).c_str(), Path(to).c_str()) != 0) return std::unexpected(Errno(errno, from));
        return {};
    }

    Status Rename(const std::string& from, const std::string& to)
    {
        int e = 0;
        if (Fails(false, e)) return std::unexpected(Errno(e, to));
        if (::rename(Path(from).c_str(), Path(to).c_str()) != 0) return std::unexpected(Errno(errno, to));
        return {};
    }

    Status Remove(const std::string& name)
    {
        int e = 0;
        if (Fails(false, e)) return std::unexpected(Errno(e, name));
        if (::unlink(Path(name).c_str()) != 0 && errno != ENOENT) return std::unexpected(Errno(errno, name));
        return {};
    }

    bool Has(const std::string& name) const { return fileops::Exists(Path(name)); }

private:
    std::filesystem::path dir_;
    bool forward_;
    int step_ = 0;
    int call_ = 0;
    bool stopped_ = false;
};

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

// Writes a whole new file and flushes it.
Status WriteWhole(Runner& run, const std::string& name, std::string_view bytes)
{
    auto fd = run.Open(name, O_WRONLY | O_CREAT | O_TRUNC);
    if (!fd) return std::unexpected(fd.error());
    Fd f(*fd);
    if (auto s = run.WriteAt(f.fd, name, 0, bytes); !s) return s;
    return run.Sync(f.fd, name);
}

std::string Staged(const std::string& name) { return name + kChangeStagedSuffix; }

// Rule 6, not committed: every file back as the journal describes it. Each action can be
// repeated, so a cut-off run is taken up again by the next.
Status TakeBack(Runner& run, const Journal& j)
{
    bool renamed = false;
    for (auto it = j.Files.rbegin(); it != j.Files.rend(); ++it) {
        const JournalFile& f = *it;
        if (f.Whole) {
            const std::string staged = Staged(f.Name), kept = f.Kept;
            if (run.Has(staged)) {
                // Not renamed yet: the name is untouched, the kept name a second link to it.
                if (auto s = run.Remove(staged); !s) return s;
                if (auto s = run.Remove(kept); !s) return s;
            } else if (run.Has(kept)) {
                // A removal stopped between keeping and removing leaves two links to one
                // file, which rename leaves as they are: the kept one goes.
                if (auto s = run.Rename(kept, f.Name); !s) return s;
                if (run.Has(kept))
                    if (auto s = run.Remove(kept); !s) return s;
            } else if (!f.Existed) {
                if (auto s = run.Remove(f.Name); !s) return s;
            }
            renamed = true;
            continue;
        }
        if (!f.Existed) {
            if (auto s = run.Remove(f.Name); !s) return s;
            renamed = true;
            continue;
        }
        auto fd = run.Open(f.Name, O_RDWR);
        if (!fd) return std::unexpected(fd.error());
        Fd file(*fd);
        for (auto r = f.Ranges.rbegin(); r != f.Ranges.rend(); ++r)
            if (auto s = run.WriteAt(file.fd, f.Name, r->Offset, r->Old); !s) return s;
        if (auto s = run.Truncate(file.fd, f.Name, f.OldLength); !s) return s;
        if (auto s = run.Sync(file.fd, f.Name); !s) return s;
    }
    if (renamed)
        if (auto s = run.SyncDir(); !s) return s;
    return {};
}

// Rule 6, committed: only the clean-up of rule 5 is left.
Status Finish(Runner& run, const Journal& j)
{
    for (const auto& f : j.Files) {
        if (!f.Whole) continue;
        if (auto s = run.Remove(f.Kept); !s) return s;
        if (auto s = run.Remove(Staged(f.Name)); !s) return s;
    }
    return {};
}

Status RemoveJournal(Runner& run)
{
    if (auto s = run.Remove(kChangeJournalFile); !s) return s;
    return run.SyncDir();
}

std::string NameList(const Journal& j)
{
    std::string list;
    for (const auto& f : j.Files) list += (list.empty() ? "" : ", ") + f.Name;
    return list;
}

// Staged files with no journal beside them were never put in place (rule 1).
Status RemoveStrays(Runner& run)
{
    std::error_code ec;
    std::vector<std::string> strays;
    for (const auto& e : std::filesystem::directory_iterator(run.Dir(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > std::strlen(kChangeStagedSuffix) && name.ends_with(kChangeStagedSuffix) && e.is_regular_file(ec))
            strays.push_back(name);
    }
    // A directory that cannot be listed holds nothing to clear; the load reports it.
    if (ec) return {};
    for (const auto& s : strays)
        if (auto r = run.Remove(s); !r) return r;
    if (!strays.empty()) return run.SyncDir();
    return {};
}

}  // namespace

void SetChangeHooks(ChangeHooks hooks) { g_hooks = std::move(hooks); }
void ClearChangeHooks() { g_hooks = ChangeHooks{}; }

ChangeUnit::ChangeUnit(std::filesystem::path dir) : dir_(std::move(dir)) {}

void ChangeUnit::Write(std::string name, std::int64_t offset, std::string bytes)
{
    for (auto& w : writes_)
        if (w.Name == name) {
            w.Ranges.push_back({offset, std::move(bytes)});
            return;
        }
    // The bytes are moved in, never copied: they may be a whole year's transactions.
    InPlace w;
    w.Name = std::move(name);
    w.Ranges.push_back({offset, std::move(bytes)});
    writes_.push_back(std::move(w));
}

void ChangeUnit::Truncate(std::string name, std::int64_t length)
{
    for (auto& w : writes_)
        if (w.Name == name) {
            w.CutTo = length;
            return;
        }
    writes_.push_back({std::move(name), {}, length});
}

void ChangeUnit::Replace(std::string name, std::string bytes, std::string keptAs)
{
    if (keptAs.empty()) keptAs = name + kChangeKeptSuffix;
    for (auto& r : replaces_)
        if (r.Name == name) {
            r = {std::move(name), std::move(bytes), std::move(keptAs), false};
            return;
        }
    replaces_.push_back({std::move(name), std::move(bytes), std::move(keptAs), false});
}

void ChangeUnit::Remove(std::string name)
{
    std::string kept = name + kChangeKeptSuffix;
    for (auto& r : replaces_)
        if (r.Name == name) {
            r = {std::move(name), {}, std::move(kept), true};
            return;
        }
    replaces_.push_back({std::move(name), {}, std::move(kept), true});
}

// What one Commit carries from rule to rule: the counted calls on the disk, what the
// journal says of each file, the journal's image, and the files left open for rule 4.
struct ChangeUnit::CommitState {
    explicit CommitState(const std::filesystem::path& dir) : run(dir, true), image(std::move(Scratch())) {}
    CommitState(const CommitState&) = delete;
    CommitState& operator=(const CommitState&) = delete;
    ~CommitState() { Scratch() = std::move(image); }

    // The unit stopped by the hooks, as a crash would: nothing is taken back.
    Status Stop() const { return std::unexpected(stopped); }

    // The journal's image is as large as the ranges it saves (a whole transaction file for
    // an insert before record 1); its buffer is kept from one unit to the next so that
    // fresh pages are not faulted in for every entry.
    static std::string& Scratch()
    {
        static thread_local std::string scratch;
        return scratch;
    }

    Runner run;
    const FileError stopped = FileError::Make(err::DeviceIo, "Device I/O error", "stopped");
    Journal j;
    std::string image;
    bool journalWritten = false;
    // Rule 3 leaves the in-place files open, and says whether a name was created.
    std::vector<std::pair<std::string, std::unique_ptr<Fd>>> open;
    bool names = false;
};

Status ChangeUnit::Commit()
{
    // A mark of the history is the one unit that writes nothing else.
    if (Empty() && note_.Kind != HistoryKind::Mark) return {};
    // The folder's writer lock: no reader meets this change half made, and books changed
    // by another program since they were read are not written over (folderlock.h).
    auto guard = BeginCommit(dir_);
    if (!guard) return std::unexpected(guard.error());
    CommitState c(dir_);
    if (auto s = RefuseUnlessAlone(c); !s) return s;
    if (!note_.Words.empty() && (HistoryRecording() || note_.Kind != HistoryKind::Change))
        if (auto s = AppendHistory(); !s) return s;
    // Rule 7: anything that fails from here on is taken back before the error is returned.
    if (auto s = StageWholeFiles(c); !s) return s;
    if (auto s = WriteJournal(c); !s) return s;
    if (auto s = ApplyChanges(c); !s) return s;
    if (auto s = FlushChanges(c); !s) return s;
    return CommitAndCleanUp(c);
}

// Rule 1: the new whole files, staged and flushed.
Status ChangeUnit::StageWholeFiles(CommitState& c) const
{
    for (const auto& r : replaces_) {
        if (r.Removed) continue;
        if (auto s = WriteWhole(c.run, Staged(r.Name), r.Bytes); !s) {
            // The user knows the file by its own name, not by its staged one.
            FileError e = s.error();
            e.Where = r.Name;
            return TakeBackFailed(c, std::move(e));
        }
        if (!c.run.Step("staged " + r.Name)) return c.Stop();
    }
    return {};
}

// Rule 2: the journal, from what is on the disk now. The old bytes are read straight
// into its image; c.j keeps what the later steps need to know of each file.
Status ChangeUnit::WriteJournal(CommitState& c) const
{
    Runner& run = c.run;
    std::string& image = c.image;
    std::size_t estimate = 64;
    for (const auto& w : writes_)
        for (const auto& r : w.Ranges) estimate += r.Bytes.size() + 32 + w.Name.size();
    image.reserve(estimate + 64 * replaces_.size());
    image.assign(kMagic, sizeof kMagic);
    image.push_back(kStarted);
    Put32(image, static_cast<std::uint32_t>(writes_.size() + replaces_.size()));
    for (const auto& w : writes_) {
        JournalFile f;
        f.Name = w.Name;
        const auto path = run.Path(w.Name);
        f.Existed = fileops::Exists(path);
        Fd file;
        if (f.Existed) {
            auto size = fileops::Size(path);
            if (!size) return TakeBackFailed(c, size.error());
            f.OldLength = *size;
            file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (file.fd < 0) return TakeBackFailed(c, Errno(errno, w.Name));
        }
        image.push_back('P');
        PutName(image, f.Name);
        image.push_back(f.Existed ? 1 : 0);
        Put64(image, static_cast<std::uint64_t>(f.OldLength));
        // A cut keeps the bytes it takes away as one more range, put back by a take-back.
        const bool cuts = w.CutTo >= 0 && w.CutTo < f.OldLength;
        Put32(image, static_cast<std::uint32_t>(w.Ranges.size() + (cuts ? 1 : 0)));
        auto save = [&](std::int64_t offset, std::int64_t length) -> Status {
            const std::int64_t saved = std::max<std::int64_t>(0, std::min(f.OldLength, offset + length) - offset);
            Put64(image, static_cast<std::uint64_t>(offset));
            Put64(image, static_cast<std::uint64_t>(length));
            Put64(image, static_cast<std::uint64_t>(saved));
            std::size_t at = image.size();
            image.resize_and_overwrite(at + static_cast<std::size_t>(saved), [](char*, std::size_t n) { return n; });
            for (std::int64_t done = 0; done < saved;) {
                const ssize_t n = ::pread(file.fd, image.data() + at, static_cast<std::size_t>(saved - done),
                                          static_cast<off_t>(offset + done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return std::unexpected(Errno(n < 0 ? errno : EIO, w.Name));
                done += n;
                at += static_cast<std::size_t>(n);
            }
            return {};
        };
        for (const auto& r : w.Ranges)
            if (auto s = save(r.Offset, static_cast<std::int64_t>(r.Bytes.size())); !s)
                return TakeBackFailed(c, s.error());
        if (cuts)
            if (auto s = save(w.CutTo, f.OldLength - w.CutTo); !s) return TakeBackFailed(c, s.error());
        c.j.Files.push_back(std::move(f));
    }
    for (const auto& r : replaces_) {
        JournalFile f;
        f.Whole = true;
        f.Name = r.Name;
        f.Existed = run.Has(r.Name);
        f.Kept = r.Kept;
        const bool usual = r.Kept == r.Name + kChangeKeptSuffix;
        image.push_back(usual ? 'W' : 'K');
        PutName(image, f.Name);
        if (!usual) PutName(image, f.Kept);
        image.push_back(f.Existed ? 1 : 0);
        Put64(image, 0);
        Put32(image, 0);
        c.j.Files.push_back(std::move(f));
    }
    Put64(image, image.size() + kTrailer);
    Put64(image, Checksum(image));
    {
        auto fd = run.Open(kChangeJournalFile, O_WRONLY | O_CREAT | O_EXCL);
        if (!fd) return TakeBackFailed(c, fd.error());
        Fd file(*fd);
        auto s = run.WriteAt(file.fd, kChangeJournalFile, 0, image);
        if (s) s = run.Sync(file.fd, kChangeJournalFile);
        if (!s) {
            // Nothing was applied: the journal is no use.
            (void)::unlink(run.Path(kChangeJournalFile).c_str());
            return TakeBackFailed(c, s.error());
        }
    }
    if (!run.Step("journal written")) return c.Stop();
    c.journalWritten = true;
    if (auto s = run.SyncDir(); !s) return TakeBackFailed(c, s.error());
    if (!run.Step("journal in the directory")) return c.Stop();
    return {};
}

// Rule 3: apply. The in-place files stay open for rule 4.
Status ChangeUnit::ApplyChanges(CommitState& c) const
{
    Runner& run = c.run;
    c.names = !replaces_.empty();
    for (const auto& w : writes_) {
        if (!fileops::Exists(run.Path(w.Name))) c.names = true;
        auto fd = run.Open(w.Name, O_WRONLY | O_CREAT);
        if (!fd) return TakeBackFailed(c, fd.error());
        c.open.emplace_back(w.Name, std::make_unique<Fd>(*fd));
        for (const auto& r : w.Ranges) {
            if (auto s = run.WriteAt(c.open.back().second->fd, w.Name, r.Offset, r.Bytes); !s)
                return TakeBackFailed(c, s.error());
            if (!run.Step("wrote " + w.Name)) return c.Stop();
        }
        if (w.CutTo >= 0) {
            if (auto s = run.Truncate(c.open.back().second->fd, w.Name, w.CutTo); !s)
                return TakeBackFailed(c, s.error());
            if (!run.Step("cut " + w.Name)) return c.Stop();
        }
    }
    for (std::size_t i = 0; i < replaces_.size(); ++i) {
        const auto& r = replaces_[i];
        const bool existed = c.j.Files[writes_.size() + i].Existed;
        if (existed) {
            if (auto s = run.Link(r.Name, r.Kept); !s) return TakeBackFailed(c, s.error());
            if (!run.Step("kept " + r.Name)) return c.Stop();
        }
        if (r.Removed) {
            if (!existed) continue;
            if (auto s = run.Remove(r.Name); !s) return TakeBackFailed(c, s.error());
            if (!run.Step("removed " + r.Name)) return c.Stop();
            continue;
        }
        if (auto s = run.Rename(Staged(r.Name), r.Name); !s) return TakeBackFailed(c, s.error());
        if (!run.Step("replaced " + r.Name)) return c.Stop();
    }
    return {};
}

// Rule 4: every changed file on the disk.
Status ChangeUnit::FlushChanges(CommitState& c) const
{
    Runner& run = c.run;
    for (auto& [name, fd] : c.open) {
        if (auto s = run.Sync(fd->fd, name); !s) return TakeBackFailed(c, s.error());
        if (!run.Step("flushed " + name)) return c.Stop();
    }
    c.open.clear();
    if (c.names) {
        if (auto s = run.SyncDir(); !s) return TakeBackFailed(c, s.error());
        if (!run.Step("directory flushed")) return c.Stop();
    }
    return {};
}

// Rule 5: commit.
Status ChangeUnit::CommitAndCleanUp(CommitState& c) const
{
    Runner& run = c.run;
    if (!replaces_.empty()) {
        auto fd = run.Open(kChangeJournalFile, O_WRONLY);
        if (!fd) return TakeBackFailed(c, fd.error());
        Fd file(*fd);
        const char mark = kCommitted;
        if (auto s = run.WriteAt(file.fd, kChangeJournalFile, kStateAt, std::string_view(&mark, 1)); !s)
            return TakeBackFailed(c, s.error());
        if (auto s = run.Sync(file.fd, kChangeJournalFile); !s) return TakeBackFailed(c, s.error());
        if (!run.Step("committed")) return c.Stop();
        // From here the change stands: what cannot be cleaned up now is left to the next
        // load, which finishes a committed journal.
        for (const auto& r : replaces_) {
            if (!run.Has(r.Kept)) continue;  // nothing was kept: the file did not exist
            if (auto s = run.Remove(r.Kept); !s) return {};
            if (!run.Step("removed " + r.Kept)) return c.Stop();
        }
        if (auto s = run.Remove(kChangeJournalFile); !s) return {};
    } else {
        // Removing the journal is the commit: a failure to remove it is taken back.
        if (auto s = run.Remove(kChangeJournalFile); !s) return TakeBackFailed(c, s.error());
    }
    if (!run.Step("journal removed")) return c.Stop();
    // The change stands once the journal is gone; flushing the directory makes it last.
    (void)run.SyncDir();
    if (!run.Step("done")) return c.Stop();
    return {};
}

// Rule 6 is RecoverChanges (below), and TakeBack and Finish above.

// Rule 7: a unit that fails while it runs takes itself back by rule 6 before the error
// is returned; one stopped by the hooks stays where it stands.
Status ChangeUnit::TakeBackFailed(CommitState& c, FileError e) const
{
    if (c.run.Stopped()) return c.Stop();
    Runner back(dir_, false);
    Status undone;
    if (c.journalWritten) {
        const auto written = Parse(c.image);
        undone = written ? TakeBack(back, *written) : Status{};
    }
    if (undone) {
        for (const auto& r : replaces_) (void)back.Remove(Staged(r.Name));
        (void)RemoveJournal(back);
    }
    return std::unexpected(std::move(e));
}

// Rule 8: only one unit at a time.
Status ChangeUnit::RefuseUnlessAlone(CommitState& c) const
{
    Runner& run = c.run;
    if (run.Has(kChangeJournalFile)) {
        // A committed change whose clean-up was cut short (rule 5) stands already: its
        // clean-up is finished first. Any other journal waits for the next load (rule 8).
        auto bytes = fileops::ReadAll(run.Path(kChangeJournalFile));
        const auto waiting = bytes ? Parse(*bytes) : std::nullopt;
        Runner back(dir_, false);
        if (!waiting || !waiting->Committed || !Finish(back, *waiting) || !RemoveJournal(back))
            return std::unexpected(FileError::Make(err::FileExists, "File already exists", kChangeJournalFile));
    }
    // A kept name that is taken holds a file the unit knows nothing of (rule 8).
    // Anything at all under that name counts, a directory too.
    for (const auto& r : replaces_) {
        struct stat st {};
        if (::lstat(run.Path(r.Kept).c_str(), &st) == 0)
            return std::unexpected(FileError::Make(err::FileExists, "File already exists", r.Kept));
    }
    return {};
}

Result<std::vector<std::string>> RecoverChanges(const std::filesystem::path& dir)
{
    Runner run(dir, false);
    std::vector<std::string> notices;
    if (!run.Has(kChangeJournalFile)) {
        if (auto s = RemoveStrays(run); !s) return std::unexpected(s.error());
        return notices;
    }
    auto bytes = fileops::ReadAll(run.Path(kChangeJournalFile));
    if (!bytes) return std::unexpected(bytes.error());
    const auto j = Parse(*bytes);
    if (!j) {
        // Torn: it was cut off before it was complete, so nothing was applied (rule 2).
        if (auto s = RemoveJournal(run); !s) return std::unexpected(s.error());
        if (auto s = RemoveStrays(run); !s) return std::unexpected(s.error());
        return notices;
    }
    if (j->Committed) {
        if (auto s = Finish(run, *j); !s) return std::unexpected(s.error());
        notices.push_back(kFinishedText + NameList(*j) + ".");
    } else {
        if (auto s = TakeBack(run, *j); !s) return std::unexpected(s.error());
        notices.push_back(kTakenBackText + NameList(*j) + " are as they were before it.");
    }
    if (auto s = RemoveJournal(run); !s) return std::unexpected(s.error());
    if (auto s = RemoveStrays(run); !s) return std::unexpected(s.error());
    return notices;
}

}  // namespace ledger

namespace ledger {

std::optional<ChangeJournalSummary> SummarizeChangeJournal(std::string_view bytes)
{
    const auto j = Parse(bytes);
    if (!j) return std::nullopt;
    ChangeJournalSummary s;
    s.Committed = j->Committed;
    for (const auto& f : j->Files) s.Files.push_back(f.Name);
    return s;
}

}  // namespace ledger
