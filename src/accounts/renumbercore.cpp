#include "accounts/renumbercore.h"

#include <cstring>

#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "ledger/records.h"

namespace accounts {

using ledger::FileError;
using ledger::Ledger;
namespace fileops = ledger::fileops;

namespace {

constexpr std::size_t kTrnSize = ledger::TransactionRecord::kSize;
constexpr std::size_t kCoaSize = ledger::AccountRecord::kSize;
constexpr std::size_t kTrnAcct = 34;
constexpr std::size_t kCoaAcct = 0;

bool Holds(const std::string& bytes, std::size_t at, const std::string& padded)
{
    return bytes.compare(at, 4, padded) == 0;
}

// Replaces the number in every whole record; returns how many records changed.
int ReplaceAll(std::string& bytes, std::size_t recLen, std::size_t off, const std::string& from, const std::string& to)
{
    int n = 0;
    for (std::size_t at = 0; at + recLen <= bytes.size(); at += recLen) {
        if (!Holds(bytes, at + off, from)) continue;
        bytes.replace(at + off, 4, to);
        ++n;
    }
    return n;
}

// A year chart keeps its record order: only the first account with the number changes.
int ReplaceFirst(std::string& bytes, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; at + kCoaSize <= bytes.size(); at += kCoaSize) {
        if (!Holds(bytes, at + kCoaAcct, from)) continue;
        bytes.replace(at + kCoaAcct, 4, to);
        return 1;
    }
    return 0;
}

int UpdateVendorImage(std::string& bytes, bool rename, const std::string& from, const std::string& to)
{
    const std::string blank(4, ' ');
    const std::string& put = rename ? to : blank;
    int n = 0;
    for (std::size_t at = 0; at + kVendorSize <= bytes.size(); at += kVendorSize) {
        bool hit = false;
        if (Holds(bytes, at + kVendorAcct, from)) {
            bytes.replace(at + kVendorAcct, 4, put);
            hit = true;
        }
        for (std::size_t k = 0; k < 2; ++k) {
            if (!Holds(bytes, at + kVendorDistAcct + 4 * k, from)) continue;
            bytes.replace(at + kVendorDistAcct + 4 * k, 4, put);
            if (!rename) {
                std::memset(&bytes[at + kVendorAmount + 8 * k], 0, 8);
                std::memset(&bytes[at + kVendorValue + 2 * k], 0, 2);
            }
            hit = true;
        }
        if (hit) ++n;
    }
    return n;
}

// One closed file read whole, changed in memory, written back through a temporary file.
struct Image {
    std::string Name;
    std::string Bytes;
    int Changed = 0;
};

ledger::Result<std::string> ReadTrnFile(const Ledger& l)
{
    if (!l.TrnFile.IsOpen())
        return std::unexpected(FileError::Make(ledger::err::FileNotFound, "File not found", ledger::kTrnFile));
    auto count = l.TrnFile.Records();
    if (!count) return std::unexpected(count.error());
    std::string bytes(static_cast<std::size_t>(*count) * kTrnSize, '\0');
    if (*count > 0) {
        auto s = l.TrnFile.ReadRecords(1, *count, reinterpret_cast<std::uint8_t*>(bytes.data()));
        if (!s) return std::unexpected(s.error());
    }
    return bytes;
}

std::string WithPlace(const FileError& e, const std::string& file) { return e.Message() + " in " + file + "."; }

std::string Joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string Trim(std::string_view s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

}  // namespace

RenumberReport ChangeAccountNumber(Ledger& l, int index, std::string_view newNo, const Progress& progress)
{
    RenumberReport r;
    auto show = [&](const std::string& t) {
        if (progress) progress(t);
    };
    const std::string from = l.Coa[static_cast<std::size_t>(index)].AcctNoPadded();
    const std::string to = ledger::PadAcct(newNo);
    if (from == to) {
        r.Ok = true;
        r.Position = index;
        return r;
    }
    show(kRenumberProgress);

    // Read everything first: a file that cannot be read stops the change before any write.
    std::vector<Image> images;
    auto readClosed = [&](const char* name) -> bool {
        auto bytes = fileops::ReadAll(l.File(name));
        if (!bytes) {
            r.Error = bytes.error();
            r.Error->Where = name;
            return false;
        }
        images.push_back({name, std::move(*bytes), 0});
        return true;
    };
    bool readOk = true;
    if (fileops::Exists(l.File(kInvoiceFile))) readOk = readClosed(kInvoiceFile);
    if (readOk && fileops::Exists(l.File(kVendorFile))) readOk = readClosed(kVendorFile);
    for (auto [trn, coa] : {std::pair{kPriorTrnFile, kPriorCoaFile}, std::pair{kNewerTrnFile, kNewerCoaFile}}) {
        if (!readOk || !fileops::Exists(l.File(trn)) || !fileops::Exists(l.File(coa))) continue;
        readOk = readClosed(trn) && readClosed(coa);
    }
    std::string trnBytes;
    if (readOk) {
        auto t = ReadTrnFile(l);
        if (t) trnBytes = std::move(*t);
        else {
            r.Error = t.error();
            r.Error->Where = ledger::kTrnFile;
            readOk = false;
        }
    }
    if (!readOk) {
        show("");
        return r;
    }

    for (auto& im : images) {
        if (im.Name == kInvoiceFile) im.Changed = ReplaceAll(im.Bytes, kInvoiceSize, kInvoiceAcct, from, to);
        else if (im.Name == kVendorFile) im.Changed = UpdateVendorImage(im.Bytes, true, from, to);
        else if (im.Name == kPriorTrnFile || im.Name == kNewerTrnFile)
            im.Changed = ReplaceAll(im.Bytes, kTrnSize, kTrnAcct, from, to);
        else im.Changed = ReplaceFirst(im.Bytes, from, to);
    }
    const std::string trnBefore = trnBytes;
    const int trnChanged = ReplaceAll(trnBytes, kTrnSize, kTrnAcct, from, to);

    // Every file still to be written, in writing order; the chart comes last.
    std::vector<std::string> pending;
    for (const auto& im : images)
        if (im.Changed > 0) pending.push_back(im.Name);
    if (trnChanged > 0) pending.push_back(ledger::kTrnFile);
    pending.push_back(ledger::kCoaFile);
    auto done = [&](const std::string& name) {
        r.Renumbered.push_back(name);
        pending.erase(pending.begin());
    };
    auto stop = [&](const FileError& e, const std::string& name) {
        r.Error = e;
        r.Error->Where = name;
        r.Unchanged = pending;
        show("");
        return r;
    };

    for (const auto& im : images) {
        if (im.Changed == 0) continue;
        if (auto s = fileops::WriteAtomically(l.File(im.Name), im.Bytes); !s) return stop(s.error(), im.Name);
        // The count shown is of rewritten transaction and invoice records.
        if (im.Name != kVendorFile && im.Name != kPriorCoaFile && im.Name != kNewerCoaFile) r.Records += im.Changed;
        done(im.Name);
        show(kRenumberProgress + std::to_string(r.Records));
    }

    // "VOZE.TRN" stays open, so it is rewritten in place: one block from the first to the
    // last changed record, flushed before the chart names the new number.
    std::size_t first = 0, last = 0;
    if (trnChanged > 0) {
        first = trnBytes.size();
        for (std::size_t at = 0; at < trnBytes.size(); at += kTrnSize) {
            if (trnBytes.compare(at, kTrnSize, trnBefore, at, kTrnSize) == 0) continue;
            if (first == trnBytes.size()) first = at;
            last = at + kTrnSize;
        }
    }
    auto writeTrn = [&](const std::string& bytes) -> ledger::Status {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + first;
        if (auto s = l.TrnFile.WriteRecords(static_cast<std::int64_t>(first / kTrnSize) + 1,
                                            static_cast<std::int64_t>((last - first) / kTrnSize), data);
            !s)
            return s;
        return l.TrnFile.Sync();
    };
    if (trnChanged > 0) {
        if (auto s = writeTrn(trnBytes); !s) {
            // Put the old block back; if even that fails, find out what the file holds now.
            (void)writeTrn(trnBefore);
            std::string now(last - first, '\0');
            auto rs = l.TrnFile.ReadRecords(static_cast<std::int64_t>(first / kTrnSize) + 1,
                                            static_cast<std::int64_t>((last - first) / kTrnSize),
                                            reinterpret_cast<std::uint8_t*>(now.data()));
            if (rs && now == trnBytes.substr(first, last - first)) {
                r.Renumbered.push_back(ledger::kTrnFile);
                pending.erase(pending.begin());
                // The transactions carry the new number: the chart must follow.
                r.Error = s.error();
                r.Error->Where = ledger::kTrnFile;
            } else {
                if (!rs || now != trnBefore.substr(first, last - first)) r.TrnMixed = true;
                return stop(s.error(), ledger::kTrnFile);
            }
        } else {
            r.Records += trnChanged;
            done(ledger::kTrnFile);
            show(kRenumberProgress + std::to_string(r.Records));
        }
    }

    l.CoaRec = l.Coa[static_cast<std::size_t>(index)];
    l.CoaRec.SetAcctNo(to);
    auto pos = ledger::PostAccount(l, index, 2, true);
    if (!pos) {
        // The old chart is back on the disk; take the transactions back to it as well.
        if (trnChanged > 0 && writeTrn(trnBefore)) {
            r.Renumbered.pop_back();
            r.Unchanged.push_back(ledger::kTrnFile);
        }
        r.ChartFailed = true;
        r.Error = pos.error();
        r.Error->Where = ledger::kCoaFile;
        r.Unchanged.push_back(ledger::kCoaFile);
        show("");
        return r;
    }
    r.Position = *pos;
    done(ledger::kCoaFile);
    r.Ok = !r.Error.has_value();
    show("");
    return r;
}

std::string RenumberFailureText(const RenumberReport& r, std::string_view oldNo, std::string_view newNo)
{
    std::string text = r.Error ? WithPlace(*r.Error, r.Error->Where) : std::string();
    const std::string o = Trim(oldNo), n = Trim(newNo);
    if (r.Renumbered.empty() && !r.TrnMixed) return text + "\nNothing was changed: the account keeps the number " + o + ".";
    text += "\nThe account number was not changed everywhere.";
    if (!r.Renumbered.empty()) text += "\nNow " + n + " in: " + Joined(r.Renumbered) + ".";
    if (r.TrnMixed) text += "\nBoth numbers in: " + std::string(ledger::kTrnFile) + ".";
    if (!r.Unchanged.empty()) text += "\nStill " + o + " in: " + Joined(r.Unchanged) + ".";
    if (!r.ChartFailed && !r.Unchanged.empty() && r.Unchanged.back() == ledger::kCoaFile)
        text += "\nChange the number from " + o + " to " + n + " again to finish.";
    return text;
}

ledger::Result<int> UpdateVendorAccounts(const Ledger& l, bool rename, std::string_view oldNo, std::string_view newNo)
{
    const auto path = l.File(kVendorFile);
    if (!fileops::Exists(path)) return 0;
    auto bytes = fileops::ReadAll(path);
    if (!bytes) return std::unexpected(bytes.error());
    const int n = UpdateVendorImage(*bytes, rename, ledger::PadAcct(oldNo), ledger::PadAcct(newNo));
    if (n == 0) return 0;
    if (auto s = fileops::WriteAtomically(path, *bytes); !s) return std::unexpected(s.error());
    return n;
}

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
    if (fileops::Exists(l.File(kNewerTrnFile))) return DeleteCheck::PriorYear;
    const std::string from = l.Coa[static_cast<std::size_t>(index)].AcctNoPadded();
    show(" Searching for existing entries to ... " + Trim(from));
    auto inUse = [&] {
        show("");
        return DeleteCheck::InUse;
    };

