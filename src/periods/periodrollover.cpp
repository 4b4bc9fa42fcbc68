#include "periods/periodrollover.h"

#include "ledger/books.h"
#include "ledger/periodtable.h"
#include "periods/recurring.h"

namespace periods {

namespace {

// Tells the user why the period was not changed (nothing was written).
bool Fail(ledger::Prompter& prompt, const ledger::PeriodError& e, const std::string& operation)
{
    prompt.Hourglass(false);
    if (e.What == ledger::PeriodError::Kind::Refused)
        prompt.MsgFn(e.Refusal + " Use Change Period Breaks to repair it. The period was not changed.", false, 2);
    else
        prompt.MsgFn(ledger::ErrorText(e.File, operation, e.File.Where), false, 2);
    return false;
}

}  // namespace

bool StartNewPeriod(ledger::Ledger& l, ledger::Prompter& prompt)
{
    const int cp = l.CurrentPeriod();
    if (cp < 1 || cp >= ledger::kMaxPeriods) return false;  // the menu offers it only up to period 14

    std::vector<ledger::TransactionRecord> recurring;
    if (cp >= ledger::LastDefinedPeriod(l.Cfg())) {
        auto got = CollectRecurring(l, prompt);
        if (!got) return Fail(prompt, {ledger::PeriodError::Kind::Read, {}, got.error()}, "StartNewPeriod");
        recurring = std::move(*got);
    }

    // The period table holds 16-bit record numbers: copies that would not fit are left out.
    const int room = ledger::kMaxTransactions - l.TrnCount();
    if (static_cast<int>(recurring.size()) > room) {
        const std::size_t all = recurring.size();
        recurring.resize(static_cast<std::size_t>(room < 0 ? 0 : room));
        prompt.MsgFn("The transaction file is full: " + std::to_string(recurring.size()) + " of the " +
                         std::to_string(all) + " recurring transactions were copied.",
                     false, 2);
    }
    // The copies, one month later, and the new table as one change of the books.
    if (auto s = ledger::Books(l).OpenNextPeriod(ShiftedOneMonth(std::move(recurring))); !s)
        return Fail(prompt, s.error(), "StartNewPeriod");
    return true;
}

bool GoBackPriorPeriod(ledger::Ledger& l, ledger::Prompter& prompt)
{
    if (l.CurrentPeriod() <= 1) return false;  // the menu offers it only from period 2 on
    // TrnCount stays: the records of later periods remain in use.
    if (auto s = ledger::Books(l).GoBackPeriod(); !s) return Fail(prompt, s.error(), "GoBackPriorPeriod");
    return true;
}

}  // namespace periods
