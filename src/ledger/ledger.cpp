/*
 * Searches the chart by account number and replaces the settings held in memory.
 */
#include "ledger.h"

#include <cstring>

#include "periodtable.h"

namespace ledger {

int Ledger::FindAccount(std::string_view acctNo) const
{
    const std::string key = PadAcct(acctNo);
    int lo = 1, hi = acctCount_;
    // The search relies on entries 1 to acctCount_ ascending; an empty chart skips the loop and
    // gives 0.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = coa_[static_cast<std::size_t>(mid)].CompareAcctNo(key);
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

int Ledger::PeriodCount() const
{
    return ledger::PeriodCount(cfg_);
}

void Ledger::SetSettings(const ConfigRecord& settings)
{
    ConfigRecord next = settings;
    // Must precede the assignment to cfg_, which would otherwise lose the ledger's own periods.
    next.SetCurrentPeriod(cfg_.CurrentPeriod());
    for (int i = 0; i < ConfigRecord::kPeriodEntries; ++i) next.SetPeriodBreak(i, cfg_.PeriodBreak(i));
    cfg_ = next;
}

}  // namespace ledger
