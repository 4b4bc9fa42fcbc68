#include "periodtable.h"

#include "ledger.h"

namespace ledger {

std::expected<void, std::string> ValidatePeriodTable(const ConfigRecord& cfg, int trnCount)
{
    auto fault = [](std::string text) { return std::unexpected(std::move(text) + "."); };
    if (cfg.PeriodBreak(0) != 0)
        return fault("The period table does not start at record 0 (it starts at " + std::to_string(cfg.PeriodBreak(0)) + ")");
    int defined = 0;  // periods 1 .. defined exist
    int previous = 0;
    for (int p = 1; p <= kMaxPeriods + 1; ++p) {
        const int b = cfg.PeriodBreak(p);
        if (b < 0) return fault("The period table has a negative record number at period " + std::to_string(p));
        if (b == 0) continue;
        if (p == kMaxPeriods + 1) return fault("The period table has more than 15 periods");
        if (defined != p - 1)
            return fault("The period table has a gap: period " + std::to_string(defined + 1) + " does not exist but period " +
                         std::to_string(p) + " does");
        if (b < previous) return fault("The period table runs backwards at period " + std::to_string(p));
        if (b > trnCount)
            return fault("The period table points past the last transaction (period " + std::to_string(p) + " ends at record " +
                         std::to_string(b) + " of " + std::to_string(trnCount) + ")");
        defined = p;
        previous = b;
    }
    const int cp = cfg.CurrentPeriod();
    const int periods = defined == 0 ? 1 : defined;
    if (cp < 1 || cp > periods)
        return fault("The current period is " + std::to_string(cp) + ", but the year has " + std::to_string(periods) +
                     (periods == 1 ? " period" : " periods"));
    return {};
}

}  // namespace ledger
