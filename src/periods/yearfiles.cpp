/*
 * Loads the parked later year and checks its configuration against its transaction file before a
 * caller relies on it. The period breaks are running record counts, so they must not fall and the
 * last one must fit in the file.
 */
#include "periods/yearfiles.h"

#include "ledger/fileops.h"
#include "ledger/periodtable.h"
#include "ledger/recordfile.h"

namespace periods {

std::expected<NextYear, std::string> ReadNextYear(const ledger::Ledger& l)
{
    NextYear next;
    // NKVGL.TRN alone decides whether a later year exists; without it the result is a success with
    // Present false.
    if (!ledger::fileops::Exists(l.File(kNextTrn))) return next;
    const std::string damaged = "The later year's files (NKVGL.TRN, NKVGL.CFG) cannot be brought back: ";
    auto cfg = ledger::ReadRecordsOf<ledger::ConfigRecord>(l.File(kNextCfg), 1, 1);
    if (!cfg) return std::unexpected(damaged + cfg.error().Message() + " (NKVGL.CFG).");
    auto size = ledger::fileops::Size(l.File(kNextTrn));
    if (!size) return std::unexpected(damaged + size.error().Message() + " (NKVGL.TRN).");
    next.Present = true;
    next.Table = cfg->front();
    // Its periods up to the last non-zero break, empty ones at the start included.
    int last = 0;
    next.Periods = ledger::LastDefinedPeriod(next.Table);
    for (int p = 1; p <= next.Periods; ++p) {
        const int b = next.Table.PeriodBreak(p);
        // Breaks 0, 40, 95 pass and give 95 records; 40, 0, 95 is refused.
        if (b < last) return std::unexpected(damaged + "its period table runs backwards.");
        last = b;
    }
    next.Records = last;
    // Multiplied in 64 bits, as the product can exceed an int.
    if (static_cast<std::int64_t>(last) * static_cast<std::int64_t>(ledger::TransactionRecord::kSize) > *size)
        return std::unexpected(damaged + "its period table points past the end of NKVGL.TRN.");
    return next;
}

}  // namespace periods

