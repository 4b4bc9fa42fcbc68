/*
 * Holds a table of named changes to a ledger folder, with the means to build the folder each one
 * starts from, copy it into memory, put it back and load it again. Fixture writes a common small
 * company and lets the operation's own setup add to it or replace it. An operation's run then
 * works on a loaded Ledger and returns a Status, and helpers turn messages, prompts and results
 * into that one form. History recording, its clock and its limits are set outside any Ledger, so
 * whoever changes them here also puts them back.
 */
#include "bookoperations.h"

#include <cstdlib>

#include "app/clientcore.h"
#include "app/clientcorebackup.h"
#include "bankrec/recfile.h"
#include "config/cfgcore.h"
#include "import/importsession.h"
#include "ledger/books.h"
#include "ledger/changeunit.h"
#include "ledger/chart.h"
#include "ledger/day.h"
#include "ledger/history.h"
#include "ledger/undo.h"
#include "ledger/persistence.h"
#include "periodfixture.h"
#include "periods/periodrollover.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"
#include "support/ledgerstate.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace testsupport;
using ledger::TransactionRecord;

namespace bookops {

// Reads each regular file below dir, subfolders included, and keys its bytes by the path relative
// to dir, so that snapshots of different folders can be compared. An empty folder leaves no entry.
Snap Snapshot(const std::filesystem::path& dir)
{
    Snap out;
    // The folder's lock file belongs to whoever runs (its text names them), not to the books.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != ledger::kFolderLockFile)
            out[std::filesystem::relative(e.path(), dir).string()] = ReadBytes(e.path());
    return out;
}

// Empties the folder before writing, so that files made since the snapshot do not survive. The
// lock file goes as well and does not come back, since Snapshot leaves it out.
void Restore(const std::filesystem::path& dir, const Snap& snap)
{
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    for (const auto& [name, bytes] : snap) {
        // A name may contain a subfolder, such as the backup's, which has just been removed and
        // has to exist before its file is written.
        std::filesystem::create_directories((dir / name).parent_path());
        WriteBytes(dir / name, bytes);
    }
}

// Lists names and sizes for a failure message. Two snapshots that differ only in content at equal
// length read the same here.
std::string Describe(const Snap& s)
{
    std::string out;
    for (const auto& [k, v] : s) out += k + "(" + std::to_string(v.size()) + ") ";
    return out;
}

namespace {

// The sign chooses the account: a number above zero goes to 101, any other to 103. The number is
// multiplied by 100, so T("a", 1) and T("b", -1) carry 100 and -100 and balance each other.
TransactionRecord T(const std::string& d, int cents)
{
    return Transaction(d, "7", ledger::DayFromDate(2026, 4, 1), cents > 0 ? "101" : "103", cents * 100);
}

// The bytes of a chart file: records of fixed size, one after the other without a separator, in
// the order given.
std::string Chart(const std::vector<std::string>& numbers)
{
    std::string out;
    for (const auto& n : numbers) {
        // Encode writes into the string's own memory, so the string needs its full record size
        // beforehand.
        std::string rec(ledger::AccountRecord::kSize, '\0');
        Account(n, "Account " + n).Encode(reinterpret_cast<std::uint8_t*>(rec.data()));
        out += rec;
    }
    return out;
}

// The files besides the chart that carry account 103: the payables files and the prior
// year's pair.
void PayablesAndPriorYear(const std::filesystem::path& dir)
{
    // Two records filled with a letter, so that a byte changed outside the account field shows up.
    // Only the first carries 103, and a renumbering of that account should leave the second alone.
    std::string inv(2 * ledger::kInvoiceSize, 'i');
    inv.replace(ledger::kInvoiceAcct, 4, "103 ");
    inv.replace(ledger::kInvoiceSize + ledger::kInvoiceAcct, 4, "101 ");
    WriteBytes(dir / ledger::kInvoiceFile, inv);
    std::string vnd(ledger::kVendorSize, 'v');
    vnd.replace(ledger::kVendorAcct, 4, "103 ");
    // The vendor carries 103 twice, as its own account and four bytes into the distribution
    // accounts, so a change has to look past the first of them.
    vnd.replace(ledger::kVendorDistAcct + 4, 4, "103 ");
    WriteBytes(dir / ledger::kVendorFile, vnd);
    std::string trn;
    for (const auto& t : {T("old a", 1), T("old b", -1)}) {
        std::string rec(TransactionRecord::kSize, '\0');
        t.Encode(reinterpret_cast<std::uint8_t*>(rec.data()));
        trn += rec;
    }
    WriteBytes(dir / ledger::kPriorTrnFile, trn);
    WriteBytes(dir / ledger::kPriorCoaFile, Chart({"101", "103"}));
}

// An older backup in the data directory's folder "backup", with a copy of a newer-year
// file the data directory no longer has.
void OlderBackup(const std::filesystem::path& dir)
{
    std::filesystem::create_directory(dir / kBackupFolder);
    for (const char* name : {ledger::kCoaFile, ledger::kTrnFile, ledger::kCfgFile, ledger::kNextCfgFile})
        WriteBytes(dir / kBackupFolder / name, std::string("older ") + name);
}

void OlderWorksheet(const std::filesystem::path& dir)
{
    WriteBytes(dir / ledger::kRecFile, "\"Deposit in transit\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"100.00\"\r\n");
}

ledger::Status Backup(ledger::Ledger& l)
{
    // CopyBackup answers with a message when it failed and with nothing when it worked. A message
    // that ends in " is full." becomes error 61, and any other is kept whole under number 0.
    const auto failed = app::clients::CopyBackup(l.Dir, (l.Dir / kBackupFolder).string() + "/");
    if (!failed) return {};
    // The message's kind is read back as the error it stands for.
    if (failed->ends_with(" is full.")) return std::unexpected(ledger::FileError::Make(61, "Disk full", kBackupFolder));
    return std::unexpected(ledger::FileError::Make(0, *failed, kBackupFolder));
}

// Drops the value of a result and keeps its error, so that calls which return something fit an
// operation's Status.
template <typename R>
ledger::Status Done(const ledger::Result<R>& r)
{
    if (!r) return std::unexpected(r.error());
    return {};
}

ledger::Status ConfigDialogSave(ledger::Ledger& l)
{
    auto fields = config::OpenFields(l).Fields;
    fields.CompanyName = "  Renamed Company Ltd  ";
    fields.BankAccount = "101";
    // Puts the edited fields into the loaded configuration. It has to come before SaveCfg, which
    // would otherwise write the old values.
    config::ApplyFields(testsupport::LedgerState::Cfg(l), fields, l);
    return ledger::SaveCfg(l);
}

// Builds a plan as if the user had already given each bank line an account: three lines dated 2, 3
// and 4 April with amounts 1250, 2500 and 3750, from bank account 103 to 101.
ledger::Status Import(ledger::Ledger& l)
{
    bankimport::ImportPlan plan;
    plan.BankAccount = "103";
    plan.Period = l.Cfg().CurrentPeriod();
    for (int i = 0; i < 3; ++i) {
        bankimport::PlannedEntry e;
        e.Line = {i + 1, ledger::DayFromDate(2026, 4, 2 + i), "", "Bank line", (i + 1) * 1250};
        e.Account = "101";
        e.Description = "Imported " + std::to_string(i);
        plan.Entries.push_back(e);
    }
    return Done(bankimport::ApplyImport(l, plan));
}

// The period and year commands tell their failures through the prompter: "61 - Disk
// full (VOZE.CFG) in StartNewPeriod. ..." is read back as the error it reports.
ledger::Status Told(bool done, const ScriptedPrompter& p)
{
    // The command's own outcome decides. Messages shown along the way by a command that succeeded
    // are not errors.
    if (done) return {};
    // The last message is taken, as a command may show others before it fails.
    const std::string text = p.shown.empty() ? std::string("no message") : p.shown.back().Text;
    // In "61 - Disk full (VOZE.CFG) in ..." the dash is found at 2, the bracket at 14 and its
    // close at 24. The text is then the 9 characters from 5, "Disk full", and the file the 8
    // characters from 16, "VOZE.CFG".
    const auto dash = text.find(" - "), open = text.find(" ("), close = text.find(')');
    // Without " - " there is no number to read, so the whole message is kept under number 0.
    if (dash == std::string::npos) return std::unexpected(ledger::FileError::Make(0, text));
    // The year close measures the room first: "61 - Disk full. Closing the year needs N
    // bytes free in the data directory and M are free. ..." names the folder, not a file.
    if (open == std::string::npos || close == std::string::npos || open < dash) {
        // With no bracket after the dash, the text runs up to the first full stop. If there is
        // none either, substr takes the rest of the message.
        const auto stop = text.find('.', dash);
        const bool folder = text.find("in the data directory") != std::string::npos;
        return std::unexpected(ledger::FileError::Make(std::atoi(text.c_str()), text.substr(dash + 3, stop - dash - 3),
                                                       folder ? "the data directory" : ""));
    }
    // atoi stops at the blank after the digits, so it can be given the whole message.
    return std::unexpected(ledger::FileError::Make(std::atoi(text.c_str()), text.substr(dash + 3, open - dash - 3),
                                                   text.substr(open + 2, close - open - 2)));
}

// The small company of the period tests: two periods of two pairs each, the second one
// current, its last record recurring.
void SmallCompany(const std::filesystem::path& dir, std::vector<int> breaks, int current)
{
    auto trn = periodtest::Join(periodtest::Pairs(2, 1, "Jan"), periodtest::Pairs(2, 2, "Feb"));
    // Two pairs in each of two periods make eight records, so index 7 is the last one. The ">" in
    // place of a check number marks it as recurring.
    trn[7].SetCheckNo(">");
    // Each break is the number of a period's last record, counted from the start of the file: {4,
    // 8} gives two periods of four records, and {4, 8, 8} adds a third that is empty.
    WriteLedgerFiles(dir, periodtest::SmallChart(), trn, breaks, current);
}

// The answer has to be queued before the command starts, because StartNewYear asks for it while it
// runs. Any outcome other than Done counts as a failure.
bool CloseAt290(ledger::Ledger& l, ScriptedPrompter& p)
{
    p.Type("290");
    return periods::StartNewYear(l, p) == periods::Outcome::Done;
}

// ---- the history: changes recorded, undone and redone

constexpr std::int64_t kFixedTime = 1767225600;  // 2026-01-01 00:00 UTC

// f with the history recorded at a fixed time, so that every run writes the same bytes.
ledger::Status Recorded(ledger::Ledger& l, const std::function<ledger::Status(ledger::Ledger&)>& f)
{
    ledger::SetHistoryRecording(true);
    ledger::SetHistoryClock(kFixedTime);
    // The status is held until recording and clock are set back, so a failed change does not leave
    // them on for the next operation.
    const auto s = f(l);
    ledger::SetHistoryRecording(false);
    ledger::SetHistoryClock(0);
    return s;
}

// Takes back the last change when undo is true and makes it again when it is false. Only the
// folder is passed on, not the loaded ledger, so the work starts from the files.
ledger::Status Undone(ledger::Ledger& l, bool undo)
{
    ledger::SetHistoryClock(kFixedTime);
    const auto r = undo ? ledger::UndoLastChange(l.Dir) : ledger::RedoLastChange(l.Dir);
    ledger::SetHistoryClock(0);
    if (r) return {};
    // A file error with a number is passed on as it is. Other refusals have only a text, which is
    // wrapped under number 0.
    if (r.error().File.Number != 0) return std::unexpected(r.error().File);
    return std::unexpected(ledger::FileError::Make(0, r.error().Text));
}

// Runs f on the fixture in dir as a recorded change (setup of the history operations).
void RecordedOn(const std::filesystem::path& dir, const std::function<ledger::Status(ledger::Ledger&)>& f)
{
    // The setup uses a ledger of its own and closes it again, so that the operation under test
    // starts from the files alone.
    ledger::Ledger l;
    Load(l, dir);
    // A setup that failed would leave the wrong starting point and make the results after it
    // meaningless, so the program ends at once.
    if (!Recorded(l, f)) std::abort();
    (void)testsupport::LedgerState::TrnFile(l).Close();
}

// Takes back the change recorded just before, which leaves the folder with something to redo.
void UndoneOn(const std::filesystem::path& dir)
{
    ledger::Ledger l;
    Load(l, dir);
    if (!Undone(l, true)) std::abort();
    (void)testsupport::LedgerState::TrnFile(l).Close();
}

// Puts the new record in period 1 at position 1, so all the records after it have to move.
ledger::Status InsertFront(ledger::Ledger& l) { return ledger::Books(l).InsertTransaction(1, 1, T("new", 5)); }
// Account numbers are compared at their full width of four characters, hence the blank in "103 ".
ledger::Status Renumber103(ledger::Ledger& l) { return Done(ledger::Chart(l).Renumber(l.FindAccount("103 "), "1030")); }

// A history with an earlier change already in it.
void EarlierChange(const std::filesystem::path& d)
{
    // Rewriting record 6 keeps the number of records and the period breaks as they were, so the
    // setup adds a history entry without shifting what the operation works on.
    RecordedOn(d, [](ledger::Ledger& l) { return ledger::Books(l).RewriteTransaction(6, T("earlier", -3)); });
}

}  // namespace

// Writes the starting folder for op into dir. The same op gives the same books, so a run can be
// repeated and its files compared.
void Fixture(const std::filesystem::path& dir, const Operation& op)
{
    // Six transactions in three periods, current period 2.
    std::vector<TransactionRecord> trn = {T("a", 1), T("b", -1), T("c", 2), T("d", -2), T("e", 3), T("f", -3)};
    // The freed record is the seventh, behind the last break at 6, so it belongs to no period. Its
    // account "dEL " marks it as free for an insert to use.
    if (op.spare) {
        auto freed = T("gone", 9);
        freed.SetAcctNo("dEL ");
        trn.push_back(freed);
    }
    WriteLedgerFiles(dir, {Account("101", "Petty Cash"), Account("103", "Cash in Bank")}, trn, {2, 4, 6}, 2);
    // The setup comes last because it builds on the files just written, and some setups write the
    // whole company again.
    if (op.setup) op.setup(dir);
}

// The list is built at the first call and kept until the program ends, so the pointers that Find
// returns stay valid. Each entry gives a name, whether a freed record is wanted, another flag, the
// change itself and, where needed, a setup.
const std::vector<Operation>& Operations()
{
    using ledger::Books;
    static const std::vector<Operation> ops = {
        {"InsertAtTheFront", false, true, [](ledger::Ledger& l) { return Books(l).InsertTransaction(1, 1, T("new", 5)); }},
        {"InsertMovesLaterPeriods", false, true,
         [](ledger::Ledger& l) { return Books(l).InsertTransaction(2, 3, T("new", 5)); }},
        {"InsertOverFreedRecord", true, true,
         [](ledger::Ledger& l) { return Books(l).InsertTransaction(2, 5, T("new", 5)); }},
        {"DeleteFirstOfPeriod", false, true, [](ledger::Ledger& l) { return Books(l).DeleteTransaction(2, 3); }},
        {"DeleteLast", false, true,
         [](ledger::Ledger& l) {
             // Record 6 lies in period 3, while the fixture leaves period 2 current, so the
             // current period is moved first.
             testsupport::LedgerState::Cfg(l).SetCurrentPeriod(3);
             return Books(l).DeleteTransaction(3, 6);
         }},
        {"Rewrite", false, true, [](ledger::Ledger& l) { return Books(l).RewriteTransaction(4, T("edited", 8)); }},
        {"AppendInLastPeriod", false, true,
         [](ledger::Ledger& l) {
             // AppendTransactions is not told a period, so the last one is made current
             // beforehand.
             testsupport::LedgerState::Cfg(l).SetCurrentPeriod(3);
             return Books(l).AppendTransactions({T("r1", 4), T("r2", -4)});
         }},
        {"ReplaceTwoFiles", false, false,
         [](ledger::Ledger& l) {
             // Both files go into one unit and share a single Commit, so a failure in between
             // concerns the two together.
             ledger::ChangeUnit u(l.Dir);
             u.Replace("VOZE.COA", Chart({"101", "102", "103"}));
             std::string cfg = ReadBytes(l.File("VOZE.CFG"));
             cfg[0] = 'X';
             u.Replace("VOZE.CFG", cfg);
             return u.Commit();
         }},
        {"ReplaceNewFileAndWriteInPlace", false, false,
         [](ledger::Ledger& l) {
             ledger::ChangeUnit u(l.Dir);
             u.Replace("VOZE.COA", Chart({"101"}));
             u.Replace("VOZE.REC", "worksheet\r\n");
             // Six records of 52 bytes end at 312, so these 104 bytes start exactly at the end of
             // the file. The next write lies inside the first record, which puts growth and
             // overwriting of one file into the same unit.
             u.Write("VOZE.TRN", 52 * 6, std::string(104, 'z'));  // grows the file
             u.Write("VOZE.TRN", 10, "overwritten");
             return u.Commit();
         }},
        {"ChartAdd", false, false, [](ledger::Ledger& l) { return Done(ledger::Chart(l).Add(Account("102", "Undeposited"))); }},
        {"ChartChangeInPlace", false, true,
         [](ledger::Ledger& l) {
             // Chart positions count from 1, so 2 is account 103. A copy is changed and handed to
             // Change, which leaves the loaded chart as it was until then.
             auto a = l.Coa()[2];
             a.SetDescription("Cash at the Bank");
             return ledger::Chart(l).Change(2, a);
         }},
        {"ChartMove", false, false,
         [](ledger::Ledger& l) {
             // "100 " sorts before 101, so the record has to change its place as well as its
             // number.
             ledger::AccountRecord moved = l.Coa()[2];
             moved.SetAcctNo("100 ");
             return Done(ledger::Chart(l).Move(2, moved));
         }},
        {"ChartRenumberEveryFile", false, false,
         [](ledger::Ledger& l) { return Done(ledger::Chart(l).Renumber(l.FindAccount("103 "), "1030")); },
         PayablesAndPriorYear},
        {"ChartDeleteBlanksVendors", false, false,
         [](ledger::Ledger& l) { return ledger::Chart(l).Delete(l.FindAccount("103 ")); }, PayablesAndPriorYear},
        {"SaveCoaAfterAccountsLeft", false, false,
         [](ledger::Ledger& l) {
             // The loaded chart is now shorter than the file, so the save has to shorten the file
             // and not only write over its start.
             testsupport::LedgerState::AcctCount(l) = 1;
             return ledger::SaveCoa(l);
         }},
        {"SaveAllChartAndConfiguration", false, false,
         [](ledger::Ledger& l) {
             // Chart and configuration both differ from their files, so SaveAll has two of them to
             // write.
             testsupport::LedgerState::AcctCount(l) = 1;
             testsupport::LedgerState::Cfg(l).SetCompanyName("Saved On The Way Out");
             return ledger::SaveAll(l);
         }},
        {"ConfigurationDialogSave", false, true, ConfigDialogSave},
        {"BackupOverAnOlderOne", false, false, Backup, OlderBackup},
        {"NewClient", false, false,
         [](ledger::Ledger& l) {
             // The folder is made when the name is given, then seeded.
             std::filesystem::create_directories(l.Dir / kClientFolder);
             return app::clients::SeedClientFolder(l, l.Dir / kClientFolder, "client");
         }},
        {"BankWorksheetSave", false, false,
         [](ledger::Ledger& l) {
             // The setup has already put a worksheet there, so this save replaces an existing
             // file.
             bankrec::Worksheet ws;
             ws.Descriptions[0] = "Service charge";
             ws.Amounts[0] = "1,234.56";
             ws.AddOutstanding("00007 04/01/26        12.00");
             return bankrec::SaveWorksheet(l.File(ledger::kRecFile), ws);
         },
         OlderWorksheet},
        {"BankImport", false, true, Import},
        // The period and year commands (their own matrix, tests/periods/periodmatrix_test,
        // adds the period-break editor's split, combine and reset).
        {"NewPeriodWithCopies", false, true,
         [](ledger::Ledger& l) {
             ScriptedPrompter p;
             return Told(periods::StartNewPeriod(l, p), p);
         },
         [](const std::filesystem::path& d) { SmallCompany(d, {4, 8}, 2); }},
        {"PriorPeriodDropsTheEmptyLast", false, true,
         [](ledger::Ledger& l) {
             ScriptedPrompter p;
             return Told(periods::GoBackPriorPeriod(l, p), p);
         },
         [](const std::filesystem::path& d) { SmallCompany(d, {4, 8, 8}, 3); }},
        {"YearClose", false, false,
         [](ledger::Ledger& l) {
             ScriptedPrompter p;
             return Told(CloseAt290(l, p), p);
         },
         [](const std::filesystem::path& d) { SmallCompany(d, {4, 8}, 2); }},
        {"GoBackToPriorYear", false, false,
         [](ledger::Ledger& l) {
             ScriptedPrompter p;
             // Queued before the call, since going back asks for a confirmation while it runs.
             p.AnswerYes();
             return Told(periods::GoBackPriorYear(l, p) == periods::Outcome::Done, p);
         },
         [](const std::filesystem::path& d) {
             SmallCompany(d, {4, 8}, 2);
             ledger::Ledger l;
             Load(l, d);
             ScriptedPrompter p;
             // Going back needs a year that was closed, so the setup closes one and saves it. A
             // failure in either step ends the program.
             if (!CloseAt290(l, p) || !ledger::SaveAll(l)) std::abort();
         }},
        // The history: each change appends its entry in the same unit; undo and redo are
        // changes of their own.
        {"HistoryInsert", false, true, [](ledger::Ledger& l) { return Recorded(l, InsertFront); }, EarlierChange},
        {"HistoryRenumber", false, false, [](ledger::Ledger& l) { return Recorded(l, Renumber103); },
         [](const std::filesystem::path& d) {
             // The payables and prior-year files are written before the recorded change, so they
             // are in place when the history begins.
             PayablesAndPriorYear(d);
             EarlierChange(d);
         }},
        {"HistoryYearClose", false, false,
         [](ledger::Ledger& l) {
             return Recorded(l, [](ledger::Ledger& m) {
                 ScriptedPrompter p;
                 return Told(CloseAt290(m, p), p);
             });
         },
         [](const std::filesystem::path& d) {
             SmallCompany(d, {4, 8}, 2);
             EarlierChange(d);
         }},
        {"HistoryThinned", false, false,
         [](ledger::Ledger& l) {
             // A history past its thinning length is written anew without the undo data
             // of the changes no longer kept.
             ledger::SetHistoryThinFrom(1);
             // The setup leaves two changes in the history and this insert adds a third. With one
             // change to keep, there is older undo data to drop.
             ledger::SetHistoryKeepChanges(1);
             const auto s = Recorded(l, InsertFront);
             // Set back to high limits, so that later operations in the same process do not thin
             // their histories.
             ledger::SetHistoryThinFrom(1 << 20);
             ledger::SetHistoryKeepChanges(100);
             return s;
         },
         [](const std::filesystem::path& d) {
             EarlierChange(d);
             // A second recorded change, so that the history is long enough for thinning to have
             // something to leave out.
             RecordedOn(d, [](ledger::Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 3); });
         }},
        {"UndoInsert", false, true, [](ledger::Ledger& l) { return Undone(l, true); },
         [](const std::filesystem::path& d) { RecordedOn(d, InsertFront); }},
        {"RedoInsert", false, true, [](ledger::Ledger& l) { return Undone(l, false); },
         [](const std::filesystem::path& d) {
             // A redo needs a change that was made and then taken back, so the insert is recorded
             // and undone in this order.
             RecordedOn(d, InsertFront);
             UndoneOn(d);
         }},
        {"UndoRenumber", false, false, [](ledger::Ledger& l) { return Undone(l, true); },
         [](const std::filesystem::path& d) {
             // With these files present the renumbering reaches beyond the chart, and the undo has
             // to give back each file it touched.
             PayablesAndPriorYear(d);
             RecordedOn(d, Renumber103);
         }},
        {"UndoYearClose", false, false, [](ledger::Ledger& l) { return Undone(l, true); },
         [](const std::filesystem::path& d) {
             SmallCompany(d, {4, 8}, 2);
             RecordedOn(d, [](ledger::Ledger& l) {
                 ScriptedPrompter p;
                 return Told(CloseAt290(l, p), p);
             });
         }},
        {"UndoDelete", false, true, [](ledger::Ledger& l) { return Undone(l, true); },
         [](const std::filesystem::path& d) {
             // Record 3 is the first of period 2, so the undo has to bring back the record and the
             // breaks that moved with it.
             RecordedOn(d, [](ledger::Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 3); });
         }},
        {"ReplaceOneRemoveTwo", false, false,
         [](ledger::Ledger& l) {
             // Replaces one file, removes one that exists and one that does not, all in one unit.
             // The missing file has to count as already removed.
             ledger::ChangeUnit u(l.Dir);
             u.Replace("VOZE.COA", Chart({"101", "102"}));
             u.Remove("NKVGL.TRN");
             u.Remove("NKVGL.CFG");  // does not exist
             return u.Commit();
         },
         [](const std::filesystem::path& d) { WriteBytes(d / "NKVGL.TRN", "a parked file, for the removals"); }},
    };
    return ops;
}

// Looks for the exact name and returns null when there is none, which the child program answers
// with its exit code for bad arguments.
const Operation* Find(const std::string& name)
{
    for (const auto& op : Operations())
        if (name == op.name) return &op;
    return nullptr;
}

// Loads the folder as the program would at its start and returns an empty string on success,
// otherwise the reason.
std::string LoadAndRecover(const std::filesystem::path& dir)
{
    ledger::Ledger l;
    l.Dir = dir;
    auto r = ledger::ReadData(l, nullptr);
    if (!r) return "load failed: " + ledger::ReadDataErrorText(r.error());
    (void)testsupport::LedgerState::TrnFile(l).Close();
    // Reading the data covers dir itself, while an operation may also have been stopped inside the
    // backup or the client folder. Each of them is recovered on its own, but only if it exists,
    // since few operations make one.
    for (const char* folder : {kBackupFolder, kClientFolder})
        if (std::filesystem::is_directory(dir / folder))
            if (auto b = ledger::RecoverChanges(dir / folder); !b) return std::string(folder) + " recovery failed";
    return {};
}

}  // namespace bookops