    for (int i = 1; i <= l.AcctCount; ++i) {
        const auto& a = l.Coa[static_cast<std::size_t>(i)];
        if (a.AcctNoPadded() == from && a.BeginBalance() != 0) return inUse();
    }
    if (fileops::Exists(l.File(kNewerCoaFile))) {
        auto bytes = fileops::ReadAll(l.File(kNewerCoaFile));
        if (!bytes) return failed(bytes.error(), kNewerCoaFile);
        for (std::size_t at = 0; at + kCoaSize <= bytes->size(); at += kCoaSize) {
            if (!Holds(*bytes, at + kCoaAcct, from)) continue;
            const auto a = ledger::AccountRecord::Decode(reinterpret_cast<const std::uint8_t*>(bytes->data()) + at);
            if (a.BeginBalance() != 0) return inUse();
        }
    }
    auto trn = ReadTrnFile(l);
    if (!trn) return failed(trn.error(), ledger::kTrnFile);
    for (std::size_t at = 0; at + kTrnSize <= trn->size(); at += kTrnSize)
        if (Holds(*trn, at + kTrnAcct, from)) return inUse();
    if (fileops::Exists(l.File(kInvoiceFile))) {
        auto bytes = fileops::ReadAll(l.File(kInvoiceFile));
        if (!bytes) return failed(bytes.error(), kInvoiceFile);
        for (std::size_t at = 0; at + kInvoiceSize <= bytes->size(); at += kInvoiceSize)
            if (Holds(*bytes, at + kInvoiceAcct, from)) return inUse();
    }
    show("");
    return DeleteCheck::Allowed;
}

