/*
 * Changes the chart of accounts and carries account numbers into the other data files that hold
 * them. Operations that alter the chart's shape build it in a copy, gather every file image in one
 * ChangeUnit, and let the ledger's chart in memory follow only after the unit has reached the
 * disk. In memory the entries are 1-based and slot 0 is unused, while the file begins directly
 * with entry 1. Numbers are matched and written as 4-character padded fields. For a leftover
 * KVGLCOA.TMP, RestoreCoaTemp has to run before SetAsideCoaTemp, which renames away the copy it
 * needs.
 */
#include "chart.h"

#include <cstring>

#include "books.h"
#include "changeunit.h"
#include "datafiles.h"
#include "fileops.h"
#include "text.h"

namespace ledger {
namespace {

constexpr std::size_t kTrnSize = TransactionRecord::kSize;
constexpr std::size_t kCoaSize = AccountRecord::kSize;
// Byte offsets of the 4-character account number inside a transaction record and a chart record.
constexpr std::size_t kTrnAcct = 34;
constexpr std::size_t kCoaAcct = 0;

FileError Refused(std::string text) { return FileError::Make(kChartRefused, std::move(text), kCoaFile); }

// Equal only when padded is itself 4 characters long, so callers pass numbers already padded. The
// caller also keeps at inside the buffer, because compare throws when it starts past the end.
bool Holds(const std::string& bytes, std::size_t at, const std::string& padded)
{
    return bytes.compare(at, 4, padded) == 0;
}

// Replaces the number in every whole record; returns how many records changed.
int ReplaceAll(std::string& bytes, std::size_t recLen, std::size_t off, const std::string& from, const std::string& to)
{
    int n = 0;
    // The bound admits whole records only, so a partial record at the end of the file is passed
    // over and its bytes are kept.
    for (std::size_t at = 0; at + recLen <= bytes.size(); at += recLen) {
        if (!Holds(bytes, at + off, from)) continue;
        // Four characters replace four, so the buffer keeps its length and the later record
        // offsets stay right.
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


Result<std::string> ReadNamed(const Ledger& l, const char* name)
{
    auto bytes = fileops::ReadAll(l.File(name));
    if (!bytes) {
        FileError e = bytes.error();
        // The error then carries the bare file name, as the other errors of the chart do, instead
        // of whatever ReadAll put there.
        e.Where = name;
        return std::unexpected(e);
    }
    return bytes;
}

// "6050 Rent": an account as the history tells it.
std::string AccountWords(const AccountRecord& a)
{
    const std::string no = TrimRight(a.AcctNoPadded()), d = TrimRight(a.Description());
    return d.empty() ? no : no + " " + d;
}

}  // namespace

// coa needs at least count + 1 slots, since entries 1 to count are written and slot 0 is skipped.
// Spare slots above count never reach the file.
std::string ChartImage(const std::vector<AccountRecord>& coa, int count)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(count) * kCoaSize);
    for (int i = 1; i <= count; ++i) AppendImage(out, coa[static_cast<std::size_t>(i)]);
    return out;
}

// Looks at three account fields in each 190-byte record: the vendor account at 152 and the
// distribution accounts at 172 and 176. When rename is false, to is ignored and the field gets
// four spaces. A record counts once however many of its fields matched.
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
                // A distribution without an account must not keep its figures. For k = 1 the
                // account at 176 goes together with the 8-byte amount at 164 and the 2-byte value
                // at 182.
                std::memset(&bytes[at + kVendorAmount + 8 * k], 0, 8);
                std::memset(&bytes[at + kVendorValue + 2 * k], 0, 2);
            }
            hit = true;
        }
        if (hit) ++n;
    }
    return n;
}

