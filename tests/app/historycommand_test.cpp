// VOZE --history and VOZE --undo as a user runs them, and their options.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "app/historylist.h"
#include "ledger/books.h"
#include "ledger/day.h"
#include "ledger/history.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

namespace {

using testsupport::Account;
using testsupport::Transaction;

struct Output {
    int Status = -1;
    std::string Out, Err;
};

// Unlike a pipe for both streams, this keeps standard error apart in a file under tmp, overwritten
// by each run and read only after the program has ended. TZ=UTC fixes the printed times whatever
// the machine's own zone.
Output Voze(const std::string& args, const testsupport::TempDir& tmp)
{
    Output o;
    const auto err = tmp / "stderr.txt";
    FILE* p = popen(("TZ=UTC ASAN_OPTIONS=detect_leaks=0 '" + std::string(VOZE_PROGRAM) + "' " + args + " 2>'" +
                     err.string() + "'")
                        .c_str(),
                    "r");
    if (!p) return o;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.Out.append(buf, n);
    const int st = pclose(p);
    o.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    o.Err = testsupport::ReadBytes(err);
    return o;
}

class HistoryCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto day = ledger::DayFromDate(2026, 1, 9);
        testsupport::WriteLedgerFiles(dir.Path(), {Account("1030", "Bank", 1, 1), Account("3010", "Sales", 3, 1)},
                                      {Transaction("Sale", "1", day, "1030", 10000), Transaction("Sale", "1", day, "3010", -10000)},
                                      {2}, 1);
        // Two changes, in period 1 on 1 January 2026 and in period 2 on 2 February.
        ledger::SetHistoryRecording(true);
        // The changes are made in this process through the ledger code, not by the program, so the
        // clock can be set for each one. The transaction file is closed before the program opens
        // the same folder.
        ledger::Ledger l;
        testsupport::Load(l, dir.Path());
        ledger::SetHistoryClock(1767261600);  // 2026-01-01 10:00 UTC
        // Only the description changes; the amount stays 10000, so the two sides of the sale still
        // balance. The history later shows it as 1.00.
        ASSERT_TRUE(ledger::Books(l).RewriteTransaction(1, Transaction("Big sale", "1", day, "1030", 10000)));
        ledger::SetHistoryClock(1770026400);  // 2026-02-02 10:00 UTC
        ASSERT_TRUE(ledger::Books(l).OpenNextPeriod({}));
        (void)testsupport::LedgerState::TrnFile(l).Close();
        // Recording and the clock are settings outside any one ledger, so they are put back here;
        // left on, they would carry into later tests in the same process.
        ledger::SetHistoryRecording(false);
        ledger::SetHistoryClock(0);
        // The expected lines take the user and host from the same functions that recorded them, so
        // the tests hold on any machine.
        who = ledger::HistoryUser() + "@" + ledger::HistoryHost();
    }
    std::string D() const { return "'" + dir.Path().string() + "'"; }
    // The books live in dir. Error output and CSV files go to tmp, because a target among the
    // ledger's files is refused.
    testsupport::TempDir dir, tmp;
    std::string who;
};

TEST_F(HistoryCommand, ListsEveryChangeOldestFirstAndOnlyReads)
{
    // Compared again at the end, after listings and a CSV export, to show that none of them wrote
    // to the history.
    const std::string hst = testsupport::ReadBytes(dir / "VOZE.HST");
    const Output all = Voze("--history " + D(), tmp);
    EXPECT_EQ(all.Status, 0) << all.Err;
    EXPECT_EQ(all.Out, "#1  2026-01-01 10:00  " + who + "  period 1  Changed transaction 1 in period 1: Big sale, check 1, 1.00\n"
                       "#2  2026-02-02 10:00  " + who + "  period 2  Started period 2\n");
    // Filtering does not renumber: the second change is still #2 when it is the only one listed.
    EXPECT_EQ(Voze("--history --periods 2 " + D(), tmp).Out, "#2  2026-02-02 10:00  " + who + "  period 2  Started period 2\n");
    // The date given is included: a change made at 10:00 on 2 February is listed for --since
    // 2026-02-02.
    EXPECT_EQ(Voze("--history --since 2026-02-02 " + D(), tmp).Out,
              "#2  2026-02-02 10:00  " + who + "  period 2  Started period 2\n");
    EXPECT_EQ(Voze("--history --since 2026-03-01 " + D(), tmp).Out, "No changes recorded.\n");

    const auto csv = tmp / "history.csv";
    // A range may start and end at the same period. In the file, the two time columns agree
    // because the program runs in UTC, and the words are quoted because they contain commas.
    EXPECT_EQ(Voze("--history --periods 1-1 --to '" + csv.string() + "' " + D(), tmp).Status, 0);
    EXPECT_EQ(testsupport::ReadBytes(csv), "number,time,time_utc,user,host,version,period,kind,words,undo_kept\r\n"
                                           "1,2026-01-01 10:00,2026-01-01T10:00:00Z," +
                                               ledger::HistoryUser() + "," + ledger::HistoryHost() + "," +
                                               ledger::HistoryVersion() +
                                               ",1,change,\"Changed transaction 1 in period 1: Big sale, check 1, 1.00\",yes\r\n");
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.HST"), hst);
}

