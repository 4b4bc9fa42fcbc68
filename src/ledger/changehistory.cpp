// The history entry a change unit appends (changeunit.h, history.h): what each file of
// the unit was, the bytes the unit replaces, and what it leaves.
#include <algorithm>
#include <cstring>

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
            if (g.Saved > 0) {
                auto old = fileops::ReadRange(path, g.Offset, g.Saved);
                if (!old) return std::unexpected(old.error());
                if (static_cast<std::int64_t>(old->size()) != g.Saved)
                    return std::unexpected(FileError::Make(err::PastEnd, "Input past end of file", w.Name));
                if (g.Saved != length || std::memcmp(old->data(), r.Bytes.data(), old->size()) != 0) changed = true;
                raw += *old;
            } else if (length > 0) {
                changed = true;
            }
            // What the unit leaves in this range: its bytes, under those of later ranges,
            // inside the length after.
            std::string left = r.Bytes;
            for (std::size_t k = i + 1; k < w.Ranges.size(); ++k) {
                const auto& later = w.Ranges[k];
                const std::int64_t from = std::max(r.Offset, later.Offset);
                const std::int64_t to = std::min(r.Offset + length, later.Offset + static_cast<std::int64_t>(later.Bytes.size()));
                if (from < to)
                    std::memcpy(left.data() + (from - r.Offset), later.Bytes.data() + (from - later.Offset),
                                static_cast<std::size_t>(to - from));
            }
            if (r.Offset + length > after) left.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, after - r.Offset)));
            f.AfterSum = HistorySum(left, f.AfterSum);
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
