#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles.h"
#include "fileerror.h"

// The year's file sets: the current year (persistence.h), the closed prior year (PR
// prefix) and, after going back a year, the later year parked (N prefix).
//
// A year-end close and going back to the prior year are made as one change unit each
// (changeunit.h, yearchange.h). Older versions of the program kept their own journal for
// them, "VOZEYEAR.JNL", described below; a load that finds one left by a close or a
// go-back that was cut off still finishes it or takes it back (RecoverYearFiles), so the
// ledger is either the state before or the state after the operation.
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
inline constexpr std::array<const char*, 6> kYearCloseFiles = {kPriorTrnFile, kPriorCoaFile, kPriorCfgFile,
                                                                kTrnFile,      kCoaFile,      kCfgFile};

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
