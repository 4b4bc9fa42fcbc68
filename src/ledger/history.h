#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fileerror.h"

// The history of the books: the file VOZE.HST in the data directory holds one entry for
// every committed change, appended by the change unit (changeunit.h) inside the change
// itself, so that the books and their history are never out of step after a kill or a
// full disk.
//
// The file: a header of 24 bytes ("VOZEHST1", the number of the last entry, the file's
// length after its undo data was last thinned out), then the entries one after the other.
// An entry holds its time (UTC seconds), the user and the host, the program's version,
// the operation in a bookkeeper's words, and, for each file it changed, what the file
// was before (whether it existed, its length, the ranges it replaced) and what the
// change left (whether it exists, its length, a checksum of the bytes the change wrote).
// The bytes it replaced follow, compressed: the old bytes of each range, or a whole old
// file for a replaced one. Those bytes (the undo data) are dropped from entries that lie
// outside what is kept; the words stay for ever.
namespace ledger {

enum class HistoryKind : std::uint8_t {
    Change = 0,  // an operation of the books
    Undo = 1,    // Target taken back
    Redo = 2,    // Target made again after it was taken back
    Mark = 3,    // no change of the books (a backup made): undo data before it may go
};

// What a change unit is told to record; Words empty: it records nothing.
struct HistoryNote {
    std::string Words;
    int Period = 0;  // the period the change is in (0: none, or the whole year)
    HistoryKind Kind = HistoryKind::Change;
    std::uint64_t Target = 0;  // undo and redo: the number of the change
    bool YearMark = false;     // a year close or going back: undo data before it may go
};

// One file's part of an entry.
struct HistoryFile {
    std::string Name;
    bool Whole = false;  // replaced or removed as a whole (its old bytes are the whole file)
    bool Existed = false;
    std::int64_t OldLength = 0;
    bool ExistsAfter = true;
    std::int64_t LengthAfter = 0;
    std::uint64_t AfterSum = 0;  // HistorySum of the bytes the change left in its ranges
    struct Range {
        std::int64_t Offset = 0;
        std::int64_t Written = 0;  // bytes the change wrote there (0: the file was cut here)
        std::int64_t Saved = 0;    // old bytes from Offset on that the change replaced
        // Old bytes Saved[CopyOld, CopyOld + CopyLength) are those the change left at
        // Offset + CopyFrom (records moved up or down by an insert or a delete): they are
        // read back from the file, which undo first checks is as the change left it, and
        // not kept. The undo data holds the other Saved - CopyLength bytes.
        std::int64_t CopyOld = 0, CopyFrom = 0, CopyLength = 0;
    };
    std::vector<Range> Ranges;  // in place only
};

struct HistoryEntry {
    std::uint64_t Number = 0;
    std::int64_t Time = 0;  // seconds since 1970, UTC
    HistoryKind Kind = HistoryKind::Change;
    std::uint64_t Target = 0;
    int Period = 0;
    bool YearMark = false;
    std::string User, Host, Version, Words;
    std::vector<HistoryFile> Files;
    bool HasUndoData = false;
    std::uint64_t RawLength = 0;  // the old bytes, uncompressed
    std::string Packed;           // the old bytes, compressed (empty when not read)
};

// Whether e begins what is kept in any case: everything from the last year close (or
// going back) or backup on keeps its undo data.
inline bool KeepsFromHere(const HistoryEntry& e) { return e.YearMark || e.Kind == HistoryKind::Mark; }

inline constexpr std::size_t kHistoryHeaderSize = 24;

// A checksum of bytes, for the files' state after a change.
std::uint64_t HistorySum(std::string_view bytes, std::uint64_t sum = 14695981039346656037ULL);

// zlib: raw compressed, and back (raw length known).
std::string PackHistoryBytes(std::string_view raw);
Result<std::string> UnpackHistoryBytes(const HistoryEntry& e);

std::string EncodeHistoryHeader(std::uint64_t lastNumber, std::uint64_t thinnedLength);
std::string EncodeHistoryEntry(const HistoryEntry& e);

// The entries of dir's history, oldest first; none when there is no file. withUndoData
// false leaves Packed empty (the words only, for lists). A damaged entry ends the list:
// the entries before it are returned.
Result<std::vector<HistoryEntry>> ReadHistory(const std::filesystem::path& dir, bool withUndoData = false);
// The header's last entry number and thinned length (0, 0 when there is no file).
struct HistoryHeader {
    std::uint64_t LastNumber = 0;
    std::uint64_t ThinnedLength = 0;
    std::int64_t FileLength = 0;
};
Result<HistoryHeader> ReadHistoryHeader(const std::filesystem::path& dir);

// The user and host of this process, and the program's version, for new entries.
std::string HistoryUser();
std::string HistoryHost();
std::string HistoryVersion();

// Whether the change units of this process record their notes (off until the program
// turns it on at its start, so that a test of an operation sees only the files the
// operation itself writes). Undo and redo record whatever it says.
bool HistoryRecording();
void SetHistoryRecording(bool on);

// Tests: the time new entries get (0: the clock's), so that two runs of an operation
// write the same bytes.
void SetHistoryClock(std::int64_t fixed);
std::int64_t HistoryNow();

// How many of the latest changes keep their undo data at least (besides everything since
// the last year close). Process-wide; the windows set it from the program's settings.
int HistoryKeepChanges();
void SetHistoryKeepChanges(int n);
// The program's setting (the environment's VOZE_HISTORY_KEEP): a whole number of at least
// 1 sets it; anything else (nothing at all too) leaves the default. False when text was
// given but is no such number.
inline constexpr const char* kHistoryKeepVariable = "VOZE_HISTORY_KEEP";
bool UseHistoryKeepSetting(const char* text);

// The file with the undo data of the entries outside what is kept dropped, or nothing
// when it is not time yet (the file has not grown to twice its last thinned length and
// at least minLength). Used by the change unit as it appends.
struct ThinnedHistory {
    bool Due = false;
    std::string Bytes;
};
Result<ThinnedHistory> ThinHistory(const std::filesystem::path& dir, std::int64_t minLength);
// The length from which the change unit thins the history (1 MB; tests make it smaller).
std::int64_t HistoryThinFrom();
void SetHistoryThinFrom(std::int64_t bytes);

}  // namespace ledger
