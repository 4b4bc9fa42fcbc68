#include "periods/breakeditor.h"

#include <algorithm>
#include <vector>

#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/periodtable.h"
#include "ledger/persistence.h"
#include "periods/periodrollover.h"

namespace periods {

using ledger::TransactionRecord;

namespace {
std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }
}  // namespace

void BreakEditor::Open()
{
    periodCount_ = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p)
        if (l_.Cfg.PeriodBreak(p) > 0) periodCount_ = p;
    selPeriod_ = 0;
    currentRecord_ = l_.TrnCount;
    if (l_.TrnCount > 0) FindSelPeriod();
}

void BreakEditor::MoveTo(int record)
{
    if (l_.TrnCount < 1) return;
    currentRecord_ = std::clamp(record, 1, l_.TrnCount);
    FindSelPeriod();
}

void BreakEditor::FindSelPeriod()
{
    for (int p = 1; p <= periodCount_; ++p) {
        if (currentRecord_ <= l_.Cfg.PeriodBreak(p)) {
            selPeriod_ = p;
            return;
        }
    }
}

std::string BreakEditor::StatusText() const
{
    if (l_.TrnCount == 0 || selPeriod_ == 0) return kChooseAutoResetText;
    return "Period " + std::to_string(selPeriod_) + " of " + std::to_string(periodCount_) + "\nTransaction No. " +
           std::to_string(currentRecord_ - l_.Cfg.PeriodBreak(selPeriod_ - 1));
}

bool BreakEditor::Save(const ledger::ConfigRecord& before, int trnBefore)
{
    if (auto ok = ledger::ValidatePeriodTable(l_.Cfg, l_.TrnCount); !ok) {
        // The table as it was, the same transaction highlighted.
        const int at = currentRecord_;
        l_.Cfg = before;
        l_.TrnCount = trnBefore;
        Open();
        MoveTo(at);
        prompt_.Hourglass(false);
        prompt_.MsgFn(ok.error() + " The period breaks were not changed.", false, 2);
        return false;
    }
    if (auto s = ledger::SaveCfg(l_); !s) {
        l_.Cfg = before;
        l_.TrnCount = trnBefore;
        Open();
        prompt_.Hourglass(false);
        prompt_.MsgFn(ErrorText(s.error(), "Change Period Breaks") + " The period breaks were not changed.", false, 2);
        return false;
    }
    return true;
}

bool BreakEditor::StartNewPeriodHere()
{
    if (selPeriod_ < 1) return false;
    if (periodCount_ > 14) {
        prompt_.MsgFn(kMaxPeriodsText, false, 2);
        return false;
    }
    if (currentRecord_ == 1 || currentRecord_ == l_.Cfg.PeriodBreak(selPeriod_ - 1) + 1) {
        prompt_.MsgFn(kAlreadyStartText, false, 2);
        return false;
    }
    const int last = l_.Cfg.PeriodBreak(selPeriod_);
    const int count = last - currentRecord_ + 1;
    ledger::Money sum = 0;
    if (count > 0) {
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(count) * TransactionRecord::kSize);
        if (auto s = l_.TrnFile.ReadRecords(currentRecord_, count, buf.data()); !s) {
            prompt_.MsgFn(ErrorText(s.error(), "Change Period Breaks"), false, 2);
            return false;
        }
        for (int i = 0; i < count; ++i)
            sum += TransactionRecord::Decode(&buf[static_cast<std::size_t>(i) * TransactionRecord::kSize]).Amount();
    }
    if (sum != 0) {
        const std::string q = "The new period would be out of balance by:\n" + ledger::FormatAmount(sum) +
                              "\n\nDo you want to continue?";
        if (!prompt_.MsgFn(q, true, 1)) return false;
    }
    prompt_.Hourglass(true);
    const ledger::ConfigRecord before = l_.Cfg;
    ++periodCount_;
    ++selPeriod_;
    l_.Cfg.SetCurrentPeriod(I16(periodCount_));
    for (int i = periodCount_; i >= selPeriod_; --i) l_.Cfg.SetPeriodBreak(i, l_.Cfg.PeriodBreak(i - 1));
    l_.Cfg.SetPeriodBreak(selPeriod_ - 1, I16(currentRecord_ - 1));
    const bool ok = Save(before, l_.TrnCount);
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
    return CombinePeriods();
}

