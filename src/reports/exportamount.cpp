#include "reports/exportamount.h"

namespace reports {

std::string ExportAmountText(ledger::Money m)
{
    // Money is the value times 10000; the magnitude is taken unsigned so that the most
    // negative value has one too.
    const bool negative = m < 0;
    const unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(m) : static_cast<unsigned long long>(m);
    std::string frac = std::to_string(u % 10000);
    frac.insert(0, 4 - frac.size(), '0');
    while (frac.size() > 2 && frac.back() == '0') frac.pop_back();
    return (negative ? "-" : "") + std::to_string(u / 10000) + "." + frac;
}

}  // namespace reports