Result<int> UpdateVendorAccounts(const Ledger& l, bool rename, std::string_view oldNo, std::string_view newNo)
{
    if (!fileops::Exists(l.File(kVendorFile))) return 0;
    auto bytes = ReadNamed(l, kVendorFile);
    if (!bytes) return std::unexpected(bytes.error());
    const int n = UpdateVendorImage(*bytes, rename, PadAcct(oldNo), PadAcct(newNo));
    // Without a match no unit is started, so the file is not rewritten and no history entry is
    // made.
    if (n == 0) return 0;
    ChangeUnit unit(l.Dir);
    unit.Replace(kVendorFile, std::move(*bytes));
    unit.Record({(rename ? "Changed account " + TrimRight(PadAcct(oldNo)) + " to " + TrimRight(PadAcct(newNo))
                         : "Took account " + TrimRight(PadAcct(oldNo)) + " off") +
                 " in " + kVendorFile});
    if (auto s = unit.Commit(); !s) return std::unexpected(s.error());
    return n;
}

// Tests the chart still held by the ledger, while position counts as if entry `replacing` were
// already gone. Only the new neighbours are compared, so a chart that is out of order elsewhere
// does not block the change.
Status CheckChartChange(const Ledger& l, const AccountRecord& a, int position, int replacing)
{
    const std::string no = a.AcctNoPadded();
    for (int i = 1; i <= l.AcctCount(); ++i) {
        // The entry being replaced may carry the same number, as when an account is moved without
        // renumbering.
        if (i == replacing) continue;
        if (l.Coa()[static_cast<std::size_t>(i)].AcctNoPadded() == no)
            return std::unexpected(Refused("Account number " + TrimRight(no) + " is already in the chart"));
    }
    // The neighbours the account would have once entry `replacing` has left.
    auto entry = [&](int k) -> int { return replacing > 0 && k >= replacing ? k + 1 : k; };
    const int count = l.AcctCount() - (replacing > 0 ? 1 : 0);
    // count + 1 is allowed and means behind the last entry; the two neighbour checks below rely on
    // this range for their indexes.
    if (position < 1 || position > count + 1) return std::unexpected(Refused("Bad record number"));
    if (position > 1 && l.Coa()[static_cast<std::size_t>(entry(position - 1))].CompareAcctNo(no) > 0)
        return std::unexpected(Refused("Account number " + TrimRight(no) + " is out of order in the chart"));
    if (position <= count && l.Coa()[static_cast<std::size_t>(entry(position))].CompareAcctNo(no) < 0)
        return std::unexpected(Refused("Account number " + TrimRight(no) + " is out of order in the chart"));
    return {};
}

// Makes room for one more entry before Add shifts the chart up. It acts only when the chart is
// full: with 100 accounts and a capacity of 100, the capacity becomes 150 and the vector 151 long,
// slot 0 included. The account count is not touched, so a change refused afterwards leaves just
// empty slots.
void Chart::Grow()
{
    if (l_.AcctCount() < l_.CoaCapacity()) return;
    l_.coaCapacity_ = l_.AcctCount() + 50;
    l_.coa_.resize(static_cast<std::size_t>(l_.CoaCapacity()) + 1);
}

// The last step of every change that replaces the chart whole. The caller has already put its
// other files and its history note into unit; this adds the chart image and commits them together.
Status Chart::Commit(std::vector<AccountRecord> coa, int count, ChangeUnit& unit)
{
    // The old chart is kept as KVGLCOA.TMP until the change is committed. A copy of that
    // name that is already there was left by someone else: it is set aside, never lost.
    if (fileops::Exists(l_.File(kCoaTempFile))) {
        // Must come before the unit commits, because a unit refuses to start when its kept name is
        // taken. This rename is not part of the unit and stays even if the commit then fails.
        auto aside = SetAsideCoaTemp(l_.Dir);
        if (!aside) return std::unexpected(aside.error());
    }
    unit.Replace(kCoaFile, ChartImage(coa, count), kCoaTempFile);
    if (auto s = unit.Commit(); !s) return s;
    // Memory follows only here, after the disk has succeeded, so an error above leaves the
    // ledger's chart and count unchanged.
    l_.coa_ = std::move(coa);
    l_.acctCount_ = count;
    return {};
}

