#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles.h"
#include "fileerror.h"
#include "history.h"

// One change of the books that touches more than one place on the disk - a transaction
// inserted (records of VOZE.TRN moved, the period table of VOZE.CFG shifted), a chart
// saved, a year closed - is made as one change unit, so that an interruption at any
// moment (a kill, a power cut, a full disk) leaves the data directory as it was before
// the change or as it is after it, never in between.
//
// A unit holds three kinds of change:
//   - in-place writes: bytes at an offset of a file, which may run past its end (the
//     file grows); the file is created when it does not exist;
//   - whole-file replaces: the file's new contents, put in place by a rename;
//   - removals: the file taken away (kept like a replaced file until the commit).
//
// The rules, in the order the unit follows them. Commit takes the folder's writer lock
// (BeginCommit, folderlock.h), checks rule 8, adds the history entry (AppendHistory,
// below), then runs rules 1 to 5 one after the other, and rule 7 wherever a call on the
// disk fails; each rule is the function it names:
//
//  1. StageWholeFiles: nothing in the directory is changed until every new whole file is
//     staged as "<name>.chg" and flushed to the disk. A staged file that appears without
//     a complete journal beside it was never used; a load removes it.
//
//  2. WriteJournal: the rollback journal "VOZECHG.JNL" is written next: for every
//     in-place file its name, whether it existed and its length, and for every range to
//     be overwritten the offset, the length and the old bytes that lie inside the old
//     length; for every replaced file its name and whether it existed. It ends with its
//     own length and a checksum. The journal is flushed, then the directory, before the
//     first in-place write or rename. So a journal that is complete always describes a
//     state that can be taken back, and one that is cut off short (torn: wrong length or
//     checksum) means that nothing was applied yet: it is discarded.
//
//  3. ApplyChanges: the changes are applied. The in-place ranges are written; each
//     replaced or removed file that exists is first kept as a hard link "<name>.was" (or
//     the kept name the change gives it, which the journal records), then its staged file
//     is renamed over it, or the name is removed.
//
//  4. FlushChanges: every changed file is flushed, then the directory (when a name was
//     created or renamed).
//
//  5. CommitAndCleanUp: the change is committed. A unit with in-place writes only has
//     nothing to clean up: removing the journal (and flushing the directory) is the
//     commit. A unit with replaces first marks the journal committed (one byte, flushed),
//     removes the kept "<name>.was" links, then removes the journal and flushes the
//     directory.
//
//  6. RecoverChanges: recovery at load, before anything is read. A complete journal not
//     marked committed is taken back - every range gets its old bytes, every file its old
//     length (or is removed when it did not exist), every replaced name gets its kept file
//     back, staged files are removed - then the files and the directory are flushed and
//     the journal removed. A journal marked committed is finished: the kept links go.
//     Taking back writes only what the journal holds, so a recovery that is itself cut
//     off is simply run again at the next load.
//
//  7. TakeBackFailed: a unit that fails while it runs (a write, a flush or a rename
//     reports an error) takes itself back at once by rule 6, so the directory is byte for
//     byte as before and the error, naming the file, is returned. Taking back overwrites
//     bytes that are already there and shortens files; it does not need new room on a
//     full disk. If it cannot finish either, the journal stays and the next load
//     completes it.
//
//  8. RefuseUnlessAlone: only one unit at a time. A unit that finds a journal refuses to
//     start (the load that would have recovered it has not run), unless the journal is
//     committed and only its clean-up was cut short: that clean-up is finished first. A
//     unit whose kept name is already taken (by anything, a directory too) refuses as
//     well: that file belongs to nobody the unit knows, and is never removed.
//
// The history (history.h): a unit told what it does (Record) appends one entry to the
// history file as one more in-place write of the same unit, journalled like the others,
// so that the change and its entry reach the disk together or not at all. The entry
// holds the bytes every range and file of the unit replaces; a unit that changes no byte
// records nothing.
//
// Fault hooks (ChangeHooks): every change of the books goes through this unit, so one set
// of hooks reaches all of them. Steps are the unit's own actions, numbered from 1 in each
// run (each staged file flushed, the journal, each write, link, rename, flush, the commit
// mark, each removal); write-type calls are numbered the same way. A test can fail the
// Nth write-type call with an errno, or stop the unit after step N as a crash would
// (call _exit in a forked child, or return false to abandon the unit where it stands),
// and learn after each flush which file reached the disk.
namespace ledger {

class ChangeUnit {
public:
    // dir is the data directory; names are bare file names inside it.
    explicit ChangeUnit(std::filesystem::path dir);

