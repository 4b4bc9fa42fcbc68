#pragma once
#include <array>
#include <expected>
#include <filesystem>
#include <string>

#include "ledger/fileerror.h"
#include "ledger/ledger.h"

// The three file sets of the data directory: the current year, the closed prior year
// (PR prefix) and, after going back a year, the later year parked (N prefix).
namespace periods {

inline constexpr const char* kPriorCoa = ledger::kPriorCoaFile;
inline constexpr const char* kPriorTrn = ledger::kPriorTrnFile;
inline constexpr const char* kPriorCfg = ledger::kPriorCfgFile;
inline constexpr const char* kNextCoa = ledger::kNextCoaFile;
inline constexpr const char* kNextTrn = ledger::kNextTrnFile;
inline constexpr const char* kNextCfg = ledger::kNextCfgFile;

// How a command that asks and changes files ended.
enum class Outcome { Done, Cancelled, Failed };

// The later year parked by "Go back to Prior Year": its configuration and the number of
// periods it holds (up to its last non-zero break, as ledger::LastDefinedPeriod).
struct NextYear {
    bool Present = false;
    ledger::ConfigRecord Table;  // its NKVGL.CFG
    int Periods = 0;
    int Records = 0;  // PeriodBreak(Periods)
};

// Reads and checks the next-year set. An error text (for the user) when NKVGL.TRN exists
// but its configuration is missing or does not describe the file.
std::expected<NextYear, std::string> ReadNextYear(const ledger::Ledger& l);

}  // namespace periods

