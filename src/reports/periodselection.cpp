/*
 * Keeps a period selection in one piece and turns it into transaction record numbers and a
 * proposed heading date. ContiguousSelection cleans up the list after a click, RangeOfSelection
 * finds the run in it, and RangeOfPeriods looks up its records in the ledger. The resulting
 * LastRec can then go to ProposedReportDate.
 */
#include "reports/periodselection.h"

#include <chrono>
#include <ctime>

#include "ledger/format.h"

namespace reports {

std::vector<bool> ContiguousSelection(std::vector<bool> sel, int current)
{
    const int n = static_cast<int>(sel.size());
    if (n == 0) return sel;
    if (current < 0 || current >= n) current = 0;
    auto at = [&](int i) { return sel[static_cast<std::size_t>(i)]; };
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (at(i)) first = i;
    if (first < 0) {
        sel[static_cast<std::size_t>(current)] = true;
        first = current;
    }
    // The walks below go outward from the anchor, so one gap clears everything beyond it. With
    // items 0, 1 and 3 selected and 3 clicked, item 1 is dropped because 2 is off, then item 0
    // because 1 is now off.
    const int anchor = at(current) ? current : first;
    for (int i = anchor + 1; i < n; ++i)
        if (at(i) && !at(i - 1)) sel[static_cast<std::size_t>(i)] = false;
    for (int i = anchor - 1; i >= 0; --i)
        if (at(i) && !at(i + 1)) sel[static_cast<std::size_t>(i)] = false;
    return sel;
}

PeriodRange RangeOfPeriods(const ledger::Ledger& ledger, int firstSelIdx, int lastSelIdx)
{
    PeriodRange r;
    r.FirstSelIdx = firstSelIdx;
    r.LastSelIdx = lastSelIdx;
    r.FirstRec = ledger.PeriodFirst(firstSelIdx + 1);
    r.LastRec = ledger.PeriodLast(lastSelIdx + 1);
    return r;
}

PeriodRange RangeOfSelection(const ledger::Ledger& ledger, const std::vector<bool>& sel)
{
    int first = 0;
    while (first < static_cast<int>(sel.size()) && !sel[static_cast<std::size_t>(first)]) ++first;
    // With nothing selected the range falls back to the first period.
    if (first == static_cast<int>(sel.size())) first = 0;
    int last = first;
    while (last + 1 < static_cast<int>(sel.size()) && sel[static_cast<std::size_t>(last + 1)]) ++last;
    return RangeOfPeriods(ledger, first, last);
}

std::string ProposedReportDate(const ledger::Ledger& ledger, int lastRec, ledger::Day today)
{
    if (lastRec > 0) {
        // A failed read falls through to today's date.
        if (auto t = ledger.ReadTrn(lastRec)) return ledger::PeriodEndText(*t);
    }
    return ledger::DateText(today);
}

ledger::Day Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return ledger::DayFromDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace reports
