/*
 * Keeps a cursor on one transaction and changes the period breaks around it: splitting a period,
 * joining two neighbours or resetting the whole table. The cursor is currentRecord_ with its
 * period selPeriod_, and periodCount_ mirrors the size of the table; Open sets all three from the
 * ledger. Changes are made by ledger::Books, and their status passes through Saved. On success the
 * calling method brings the fields up to date, on failure Saved reloads them and tells the user.
 */
#include "periods/breakeditor.h"

#include <algorithm>
#include <vector>

#include "ledger/books.h"
#include "ledger/format.h"
#include "ledger/periodtable.h"
#include "periods/periodrollover.h"

namespace periods {

void BreakEditor::Open()
{
    periodCount_ = ledger::LastDefinedPeriod(l_.Cfg());
    selPeriod_ = 0;
    currentRecord_ = l_.TrnCount();
    if (l_.TrnCount() > 0) FindSelPeriod();
}

void BreakEditor::MoveTo(int record)
{
    // Must come before the clamp, whose upper bound would otherwise be below its lower bound of 1.
    if (l_.TrnCount() < 1) return;
    currentRecord_ = std::clamp(record, 1, l_.TrnCount());
    FindSelPeriod();
}

void BreakEditor::FindSelPeriod()
{
    // When no period holds the record, selPeriod_ keeps its value. After Open that is 0, which
    // makes StatusText ask for a reset and the split and combine commands return false.
    if (const int p = ledger::PeriodOfRecord(l_.Cfg(), currentRecord_); p > 0) selPeriod_ = p;
}

std::string BreakEditor::StatusText() const
{
    if (l_.TrnCount() == 0 || selPeriod_ == 0) return kChooseAutoResetText;
    // The number counts within the period: record 45 in a period that starts at record 41 is
    // Transaction No. 5.
    return "Period " + std::to_string(selPeriod_) + " of " + std::to_string(periodCount_) + "\nTransaction No. " +
           std::to_string(currentRecord_ - l_.PeriodFirst(selPeriod_) + 1);
}

bool BreakEditor::Saved(const ledger::PeriodStatus& s)
{
    if (s) return true;
    // The table as it was, the same transaction highlighted.
    const int at = currentRecord_;
    // Open moves the cursor to the last transaction, which is why the old position was saved
    // first.
    Open();
    if (s.error().What == ledger::PeriodError::Kind::Refused) {
        MoveTo(at);
        prompt_.Hourglass(false);
        prompt_.MsgFn(s.error().Refusal + " The period breaks were not changed.", false, 2);
        return false;
    }
    prompt_.Hourglass(false);
    const ledger::FileError& e = s.error().File;
    prompt_.MsgFn(ledger::ErrorText(e, "Change Period Breaks", e.Where) + " The period breaks were not changed.", false, 2);
    return false;
}

bool BreakEditor::StartNewPeriodHere()
{
    if (selPeriod_ < 1) return false;
    // A split adds one period, so 14 may still become 15, but 15 is refused.
    if (periodCount_ > 14) {
        prompt_.MsgFn(kMaxPeriodsText, false, 2);
        return false;
    }
    if (currentRecord_ == 1 || currentRecord_ == l_.PeriodFirst(selPeriod_)) {
        prompt_.MsgFn(kAlreadyStartText, false, 2);
        return false;
    }
    const int last = l_.PeriodLast(selPeriod_);
    // Both ends count: from record 45 to a last record of 50 there are 6 transactions. Only these,
    // which would form the new period, are summed for the balance check.
    const int count = last - currentRecord_ + 1;
    ledger::Money sum = 0;
    if (count > 0) {
        auto records = ledger::ReadTransactions(l_, currentRecord_, count);
        if (!records) {
            prompt_.MsgFn(ledger::ErrorText(records.error(), "Change Period Breaks", records.error().Where), false, 2);
            return false;
        }
        for (const auto& r : *records) sum += r.Amount();
    }
    if (sum != 0) {
        const std::string q = "The new period would be out of balance by:\n" + ledger::FormatAmount(sum) +
                              "\n\nDo you want to continue?";
        if (!prompt_.MsgFn(q, true, 1)) return false;
    }
    prompt_.Hourglass(true);
    const bool ok = Saved(ledger::Books(l_).SplitPeriod(currentRecord_));
    if (ok) {
        // The highlighted transaction now opens the later half, so splitting period 3 of 6 leaves
        // period 4 of 7 selected.
        ++periodCount_;
        ++selPeriod_;
    }
    prompt_.Hourglass(false);
    return ok;
}

bool BreakEditor::CombineWithNext()
{
    if (selPeriod_ < 1) return false;
    if (selPeriod_ == periodCount_) {
        prompt_.MsgFn(kLastPeriodText, false, 0);
        return false;
    }
    return CombinePeriods(selPeriod_);
}

bool BreakEditor::CombineWithPrior()
{
    if (selPeriod_ < 1) return false;
    if (selPeriod_ == 1) {
        prompt_.MsgFn(kFirstPeriodText, false, 0);
        return false;
    }
    return CombinePeriods(selPeriod_ - 1);
}

// Joins p with p + 1, and the result keeps the number p. Both callers make sure that p + 1 exists.
// From period 4 of 6, CombineWithPrior passes 3 and ends on period 3 of 5.
bool BreakEditor::CombinePeriods(int p)
{
    prompt_.Hourglass(true);
    const bool ok = Saved(ledger::Books(l_).CombineWithNext(p));
    if (ok) {
        --periodCount_;
        selPeriod_ = p;
    }
    prompt_.Hourglass(false);
    return ok;
}

BreakEditor::Reset BreakEditor::AutoReset()
{
    prompt_.Beep();
    if (!prompt_.MsgFn(kResetQuestion, true, 2)) return Reset::Cancelled;
    ledger::Books books(l_);
    auto plan = books.PlanReset();
    if (!plan) {
        prompt_.MsgFn(ledger::ErrorText(plan.error().File, "Change Period Breaks", plan.error().File.Where), false, 2);
        return Reset::Failed;
    }
    if (plan->Records < 1) {
        prompt_.MsgFn(kResetEmptyText, false, 2);
        if (!Saved(books.ApplyReset(*plan))) return Reset::Failed;
        // With no transactions there is no cursor to place, so the fields are read afresh from the
        // ledger.
        Open();
        return Reset::Empty;
    }
    prompt_.Hourglass(true);
    const bool ok = Saved(books.ApplyReset(*plan));
    prompt_.Hourglass(false);
    if (!ok) return Reset::Failed;
    // The plan that was just applied already holds the new counts, so the cursor goes to its last
    // period and record without a reload.
    periodCount_ = plan->Periods;
    selPeriod_ = plan->Periods;
    currentRecord_ = plan->Records;
    return Reset::Done;
}

}  // namespace periods