bool BreakEditor::CombineWithPrior()
{
    if (selPeriod_ < 1) return false;
    if (selPeriod_ == 1) {
        prompt_.MsgFn(kFirstPeriodText, false, 0);
        return false;
    }
    --selPeriod_;
    return CombinePeriods();
}

bool BreakEditor::CombinePeriods()
{
    prompt_.Hourglass(true);
    const ledger::ConfigRecord before = l_.Cfg;
    --periodCount_;
    if (l_.CurrentPeriod() > periodCount_) l_.Cfg.SetCurrentPeriod(I16(periodCount_));
    for (int i = selPeriod_; i <= periodCount_; ++i) l_.Cfg.SetPeriodBreak(i, l_.Cfg.PeriodBreak(i + 1));
    l_.Cfg.SetPeriodBreak(periodCount_ + 1, 0);
    const bool ok = Save(before, l_.TrnCount);
    prompt_.Hourglass(false);
    return ok;
}

BreakEditor::Reset BreakEditor::AutoReset()
{
    prompt_.Beep();
    if (!prompt_.MsgFn(kResetQuestion, true, 2)) return Reset::Cancelled;
    const ledger::ConfigRecord before = l_.Cfg;
    const int trnBefore = l_.TrnCount;

    auto records = l_.TrnFile.Records();
    if (!records) {
        prompt_.MsgFn(ErrorText(records.error(), "Change Period Breaks"), false, 2);
        return Reset::Failed;
    }
    // The period table holds 16-bit record numbers.
    const int total = static_cast<int>(std::min<std::int64_t>(*records, ledger::kMaxTransactions));
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(total) * TransactionRecord::kSize);
    if (total > 0) {
        if (auto s = l_.TrnFile.ReadRecords(1, total, buf.data()); !s) {
            prompt_.MsgFn(ErrorText(s.error(), "Change Period Breaks"), false, 2);
            return Reset::Failed;
        }
    }
    auto rec = [&](int i) { return TransactionRecord::Decode(&buf[static_cast<std::size_t>(i - 1) * TransactionRecord::kSize]); };

    // Records moved to the next year by a year end lie at the end and count for nothing.
    int count = total;
    while (count >= 1 && rec(count).AcctNoPadded() == ledger::kDeletedAcct) --count;

    for (int p = 1; p <= ledger::kMaxPeriods; ++p) l_.Cfg.SetPeriodBreak(p, 0);
    if (count < 1) {
        l_.TrnCount = 0;
        prompt_.MsgFn(kResetEmptyText, false, 2);
        l_.Cfg.SetCurrentPeriod(1);
        if (!Save(before, trnBefore)) return Reset::Failed;
        Open();
        return Reset::Empty;
    }
    prompt_.Hourglass(true);
    // A break goes in front of the first record of a new month, but only where the
    // records before it sum to zero (the books balance there); month numbers alone are
    // compared. From the 15th period on everything stays in period 15.
    int month = ledger::DateOfDay(rec(1).TrnDate()).Month;
    int p = 1;
    ledger::Money sum = 0;
    for (int i = 2; i <= count; ++i) {
        const auto prev = rec(i - 1);
        sum += prev.Amount();
        const int m = ledger::DateOfDay(rec(i).TrnDate()).Month;
        if (m != month && sum == 0 && p < ledger::kMaxPeriods) {
            l_.Cfg.SetPeriodBreak(p, I16(i - 1));
            ++p;
        }
        month = m;
    }
    l_.Cfg.SetPeriodBreak(p, I16(count));
    l_.Cfg.SetCurrentPeriod(I16(p));
    l_.TrnCount = count;
    const bool ok = Save(before, trnBefore);
    prompt_.Hourglass(false);
    if (!ok) return Reset::Failed;
    periodCount_ = p;
    selPeriod_ = p;
    currentRecord_ = count;
    return Reset::Done;
}

}  // namespace periods
