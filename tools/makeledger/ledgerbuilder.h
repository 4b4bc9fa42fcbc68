#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "ledger/fileerror.h"

namespace ledgerbuilder {

// The demo company: a chart of about 40 accounts that makes a sensible Balance Sheet and
// Income Statement, and three periods of balanced transactions (checks, deposits, a
// recurring rent check, year-to-date opening entries). Period 3 is current.
ledger::Status MakeDemo(const std::filesystem::path& dir);

// The demo chart with `transactions` balanced transactions (pairs) spread evenly over
// `periods` periods of the year `year`, deterministic from seed. At most 32760.
ledger::Status MakeSized(const std::filesystem::path& dir, int transactions, std::uint32_t seed, int periods = 12,
                         int year = 2026);

}  // namespace ledgerbuilder