Status Chart::Save()
{
    ChangeUnit unit(l_.Dir);
    unit.Record({"Saved the chart of accounts"});
    return Commit(l_.Coa(), l_.AcctCount(), unit);
}

// Commits the unit itself, so the caller adds its other changes and its note beforehand.
Status Chart::SaveWith(ChangeUnit& unit) { return Commit(l_.Coa(), l_.AcctCount(), unit); }

Result<int> Chart::Add(const AccountRecord& a)
{
    Grow();
    // Binary search for the place after every entry whose number is not above the new one.
    const std::string key = a.AcctNoPadded();
    // lo ends at the first entry above the key. For 100, 200, 300 and key 250, mid 2 moves lo to
    // 3, then mid 3 moves hi to 2, and the new account goes in at 3. With an equal number lo lands
    // just behind it, and CheckChartChange refuses the duplicate.
    int lo = 1, hi = l_.AcctCount();
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (l_.Coa()[static_cast<std::size_t>(mid)].CompareAcctNo(key) > 0) hi = mid - 1;
        else lo = mid + 1;
    }
    if (auto s = CheckChartChange(l_, a, lo, 0); !s) return std::unexpected(s.error());
    std::vector<AccountRecord> coa = l_.Coa();
    // Shifts entries lo to count up by one. The ranges overlap towards higher indexes, so the
    // copying has to run from the back; Grow has made sure that slot count + 1 exists.
    std::move_backward(coa.begin() + lo, coa.begin() + l_.AcctCount() + 1, coa.begin() + l_.AcctCount() + 2);
    coa[static_cast<std::size_t>(lo)] = a;
    ChangeUnit unit(l_.Dir);
    unit.Record({"Added account " + AccountWords(a)});
    if (auto s = Commit(std::move(coa), l_.AcctCount() + 1, unit); !s) return std::unexpected(s.error());
    return lo;
}

Status Chart::Change(int index, const AccountRecord& a)
{
    if (index < 1 || index > l_.AcctCount()) return std::unexpected(Refused("Bad record number"));
    // With the number unchanged the sort order cannot change, which is why no CheckChartChange is
    // needed here. A new number has to go through Move or Renumber.
    if (l_.Coa()[static_cast<std::size_t>(index)].AcctNoPadded() != a.AcctNoPadded())
        return std::unexpected(Refused("Account number " + TrimRight(l_.Coa()[static_cast<std::size_t>(index)].AcctNoPadded()) +
                                       " cannot change in place"));
    ChangeUnit unit(l_.Dir);
    unit.Record({"Changed account " + AccountWords(a)});
    // The file has no slot 0, so entry 3 starts at 2 * kCoaSize. Only this record is written, and
    // no KVGLCOA.TMP is made.
    unit.Write(kCoaFile, static_cast<std::int64_t>(index - 1) * static_cast<std::int64_t>(kCoaSize), RecordImage(a));
    if (auto s = unit.Commit(); !s) return s;
    l_.coa_[static_cast<std::size_t>(index)] = a;
    return {};
}

// Works on the copy in coa and changes neither the ledger's entries nor the disk. For 100, 200,
// 300, 400 with entry 2 becoming 350, the gap closes to 100, 300, 400, the search gives 3, and the
// result is 100, 300, 350, 400. On an error coa is left half changed and must be dropped.
Result<int> Chart::Place(int index, const AccountRecord& a, std::vector<AccountRecord>& coa)
{
    Grow();
    coa = l_.Coa();
    std::move(coa.begin() + index + 1, coa.begin() + l_.AcctCount() + 1, coa.begin() + index);
    const int rest = l_.AcctCount() - 1;
    const std::string key = a.AcctNoPadded();
    int lo = 1, hi = rest;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (coa[static_cast<std::size_t>(mid)].CompareAcctNo(key) > 0) hi = mid - 1;
        else lo = mid + 1;
    }
    // The ledger still holds the old chart, so index is passed as the entry to leave out; lo
    // already counts without it.
    if (auto s = CheckChartChange(l_, a, lo, index); !s) return std::unexpected(s.error());
    std::move_backward(coa.begin() + lo, coa.begin() + rest + 1, coa.begin() + rest + 2);
    coa[static_cast<std::size_t>(lo)] = a;
    return lo;
}

