#include "importplan.h"

#include <algorithm>
#include <cstdlib>

#include "ledger/day.h"
#include "ledger/text.h"

namespace bankimport {
namespace {

// The month a date's period ends in, as y*12+m: dates before the 5th close the month before.
int PeriodMonth(ledger::Day d)
{
    const auto ymd = ledger::DateOfDay(d);
    int m = ymd.Month, y = ymd.Year;
    if (ymd.DayOfMonth < 5 && --m == 0) {
        m = 12;
        --y;
    }
    return y * 12 + m;
}

}  // namespace

int ImportPlan::IncludedCount() const
{
    return static_cast<int>(std::count_if(Entries.begin(), Entries.end(), [](const PlannedEntry& e) { return e.Included; }));
}

ledger::MoneySum ImportPlan::IncludedTotal() const
{
    ledger::MoneySum t;
    for (const auto& e : Entries)
        if (e.Included) t += e.Line.Amount;
    return t;
}

void ImportPlan::ChooseAccount(std::size_t index, const std::string& account, bool all)
{
    if (index < Entries.size()) {
        Entries[index].Account = account;
        Entries[index].Why = "chosen";
    }
    if (!all) return;
    for (auto& e : Entries)
        if (e.Why == "no rule") {
            e.Account = account;
            e.Why = "chosen";
        }
}

std::optional<std::string> ImportPlan::Problem(const ledger::Ledger& l) const
{
    const int bank = l.FindAccount(ledger::PadAcct(BankAccount));
    if (BankAccount.empty() || bank == 0 || !l.Coa()[static_cast<std::size_t>(bank)].IsEntryAccount())
        return "The bank account in the configuration is not an entry account. Set it with Configure first.";
    for (const auto& e : Entries) {
        if (!e.Included) continue;
        if (e.Account.empty())
            return "No account for line " + std::to_string(e.Line.LineNo) + " (" + e.Line.Description + ").";
        const int i = l.FindAccount(ledger::PadAcct(e.Account));
        if (i == 0 || !l.Coa()[static_cast<std::size_t>(i)].IsEntryAccount())
            return "Account " + e.Account + " of line " + std::to_string(e.Line.LineNo) + " is not an entry account.";
        if (ledger::PadAcct(e.Account) == ledger::PadAcct(BankAccount))
            return "Line " + std::to_string(e.Line.LineNo) + " is posted to the bank account itself.";
    }
    if (TrnCount + 2 * IncludedCount() > ledger::kMaxTransactions) return "Maximum capacity reached.";
    return std::nullopt;
}

std::vector<ledger::TransactionRecord> ImportPlan::Records() const
{
    std::vector<ledger::TransactionRecord> out;
    for (const auto& e : Entries) {
        if (!e.Included) continue;
        for (int side = 0; side < 2; ++side) {
            ledger::TransactionRecord r;
            r.SetDescription(e.Description);
            r.SetCheckNo(e.Line.CheckNo);
            r.SetTrnDate(e.Line.Date);
            r.SetAcctNo(side == 0 ? BankAccount : e.Account);
            r.SetAmount(side == 0 ? e.Line.Amount : -e.Line.Amount);
            out.push_back(r);
        }
    }
    return out;
}

ledger::Result<ImportPlan> PlanImport(const ledger::Ledger& l, const Statement& st, const ImportRules& rules,
                                      const std::string& fallback, const std::string& fallbackWhy)
{
    ImportPlan plan;
    plan.BankAccount = l.Cfg().BankAccount();
    plan.Period = l.CurrentPeriod();
    plan.TrnCount = l.TrnCount();
    const std::string bankPadded = ledger::PadAcct(plan.BankAccount);

    // The books up to the end of the current period, read in one block.
    const int last = std::min(l.PeriodLast(plan.Period), l.TrnCount());
    const int first = l.PeriodFirst(plan.Period);
    std::vector<ledger::TransactionRecord> books;
    if (last > 0) {
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(last) * ledger::TransactionRecord::kSize);
        if (auto s = l.TrnFile().ReadRecords(1, last, buf.data()); !s) return std::unexpected(s.error());
        books.reserve(static_cast<std::size_t>(last));
        for (int i = 0; i < last; ++i)
            books.push_back(ledger::TransactionRecord::Decode(&buf[static_cast<std::size_t>(i) * ledger::TransactionRecord::kSize]));
    }
    // The month the current period covers: that of its last record, or the month after
    // the previous period's last record when it is still empty.
    std::optional<int> periodMonth;
    if (last >= first && last >= 1) periodMonth = PeriodMonth(books[static_cast<std::size_t>(last - 1)].TrnDate());
    else if (first > 1 && first - 1 <= static_cast<int>(books.size()))
        periodMonth = PeriodMonth(books[static_cast<std::size_t>(first - 2)].TrnDate()) + 1;
    for (int i = first; i <= last; ++i) plan.PeriodPostingTotal += books[static_cast<std::size_t>(i - 1)].Amount();

    std::vector<bool> used(books.size(), false);
    for (const auto& line : st.Lines) {
        PlannedEntry e;
        e.Line = line;
        e.Line.CheckNo = ledger::Trim(line.CheckNo).substr(0, 5);
        e.Description = ledger::Trim(line.Description);
        if (const auto* rule = rules.Find(e.Description, line.Amount)) {
            e.Account = rule->Account;
            e.Why = "rule " + rule->Pattern;
            if (!rule->Description.empty()) e.Description = rule->Description;
        } else if (!fallback.empty()) {
            e.Account = fallback;
            e.Why = fallbackWhy;
        } else {
            e.Why = "no rule";
        }
        e.Description = e.Description.substr(0, 21);
        for (std::size_t i = 0; i < books.size(); ++i) {
            const auto& b = books[i];
            if (used[i] || b.AcctNoPadded() != bankPadded || b.Amount() != line.Amount) continue;
            if (std::abs(b.TrnDate() - line.Date) > kDuplicateDays) continue;
            if (!e.Line.CheckNo.empty() && ledger::Trim(b.CheckNo()) != e.Line.CheckNo) continue;
            used[i] = true;
            e.DuplicateOf = static_cast<int>(i) + 1;
            e.Included = false;
            break;
        }
        if (periodMonth && PeriodMonth(line.Date) != *periodMonth) e.OutsidePeriod = true;
        plan.Entries.push_back(std::move(e));
    }
    return plan;
}

}  // namespace bankimport
