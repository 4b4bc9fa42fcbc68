#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/chart.h"
#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/prompter.h"

// Carrying an account number into every file that uses it, and the checks and clean-up
// of a deletion, as the chart editor runs them. The files and their layouts are those of
// the chart's own operations (ledger/chart.h), which make each change as one change unit.
namespace accounts {

// Shows the progress text in the prompt line (and lets pending events run).
using Progress = std::function<void(const std::string&)>;

inline constexpr const char* kRenumberProgress = " Updating existing records ... ";

// How a renumbering ended. On success every file that used the old number carries the new
// one and the chart holds the account under the new number at Position; on failure every
// file is as it was and Error says why.
struct RenumberReport {
    bool Ok = false;
    int Position = 0;  // the account's index in the chart afterwards
    int Records = 0;   // records rewritten (transactions, invoices)
    std::optional<ledger::FileError> Error;
};

// Changes the number of account `index` to newNo (unpadded or padded) in every file and in
// the chart (ledger::Chart::Renumber), showing the progress text with the count of records
// rewritten.
RenumberReport ChangeAccountNumber(ledger::Ledger& l, int index, std::string_view newNo, const Progress& progress);
// The message for a failed renumbering: the error with its file, and that nothing changed.
std::string RenumberFailureText(const RenumberReport& r, std::string_view oldNo, std::string_view newNo);

using ledger::UpdateVendorAccounts;

enum class DeleteCheck { Allowed, PriorYear, InUse, FileFailed };
inline constexpr const char* kPriorYearDeleteText = "Accounts cannot be deleted while VOZE is in the prior year.";
inline constexpr const char* kInUseDeleteText =
    "This account has a balance or current entries in VOZE or ZURI and cannot be deleted.";
// Whether account `index` may be deleted: not while the newer year is parked, not with a
// beginning balance here or in the newer year's chart, not with any record of the
// transactions (also after TrnCount) or the invoices posted to it. error is set for
// FileFailed.
DeleteCheck CheckAccountDelete(const ledger::Ledger& l, int index, const Progress& progress,
                               ledger::FileError* error = nullptr);

enum class DeleteOutcome { Deleted, Refused, Cancelled, ChartFailed };
// The whole deletion: the checks (with their messages), the question "Delete this
// account?", then ledger::Chart::Delete (the vendor references blanked and the chart saved
// as one change). A vendor file that cannot be written refuses with its message; on
// ChartFailed the chart could not be saved (error set): the program must end. Either way
// every file is as it was.
DeleteOutcome DeleteAccount(ledger::Ledger& l, ledger::Prompter& prompt, int index, const Progress& progress,
                            ledger::FileError* error = nullptr);

}  // namespace accounts