// The history's CSV cells are made as the exports make theirs, and its lines for the
// terminal as cleanly: a control character that books written by another program may hold
// comes out as a blank.
TEST_F(HistoryCommand, CsvCellsHoldNoControlCharacters)
{
    ledger::SetHistoryRecording(true);
    ledger::Ledger l;
    testsupport::Load(l, dir.Path());
    const auto day = ledger::DayFromDate(2026, 2, 9);
    // The description holds an escape byte, as a terminal command would. It goes into period 2,
    // which SetUp opened, so --periods 2 lists it below.
    ASSERT_TRUE(ledger::Books(l).InsertTransaction(2, 3, Transaction("Acme\x1b[2JLtd", "", day, "1030", 500)));
    (void)testsupport::LedgerState::TrnFile(l).Close();
    ledger::SetHistoryRecording(false);
    const auto csv = tmp / "history.csv";
    ASSERT_EQ(Voze("--history --periods 2 --to '" + csv.string() + "' " + D(), tmp).Status, 0);
    const std::string text = testsupport::ReadBytes(csv);
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    // Just the escape byte becomes a blank; the printable "[2J" after it stays. Checking for the
    // remaining text also shows that the entry was not simply dropped.
    EXPECT_NE(text.find("Acme [2JLtd"), std::string::npos) << text;
    const Output lines = Voze("--history --periods 2 " + D(), tmp);
    EXPECT_EQ(lines.Out.find('\x1b'), std::string::npos) << lines.Out;
    EXPECT_NE(lines.Out.find("Acme [2JLtd"), std::string::npos) << lines.Out;
}

TEST_F(HistoryCommand, UndoTakesBackTheLastChangeAndSaysWhat)
{
    // Undo works from the newest change back, so the start of period 2 goes before the rewritten
    // sale in period 1.
    const Output u = Voze("--undo " + D(), tmp);
    EXPECT_EQ(u.Status, 0) << u.Err;
    EXPECT_EQ(u.Out, "Undid: Started period 2\n");
    // A second undo goes on to the older change; it does not take back the first undo.
    const Output again = Voze("--undo " + D(), tmp);
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(again.Out, "Undid: Changed transaction 1 in period 1: Big sale, check 1, 1.00\n");
    // With both changes undone there is nothing left, which is a failure with exit 1 and a message
    // on standard error, not a usage error.
    const Output none = Voze("--undo " + D(), tmp);
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Err, "VOZE: There is no change to undo.\n");
    const Output listed = Voze("--history " + D(), tmp);
    // Undoing adds to the history instead of erasing from it: two changes and two undos make entry
    // #4.
    EXPECT_NE(listed.Out.find("#4  "), std::string::npos) << listed.Out;
    EXPECT_NE(listed.Out.find("Undid: Changed transaction 1"), std::string::npos) << listed.Out;
}

TEST_F(HistoryCommand, UsageErrorsAndAFolderWithoutBooks)
{
    EXPECT_EQ(Voze("--history --periods 0 " + D(), tmp).Status, 2);
    EXPECT_EQ(Voze("--history --since yesterday " + D(), tmp).Status, 2);
    EXPECT_EQ(Voze("--history --bogus " + D(), tmp).Status, 2);
    EXPECT_EQ(Voze("--undo --bogus " + D(), tmp).Status, 2);
    // A ledger file as the target counts as a usage error, the same exit 2 as a malformed option.
    EXPECT_EQ(Voze("--history --to '" + (dir / "VOZE.TRN").string() + "' " + D(), tmp).Status, 2);
    testsupport::TempDir empty;
    // Error output still goes to tmp, so the check that the folder is empty sees only what the
    // program might have created.
    EXPECT_EQ(Voze("--history '" + empty.Path().string() + "'", tmp).Status, 1);
    EXPECT_TRUE(std::filesystem::is_empty(empty.Path()));
}

// One row: the arguments, starting with the command word, and what they should parse to. When ok
// is false the remaining values are not looked at.
struct Parse {
    std::vector<std::string> args;
    bool ok;
    int first, last;
    std::string dir;
};

class HistoryOptionsTest : public ::testing::TestWithParam<Parse> {};

TEST_P(HistoryOptionsTest, Parses)
{
    const auto o = app::ParseHistoryOptions(GetParam().args);
    ASSERT_EQ(o.has_value(), GetParam().ok) << (o ? std::string() : o.error());
    // A row that expects a refusal ends here, since there are no options to compare.
    if (!o) return;
    EXPECT_EQ(o->FirstPeriod, GetParam().first);
    EXPECT_EQ(o->LastPeriod, GetParam().last);
    EXPECT_EQ(o->DataDir, GetParam().dir);
}

// A single period 3 becomes the range 3 to 3, and no --periods gives 0 and 0. 15 is accepted and
// 16 refused; 4-2 is refused for running backwards. After "--" a word starting with a dash is
// taken as the folder. A second folder is refused, as is 30 February, which has the right form but
// is no real date.
INSTANTIATE_TEST_SUITE_P(
    Rows, HistoryOptionsTest,
    ::testing::Values(Parse{{"--history"}, true, 0, 0, ""}, Parse{{"--history", "--periods", "3", "books"}, true, 3, 3, "books"},
                      Parse{{"--history", "--periods", "2-15"}, true, 2, 15, ""},
                      Parse{{"--history", "--periods", "4-2"}, false, 0, 0, ""},
                      Parse{{"--history", "--periods", "16"}, false, 0, 0, ""},
                      Parse{{"--history", "--periods"}, false, 0, 0, ""},
                      Parse{{"--history", "--", "-odd"}, true, 0, 0, "-odd"},
                      Parse{{"--history", "a", "b"}, false, 0, 0, ""},
                      Parse{{"--history", "--since", "2026-02-30"}, false, 0, 0, ""}));

}  // namespace
