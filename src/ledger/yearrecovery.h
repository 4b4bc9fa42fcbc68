#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileerror.h"

// The two operations of the year that change several files - the year-end close and
// going back to the prior year - keep a journal in the data directory while they run.
// It is written (and flushed to disk) before the first file is replaced, rewritten as
// "committed" once every new file is in place, and removed at the very end. A load that
// finds it finishes the operation or takes it back, so the ledger is always either the
// state before or the state after the operation.
//
// Year-end close: the six new files are first written as "<name>.yearend"; the journal
// then lists the six names with whether each existed before. Each name is kept as a hard
// link "<name>.old" and then replaced by its staged file. After the six renames the
// journal becomes committed, the kept files and the parked later year (NKVGL.*) are
// removed, then the journal.
//
// Going back: the prior chart with the later year's new accounts is first written as
// "VOZE.COA.goback"; the journal is written; six renames exchange the sets
// (VOZE.TRN -> NKVGL.TRN, PRKVGL.TRN -> VOZE.TRN, VOZE.COA -> NKVGL.COA,
// VOZE.COA.goback -> VOZE.COA, VOZE.CFG -> NKVGL.CFG, PRKVGL.CFG -> VOZE.CFG); the journal
// becomes committed; PRKVGL.COA (the chart before the merge) is removed, then the journal.
namespace ledger {

inline constexpr const char* kYearJournalFile = "VOZEYEAR.JNL";
inline constexpr const char* kYearStagedSuffix = ".yearend";
inline constexpr const char* kYearKeptSuffix = ".old";
inline constexpr const char* kGoBackChartFile = "VOZE.COA.goback";

// The files a close replaces, in the order it replaces them.
inline constexpr std::array<const char*, 6> kYearCloseFiles = {"PRKVGL.TRN", "PRKVGL.COA", "PRKVGL.CFG",
                                                                "VOZE.TRN",   "VOZE.COA",   "VOZE.CFG"};

struct YearJournal {
    enum class Operation { Close, GoBack };
    Operation Op = Operation::Close;
    bool Committed = false;
    // Close only: which of kYearCloseFiles existed before the close, and whether the
    // parked later year is deleted at the end.
    std::array<bool, 6> Existed{};
    bool DropNext = false;

    std::string Encode() const;
    static std::optional<YearJournal> Parse(std::string_view text);
};

// Writes the journal through a flushed temporary file.
Status WriteYearJournal(const std::filesystem::path& dir, const YearJournal& journal);
// Removes the journal and flushes the directory.
Status RemoveYearJournal(const std::filesystem::path& dir);

// Finds an interrupted close or go-back in dir and finishes it or takes it back. Returns
// what the user must be told (empty when there was nothing to do). On an error nothing
// more is changed; what was already done leaves a state the next call recovers from.
Result<std::vector<std::string>> RecoverYearFiles(const std::filesystem::path& dir);

// Without changing anything: the interrupted close or go-back that RecoverYearFiles would
// finish or take back, as "a year-end close (VOZEYEAR.JNL)"; nothing when there is none.
std::optional<std::string> FindUnfinishedYearChange(const std::filesystem::path& dir);

}  // namespace ledger
