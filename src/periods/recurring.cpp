/*
 * Picks the recurring transactions out of the current period and redates them. Collecting must
 * come first, while the period being left is still current; the shifted copies are then appended
 * to the new one.
 */
#include "periods/recurring.h"

#include "ledger/books.h"

namespace periods {

using ledger::TransactionRecord;

ledger::Day OneMonthLater(ledger::Day d)
{
    const ledger::Ymd ymd = ledger::DateOfDay(d);
    // DayFromDate rolls a month past December and a day past the month's end forward.
    return ledger::DayFromDate(ymd.Year, ymd.Month + 1, ymd.DayOfMonth);
}

ledger::Result<std::vector<TransactionRecord>> CollectRecurring(const ledger::Ledger& l, ledger::Prompter& prompt)
{
    std::vector<TransactionRecord> out;
    const int cp = l.CurrentPeriod();
    const int first = l.PeriodFirst(cp), last = l.PeriodLast(cp);
    // An empty period ends before it starts, so there is nothing to read; records 5 to 7 give a
    // count of 3.
    if (last < first) return out;
    auto period = ledger::ReadTransactions(l, first, last - first + 1);
    if (!period) return std::unexpected(period.error());
    for (const auto& r : *period) {
        if (!r.IsRecurring()) continue;
        out.push_back(r);
        if (static_cast<int>(out.size()) == kMaxRecurring) {
            prompt.Hourglass(false);
            prompt.MsgFn(kMaxRecurringText, false, 0);
            // The caller is still at work after the message, so the hourglass comes back.
            prompt.Hourglass(true);
            break;
        }
    }
    return out;
}

std::vector<TransactionRecord> ShiftedOneMonth(std::vector<TransactionRecord> recurring)
{
    for (auto& r : recurring) r.SetTrnDate(OneMonthLater(r.TrnDate()));
    return recurring;
}

}  // namespace periods
