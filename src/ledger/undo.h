#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "history.h"

// Undo and redo of the changes of the books, from their history (history.h). Undo puts
// every file the last change touched back to its bytes before it; it is itself a change,
// recorded as "Undid: ...", so the history only grows. Redo makes the last undone change
// again ("Redid: ..."), as long as no other change came after the undo.
//
// Before anything is written the files are checked against what the change left (each
// file's existence, its length and a checksum of the bytes the change wrote): a file
// edited since by another hand is refused, with a message, and nothing is changed.
namespace ledger {

// One step undo or redo would take now.
struct UndoStep {
    std::uint64_t Change = 0;  // the number of the change it takes back or makes again
    std::string Words;         // the change's own words
    int Period = 0;
    std::size_t From = 0;  // the entry (index into the history) whose saved bytes it puts back
    bool Kept = false;     // its undo data is still there
};

struct UndoState {
    std::vector<HistoryEntry> Entries;  // the history, oldest first (words only)
    std::optional<UndoStep> Undo, Redo;
    // The changes that undo can take back one by one from the newest on, newest first:
    // how far "Undo back to here" reaches.
    std::vector<std::uint64_t> Undoable;
};

// Why undo or redo did nothing: the text for the user, and the file error behind it
// (Number 0 when it was refused before anything was written).
struct UndoRefusal {
    std::string Text;
    FileError File;
};
using UndoResult = std::expected<std::string, UndoRefusal>;

Result<UndoState> ReadUndoState(const std::filesystem::path& dir);

// Undoes the last change (what it did, "Undid: ..."); nothing is changed on an error.
UndoResult UndoLastChange(const std::filesystem::path& dir);
// Makes the last undone change again.
UndoResult RedoLastChange(const std::filesystem::path& dir);
// Undoes every change after `change` and change itself, newest first, each a step of
// its own; stops at the first that cannot be undone. The words of each step done.
std::expected<std::vector<std::string>, UndoRefusal> UndoBackTo(const std::filesystem::path& dir, std::uint64_t change);

// A mark in the history of dir (a backup made, in words): no change of the books, but
// the undo data of what came before it may now go (history.h).
Status RecordHistoryMark(const std::filesystem::path& dir, std::string words);

// "Undo Inserted 2 transactions ..." for a menu: the words cut to `most` characters.
std::string UndoMenuText(const std::string& verb, const std::string& words, std::size_t most = 40);

}  // namespace ledger