    // bytes written at offset of the file (created when missing).
    void Write(std::string name, std::int64_t offset, std::string bytes);
    // The whole file replaced by bytes. The old file is kept as keptAs (empty: the name
    // with kChangeKeptSuffix) until the change is committed.
    void Replace(std::string name, std::string bytes, std::string keptAs = {});
    // The file removed (nothing happens when it does not exist).
    void Remove(std::string name);
    // The file cut (or grown with zeros) to length after the writes of the unit.
    void Truncate(std::string name, std::int64_t length);
    // The history entry the change appends (see above).
    void Record(HistoryNote note) { note_ = std::move(note); }

    bool Empty() const { return writes_.empty() && replaces_.empty(); }

    // Carries the change out by the rules above. On an error the directory is as it was
    // (rule 7) and the error names the file.
    Status Commit();

private:
    struct Range {
        std::int64_t Offset = 0;
        std::string Bytes;
    };
    struct InPlace {
        std::string Name;
        std::vector<Range> Ranges;
        std::int64_t CutTo = -1;  // the length after the writes (-1: as they leave it)
    };
    struct Whole {
        std::string Name;
        std::string Bytes;
        std::string Kept;
        bool Removed = false;
    };
    // Adds the history entry of note_ to the unit (changehistory.cpp).
    Status AppendHistory();

    // The rules of Commit, one function each (changeunit.cpp); rule 6 is RecoverChanges.
    struct CommitState;
    Status StageWholeFiles(CommitState& c) const;
    Status WriteJournal(CommitState& c) const;
    Status ApplyChanges(CommitState& c) const;
    Status FlushChanges(CommitState& c) const;
    Status CommitAndCleanUp(CommitState& c) const;
    Status TakeBackFailed(CommitState& c, FileError e) const;
    Status RefuseUnlessAlone(CommitState& c) const;

    std::filesystem::path dir_;
    HistoryNote note_;
    std::vector<InPlace> writes_;
    std::vector<Whole> replaces_;
};

// Finishes or takes back a change unit found in dir (rule 6). Returns what the user must
// be told (empty when there was nothing, or only a torn journal, to clear away). On an
// error nothing more is changed; the next call takes the work up again.
Result<std::vector<std::string>> RecoverChanges(const std::filesystem::path& dir);

// ---- fault hooks for tests (process-wide; cleared by ClearChangeHooks)
struct ChangeHooks {
    // The Nth write-type call of a unit (1-based) fails with errno FailErrno; 0: none.
    int FailCall = 0;
    int FailErrno = 0;
    // Called after each step; false stops the unit there, as a crash would (no taking
    // back; the journal and every file stay as they are).
    std::function<bool(int step, const std::string& what)> AfterStep;
    // Called after each file or directory reached the disk (fdatasync / fsync).
    std::function<void(const std::filesystem::path& flushed)> Flushed;
};
void SetChangeHooks(ChangeHooks hooks);
void ClearChangeHooks();

}  // namespace ledger

namespace ledger {

// What the journal of a change cut off part way says, for a reader that only looks (the
// book check): whether it was committed, and the files it changes in its order. Nothing
// for a torn journal (cut off while it was written, so nothing was applied).
struct ChangeJournalSummary {
    bool Committed = false;
    std::vector<std::string> Files;
};
std::optional<ChangeJournalSummary> SummarizeChangeJournal(std::string_view bytes);

}  // namespace ledger
