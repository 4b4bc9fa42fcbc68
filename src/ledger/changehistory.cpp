// The history entry a change unit appends (changeunit.h, history.h): what each file of
// the unit was, the bytes the unit replaces, and what it leaves.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "changeunit.h"
#include "datafiles.h"
#include "fileops.h"

namespace ledger {
namespace {

std::string U64(std::uint64_t v)
{
    std::string out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// How many bytes a and b have in common from their starts.
std::size_t CommonRun(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t at = 0;
    constexpr std::size_t kBlock = 4096;
    while (at + kBlock <= n && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0) at += kBlock;
    while (at < n && a[at] == b[at]) ++at;
    return at;
}

// The longest stretch of the old bytes that the range leaves at another place of itself
// (an insert moves the old records up: they follow the new ones; a delete moves them
// down: they begin the range), found from the first bytes of each: the first place in
// the bytes left where the old ones' first bytes recur (d), and the first place in the
// old bytes where the left ones' first bytes do (e). The one with the longer common run
// wins, d on a tie.
//
// Both are looked for side by side, a stretch at a time: once one is found, a place of
// the other that could not give a run long enough to win is not looked at (a run from d
// is at most left.size() - d bytes, one from e at most old.size() - e). An insert before
// record 1 finds d after one record, and nothing need then be searched for e through the
// whole moved file; a delete the other way round. The outcome is that of both searches
// run to the end.
void FindMoved(std::string_view old, std::string_view left, HistoryFile::Range& g)
{
    constexpr std::size_t kProbe = 64, kWorth = 4096, kStretch = 64 * 1024;
    if (old.size() < kWorth || left.size() < kWorth) return;
    // One search: what, in in, at a starting place below end (a bound that only falls).
    struct Search {
        std::string_view in, what;
        std::size_t next = 0, end = 0, found = std::string_view::npos;
        bool Open() const { return found == std::string_view::npos && next < end; }
        void Step(std::size_t stretch)
        {
            const std::size_t to = std::min(end, next + stretch);
            const std::size_t span = std::min(in.size() - next, to - next + what.size() - 1);
            if (const void* at = ::memmem(in.data() + next, span, what.data(), what.size()))
                found = static_cast<std::size_t>(static_cast<const char*>(at) - in.data());
            next = to;
        }
    };
    Search d{left, old.substr(0, kProbe)}, e{old, left.substr(0, kProbe)};
    d.end = left.size() - kProbe + 1;
    e.end = old.size() - kProbe + 1;
    std::size_t runD = 0, runE = 0;
    for (bool doneD = false, doneE = false; !doneD || !doneE;) {
        if (!doneD) {
            if (d.Open()) d.Step(kStretch);
            if (!d.Open()) {
                doneD = true;
                if (d.found != std::string_view::npos) {
                    runD = CommonRun(old, left.substr(d.found));
                    // e wins only with a longer run.
                    e.end = std::min(e.end, old.size() - runD);
                }
            }
        }
        if (!doneE) {
            if (e.Open()) e.Step(kStretch);
            if (!e.Open()) {
                doneE = true;
                if (e.found != std::string_view::npos) {
                    runE = CommonRun(old.substr(e.found), left);
                    // d wins with a run as long.
                    d.end = std::min(d.end, left.size() - runE + 1);
                    if (d.found != std::string_view::npos && d.found >= d.end) d.found = std::string_view::npos;
                }
            }
        }
    }
    std::size_t best = 0;
    if (d.found != std::string_view::npos && runD > best)
        best = runD, g.CopyOld = 0, g.CopyFrom = static_cast<std::int64_t>(d.found);
    if (e.found != std::string_view::npos && runE > best)
        best = runE, g.CopyOld = static_cast<std::int64_t>(e.found), g.CopyFrom = 0;
    if (best < kWorth) {
        g.CopyOld = g.CopyFrom = 0;
        return;
    }
    g.CopyLength = static_cast<std::int64_t>(best);
}

// The old bytes [offset, offset + length) of a file, read into into (its buffer kept
// from one change to the next, as the journal's is: a range may be a whole year's
// transaction file, and fresh pages for it on every entry cost more than the reading).
// Fewer bytes when the file ends sooner.
Status ReadOld(const std::filesystem::path& path, const std::string& name, std::int64_t offset, std::int64_t length,
               std::string& into)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(FileError::FromErrno(errno, name));
    std::size_t done = 0;
    int error = 0;
    into.resize_and_overwrite(static_cast<std::size_t>(length), [&](char* buf, std::size_t n) {
        while (done < n) {
            const off_t at = static_cast<off_t>(offset + static_cast<std::int64_t>(done));
            const ssize_t got = ::pread(fd, buf + done, n - done, at);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) error = errno;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    });
    ::close(fd);
    if (error != 0) return std::unexpected(FileError::FromErrno(error, name));
    return {};
}

}  // namespace

Status ChangeUnit::AppendHistory()
{
    HistoryEntry e;
    e.Time = HistoryNow();
    e.Kind = note_.Kind;
    e.Target = note_.Target;
    e.Period = note_.Period;
    e.YearMark = note_.YearMark;
    e.User = HistoryUser();
    e.Host = HistoryHost();
    e.Version = HistoryVersion();
    e.Words = note_.Words;
    std::string raw;
    bool changed = false;
    static thread_local std::string old;

    for (const auto& w : writes_) {
        HistoryFile f;
        f.Name = w.Name;
        const auto path = dir_ / w.Name;
        f.Existed = fileops::Exists(path);
        if (f.Existed) {
            auto size = fileops::Size(path);
            if (!size) return std::unexpected(size.error());
            f.OldLength = *size;
        }
        std::int64_t after = f.OldLength;
        for (const auto& r : w.Ranges) after = std::max(after, r.Offset + static_cast<std::int64_t>(r.Bytes.size()));
        if (w.CutTo >= 0) after = w.CutTo;
        f.LengthAfter = after;
        if (!f.Existed || after != f.OldLength) changed = true;
        for (std::size_t i = 0; i < w.Ranges.size(); ++i) {
            const auto& r = w.Ranges[i];
            const auto length = static_cast<std::int64_t>(r.Bytes.size());
            HistoryFile::Range g{r.Offset, length, std::max<std::int64_t>(0, std::min(f.OldLength, r.Offset + length) - r.Offset)};
            // What the unit leaves in this range: its bytes, under those of later ranges,
            // inside the length after.
            std::string_view left = r.Bytes;
            std::string overlaid;
            for (std::size_t k = i + 1; k < w.Ranges.size(); ++k) {
                const auto& later = w.Ranges[k];
                const std::int64_t from = std::max(r.Offset, later.Offset);
                const std::int64_t to = std::min(r.Offset + length, later.Offset + static_cast<std::int64_t>(later.Bytes.size()));
                if (from >= to) continue;
                if (overlaid.empty()) overlaid = r.Bytes;
                std::memcpy(overlaid.data() + (from - r.Offset), later.Bytes.data() + (from - later.Offset),
                            static_cast<std::size_t>(to - from));
                left = overlaid;
            }
            if (r.Offset + length > after) left = left.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(0, after - r.Offset)));
            f.AfterSum = HistorySum(left, f.AfterSum);
            if (g.Saved > 0) {
                if (auto s = ReadOld(path, w.Name, g.Offset, g.Saved, old); !s) return s;
                if (static_cast<std::int64_t>(old.size()) != g.Saved)
                    return std::unexpected(FileError::Make(err::PastEnd, "Input past end of file", w.Name));
                if (g.Saved != length || std::memcmp(old.data(), r.Bytes.data(), old.size()) != 0) changed = true;
                FindMoved(old, left, g);
                raw.append(old, 0, static_cast<std::size_t>(g.CopyOld));
                raw.append(old, static_cast<std::size_t>(g.CopyOld + g.CopyLength), std::string::npos);
            } else if (length > 0) {
                changed = true;
            }
            f.Ranges.push_back(g);
        }
        if (w.CutTo >= 0 && w.CutTo < f.OldLength) {
            auto old = fileops::ReadRange(path, w.CutTo, f.OldLength - w.CutTo);
            if (!old) return std::unexpected(old.error());
            f.Ranges.push_back({w.CutTo, 0, static_cast<std::int64_t>(old->size())});
            raw += *old;
        }
        e.Files.push_back(std::move(f));
    }
    for (const auto& r : replaces_) {
        HistoryFile f;
        f.Name = r.Name;
        f.Whole = true;
        const auto path = dir_ / r.Name;
        f.Existed = fileops::Exists(path);
        f.ExistsAfter = !r.Removed;
        if (f.Existed) {
            auto old = fileops::ReadAll(path);
            if (!old) return std::unexpected(old.error());
            f.OldLength = static_cast<std::int64_t>(old->size());
            if (r.Removed || *old != r.Bytes) changed = true;
            raw += *old;
        } else if (!r.Removed) {
            changed = true;
        }
        if (!r.Removed) {
            f.LengthAfter = static_cast<std::int64_t>(r.Bytes.size());
            f.AfterSum = HistorySum(r.Bytes);
        }
        if (f.Existed || !r.Removed) e.Files.push_back(std::move(f));
    }
    // Saving what is already there is no change of the books; a mark is none either.
    const bool mark = note_.Kind == HistoryKind::Mark;
    if (!changed && !mark) return {};

    e.HasUndoData = !mark;
    e.RawLength = raw.size();
    e.Packed = PackHistoryBytes(raw);
    auto header = ReadHistoryHeader(dir_);
    if (!header) return std::unexpected(header.error());
    e.Number = header->LastNumber + 1;
    const std::string entry = EncodeHistoryEntry(e);

    if (header->FileLength <= 0) {
        // No history yet (or a file of that name that is none): it starts with this entry.
        const std::string bytes = EncodeHistoryHeader(e.Number, 0) + entry;
        if (header->FileLength < 0) Replace(kHistoryFile, bytes);
        else Write(kHistoryFile, 0, bytes);
        return {};
    }
    // The history grows by appends; its undo data is thinned out once it has doubled
    // since the last time and is long enough.
    auto thin = ThinHistory(dir_, HistoryThinFrom());
    if (!thin) return std::unexpected(thin.error());
    if (thin->Due) {
        std::string bytes = std::move(thin->Bytes);
        bytes.replace(8, 8, U64(e.Number));
        Replace(kHistoryFile, bytes + entry);
        return {};
    }
    Write(kHistoryFile, 8, U64(e.Number));
    Write(kHistoryFile, header->FileLength, entry);
    return {};
}

}  // namespace ledger