Result<int> Chart::Move(int index, const AccountRecord& a)
{
    // Has to precede Place, which uses index for iterator arithmetic without checking it.
    if (index < 1 || index > l_.AcctCount()) return std::unexpected(Refused("Bad record number"));
    std::vector<AccountRecord> coa;
    auto pos = Place(index, a, coa);
    if (!pos) return pos;
    ChangeUnit unit(l_.Dir);
    // Taken before Commit, which replaces the chart this number is read from.
    const std::string was = TrimRight(l_.Coa()[static_cast<std::size_t>(index)].AcctNoPadded());
    unit.Record({(was == TrimRight(a.AcctNoPadded()) ? "Changed account " : "Moved account " + was + " to ") + AccountWords(a)});
    if (auto s = Commit(std::move(coa), l_.AcctCount(), unit); !s) return std::unexpected(s.error());
    return pos;
}

Status Chart::Delete(int index)
{
    if (index < 1 || index > l_.AcctCount()) return std::unexpected(Refused("Bad record number"));
    const std::string no = l_.Coa()[static_cast<std::size_t>(index)].AcctNoPadded();
    ChangeUnit unit(l_.Dir);
    unit.Record({"Deleted account " + AccountWords(l_.Coa()[static_cast<std::size_t>(index)])});
    if (fileops::Exists(l_.File(kVendorFile))) {
        auto bytes = ReadNamed(l_, kVendorFile);
        if (!bytes) return std::unexpected(bytes.error());
        // The vendor file joins the unit only when a record really changed; blanked references and
        // the shortened chart then take effect together.
        if (UpdateVendorImage(*bytes, false, no, {}) > 0) unit.Replace(kVendorFile, std::move(*bytes));
    }
    std::vector<AccountRecord> coa = l_.Coa();
    std::move(coa.begin() + index + 1, coa.begin() + l_.AcctCount() + 1, coa.begin() + index);
    // After the shift the old last slot holds a leftover entry, so it is cleared although the new
    // count no longer reaches it.
    coa[static_cast<std::size_t>(l_.AcctCount())] = AccountRecord();
    return Commit(std::move(coa), l_.AcctCount() - 1, unit);
}

