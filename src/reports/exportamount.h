#pragma once
#include <string>

#include "ledger/money.h"

namespace reports {

// An amount for other programs, whatever the regional settings: a minus sign, no thousands
// separators, a dot and at least two decimals ("-1234.50", "0.004" keeps its third).
std::string ExportAmountText(ledger::Money m);
// A sum exactly, also one beyond the Money range: other programs can take any number.
std::string ExportAmountText(const ledger::MoneySum& sum);

// An amount for a spreadsheet: exactly two decimals, rounded as the reports round (halves
// away from zero), a minus sign only before a figure that is not zero ("-0.004" is
// "0.00"); a sum beyond the Money range as well.
std::string CsvAmountText(ledger::Money m);
std::string CsvAmountText(const ledger::MoneySum& sum);

}  // namespace reports
