#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "fileerror.h"
#include "ledger.h"
#include "records.h"

// The chart of accounts as the features change it. The chart is kept in ascending order
// of the padded account number, each number once: every operation checks that the change
// keeps it so (CheckChartChange) and refuses, with an error that says why, one that would
// not. A chart that came from the disk out of order stays as it came; no change adds
// disorder to it.
//
// Every change reaches the disk as one change unit (changeunit.h): a chart that changes
// shape (an account added, moved to its new number or deleted) replaces VOZE.COA whole,
// the old chart kept as KVGLCOA.TMP until the change is committed; an account changed in
// place rewrites its own record under the journal. Renumbering and deleting carry the
// number into the other files in the same unit, so an interruption or a failed write
// leaves every file as it was before or as it is after. On success the chart in memory
// follows; on an error it is left as it was, like the files.
//
// The files besides the chart that hold account numbers: the transactions of VOZE.TRN, the
// year pairs PRKVGL.TRN/PRKVGL.COA and NKVGL.TRN/NKVGL.COA (each pair only when both
// files exist), and the payables program's ZURI.INV (65-byte records, account number at
// offset 36) and ZURI.VND (190-byte records: vendor account at 152, distribution amounts
// 1 and 2 as Money at 156 and 164, distribution accounts at 172 and 176, distribution
// values as Int16 at 180 and 182). Every other byte of those files is kept as it was.
namespace ledger {

class ChangeUnit;

inline constexpr std::size_t kInvoiceSize = 65;
inline constexpr std::size_t kInvoiceAcct = 36;
inline constexpr std::size_t kVendorSize = 190;
inline constexpr std::size_t kVendorAcct = 152;
inline constexpr std::size_t kVendorAmount = 156;    // + 8 * (k - 1)
inline constexpr std::size_t kVendorDistAcct = 172;  // + 4 * (k - 1)
inline constexpr std::size_t kVendorValue = 180;     // + 2 * (k - 1)

// The number of a refused chart change ("5 - Account number 103 is already in the chart").
inline constexpr int kChartRefused = 5;

// Whether account a may stand at position (1-based) of the chart once entry `replacing`
// (0: none) has left it: its number must be in no other entry, and in order with the
// entries that would be next to it. The error names VOZE.COA.
Status CheckChartChange(const Ledger& l, const AccountRecord& a, int position, int replacing);

// What a renumbering rewrote.
struct Renumbered {
    int Position = 0;  // the account's index in the chart afterwards
    int Records = 0;   // transaction and invoice records rewritten
};

// Shows a progress text while a renumbering prepares its files.
using ChartProgress = std::function<void(const std::string& counted)>;

class Chart {
public:
    explicit Chart(Ledger& ledger) : l_(ledger) {}

    // Adds a at its sorted place; returns the position.
    Result<int> Add(const AccountRecord& a);
    // Replaces account index by a, which keeps its number: only its record is rewritten.
    Status Change(int index, const AccountRecord& a);
    // Account index becomes a (with a number of its own) and moves to its sorted place;
    // the chart only. Returns the position.
    Result<int> Move(int index, const AccountRecord& a);
    // Renumbers account index to newNo in the chart, every transaction of VOZE.TRN (also
    // those after TrnCount), the year pairs, ZURI.INV and ZURI.VND. The same number
    // changes nothing. progress is told the count of records rewritten per file.
    Result<Renumbered> Renumber(int index, std::string_view newNo, const ChartProgress& progress = {});
    // Deletes account index, blanking its references in ZURI.VND (their amounts and values
    // set to 0). The checks of whether it may be deleted are the caller's.
    Status Delete(int index);
    // Writes the chart as it is in memory (SaveCoa).
    Status Save();
    // The same as part of unit, which holds other changes of the books: Save's bytes and
    // kept copy, all committed together.
    Status SaveWith(ChangeUnit& unit);

private:
    Status Commit(std::vector<AccountRecord> coa, int count, ChangeUnit& unit);
    // coa becomes the chart with account index taken out and a put at its sorted place;
    // returns that place.
    Result<int> Place(int index, const AccountRecord& a, std::vector<AccountRecord>& coa);
    void Grow();

    Ledger& l_;
};

// Renames a KVGLCOA.TMP found in dir to the first free "KVGLCOA.TMP.unused-N" and
// returns that name ("" when there was none). Such a copy is never used and never deleted.
Result<std::string> SetAsideCoaTemp(const std::filesystem::path& dir);

// A chart save of the old kind (one without a change journal, as an earlier program made
// it) cut off part way leaves KVGLCOA.TMP, the chart before the save, beside a VOZE.COA
// that is missing, empty or cut off inside a record. When the copy is a whole chart (whole
// records, at most 32,000, readable) it is the chart: it becomes VOZE.COA again as one
// change unit, a cut-off VOZE.COA first set aside as "VOZE.COA.unused-N". Returns what
// the user is told, or "" when nothing was restored: beside a sound VOZE.COA, or when the
// copy is not a whole chart, the copy stays for SetAsideCoaTemp.
Result<std::string> RestoreCoaTemp(const std::filesystem::path& dir);

// The whole chart's bytes, Coa(1) .. Coa(AcctCount) (count: how many).
std::string ChartImage(const std::vector<AccountRecord>& coa, int count);

// Replaces or blanks oldNo in the bytes of ZURI.VND; returns the records changed.
int UpdateVendorImage(std::string& bytes, bool rename, const std::string& from, const std::string& to);

// Replaces (rename) or blanks the number oldNo in ZURI.VND as one change; a blanked
// distribution account also has its amount and value set to 0. A missing file is not an
// error. Returns the number of records rewritten.
Result<int> UpdateVendorAccounts(const Ledger& l, bool rename, std::string_view oldNo, std::string_view newNo = {});

}  // namespace ledger