// Runs in stages: refuse, read every file, change the images in memory, then commit them with the
// chart. Until the final Commit only memory has been touched, so each earlier return leaves the
// disk as it was.
Result<Renumbered> Chart::Renumber(int index, std::string_view newNo, const ChartProgress& progress)
{
    if (index < 1 || index > l_.AcctCount()) return std::unexpected(Refused("Bad record number"));
    Renumbered r;
    const std::string from = l_.Coa()[static_cast<std::size_t>(index)].AcctNoPadded();
    const std::string to = PadAcct(newNo);
    if (from == to) {
        r.Position = index;
        return r;
    }
    AccountRecord moved = l_.Coa()[static_cast<std::size_t>(index)];
    moved.SetAcctNo(to);
    // Refused before anything is read or written.
    {
        const int count = l_.AcctCount();
        for (int i = 1; i <= count; ++i)
            if (i != index && l_.Coa()[static_cast<std::size_t>(i)].AcctNoPadded() == to)
                return std::unexpected(Refused("Account number " + TrimRight(to) + " is already in the chart"));
    }

    // Everything is read first: a file that cannot be read stops the change before any write.
    struct Image {
        const char* Name;
        std::string Bytes;
        bool Changed = false;
    };
    std::vector<Image> images;
    auto read = [&](const char* name) -> Status {
        auto bytes = ReadNamed(l_, name);
        if (!bytes) return std::unexpected(bytes.error());
        images.push_back({name, std::move(*bytes)});
        return {};
    };
    for (const char* name : {kInvoiceFile, kVendorFile})
        if (fileops::Exists(l_.File(name)))
            if (auto s = read(name); !s) return std::unexpected(s.error());
    for (auto [trn, coa] : {std::pair{kPriorTrnFile, kPriorCoaFile}, std::pair{kNextTrnFile, kNextCoaFile}}) {
        // A year's transactions and chart are renumbered as a pair or not at all, so that the two
        // never disagree about the number.
        if (!fileops::Exists(l_.File(trn)) || !fileops::Exists(l_.File(coa))) continue;
        if (auto s = read(trn); !s) return std::unexpected(s.error());
        if (auto s = read(coa); !s) return std::unexpected(s.error());
    }
    auto trn = ReadTrnFileBytes(l_);
    if (!trn) {
        FileError e = trn.error();
        e.Where = kTrnFile;
        return std::unexpected(e);
    }

    ChangeUnit unit(l_.Dir);
    // progress receives the running total, not the count of one file: 12 invoices followed by 30
    // transactions report "12" and then "42". Vendor records and year chart entries are not
    // counted.
    auto counted = [&](int n) {
        r.Records += n;
        if (progress) progress(std::to_string(r.Records));
    };
    for (auto& im : images) {
        const std::string name = im.Name;
        int changed = 0;
        if (name == kInvoiceFile) {
            changed = ReplaceAll(im.Bytes, kInvoiceSize, kInvoiceAcct, from, to);
            if (changed) counted(changed);
        } else if (name == kVendorFile) {
            changed = UpdateVendorImage(im.Bytes, true, from, to);
        } else if (name == kPriorTrnFile || name == kNextTrnFile) {
            changed = ReplaceAll(im.Bytes, kTrnSize, kTrnAcct, from, to);
            if (changed) counted(changed);
        } else {
            // What remains are the two year charts, PRKVGL.COA and NKVGL.COA.
            changed = ReplaceFirst(im.Bytes, from, to);
        }
        if (changed > 0) {
            // The bytes are moved into the unit; from here on only the image's Name and Changed
            // may be used.
            unit.Replace(name, std::move(im.Bytes));
            im.Changed = true;
        }
    }

    // VOZE.TRN stays open, so it is rewritten in place under the journal: one block from
    // the first to the last changed record.
    std::size_t first = trn->size(), last = 0;
    int trnChanged = 0;
    for (std::size_t at = 0; at + kTrnSize <= trn->size(); at += kTrnSize) {
        if (!Holds(*trn, at + kTrnAcct, from)) continue;
        trn->replace(at + kTrnAcct, 4, to);
        ++trnChanged;
        // first equal to the file size means nothing found yet, which no record start can equal.
        // If records 3 and 7 change, first is 2 * kTrnSize and last is 7 * kTrnSize, so five
        // records are written, the unchanged ones between them with their old bytes.
        if (first == trn->size()) first = at;
        last = at + kTrnSize;
    }
    if (trnChanged > 0) {
        unit.Write(kTrnFile, static_cast<std::int64_t>(first), trn->substr(first, last - first));
        counted(trnChanged);
    }

    // "Renumbered account 6050 to 6095 in VOZE.TRN, PRKVGL.COA and ZURI.VND"
    {
        std::vector<std::string> files;
        if (trnChanged > 0) files.push_back(kTrnFile);
        for (const auto& im : images)
            if (im.Changed) files.push_back(im.Name);
        std::string words = "Renumbered account " + TrimRight(from) + " to " + TrimRight(to);
        for (std::size_t i = 0; i < files.size(); ++i)
            words += (i == 0 ? " in " : i + 1 == files.size() ? " and " : ", ") + files[i];
        unit.Record({std::move(words)});
    }
    // The chart's new shape, as Move makes it, committed with the other files.
    std::vector<AccountRecord> coa;
    // Place can still refuse, for instance when the new neighbours are out of order. The unit is
    // then dropped uncommitted and no file has changed.
    auto pos = Place(index, moved, coa);
    if (pos) {
        if (auto s = Commit(std::move(coa), l_.AcctCount(), unit); !s) pos = std::unexpected(s.error());
    }
    if (!pos) return std::unexpected(pos.error());
    r.Position = *pos;
    return r;
}

