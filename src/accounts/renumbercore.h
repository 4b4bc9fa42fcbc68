#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/prompter.h"

// Carrying an account number into every file that uses it, and the checks and clean-up
// of a deletion. The files besides the chart and "VOZE.TRN":
//   the prior year "PRKVGL.TRN"/"PRKVGL.COA" and the newer year "NKVGL.TRN"/"NKVGL.COA"
//   (each pair only when both files exist), and the payables program's
//   "ZURI.INV" (65-byte records, account number at offset 36) and
//   "ZURI.VND" (190-byte records: vendor account at 152, distribution amounts 1 and 2 as
//   Money at 156 and 164, distribution accounts at 172 and 176, distribution values as
//   Int16 at 180 and 182). Every other byte of those files is kept as it was.
namespace accounts {

inline constexpr const char* kPriorTrnFile = "PRKVGL.TRN";
inline constexpr const char* kPriorCoaFile = "PRKVGL.COA";
inline constexpr const char* kNewerTrnFile = "NKVGL.TRN";
inline constexpr const char* kNewerCoaFile = "NKVGL.COA";
inline constexpr const char* kInvoiceFile = "ZURI.INV";
inline constexpr const char* kVendorFile = "ZURI.VND";

inline constexpr std::size_t kInvoiceSize = 65;
inline constexpr std::size_t kInvoiceAcct = 36;
inline constexpr std::size_t kVendorSize = 190;
inline constexpr std::size_t kVendorAcct = 152;
inline constexpr std::size_t kVendorAmount = 156;  // + 8 * (k - 1)
inline constexpr std::size_t kVendorDistAcct = 172;  // + 4 * (k - 1)
inline constexpr std::size_t kVendorValue = 180;  // + 2 * (k - 1)

// Shows the progress text in the prompt line (and lets pending events run).
using Progress = std::function<void(const std::string&)>;

inline constexpr const char* kRenumberProgress = " Updating existing records ... ";

// How a renumbering ended. On success every file that used the old number carries the new
// one and the chart holds the account under the new number at Position.
struct RenumberReport {
    bool Ok = false;
    int Position = 0;       // the account's index in the chart afterwards
    int Records = 0;        // records rewritten (transactions, invoices, vendors)
    bool ChartFailed = false;  // the chart could not be saved: the program must end
    std::optional<ledger::FileError> Error;
    std::vector<std::string> Renumbered;  // files that now carry the new number
    std::vector<std::string> Unchanged;   // files that still carry the old number
    bool TrnMixed = false;  // "VOZE.TRN" holds records with each number
};

// Changes the number of account `index` to newNo (unpadded or padded) in every file and
// then in the chart (re-sorted, "VOZE.COA" rewritten). Everything is read first, so a file
// that cannot be read stops the change before anything is written. The payables and
// year files are written first, each whole through a temporary file; "VOZE.TRN" is
// written in place (one block) and flushed, then the chart. When a write fails the work
// stops: the chart keeps the old number unless "VOZE.TRN" already carries the new one,
// and the report lists which files carry which number. Repeating the same change later
// completes it, because only records still carrying the old number are touched.
RenumberReport ChangeAccountNumber(ledger::Ledger& l, int index, std::string_view newNo, const Progress& progress);
// The message for a failed renumbering.
std::string RenumberFailureText(const RenumberReport& r, std::string_view oldNo, std::string_view newNo);

// Replaces (rename) or blanks the number oldNo in "ZURI.VND"; a blanked distribution
// account also has its amount and value set to 0. A missing file is not an error.
// Returns the number of records rewritten.
ledger::Result<int> UpdateVendorAccounts(const ledger::Ledger& l, bool rename, std::string_view oldNo,
                                         std::string_view newNo = {});

enum class DeleteCheck { Allowed, PriorYear, InUse, FileFailed };
inline constexpr const char* kPriorYearDeleteText = "Accounts cannot be deleted while VOZE is in the prior year.";
inline constexpr const char* kInUseDeleteText =
    "This account has a balance or current entries in VOZE or ZURI and cannot be deleted.";
// Whether account `index` may be deleted: not while the newer year is parked, not with a
// beginning balance here or in "NKVGL.COA", not with any record of "VOZE.TRN" (also
// after TrnCount) or "ZURI.INV" posted to it. error is set for FileFailed.
DeleteCheck CheckAccountDelete(const ledger::Ledger& l, int index, const Progress& progress,
                               ledger::FileError* error = nullptr);

enum class DeleteOutcome { Deleted, Refused, Cancelled, ChartFailed };
// The whole deletion: the checks (with their messages), the question "Delete this
// account?", the blanking in "ZURI.VND", removal from the chart and SaveCoa. On
// ChartFailed the chart could not be saved (error set): the program must end.
DeleteOutcome DeleteAccount(ledger::Ledger& l, ledger::Prompter& prompt, int index, const Progress& progress,
                            ledger::FileError* error = nullptr);

}  // namespace accounts
