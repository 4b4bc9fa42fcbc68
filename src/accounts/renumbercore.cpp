/*
 * Renumbers or deletes one account, leaving the writes to ledger::Chart and turning its results
 * into reports, outcomes and messages. DeleteAccount first runs CheckAccountDelete, then asks the
 * user, and only then calls Chart::Delete. The check only reads, first the chart in memory and
 * then the raw file bytes, matching on padded account numbers. Accounts are named by their index
 * in Coa(), which the caller must keep in range because nothing here tests it.
 */
#include "accounts/renumbercore.h"

#include <cstring>

#include "ledger/books.h"
#include "ledger/chart.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "ledger/records.h"
#include "ledger/text.h"

namespace accounts {

using ledger::FileError;
using ledger::Ledger;
namespace fileops = ledger::fileops;

namespace {

constexpr std::size_t kTrnSize = ledger::TransactionRecord::kSize;
constexpr std::size_t kCoaSize = ledger::AccountRecord::kSize;
// Offset of the account number inside a raw transaction, so a scan can compare it without
// decoding; the second record's number starts at kTrnSize + 34.
constexpr std::size_t kTrnAcct = 34;
constexpr std::size_t kCoaAcct = 0;

// Matches only when padded is exactly four characters long. A position past the end of bytes would
// make compare throw, so the loops below first make sure a whole record fits.
bool Holds(const std::string& bytes, std::size_t at, const std::string& padded)
{
    return bytes.compare(at, 4, padded) == 0;
}


}  // namespace

RenumberReport ChangeAccountNumber(Ledger& l, int index, std::string_view newNo, const Progress& progress)
{
    RenumberReport r;
    auto show = [&](const std::string& t) {
        if (progress) progress(t);
    };
    const std::string from = l.Coa()[static_cast<std::size_t>(index)].AcctNoPadded();
    // Both sides are padded, so the same number typed with or without its padding counts as
    // unchanged: success, with Records left at 0 and no file touched.
    if (from == ledger::PadAcct(newNo)) {
        r.Ok = true;
        r.Position = index;
        return r;
    }
    show(kRenumberProgress);
    auto done = ledger::Chart(l).Renumber(index, newNo, [&](const std::string& count) { show(kRenumberProgress + count); });
    // Clears the prompt line before the result is tested, so success and failure both leave it
    // empty.
    show("");
    if (!done) {
        r.Error = done.error();
        // An error that names no file is put down to the chart, so the failure text has a file to
        // name.
        if (r.Error->Where.empty()) r.Error->Where = ledger::kCoaFile;
        return r;
    }
    r.Ok = true;
    // The account may have moved, so callers must go on with this position and not with the old
    // index.
    r.Position = done->Position;
    r.Records = done->Records;
    return r;
}

std::string RenumberFailureText(const RenumberReport& r, std::string_view oldNo, std::string_view)
{
    const std::string text = r.Error ? ledger::ErrorText(*r.Error) : std::string();
    return text + "\nNothing was changed: the account keeps the number " + ledger::Trim(oldNo) + ".";
}

// Stops at the first reason to refuse. Once the search text is shown, every way out clears it,
// through inUse, failed or the last show.
DeleteCheck CheckAccountDelete(const Ledger& l, int index, const Progress& progress, FileError* error)
{
    auto show = [&](const std::string& t) {
        if (progress) progress(t);
    };
    auto failed = [&](FileError e, const char* where) {
        e.Where = where;
        if (error) *error = e;
        show("");
        return DeleteCheck::FileFailed;
    };
    if (fileops::Exists(l.File(ledger::kNextTrnFile))) return DeleteCheck::PriorYear;
    const std::string from = l.Coa()[static_cast<std::size_t>(index)].AcctNoPadded();
    show(" Searching for existing entries to ... " + ledger::Trim(from));
    auto inUse = [&] {
        show("");
        return DeleteCheck::InUse;
    };

    // Entries run from 1 to AcctCount inclusive. Comparing numbers and not indexes lets a second
    // entry with the same number and a balance block the deletion too.
    for (int i = 1; i <= l.AcctCount(); ++i) {
        const auto& a = l.Coa()[static_cast<std::size_t>(i)];
        if (a.AcctNoPadded() == from && a.BeginBalance() != 0) return inUse();
    }
    if (fileops::Exists(l.File(ledger::kNextCoaFile))) {
        auto bytes = fileops::ReadAll(l.File(ledger::kNextCoaFile));
        if (!bytes) return failed(bytes.error(), ledger::kNextCoaFile);
        // Only whole records are read: a file of two and a half records gives two passes, an empty
        // one none.
        for (std::size_t at = 0; at + kCoaSize <= bytes->size(); at += kCoaSize) {
            if (!Holds(*bytes, at + kCoaAcct, from)) continue;
            const auto a = ledger::AccountRecord::Decode(reinterpret_cast<const std::uint8_t*>(bytes->data()) + at);
            if (a.BeginBalance() != 0) return inUse();
        }
    }
    // A failed read refuses the deletion, since unread transactions could still use the account.
    auto trn = ledger::ReadTrnFileBytes(l);
    if (!trn) return failed(trn.error(), ledger::kTrnFile);
    for (std::size_t at = 0; at + kTrnSize <= trn->size(); at += kTrnSize)
        if (Holds(*trn, at + kTrnAcct, from)) return inUse();
    // No invoice file means no invoices, which does not stand in the way of the deletion.
    if (fileops::Exists(l.File(ledger::kInvoiceFile))) {
        auto bytes = fileops::ReadAll(l.File(ledger::kInvoiceFile));
        if (!bytes) return failed(bytes.error(), ledger::kInvoiceFile);
        for (std::size_t at = 0; at + ledger::kInvoiceSize <= bytes->size(); at += ledger::kInvoiceSize)
            if (Holds(*bytes, at + ledger::kInvoiceAcct, from)) return inUse();
    }
    show("");
    return DeleteCheck::Allowed;
}

DeleteOutcome DeleteAccount(Ledger& l, ledger::Prompter& prompt, int index, const Progress& progress, FileError* error)
{
    // Holds the check's error for the message below; the caller's error is written only for
    // ChartFailed.
    FileError e;
    switch (CheckAccountDelete(l, index, progress, &e)) {
    case DeleteCheck::PriorYear:
        prompt.Beep();
        prompt.MsgFn(kPriorYearDeleteText, false, 2);
        return DeleteOutcome::Refused;
    case DeleteCheck::InUse:
        prompt.Beep();
        prompt.MsgFn(kInUseDeleteText, false, 2);
        return DeleteOutcome::Refused;
    case DeleteCheck::FileFailed:
        prompt.Beep();
        prompt.MsgFn(ledger::ErrorText(e), false, 2);
        return DeleteOutcome::Refused;
    case DeleteCheck::Allowed: break;
    }
    const auto acct = l.Coa()[static_cast<std::size_t>(index)];
    if (!prompt.MsgFn("Delete this account?\n" + acct.Description(), true, 2)) return DeleteOutcome::Cancelled;

    // The vendor references and the chart change together. A vendor file that cannot be
    // written keeps the account, like the chart that cannot be saved; only the chart's
    // failure ends the program.
    if (auto s = ledger::Chart(l).Delete(index); !s) {
        if (s.error().Where == ledger::kVendorFile) {
            prompt.MsgFn(ledger::ErrorText(s.error(), ledger::kVendorFile), false, 2);
            return DeleteOutcome::Refused;
        }
        if (error) *error = s.error();
        return DeleteOutcome::ChartFailed;
    }
    return DeleteOutcome::Deleted;
}

}  // namespace accounts