DeleteOutcome DeleteAccount(Ledger& l, ledger::Prompter& prompt, int index, const Progress& progress, FileError* error)
{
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
        prompt.MsgFn(WithPlace(e, e.Where), false, 2);
        return DeleteOutcome::Refused;
    case DeleteCheck::Allowed: break;
    }
    const auto acct = l.Coa[static_cast<std::size_t>(index)];
    if (!prompt.MsgFn("Delete this account?\n" + acct.Description(), true, 2)) return DeleteOutcome::Cancelled;

    // The vendor file first: if it cannot be written the account stays, and nothing refers
    // to a number the chart no longer has.
    if (auto v = UpdateVendorAccounts(l, false, acct.AcctNoPadded()); !v) {
        prompt.MsgFn(WithPlace(v.error(), kVendorFile), false, 2);
        return DeleteOutcome::Refused;
    }
    std::move(l.Coa.begin() + index + 1, l.Coa.begin() + l.AcctCount + 1, l.Coa.begin() + index);
    l.Coa[static_cast<std::size_t>(l.AcctCount)] = ledger::AccountRecord();
    --l.AcctCount;
    if (auto s = ledger::SaveCoa(l); !s) {
        if (error) *error = s.error();
        return DeleteOutcome::ChartFailed;
    }
    return DeleteOutcome::Deleted;
}

}  // namespace accounts
