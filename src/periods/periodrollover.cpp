#include "periods/periodrollover.h"

#include "ledger/periodtable.h"
#include "ledger/persistence.h"
#include "periods/recurring.h"

namespace periods {

std::string ErrorText(const ledger::FileError& e, const std::string& operation)
{
    std::string text = e.Message();
    if (!e.Where.empty()) text += " (" + e.Where + ")";
    return text + " in " + operation + ".";
}

namespace {

// Puts the remembered state back after a failure and tells the user.
bool Fail(ledger::Ledger& l, ledger::Prompter& prompt, const ledger::ConfigRecord& cfg, int trnCount,
          const ledger::FileError& e, const std::string& operation)
{
    l.Cfg = cfg;
    l.TrnCount = trnCount;
    prompt.Hourglass(false);
    prompt.MsgFn(ErrorText(e, operation), false, 2);
    return false;
}

// Refuses a period table that must not be written (nothing has been written yet).
bool Refuse(ledger::Ledger& l, ledger::Prompter& prompt, const ledger::ConfigRecord& cfg, int trnCount,
            const std::string& why)
{
    l.Cfg = cfg;
    l.TrnCount = trnCount;
    prompt.Hourglass(false);
    prompt.MsgFn(why + " Use Change Period Breaks to repair it. The period was not changed.", false, 2);
    return false;
}

}  // namespace

bool StartNewPeriod(ledger::Ledger& l, ledger::Prompter& prompt)
{
    const ledger::ConfigRecord before = l.Cfg;
    const int trnBefore = l.TrnCount;
    const int cp = l.CurrentPeriod();
    if (cp < 1 || cp >= ledger::kMaxPeriods) return false;  // the menu offers it only up to period 14

    std::vector<ledger::TransactionRecord> recurring;
    if (l.Cfg.PeriodBreak(cp + 1) == 0) {
        auto got = CollectRecurring(l, prompt);
        if (!got) return Fail(l, prompt, before, trnBefore, got.error(), "StartNewPeriod");
        recurring = std::move(*got);
        l.Cfg.SetPeriodBreak(cp + 1, static_cast<std::int16_t>(l.TrnCount));
    }
    l.Cfg.SetCurrentPeriod(static_cast<std::int16_t>(cp + 1));

    // The period table holds 16-bit record numbers: copies that would not fit are left out.
    const int room = ledger::kMaxTransactions - l.TrnCount;
    if (static_cast<int>(recurring.size()) > room) {
        const std::size_t all = recurring.size();
        recurring.resize(static_cast<std::size_t>(room < 0 ? 0 : room));
        prompt.MsgFn("The transaction file is full: " + std::to_string(recurring.size()) + " of the " +
                         std::to_string(all) + " recurring transactions were copied.",
                     false, 2);
    }
    // The table as it will be written, checked before the copies go into the file.
    {
        ledger::ConfigRecord planned = l.Cfg;
        const int count = l.TrnCount + static_cast<int>(recurring.size());
        if (!recurring.empty()) planned.SetPeriodBreak(cp + 1, static_cast<std::int16_t>(count));
        if (auto ok = ledger::ValidatePeriodTable(planned, count); !ok)
            return Refuse(l, prompt, before, trnBefore, ok.error());
    }
    if (auto s = PostRecurring(l, recurring); !s) return Fail(l, prompt, before, trnBefore, s.error(), "StartNewPeriod");
    if (auto s = ledger::SaveCfg(l); !s) return Fail(l, prompt, before, trnBefore, s.error(), "StartNewPeriod");
    return true;
}

bool GoBackPriorPeriod(ledger::Ledger& l, ledger::Prompter& prompt)
{
    const ledger::ConfigRecord before = l.Cfg;
    const int cp = l.CurrentPeriod();
    if (cp <= 1) return false;  // the menu offers it only from period 2 on
    l.Cfg.SetCurrentPeriod(static_cast<std::int16_t>(cp - 1));
    // An empty period left ceases to exist only when it is the last one; one that later
    // periods follow stays (empty), so that the periods after it keep their records.
    const bool empty = l.Cfg.PeriodBreak(cp) == l.Cfg.PeriodBreak(cp - 1);
    const bool last = cp == ledger::kMaxPeriods || l.Cfg.PeriodBreak(cp + 1) == 0;
    if (empty && last) l.Cfg.SetPeriodBreak(cp, 0);
    if (auto ok = ledger::ValidatePeriodTable(l.Cfg, l.TrnCount); !ok)
        return Refuse(l, prompt, before, l.TrnCount, ok.error());
    if (auto s = ledger::SaveCfg(l); !s) return Fail(l, prompt, before, l.TrnCount, s.error(), "GoBackPriorPeriod");
    // TrnCount stays: the records of later periods remain in use.
    return true;
}

}  // namespace periods
