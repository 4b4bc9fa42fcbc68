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
// `periods` periods of the year `year`, deterministic from seed. At most 32760. A chart of
// `accounts` accounts (more than the demo's 48, at most about 2,000) adds spare entry accounts
// among the demo's own and posts half of the checks to the spare expense accounts.
ledger::Status MakeSized(const std::filesystem::path& dir, int transactions, std::uint32_t seed, int periods = 12,
                         int year = 2026, int accounts = 0);

}  // namespace ledgerbuilder
