/*
 * Takes back or repeats changes to the data files with the help of the recorded history. StepsOf
 * replays the entries to find the next undo and redo step, NotAsLeft checks that the files still
 * match the entry to be reversed, and StageBefore fills a ChangeUnit with the earlier contents.
 * Apply runs these in that order and commits the unit together with a new history entry. Redo
 * takes the same path, because it reverses the entry that the undo recorded.
 */
#include "undo.h"

#include <algorithm>
#include <map>

#include "changeunit.h"
#include "datafiles.h"
#include "fileops.h"

namespace ledger {
namespace {

// Whether the files are as entry e left them; the first that is not, else empty.
Result<std::string> NotAsLeft(const std::filesystem::path& dir, const HistoryEntry& e)
{
    // A mismatch is a normal result that carries the file's name; the error side is kept for files
    // that could not be read. Existence and length are compared first, so contents are read only
    // when both agree.
    for (const auto& f : e.Files) {
        const auto path = dir / f.Name;
        const bool exists = fileops::Exists(path);
        if (exists != f.ExistsAfter) return f.Name;
        if (!exists) continue;
        auto size = fileops::Size(path);
        if (!size) return std::unexpected(size.error());
        if (*size != f.LengthAfter) return f.Name;
        std::uint64_t sum = 0;
        if (f.Whole) {
            auto bytes = fileops::ReadAll(path);
            if (!bytes) return std::unexpected(bytes.error());
            sum = HistorySum(*bytes);
        } else {
            for (const auto& g : f.Ranges) {
                if (g.Written == 0) continue;
                // Stops at the recorded end of the file: a range at 100 with 50 bytes written, in
                // a file left 120 long, is read for 20 bytes. A range wholly past the end reads 0.
                const std::int64_t to = std::min(g.Offset + g.Written, f.LengthAfter);
                auto bytes = fileops::ReadRange(path, g.Offset, std::max<std::int64_t>(0, to - g.Offset));
                if (!bytes) return std::unexpected(bytes.error());
                // Each range continues the sum of the one before it, so the order of Ranges is
                // part of the checksum.
                sum = HistorySum(*bytes, sum);
            }
        }
        if (sum != f.AfterSum) return f.Name;
    }
    return std::string();
}

// The unit that puts every file of e back as it was before e, from e's saved bytes and
// the records it moved (read back from the files, which are as e left them).
std::optional<std::string> StageBefore(const std::filesystem::path& dir, const HistoryEntry& e, const std::string& raw,
                                       ChangeUnit& unit)
{
    std::size_t at = 0;
    // Hands out the next n saved bytes and moves on. All files share the one position, so they
    // must be walked in recorded order. A negative n or too few remaining bytes fails, which makes
    // StageBefore give up.
    auto take = [&](std::int64_t n, std::string& out) {
        if (n < 0 || raw.size() - at < static_cast<std::size_t>(n)) return false;
        out = raw.substr(at, static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
        return true;
    };
    for (const auto& f : e.Files) {
        if (f.Whole) {
            std::string old;
            if (f.Existed && !take(f.OldLength, old)) return f.Name;
            if (f.Existed) unit.Replace(f.Name, std::move(old));
            else unit.Remove(f.Name);
            continue;
        }
        std::vector<std::pair<std::int64_t, std::string>> ranges;
        for (const auto& g : f.Ranges) {
            std::string old, tail;
            // Only the head and tail of the old range were saved; its middle still exists
            // elsewhere in the file. With Saved 100, CopyOld 10 and CopyLength 80, this takes 10
            // and 10 bytes from raw, and the 80 between them are read from the file at Offset +
            // CopyFrom.
            if (!take(g.CopyOld, old) || !take(g.Saved - g.CopyOld - g.CopyLength, tail)) return f.Name;
            if (g.CopyLength > 0) {
                auto moved = fileops::ReadRange(dir / f.Name, g.Offset + g.CopyFrom, g.CopyLength);
                if (!moved || static_cast<std::int64_t>(moved->size()) != g.CopyLength) return f.Name;
                old += *moved;
            }
            old += tail;
            ranges.emplace_back(g.Offset, std::move(old));
        }
        // Tested after the ranges are read, so that the bytes belonging to this file are used up
        // before the next file takes its own.
        if (!f.Existed) {
            unit.Remove(f.Name);
            continue;
        }
        // Later ranges first, so that where two overlap the older bytes win.
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
            if (!it->second.empty()) unit.Write(f.Name, it->first, std::move(it->second));
        // Takes off what the change appended: for a file grown from 104 to 156 bytes, an appended
        // range with nothing saved writes nothing, and the file is cut to 104.
        if (f.LengthAfter != f.OldLength) unit.Truncate(f.Name, f.OldLength);
    }
    // Leftover bytes mean that the entry and its data do not fit together. The caller treats a
    // returned name as failure, so nothing is committed.
    if (at != raw.size()) return std::string(kHistoryFile);
    return std::nullopt;
}

// The steps undo and redo would take over the entries (Entries is left empty).
UndoState StepsOf(const std::vector<HistoryEntry>& entries)
{
    UndoState out;
    struct Made {
        std::uint64_t Change;
        std::size_t From;
    };
    // Two stacks with the newest step last. From is the entry whose data reverses the step, which
    // need not be the original change: after change 5 at index 0, its undo at 1 and its redo at 2,
    // the next undo works from entry 2.
    std::vector<Made> done, undone;
    std::map<std::uint64_t, std::size_t> change;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        switch (e.Kind) {
        case HistoryKind::Change:
            change[e.Number] = i;
            done.push_back({e.Number, i});
            // A new change ends the chance to redo what was undone before it.
            undone.clear();
            break;
        case HistoryKind::Undo:
            // An undo counts only when it names the newest change still in force; otherwise both
            // stacks stay as they are.
            if (!done.empty() && done.back().Change == e.Target) {
                done.pop_back();
                undone.push_back({e.Target, i});
            }
            break;
        case HistoryKind::Redo:
            if (!undone.empty() && undone.back().Change == e.Target) {
                undone.pop_back();
                done.push_back({e.Target, i});
            }
            break;
        // A mark moves neither stack, so recording one between an undo and a redo keeps the redo
        // available.
        case HistoryKind::Mark: break;
        }
    }
    auto stepOf = [&](const Made& m) {
        UndoStep s;
        s.Change = m.Change;
        // Words and period come from the original change, so repeated undo and redo do not pile up
        // "Undid: " and "Redid: " prefixes.
        const auto& original = entries[change[m.Change]];
        s.Words = original.Words;
        s.Period = original.Period;
        s.From = m.From;
        s.Kept = entries[m.From].HasUndoData;
        return s;
    };
    if (!done.empty()) out.Undo = stepOf(done.back());
    if (!undone.empty()) out.Redo = stepOf(undone.back());
    // Newest first, ending at the first step without data, since steps below it cannot be reached.
    // With changes 1 to 4 in force and 2 lacking data, the list is 4, 3.
    for (auto it = done.rbegin(); it != done.rend() && entries[it->From].HasUndoData; ++it) out.Undoable.push_back(it->Change);
    return out;
}

UndoRefusal Refused(std::string text) { return {std::move(text), {}}; }
// Carries the FileError along with its text, whereas Refused leaves that part empty.
UndoRefusal Failed(const FileError& e, std::string_view place) { return {ErrorText(e, place), e}; }

UndoResult Apply(const std::filesystem::path& dir, bool undo)
{
    const char* place = undo ? "Undo" : "Redo";
    const std::string done = undo ? "undone" : "redone";
    // The history is read once, with the undo data.
    auto all = ReadHistory(dir, true);
    if (!all) return std::unexpected(Failed(all.error(), place));
    const UndoState state = StepsOf(*all);
    const auto& step = undo ? state.Undo : state.Redo;
    if (!step) return std::unexpected(Refused(undo ? "There is no change to undo." : "There is no change to redo."));
    const std::string quoted = "\"" + step->Words + "\"";
    if (!step->Kept)
        return std::unexpected(Refused("The change " + quoted + " can no longer be " + done + ": what it replaced was not kept."));
    if (fileops::Exists(dir / kChangeJournalFile))
        return std::unexpected(Refused("A change to the books was interrupted: open the books in the program, which "
                                       "completes it or takes it back, then try again."));
    const std::string damaged = "The history file VOZE.HST is damaged: the change " + quoted + " cannot be " + done + ".";
    if (step->From >= all->size()) return std::unexpected(Refused(damaged));
    const HistoryEntry& from = (*all)[step->From];
    // Must come before StageBefore, which reads moved records out of these same files and would
    // otherwise restore wrong bytes.
    auto changed = NotAsLeft(dir, from);
    if (!changed) return std::unexpected(Failed(changed.error(), place));
    if (!changed->empty())
        return std::unexpected(Refused("The change " + quoted + " cannot be " + done + ": " + *changed +
                                       " is no longer as the change left it (it was changed outside the program)."));
    auto raw = UnpackHistoryBytes(from);
    if (!raw) return std::unexpected(Refused(damaged));
    ChangeUnit unit(dir);
    if (StageBefore(dir, from, *raw, unit)) return std::unexpected(Refused(damaged));
    const std::string words = (undo ? "Undid: " : "Redid: ") + step->Words;
    HistoryNote note;
    note.Words = words;
    note.Period = step->Period;
    // Kind and Target are what StepsOf matches on the next read; without them this step would not
    // move the change between the stacks.
    note.Kind = undo ? HistoryKind::Undo : HistoryKind::Redo;
    note.Target = step->Change;
    unit.Record(std::move(note));
    if (auto s = unit.Commit(); !s) return std::unexpected(Failed(s.error(), place));
    return words;
}

}  // namespace

Result<UndoState> ReadUndoState(const std::filesystem::path& dir)
{
    auto entries = ReadHistory(dir, false);
    if (!entries) return std::unexpected(entries.error());
    UndoState out = StepsOf(*entries);
    // Moved only after StepsOf has read the entries; the From indexes in the steps then refer to
    // this list.
    out.Entries = std::move(*entries);
    return out;
}

UndoResult UndoLastChange(const std::filesystem::path& dir) { return Apply(dir, true); }

UndoResult RedoLastChange(const std::filesystem::path& dir) { return Apply(dir, false); }

std::expected<std::vector<std::string>, UndoRefusal> UndoBackTo(const std::filesystem::path& dir, std::uint64_t change)
{
    std::vector<std::string> done;
    auto state = ReadUndoState(dir);
    if (!state) return std::unexpected(Failed(state.error(), "Undo"));
    const auto& can = state->Undoable;
    // Tested before the first undo, so an unreachable change leaves the books untouched.
    if (std::find(can.begin(), can.end(), change) == can.end())
        return std::unexpected(Refused("That change can no longer be undone."));
    // Works from newest to oldest and includes the change asked for: with 9, 8, 7 undoable and 8
    // wanted, it undoes 9 and 8. Each round reads the history and checks the files afresh.
    for (const std::uint64_t c : can) {
        auto r = UndoLastChange(dir);
        if (!r) {
            // The steps already taken stand, each a change of its own; the refusal tells
            // how far it went.
            UndoRefusal why = r.error();
            if (!done.empty())
                why.Text = std::to_string(done.size()) + (done.size() == 1 ? " change was" : " changes were") +
                           " undone, then: " + why.Text;
            return std::unexpected(why);
        }
        done.push_back(*r);
        if (c == change) break;
    }
    return done;
}

// Commits a unit that holds only a note and stages no file contents.
Status RecordHistoryMark(const std::filesystem::path& dir, std::string words)
{
    ChangeUnit unit(dir);
    HistoryNote note;
    note.Words = std::move(words);
    note.Kind = HistoryKind::Mark;
    unit.Record(std::move(note));
    return unit.Commit();
}

std::string UndoMenuText(const std::string& verb, const std::string& words, std::size_t most)
{
    std::string w = words;
    // Shortens only when the words exceed most, first by dropping what follows the first colon:
    // with most 20, "Edited account: 103 Petty cash" becomes "Edited account". If that is still
    // too long, it is cut to most with the dots counted in, so most must be at least 3. The verb
    // is not counted.
    if (const auto colon = w.find(": "); colon != std::string::npos && colon + 2 < w.size() && w.size() > most)
        w = w.substr(0, colon);
    if (w.size() > most) w = w.substr(0, most - 3) + "...";
    return verb + " " + w;
}

}  // namespace ledger
