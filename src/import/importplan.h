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
// is written: for each bank line the account of its statement, the offset account and
// why, whether the line is already in the books, and whether its date falls outside the
// dates the current period holds.
namespace bankimport {

// A booked record repeats a bank line when the account and the amount are equal, the
// dates at most this many days apart, and the descriptions agree (see PlanImport).
inline constexpr int kDuplicateDays = 3;

// Which account of the chart each statement of a file is booked to.
struct StatementMapping {
    std::vector<std::string> Accounts;  // per statement; empty: left out, or not known yet
    std::vector<std::string> Why;       // "remembered", "the configured bank account", "chosen", ...
    std::vector<bool> Unknown;          // not remembered: the user must say

    bool NeedsAsking() const;
};

// The remembered mapping of each statement; a one-statement bank file (not a card) that
// has none yet takes the configured bank account, as does a CSV file unless an account was
// chosen for files of its kind and layout (ImportRules::CsvAccounts). Every other
// statement is Unknown.
StatementMapping MapStatements(const Statement& st, const ImportRules& rules, const std::string& configuredBank);

enum class Match { None, Duplicate, Possible };

struct PlannedEntry {
    StatementLine Line;
    std::string BankAccount;  // the account of the line's statement
    std::string Account;      // offset account; empty while none is known
    std::string Description;  // written into both records (21 characters at most)
    std::string Why;          // "rule OFFICE DEPOT*", "--account 6999", "chosen", "no rule", "unreadable: ..."
    Match Matched = Match::None;
    bool FitIdSeen = false;   // the bank's FITID was imported before
    int DuplicateOf = 0;      // record number of the transaction it matched, or 0
    ledger::Day DuplicateDate = 0;
    std::string DuplicateDescription;
    bool OutsidePeriod = false;
    bool Included = true;     // duplicates and unreadable lines start left out

    bool Readable() const { return Line.Unreadable.empty(); }
    // "duplicate of record 3 (12/06/26 RENT)", "possible duplicate of ...", "imported before (FITID A1)", or "".
    std::string MatchText() const;
};

struct ImportPlan {
    std::string BankAccount;  // as configured
    int Period = 1;
    ledger::MoneySum PeriodPostingTotal;  // the current period's posting total before the import
    std::optional<ledger::Day> PeriodFrom, PeriodTo;  // the dates the current period holds, whole months
    std::vector<StatementAccount> Statements;
    std::vector<std::string> StatementAccounts;       // per statement, as mapped
    std::vector<PlannedEntry> Entries;

    int IncludedCount() const;
    ledger::MoneySum IncludedTotal() const;  // bank amounts of the included lines
    // The posting total after the import (each entry adds a balanced pair).
    ledger::MoneySum PostingTotalAfter() const { return PeriodPostingTotal; }
    // Lines that have no rule and no account chosen.
    int WithoutRuleCount() const;
    // Sets the offset of a line no rule matched (and of every other unmatched line when all is set).
    void ChooseAccount(std::size_t index, const std::string& account, bool all);
    // A new rule, tried before the others: every line not chosen by hand that it matches
    // takes its account (and description); a possible duplicate whose record has that
    // description becomes a duplicate. Nothing else is worked out again.
    void ApplyRule(const ImportRule& rule);
    // Why the plan cannot be written as it stands, or nothing: an included line without an
    // offset account, an offset or statement account that is not an entry account (a card
    // statement's not a liability account), the capacity of the file. Lines are counted
    // from 1 as the preview lists them.
    std::optional<std::string> Problem(const ledger::Ledger& l) const;
    // The records to insert at the end of the current period, two per included line: the
    // statement's account with the bank's amount, then the offset with the opposite amount.
    std::vector<ledger::TransactionRecord> Records() const;
};

// fallback: the offset for lines no rule matches (empty: such lines have no account yet).
// mapping: the account of each statement (MapStatements when null); the lines of a
// statement without one are left out of the plan.
//
// Duplicates: a line whose FITID was imported before into the same account is one,
// whatever its amount or date. Otherwise the records of the books up to the end of the
// current period are indexed once by account and amount, and each line is paired with a
// record of the same account and amount, dated at most kDuplicateDays away, with the same
// check number where the statement gives one: pairs whose descriptions agree (the
// record's description is the line's cleaned or ruled one, or the bank's text remembered
// from the import that booked it, or the check numbers are equal) first, then the nearest
// dates, whatever order the file lists the lines in. An agreeing pair is a duplicate (left
// out); a pair that differs only in description is a possible duplicate (imported unless
// unticked). Each record is paired at most once.
ledger::Result<ImportPlan> PlanImport(const ledger::Ledger& l, const Statement& st, const ImportRules& rules,
                                      const std::string& fallback, const std::string& fallbackWhy,
                                      const StatementMapping* mapping = nullptr);

// After an import: the statements' accounts and the bank lines imported, kept in the
// rules for the next statement.
void RememberImport(ImportRules& rules, const ImportPlan& plan);

}  // namespace bankimport
