#include "periods/yearfiles.h"

#include "ledger/fileops.h"
#include "ledger/recordfile.h"

namespace periods {

std::expected<NextYear, std::string> ReadNextYear(const ledger::Ledger& l)
{
    NextYear next;
    if (!ledger::fileops::Exists(l.File(kNextTrn))) return next;
    const std::string damaged = "The later year's files (NKVGL.TRN, NKVGL.CFG) cannot be brought back: ";
    auto cfg = ledger::ReadRecordsOf<ledger::ConfigRecord>(l.File(kNextCfg), 1, 1);
    if (!cfg) return std::unexpected(damaged + cfg.error().Message() + " (NKVGL.CFG).");
    auto size = ledger::fileops::Size(l.File(kNextTrn));
    if (!size) return std::unexpected(damaged + size.error().Message() + " (NKVGL.TRN).");
    next.Present = true;
    next.Cfg = cfg->front();
    int last = 0;
    while (next.Periods < ledger::kMaxPeriods && next.Cfg.PeriodBreak(next.Periods + 1) > 0) {
        const int b = next.Cfg.PeriodBreak(next.Periods + 1);
        if (b < last) return std::unexpected(damaged + "its period table runs backwards.");
        last = b;
        ++next.Periods;
    }
    next.Records = last;
    if (static_cast<std::int64_t>(last) * static_cast<std::int64_t>(ledger::TransactionRecord::kSize) > *size)
        return std::unexpected(damaged + "its period table points past the end of NKVGL.TRN.");
    return next;
}

}  // namespace periods

