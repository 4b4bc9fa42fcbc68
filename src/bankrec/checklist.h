#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ledger/day.h"
#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/money.h"

// The checks and deposits of a period as the reconciliation lists them.
//
// A check or deposit is one journal entry: a run of consecutive transactions with the
// same check number and date. Its amount is the net of the entry's lines on accounts
// other than the bank account, so a check (bank credited) comes out positive, a deposit
// (bank debited) negative, and an entry that does not touch the bank nets to zero and is
// left out.
namespace bankrec {

// The list holds at most this many items; further entries of the period are not listed.
inline constexpr std::size_t kMaxCheckItems = 2000;

// The text of a list item, the same in both lists and in VOZE.REC: the five-character
// check number, a tab, the date in the program's date form, a tab, FormatAmount of the
// amount. Control characters in the check number become blanks so that an item always
// stays one line of the worksheet file and three columns of the printout.
std::string ItemText(std::string_view checkNo, ledger::Day date, const ledger::MoneySum& amount);

// The amount of an item: the numeric value of its last 12 characters (FormatAmount's
// number sits there, whatever its padding). The system's decimal point is understood.
ledger::Money ItemAmount(std::string_view itemText);

// The numeric value of an amount text as the boxes and labels show it (blanks ignored,
// the system's decimal point or "."); no number, or the ">" overflow text, gives 0.
ledger::Money AmountOfText(std::string_view text);

// The entries of records first..last of the transaction file, netted over the lines whose
// account is not bankAcct (compared padded), in record order, at most kMaxCheckItems.
// The list box shows them sorted; SortItems puts them in that order.
ledger::Result<std::vector<std::string>> BuildCheckItems(const ledger::Ledger& ledger, std::string_view bankAcct,
                                                        int first, int last);

// The order of the sorted list boxes: by text, letters compared without regard to case.
bool ItemLess(std::string_view a, std::string_view b);
void SortItems(std::vector<std::string>& items);

// Sum of the amounts posted to acct in the records of periods first..last.
ledger::Result<ledger::MoneySum> AcctPeriodSum(const ledger::Ledger& ledger, std::string_view acct, int first, int last);

// The general-ledger balance of the account at the end of the current period: its
// balance at the beginning of the year plus everything posted to it up to then.
ledger::Result<ledger::MoneySum> GlBalance(const ledger::Ledger& ledger, int acctIndex);

}  // namespace bankrec
