#pragma once
#include <string>

#include "ledger/money.h"

namespace reports {

// An amount as a plain number for other programs: a minus sign, no thousands
// separators, a dot and at least two decimals ("-1234.50", "0.004" keeps its third).
std::string PlainAmountText(ledger::Money m);

}  // namespace reports