namespace {

// Renames dir/file to the first free "<file>.unused-N"; that name ("" when there was no file).
Result<std::string> SetAside(const std::filesystem::path& dir, const char* file)
{
    const auto path = dir / file;
    if (!fileops::Exists(path)) return std::string();
    for (int n = 1;; ++n) {
        const std::string name = std::string(file) + kSetAsideSuffix + std::to_string(n);
        // Existing names are skipped, never overwritten: with unused-1 and unused-2 present the
        // file becomes unused-3.
        if (fileops::Exists(dir / name)) continue;
        if (auto s = fileops::Rename(path, dir / name); !s) return std::unexpected(s.error());
        // Flushes the directory so that the new name survives a power cut before the caller goes
        // on.
        if (auto s = fileops::SyncDirectory(dir); !s) return std::unexpected(s.error());
        return name;
    }
}

constexpr std::int64_t kMaxChartRecords = 32000;

}  // namespace

Result<std::string> SetAsideCoaTemp(const std::filesystem::path& dir) { return SetAside(dir, kCoaTempFile); }

// RecoverChanges must have run first: a unit refuses to start beside an uncommitted journal, and
// KVGLCOA.TMP may still be the kept file of that unit.
Result<std::string> RestoreCoaTemp(const std::filesystem::path& dir)
{
    const auto tmp = dir / kCoaTempFile, coa = dir / kCoaFile;
    if (!fileops::Exists(tmp)) return std::string();
    const std::int64_t record = static_cast<std::int64_t>(AccountRecord::kSize);
    std::string why;
    if (!fileops::Exists(coa)) {
        why = "is missing";
    } else {
        auto size = fileops::Size(coa);
        if (!size) return std::unexpected(size.error());
        if (*size == 0) why = "is empty";
        else if (*size % record != 0) why = "is cut off inside a record";
        else return std::string();  // a sound chart: the copy is set aside by the load
    }
    auto copy = fileops::ReadAll(tmp);
    if (!copy) return std::unexpected(copy.error());
    const auto length = static_cast<std::int64_t>(copy->size());
    // The copy is judged before VOZE.COA is touched, so an unusable copy leaves both files where
    // they are.
    if (length == 0 || length % record != 0 || length / record > kMaxChartRecords) return std::string();

    std::string kept;
    if (why == "is cut off inside a record") {
        // Happens outside the unit. If the run is cut off right after it, VOZE.COA is missing and
        // KVGLCOA.TMP still there, so the next call restores it by the "is missing" case.
        auto aside = SetAside(dir, kCoaFile);
        if (!aside) return std::unexpected(aside.error());
        kept = " The cut-off " + std::string(kCoaFile) + " has been kept as " + *aside + ".";
    }
    ChangeUnit unit(dir);
    unit.Replace(kCoaFile, std::move(*copy));
    // Removing the copy in the same unit means it disappears only if the restored chart is in
    // place.
    unit.Remove(kCoaTempFile);
    if (auto s = unit.Commit(); !s) return std::unexpected(s.error());
    return "A save of the chart of accounts was interrupted and " + std::string(kCoaFile) + " " + why +
           ": the chart of accounts has been restored from the copy the save kept, " + kCoaTempFile + "." + kept;
}

}  // namespace ledger
