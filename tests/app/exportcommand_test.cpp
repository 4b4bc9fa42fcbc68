/*
 * Each test builds a small ledger in a temporary folder, starts the real program through a shell,
 * and judges it by its exit status, its output and the bytes left on disk. Voze runs the command
 * and collects the result, and SoundBooks lays down the four-record ledger that the later tests
 * start from. Two parameterized suites pass their cases as functions: one prepares an export
 * target beside sound books, the other damages the books before the export. In both, the books
 * must exist before the case's function runs, and any bytes to be compared are read before the
 * program starts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>

#include "ledger/day.h"
#include "support/templedger.h"

// VOZE --export as a user runs it: the file written, standard output, exit codes, and
// nothing created in a folder without books.
namespace {

using testsupport::Account;
using testsupport::Transaction;

// Status stays -1 when the shell could not be started or the program did not exit normally, so it
// can't be mistaken for one of the expected codes 0, 1 and 2.
struct Output {
    int Status = -1;
    std::string Out;
};

// The arguments go to a shell as they stand, so callers must quote paths themselves. By default
// standard error is dropped and Out holds pure export data; passing "2>&1" mixes the messages into
// Out for tests that look for them.
Output Voze(const std::string& args, const char* errors = "2>/dev/null")
{
    Output o;
    // The ASAN_OPTIONS prefix applies to the child alone. It turns off the leak check, whose
    // report at exit would otherwise replace the exit status under test.
    FILE* p = popen(("ASAN_OPTIONS=detect_leaks=0 '" + std::string(VOZE_PROGRAM) + "' " + args + " " + errors).c_str(), "r");
    if (!p) return o;
    char buf[4096];
    // Read to the end before pclose: closing the pipe early could kill a program that is still
    // writing and spoil its status. The byte count is passed to append, so zero bytes and CR LF
    // pairs arrive unchanged.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.Out.append(buf, n);
    const int st = pclose(p);
    o.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return o;
}

TEST(ExportCommand, WritesTheFileOrStandardOutput)
{
    testsupport::TempDir dir;
    const auto day = ledger::DayFromDate(2026, 1, 9);
    testsupport::WriteLedgerFiles(dir.Path(), {Account("1030", "Bank", 1, 1, 0, 500000), Account("3010", "Sales", 3, 1, 0)},
                                  {Transaction("Sale", "1", day, "1030", 10000), Transaction("Sale", "1", day, "3010", -10000)},
                                  {2}, 1);
    // Taken before any run and compared after both successful exports, to show that exporting
    // leaves the configuration file byte for byte the same.
    const std::string before = testsupport::ReadBytes(dir / "VOZE.CFG");
    testsupport::TempDir elsewhere;  // beside the books, never in their folder
    const auto file = elsewhere / "trial.csv";
    const Output written = Voze("--export trial --to '" + file.string() + "' '" + dir.Path().string() + "'");
    EXPECT_EQ(written.Status, 0);
    // Amounts are held in ten-thousandths: the opening 500000 prints as 50.00 and the sale's 10000
    // as 1.00, so the bank closes at 51.00. Sales starts at zero and takes the other side, -1.00.
    // Rows end in CR LF.
    const std::string expected = "account,description,opening_balance,activity,closing_balance\r\n"
                                 "1030,Bank,50.00,1.00,51.00\r\n3010,Sales,0.00,-1.00,-1.00\r\n";
    EXPECT_EQ(testsupport::ReadBytes(file), expected);
    // A target of "-" means standard output. The whole output is compared, so a progress message
    // printed there would fail the test.
    const Output out = Voze("--export trial --to - '" + dir.Path().string() + "'");
    EXPECT_EQ(out.Status, 0);
    EXPECT_EQ(out.Out, expected);
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.CFG"), before);

    // Exit 2 is for a command that can't be accepted as given: a period range with the trial
    // balance, no --to at all, and an unknown option. The books are sound here, so the status
    // can't come from them.
    EXPECT_EQ(Voze("--export trial --periods 2 --to - '" + dir.Path().string() + "'").Status, 2);
    EXPECT_EQ(Voze("--export trial '" + dir.Path().string() + "'").Status, 2);
    EXPECT_EQ(Voze("--export trial --to - --bogus '" + dir.Path().string() + "'").Status, 2);
}

TEST(ExportCommand, FolderWithoutBooksFailsAndCreatesNothing)
{
    testsupport::TempDir dir;
    // Standard output is the target so that even a lone header row would show up. The status is 1,
    // not 2, because the command itself is well formed.
    const Output out = Voze("--export chart --to - '" + dir.Path().string() + "'");
    EXPECT_EQ(out.Status, 1);
    EXPECT_TRUE(out.Out.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Two balanced periods; the bank is 1030.
void SoundBooks(const std::filesystem::path& dir)
{
    const auto jan = ledger::DayFromDate(2026, 1, 9), feb = ledger::DayFromDate(2026, 2, 9);
    // The breaks {2, 4} are the last record of each period: records 1 and 2 belong to period 1,
    // records 3 and 4 to period 2. The damage cases below count on these four records, so adding
    // one here changes their expected findings.
    testsupport::WriteLedgerFiles(dir, {Account("1030", "Bank", 1, 1, 0, 500000), Account("3010", "Sales", 3, 1, 0)},
                                  {Transaction("Sale", "1", jan, "1030", 10000), Transaction("Sale", "1", jan, "3010", -10000),
                                   Transaction("Sale", "2", feb, "1030", 20000), Transaction("Sale", "2", feb, "3010", -20000)},
                                  {2, 4}, 2);
}

// Single quotes keep spaces and most shell characters literal; the path itself must not contain a
// single quote.
std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// --to never lands on another client's books: a data file's name anywhere, or any file in
// a folder that holds a ledger, unless an earlier export wrote it. Refused with exit 2,
// nothing written.
struct TargetCase {
    const char* Name;
    // Called after both ledgers are written, so a case can link to their files or put its own file
    // beside them.
    std::function<std::filesystem::path(const testsupport::TempDir&)> Target;  // made ready, returned
    // A value of 2 selects the checks for a refusal; any other value selects the check that an
    // export was written.
    int Status;
};

class ExportTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ExportTarget, RefusesOtherBooks)
{
    testsupport::TempDir dir;
    // Three sibling folders: the books being exported, a second ledger that must stay untouched,
    // and a folder without books.
    std::filesystem::create_directories(dir / "mine");
    std::filesystem::create_directories(dir / "other");
    std::filesystem::create_directories(dir / "plain");
    SoundBooks(dir / "mine");
    SoundBooks(dir / "other");
    const auto target = GetParam().Target(dir);
    const std::string before = testsupport::ReadBytes(target);
    // symlink_status looks at the link itself rather than what it points to, so a link counts as
    // existing in its own right. Together with the bytes read above, this tells an absent file
    // from an empty one.
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(target));
    const Output out = Voze("--export trial --to " + Quoted(target) + " " + Quoted(dir / "mine"), "2>&1");
    EXPECT_EQ(out.Status, GetParam().Status) << out.Out;
    if (GetParam().Status == 2) {
        EXPECT_EQ(testsupport::ReadBytes(target), before);
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(target)), existed);
        // SoundBooks wrote both ledgers from the same data, so their transaction files start out
        // identical, and a change to just one of them shows as a difference.
        EXPECT_EQ(testsupport::ReadBytes(dir / "other" / "VOZE.TRN"), testsupport::ReadBytes(dir / "mine" / "VOZE.TRN"));
        // The message must name the path as the user typed it; for the link case that is link.csv,
        // not the ledger file behind it.
        EXPECT_NE(out.Out.find("VOZE: " + target.string()), std::string::npos) << out.Out;
    } else {
        // rfind with position 0 can match only at the very start, so this tests that the file
        // begins with the export's header.
        EXPECT_EQ(testsupport::ReadBytes(target).rfind("account,description,", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ExportTarget,
    ::testing::Values(
        TargetCase{"AnotherClientsTransactions", [](const auto& d) { return d / "other" / "VOZE.TRN"; }, 2},
        TargetCase{"DataFileNameInAnyFolder", [](const auto& d) { return d / "plain" / "voze.coa"; }, 2},
        TargetCase{"KeptCopyOfADataFile", [](const auto& d) { return d / "plain" / "PRKVGL.TRN.was"; }, 2},
        TargetCase{"NewFileBesideAnotherLedger", [](const auto& d) { return d / "other" / "trial.csv"; }, 2},
        TargetCase{"NewFileBesideTheseBooks", [](const auto& d) { return d / "mine" / "trial.csv"; }, 2},
        TargetCase{"OtherFileBesideALedger",
                   [](const auto& d) {
                       // Neither the name nor the contents mark this as a ledger file or an
                       // export; it is refused for the folder it stands in.
                       testsupport::WriteBytes(d / "other" / "notes.txt", "call the bank\n");
                       return d / "other" / "notes.txt";
                   },
                   2},
        TargetCase{"LinkToALedgerFile",
                   [](const auto& d) {
                       // The link has a harmless name in a folder without books, so only following
                       // it reveals the ledger file.
                       std::filesystem::create_symlink(d / "other" / "VOZE.CFG", d / "plain" / "link.csv");
                       return d / "plain" / "link.csv";
                   },
                   2},
        TargetCase{"EarlierExportBesideALedger",
                   [](const auto& d) {
                       // The header row marks the file as an earlier export. The same path is
                       // refused in NewFileBesideAnotherLedger, where no such file exists yet.
                       testsupport::WriteBytes(d / "other" / "trial.csv",
                                               "account,description,opening_balance,activity,closing_balance\r\n");
                       return d / "other" / "trial.csv";
                   },
                   0},
        TargetCase{"PlainFolder", [](const auto& d) { return d / "plain" / "trial.csv"; }, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Books the check calls damaged are not exported as if whole: exit 1 with the finding and
// nothing written; --force exports what can be read, with the warning.
struct DamageCase {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Damage;
    // Matched with the text before it and the line end after it, so it must be the complete
    // finding, including the full stop.
    std::string Finding;
};

class DamagedExport : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedExport, RefusedUnlessForced)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "books");
    SoundBooks(dir / "books");
    GetParam().Damage(dir / "books");
    for (const char* kind : {"trial", "journal"}) {
        // The target lies next to the books folder, not in it; otherwise the run would be refused
        // for its target and the damage would never be tested.
        const auto file = dir / (std::string(kind) + ".out");
        // The refused run has to come first: both runs share one target, and the check that no
        // file exists would fail after a forced export.
        const Output refused = Voze(std::string("--export ") + kind + " --to " + Quoted(file) + " " + Quoted(dir / "books"), "2>&1");
        EXPECT_EQ(refused.Status, 1) << refused.Out;
        EXPECT_NE(refused.Out.find("VOZE: Damage: " + GetParam().Finding + "\n"), std::string::npos) << refused.Out;
        EXPECT_NE(refused.Out.find("nothing was exported"), std::string::npos) << refused.Out;
        EXPECT_FALSE(std::filesystem::exists(file));
        const Output forced =
            Voze(std::string("--export ") + kind + " --force --to " + Quoted(file) + " " + Quoted(dir / "books"), "2>&1");
        EXPECT_EQ(forced.Status, 0) << forced.Out;
        EXPECT_NE(forced.Out.find("VOZE: warning: Damage: " + GetParam().Finding + "\n"), std::string::npos) << forced.Out;
        EXPECT_FALSE(testsupport::ReadBytes(file).empty());
    }
}

// The findings follow from SoundBooks' 4 records of 52 bytes, 208 in all. Adding the 4 bytes of
// "torn" gives 212, not a multiple of 52. Cutting to 156 leaves 3 whole records, while period 2
// still ends at record 4.
INSTANTIATE_TEST_SUITE_P(
    Books, DamagedExport,
    ::testing::Values(
        DamageCase{"TornTransactionFile",
                   [](const auto& d) { testsupport::WriteBytes(d / "VOZE.TRN", testsupport::ReadBytes(d / "VOZE.TRN") + "torn"); },
                   "VOZE.TRN: 212 bytes is not a whole number of 52-byte records."},
        DamageCase{"TransactionFileCutShort",
                   [](const auto& d) { testsupport::WriteBytes(d / "VOZE.TRN", testsupport::ReadBytes(d / "VOZE.TRN").substr(0, 156)); },
                   "VOZE.CFG: period table: period 2 ends at record 4, past the end of VOZE.TRN (3 records)."},
        DamageCase{"PeriodTableBackwards",
                   [](const auto& d) {
                       // This case writes the ledger anew with the breaks {4, 2}: period 1 ends at
                       // record 4 and period 2 at record 2, so the table runs backwards though the
                       // file's length is right.
                       const auto day = ledger::DayFromDate(2026, 1, 9);
                       testsupport::WriteLedgerFiles(d, {Account("1030", "Bank", 1, 1, 0), Account("3010", "Sales", 3, 1, 0)},
                                                     {Transaction("Sale", "1", day, "1030", 100), Transaction("Sale", "1", day, "3010", -100),
                                                      Transaction("Sale", "2", day, "1030", 200), Transaction("Sale", "2", day, "3010", -200)},
                                                     {4, 2}, 1);
                   },
                   "VOZE.CFG: period table: period 2 ends at record 2, before period 1 (record 4)."},
        DamageCase{"RecordsPastTheLastBreak",
                   [](const auto& d) {
                       // Repeating the first 52 bytes adds a whole fifth record, so the length
                       // raises no finding, but the last break is still at record 4.
                       const std::string trn = testsupport::ReadBytes(d / "VOZE.TRN");
                       testsupport::WriteBytes(d / "VOZE.TRN", trn + trn.substr(0, 52));
                   },
                   "VOZE.TRN: 1 record past the last period break (record 4) is not marked deleted, the first at record 5."}),
    [](const auto& info) { return std::string(info.param.Name); });

// A failure to write the export (a full disk) is exit 1 with a message.
TEST(ExportCommand, FullDiskIsAFailure)
{
    testsupport::TempDir dir;
    SoundBooks(dir.Path());
    // Writes to /dev/full fail as on a disk without space. The command is built here rather than
    // through Voze because standard output must go to that device and the message to a file.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(VOZE_PROGRAM) + "' --export trial --to - " +
                            Quoted(dir.Path()) + " > /dev/full 2>" + Quoted(dir / "err.txt");
    const int st = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1);
    EXPECT_EQ(testsupport::ReadBytes(dir / "err.txt"), "VOZE: 61 - Disk full writing /dev/stdout.\n");
}

}  // namespace
