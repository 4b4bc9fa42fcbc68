#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ledger/ledger.h"
#include "ledger/prompter.h"
#include "periods/yearfiles.h"

// "Start a New Year": closes the year at the current period. The closing balances of the
// balance-sheet accounts become the opening balances, the income-statement accounts start
// from zero with their share of the year's sales kept as the prior-year percentage, the
// year's net goes into the profit account the user names, and the year's files become the
// prior-year set. Periods after the current one move into the new year; a later year
// parked by "Go back to Prior Year" is brought back after them.
namespace periods {

inline constexpr const char* kNotLastPeriodText =
    "Warning! This is not the last period of the current year.\n\nClick YES to move remaining transactions to the "
    "new year or click NO to cancel.";
inline constexpr const char* kProfitAccountPrompt =
    "Enter the account number for posting the YTD profit(loss). This account is usually titled Balance Beginning "
    "of Year or Retained Earnings.";
inline constexpr const char* kInvalidAccountText = "Invalid or title (non-entry) account.";

struct YearCloseOptions {
    // Bytes free in the data directory; unset asks the file system. nullopt: unknown.
    std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)> FreeSpace;
    // Runs once, after the questions and before the first change (the main window closes
    // its open window here); false stops the close as cancelled. The one change made
    // before the questions, dropping an empty current period, comes after it.
    std::function<bool()> BeforeChange;
};

// The percentage x / base (both amounts) with the four decimals of an amount, rounded
// half to even; 0 when base is not positive. One too large for an amount (tiny sales) is
// held as the largest amount of its sign, which shows as the overflow mark.
ledger::Money PercentOf(const ledger::MoneySum& x, const ledger::MoneySum& base);

// The default answer to the profit-account question: going back from the last
// liabilities-and-equity account, the first whose description begins with "RETA" or
// "BALA" (leading blanks ignored, any case); "" when none.
std::string DefaultProfitAccount(const ledger::Ledger& l);

// The whole close. Done: the new year's files are in place and l holds the new year (the
// caller saves and loads it). Cancelled: nothing changed apart from dropping an empty
// current period. Failed: told to the user; files and l as before the close.
Outcome StartNewYear(ledger::Ledger& l, ledger::Prompter& prompt, const YearCloseOptions& options = {});

}  // namespace periods
