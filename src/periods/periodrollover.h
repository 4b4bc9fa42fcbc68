#pragma once
#include <string>

#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/prompter.h"

// Moving the current period forward and back within the year. Both change only the
// period table (and append the recurring copies to the open transaction file), through
// the books (ledger/books.h): copies and table reach the disk as one change.
namespace periods {

// "Start a New Period". A period that does not exist yet is opened with the recurring
// copies of the period being left; one that exists (after going back) is only entered.
// false when a file error stopped it (told to the user; ledger and files as before).
bool StartNewPeriod(ledger::Ledger& l, ledger::Prompter& prompt);

// "Go back to Prior Period". The period left is dropped when it is empty and the last
// one; an empty period that later periods follow is kept. Both refuse (telling the user,
// writing nothing) to write a period table that ValidatePeriodTable rejects.
bool GoBackPriorPeriod(ledger::Ledger& l, ledger::Prompter& prompt);

}  // namespace periods
