#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "ledger/history.h"
#include "ledger/undo.h"

// The command line's history and undo (VOZE --history, VOZE --undo), without Qt:
// the options, and the history as lines for a terminal or as CSV.
//
//   VOZE --history [--since DATE] [--periods A[-B]] [--to FILE] [--] [DATA_DIR]
//   VOZE --undo [--] [DATA_DIR]
namespace app {

struct HistoryOptions {
    bool Help = false;
    std::optional<std::int64_t> Since;  // the first second (UTC) listed: local midnight of DATE
    int FirstPeriod = 0, LastPeriod = 0;  // 0: every period
    std::string To;                      // "" or "-": standard output
    std::string DataDir;
};

bool IsHistoryCommand(const std::vector<std::string>& args);
bool IsUndoCommand(const std::vector<std::string>& args);

// args without the program's name. The error is the usage error's sentence.
std::expected<HistoryOptions, std::string> ParseHistoryOptions(const std::vector<std::string>& args);
// The data directory of VOZE --undo ("" for the current one), or the usage error.
std::expected<std::string, std::string> ParseUndoOptions(const std::vector<std::string>& args);
std::string HistoryUsage();

// The entries the options keep, oldest first.
std::vector<ledger::HistoryEntry> SelectHistory(const std::vector<ledger::HistoryEntry>& all, const HistoryOptions& o);

// "2026-12-26 09:40" in the local time zone.
std::string LocalTimeText(std::int64_t utcSeconds);
// One line per entry: "#12  2026-12-26 09:40  anna@office  period 4  Inserted ...", in
// the data files' character set (Windows-1252), LF line ends; a line for an empty list.
std::string HistoryLines(const std::vector<ledger::HistoryEntry>& entries);
// RFC 4180 CSV in UTF-8 with a header row: number,time,time_utc,user,host,version,period,kind,words,undo_kept.
std::string HistoryCsv(const std::vector<ledger::HistoryEntry>& entries);
// Whether the target asks for CSV (its name ends in ".csv", any case).
bool WantsCsv(const std::string& target);

// One line of the History window.
struct HistoryRow {
    std::uint64_t Number = 0;
    std::string Time, User, Period, Words;  // Words in Windows-1252
    bool Undoable = false;                  // "Undo back to here" reaches it
};
// The changes newest first, those of period (0: every one) whose words hold text (any
// case; empty: every one).
std::vector<HistoryRow> HistoryRows(const ledger::UndoState& state, int period, const std::string& text);

}  // namespace app
