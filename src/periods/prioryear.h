#pragma once
#include <functional>
#include <string>

#include "ledger/ledger.h"
#include "ledger/prompter.h"
#include "periods/yearfiles.h"

// "Go back to Prior Year": the prior-year set becomes the current year again and the
// current year is parked as the next-year set, so that the prior year can be corrected
// and closed again. Accounts that exist only in the later year are added to the prior
// year's chart (opening balance and prior percentage 0).
namespace periods {

inline constexpr const char* kGoBackQuestion = "Are you sure you want to go back to the prior year?";

struct PriorYearOptions {
    // Runs once, after the question and before the first change (the main window closes
    // its open window here); false stops the command as cancelled.
    std::function<bool()> BeforeChange;
    // Tells the user and ends the program: the ledger could not be loaded again after a
    // failure (or not every file could be put back). Unset: the message is only shown.
    std::function<void(const std::string&)> Fatal;
};

// Done: the prior year is loaded into l. Cancelled: the user said No. Failed: told to the
// user; the files are as before (and l is loaded from them again when it had been saved;
// when that load fails too, Fatal has been called instead).
Outcome GoBackPriorYear(ledger::Ledger& l, ledger::Prompter& prompt, const PriorYearOptions& options = {});

}  // namespace periods
