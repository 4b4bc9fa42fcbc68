#pragma once
#include <expected>
#include <string>

#include "records.h"

namespace ledger {

// Whether a period table may be written as it stands. Every command that rewrites the
// period table checks the table it is about to write here, and refuses (writing nothing)
// when this gives a fault:
// - PeriodBreak(0) is 0;
// - periods 1, 2, ... are defined without a gap (a period that does not exist, break 0,
//   is never followed by one that does) and their breaks never run backwards;
// - no break lies past the last transaction in use (trnCount);
// - at most 15 periods (PeriodBreak(16) is 0);
// - the current period is one of the defined periods (period 1 when none is).
// The error is one sentence for the user, e.g. "The period table has a gap: period 3
// does not exist but period 4 does."
std::expected<void, std::string> ValidatePeriodTable(const ConfigRecord& cfg, int trnCount);

}  // namespace ledger
