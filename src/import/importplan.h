#pragma once
#include <optional>
#include <string>
#include <vector>

#include "importrules.h"
#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/records.h"
#include "statement.h"

// What importing a statement would add to the current period, worked out before anything
// is written: for each bank line the offset account and why, whether the line is already
// in the books, and whether its date falls outside the current period.
namespace bankimport {

// Bank lines already in the books: the same bank account, the same amount, a date at most
// this many days apart, and the same check number where the statement gives one.
inline constexpr int kDuplicateDays = 3;

struct PlannedEntry {
    StatementLine Line;
    std::string Account;      // offset account; empty while none is known
    std::string Description;  // written into both records (21 characters at most)
    std::string Why;          // "rule OFFICE DEPOT*", "--account 6999", "chosen", "no rule"
    int DuplicateOf = 0;      // record number of the transaction it repeats, or 0
    bool OutsidePeriod = false;
    bool Included = true;     // duplicates start left out
};

struct ImportPlan {
    std::string BankAccount;  // as configured
    int Period = 1;
    ledger::MoneySum PeriodPostingTotal;  // the current period's posting total before the import
    int TrnCount = 0;
    std::vector<PlannedEntry> Entries;

    int IncludedCount() const;
    ledger::MoneySum IncludedTotal() const;  // bank amounts of the included lines
    // The posting total after the import (each entry adds a balanced pair).
    ledger::MoneySum PostingTotalAfter() const { return PeriodPostingTotal; }
    // Sets the offset of a line no rule matched (and of every other unmatched line when all is set).
    void ChooseAccount(std::size_t index, const std::string& account, bool all);
    // Why the plan cannot be written as it stands, or nothing: an included line without an
    // offset account, an offset that is not an entry account, the capacity of the file.
    std::optional<std::string> Problem(const ledger::Ledger& l) const;
    // The records to insert at the end of the current period, two per included line: the
    // bank account with the bank's amount, then the offset with the opposite amount.
    std::vector<ledger::TransactionRecord> Records() const;
};

// fallback: the offset for lines no rule matches (empty: such lines have no account yet).
ledger::Result<ImportPlan> PlanImport(const ledger::Ledger& l, const Statement& st, const ImportRules& rules,
                                      const std::string& fallback, const std::string& fallbackWhy);

}  // namespace bankimport
