#pragma once
#include <string>

#include "ledger/money.h"

namespace reports {

// An amount for other programs, whatever the regional settings: a minus sign, no thousands
// separators, a dot and at least two decimals ("-1234.50", "0.004" keeps its third).
std::string ExportAmountText(ledger::Money m);
// A sum exactly, also one beyond the Money range: other programs can take any number.
std::string ExportAmountText(const ledger::MoneySum& sum);

}  // namespace reports
