#pragma once
#include <string>
#include <vector>

#include "ledger/day.h"
#include "ledger/ledger.h"

namespace reports {

// The periods of a report are one contiguous run of the period list. After every click
// the selection is cut back to the run around the clicked (current) item: the run around
// the first selected item when the clicked one was deselected, the clicked item alone
// when nothing is left selected. Indices are list indices, 0 = period 1.
std::vector<bool> ContiguousSelection(std::vector<bool> selected, int current);

struct PeriodRange {
    int FirstSelIdx = 0;
    int LastSelIdx = 0;
    int FirstRec = 1;  // first transaction record of the selected periods
    int LastRec = 0;   // last; below FirstRec when the periods are empty
};

// The record range of list indices first .. last (periods first + 1 .. last + 1).
PeriodRange RangeOfPeriods(const ledger::Ledger& ledger, int firstSelIdx, int lastSelIdx);
// Range of a contiguous selection (the first selected item and the run after it).
PeriodRange RangeOfSelection(const ledger::Ledger& ledger, const std::vector<bool>& selected);

// The date a report proposes for its headings: the period-ending date of the last
// transaction of the range, or today in the program's date form when the range and
// everything before it is empty (or the record cannot be read).
std::string ProposedReportDate(const ledger::Ledger& ledger, int lastRec, ledger::Day today);
// Today's day number from the system clock (local time).
ledger::Day Today();

}  // namespace reports
