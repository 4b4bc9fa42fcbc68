#include "ledger.h"

#include <cstring>

#include "periodtable.h"

namespace ledger {

int Ledger::FindAccount(std::string_view acctNo) const
{
    const std::string key = PadAcct(acctNo);
    int lo = 1, hi = AcctCount;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Coa[static_cast<std::size_t>(mid)].CompareAcctNo(key);
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

int Ledger::PeriodCount() const
{
    return ledger::PeriodCount(Cfg);
}

}  // namespace ledger
