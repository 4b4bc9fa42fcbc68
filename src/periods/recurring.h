#pragma once
#include <vector>

#include "ledger/day.h"
#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/prompter.h"
#include "ledger/records.h"

// Recurring transactions: a ">" anywhere in the check number. When a period or a year
// is closed, the recurring transactions of the closing period are copied into the new
// current period, dated one month later, the ">" kept so that the copies recur again.
namespace periods {

inline constexpr int kMaxRecurring = 250;
inline constexpr const char* kMaxRecurringText = "Maximum is 250 recurring TRN.";

// The same day one month later, normalised: 15 December -> 15 January of the next year,
// 31 January -> 3 March (2 March in a leap year).
ledger::Day OneMonthLater(ledger::Day d);

// The recurring transactions of the current period, in file order, at most 250. Taking
// the 250th stops the scan and tells the user (so exactly 250 is told as well).
ledger::Result<std::vector<ledger::TransactionRecord>> CollectRecurring(const ledger::Ledger& l,
                                                                       ledger::Prompter& prompt);

// The records shifted one month, ready to be appended.
std::vector<ledger::TransactionRecord> ShiftedOneMonth(std::vector<ledger::TransactionRecord> recurring);

}  // namespace periods
