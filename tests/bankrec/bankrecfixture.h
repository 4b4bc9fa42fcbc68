#pragma once
#include <string>
#include <vector>

#include "ledger/day.h"
#include "ledger/ledger.h"
#include "ledger/money.h"
#include "ledger/records.h"
#include "ledger/regional.h"
#include "support/templedger.h"

// A small company for the reconciliation tests: checking account 103 (1,000.00 at the
// start of the year), a title account, savings, sales and two expense accounts.
namespace bankrectest {

inline ledger::Money Cents(long long c) { return ledger::MoneyFromCents(c); }
inline ledger::Day Feb(int day) { return ledger::DayFromDate(2026, 2, day); }

inline std::vector<ledger::AccountRecord> Chart()
{
    using testsupport::Account;
    return {
        Account("100", "ASSETS", 1, 0, 1),
        Account("103", "Checking", 1, 0, 0, Cents(100000)),
        Account("110", "Savings", 1, 0, 0, Cents(50000)),
        Account("400", "Sales", 3),
        Account("600", "Rent", 6),
        Account("610", "Utilities", 6),
    };
}

// One line of an entry.
struct Line {
    std::string Check;
    int Day;  // of February 2026
    std::string Acct;
    long long Cents;
};

inline std::vector<ledger::TransactionRecord> Records(const std::vector<Line>& lines)
{
    std::vector<ledger::TransactionRecord> out;
    for (const auto& l : lines) out.push_back(testsupport::Transaction("Entry " + l.Check, l.Check, Feb(l.Day), l.Acct, Cents(l.Cents)));
    return out;
}

inline void UsDates()
{
    ledger::regional().DatePattern = "MM/DD/YY";
    ledger::regional().DateSeparator = '/';
    ledger::regional().DecimalPoint = '.';
}

}  // namespace bankrectest
