/*
 * Runs the book check against small ledgers with known faults and compares its findings word for
 * word. A Case alters the Books in memory before they are written, or the files afterwards;
 * DamagedBooks then starts the program with --check in a child process and looks at its lines and
 * exit status, without and with --strict. Snapshots of the folder before and after show whether
 * checking wrote anything. The tests at the end cover sound books, output that cannot be written,
 * and folders that are absent or empty, in part by calling bookcheck::CheckBooks directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bankrec/checklist.h"
#include "check/bookcheck.h"
#include "ledger/changeunit.h"
#include "ledger/day.h"
#include "ledger/datafiles.h"
#include "ledgerbuilder.h"
#include "support/templedger.h"

namespace {

using ledger::DayFromDate;
using testsupport::Account;
using testsupport::Transaction;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Money counts ten-thousandths, so 100 becomes 1000000. The cast cuts off rather than rounds,
// which does not matter for the whole amounts used here.
ledger::Money Units(double v) { return static_cast<ledger::Money>(v * 10000); }

// Sound books: two periods of two balanced records each; the bank is account 1030.
struct Books {
    // Account 1000 is a title account and must not be used in entries; 1030 and 3010 may be. Three
    // records of 67 bytes are 201 bytes, so one more gives the 202 of ChartFileLength.
    std::vector<ledger::AccountRecord> Chart{Account("1000", "ASSETS", 1, 1, 1), Account("1030", "Bank", 1, 1, 0),
                                             Account("3010", "Sales", 3, 1, 0)};
    // Records 1 and 2 belong to period 1, records 3 and 4 to period 2, and each pair adds up to
    // zero. Four records of 52 bytes are 208 bytes; ten more give the 218 of
    // TransactionFileLength.
    std::vector<ledger::TransactionRecord> Trn{
        Transaction("Sale", "S1", DayFromDate(2026, 1, 20), "1030", Units(100)),
        Transaction("Sale", "S1", DayFromDate(2026, 1, 20), "3010", Units(-100)),
        Transaction("Sale", "S2", DayFromDate(2026, 2, 20), "1030", Units(100)),
        Transaction("Sale", "S2", DayFromDate(2026, 2, 20), "3010", Units(-100))};
    // Number of the last record of each period: period 1 ends at record 2, period 2 at record 4. A
    // period whose entry equals the one before it is empty.
    std::vector<int> Breaks{2, 4};
    int Current = 2;
    ledger::ConfigRecord Cfg = [] {
        auto c = ledger::ConfigRecord::Defaults();
        c.SetBankAccount("1030");
        return c;
    }();
};

struct Case {
    const char* Name;
    std::function<void(Books&)> Change;                         // before the files are written
    std::function<void(const std::filesystem::path&)> Damage;   // after
    // Expected findings in the order of printing. An empty list stands for sound books, for which
    // the check prints one line of its own.
    std::vector<std::string> Lines;
};

struct Output {
    // -1 means that there is no exit status: popen failed or the command did not exit normally. No
    // test expects it.
    int Status = -1;
    std::vector<std::string> Lines;
};

// Runs the program through the shell and gathers its standard output only. The folder is quoted,
// while the options go in bare.
Output RunCheck(const std::filesystem::path& dir, const std::string& options = {})
{
    Output o;
    const std::string cmd =
        std::string("ASAN_OPTIONS=detect_leaks=0 '") + VOZE_PROGRAM + "' --check " + options + " '" + dir.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return o;
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    const int st = pclose(p);
    o.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    // Splits at line feeds: "a\nb\n" gives a and b, without an empty line for the last line feed.
    // If the last line has none, nl is npos and substr takes the rest. Blank lines in between are
    // kept, so a stray one fails the comparison.
    for (std::size_t s = 0; s < text.size();) {
        const auto nl = text.find('\n', s);
        o.Lines.push_back(text.substr(s, nl - s));
        s = nl == std::string::npos ? text.size() : nl + 1;
    }
    return o;
}

// Every file of the folder with its bytes: the check must leave them as they were.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> files;
    // Keyed by name, so the order in which the system lists the folder plays no part, and a file
    // added or removed shows as plainly as a changed one.
    for (const auto& e : std::filesystem::directory_iterator(dir)) files[e.path().filename().string()] = ReadBytes(e.path());
    return files;
}

void Append(const std::filesystem::path& file, const std::string& bytes) { WriteBytes(file, ReadBytes(file) + bytes); }

class DamagedBooks : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedBooks, CheckListsTheOneFinding)
{
    testsupport::TempDir dir;
    Books b;
    if (GetParam().Change) GetParam().Change(b);
    testsupport::WriteLedgerFiles(dir.Path(), b.Chart, b.Trn, b.Breaks, b.Current, b.Cfg);
    if (GetParam().Damage) GetParam().Damage(dir.Path());
    // Taken after Damage, so that only what the check itself does can make a difference.
    const auto before = Snapshot(dir.Path());
    const Output out = RunCheck(dir.Path());
    // No finding: the books are sound, and the check says so.
    const auto expected = GetParam().Lines.empty()
                              ? std::vector<std::string>{"No problems found in " + dir.Path().string() + "."}
                              : GetParam().Lines;
    EXPECT_EQ(out.Lines, expected);
    // Damage fails the check; notes alone do not, unless --strict makes them count.
    const bool damage = std::any_of(GetParam().Lines.begin(), GetParam().Lines.end(),
                                    [](const std::string& l) { return l.rfind("Damage: ", 0) == 0; });
    EXPECT_EQ(out.Status, damage ? 1 : 0);
    const Output strict = RunCheck(dir.Path(), "--strict");
    // Strictness changes the exit status only, not the wording or the order of the lines.
    EXPECT_EQ(strict.Lines, expected);
    EXPECT_EQ(strict.Status, GetParam().Lines.empty() ? 0 : 1);
    EXPECT_EQ(Snapshot(dir.Path()), before) << "the check wrote to the folder";
}

// VOZE.REC: five descriptions, six amounts, then the outstanding items.
std::string WorksheetWith(const std::vector<std::string>& items)
{
    std::string text = "\"Fee\"\r\n";
    for (int i = 1; i < 11; ++i) text += "\"\"\r\n";
    for (const auto& item : items) text += "\"" + item + "\"\r\n";
    return text;
}

// An item as the reconciliation lists it.
std::string Item(const char* checkNo, ledger::Day date, double amount)
{
    // Goes through the program's own ItemText, so the tests need not repeat its layout; S2 of 20
    // February 2026 over -90 is reported as "S2 02/20/26 -90.00".
    return bankrec::ItemText(checkNo, date, ledger::MoneySum(Units(amount)));
}

// A change of the transactions cut off after its journal was written: nothing applied yet.
void LeaveChangeJournal(const std::filesystem::path& dir)
{
    ledger::ChangeHooks hooks;
    // Returning false at the named step makes the commit stop there; for the steps before it the
    // hook returns true and lets them run.
    hooks.AfterStep = [](int, const std::string& what) { return what != "journal in the directory"; };
    ledger::SetChangeHooks(hooks);
    ledger::ChangeUnit unit(dir);
    // Bytes 52 to 103 are the second record. The finding names the two files of the unit in the
    // order in which they are added here.
    unit.Write("VOZE.TRN", 0, ReadBytes(dir / "VOZE.TRN").substr(52, 52));
    unit.Write("VOZE.CFG", 0, ReadBytes(dir / "VOZE.CFG"));
    (void)unit.Commit();
    // The hooks are set for the process, not for this unit; left in place they would go on
    // stopping commits in later cases.
    ledger::ClearChangeHooks();
}

// Turns a record number as the findings print it into an index: Rec(3) is b.Trn[2].
auto Rec(int r) { return static_cast<std::size_t>(r - 1); }

// Byte counts, record numbers, dates and sums in the expected texts follow from the records in
// Books, so a change there has to be carried into these cases. PeriodDoesNotAddUp, for one, leaves
// 100 - 90 = 10.00 in period 2. A current period of 3 is possible but has no break, while 16 is
// beyond the highest period, 15; hence two different messages.
INSTANTIATE_TEST_SUITE_P(
    Folders, DamagedBooks,
    ::testing::Values(
        Case{"TransactionFileLength", nullptr, [](const auto& d) { Append(d / "VOZE.TRN", std::string(10, 'x')); },
             {"Damage: VOZE.TRN: 218 bytes is not a whole number of 52-byte records."}},
        Case{"ChartFileLength", nullptr, [](const auto& d) { Append(d / "VOZE.COA", "x"); },
             {"Damage: VOZE.COA: 202 bytes is not a whole number of 67-byte records."}},
        Case{"PeriodTableHole", [](Books& b) { b.Breaks = {2, 0, 4}; }, nullptr,
             {"Damage: VOZE.CFG: period table: period 2 has no break (0) but period 3 ends at record 4."}},
        Case{"PeriodTableBackwards", [](Books& b) { b.Breaks = {4, 2}; }, nullptr,
             {"Damage: VOZE.CFG: period table: period 2 ends at record 2, before period 1 (record 4)."}},
        Case{"PeriodTablePastTheEnd", [](Books& b) { b.Breaks = {2, 6}; }, nullptr,
             {"Damage: VOZE.CFG: period table: period 2 ends at record 6, past the end of VOZE.TRN (4 records)."}},
        Case{"CurrentPeriodNotDefined", [](Books& b) { b.Current = 3; }, nullptr,
             {"Damage: VOZE.CFG: the current period is 3, but only periods 1 to 2 are defined."}},
        Case{"CurrentPeriodOutOfRange", [](Books& b) { b.Current = 16; }, nullptr,
             {"Damage: VOZE.CFG: the current period is 16, outside 1 to 15."}},
        Case{"AccountNotInChart", [](Books& b) { b.Trn[Rec(3)].SetAcctNo("9999"); }, nullptr,
             {"Damage: VOZE.TRN record 3 (period 2): account 9999 is not in the chart."}},
        Case{"TitleAccount", [](Books& b) { b.Trn[Rec(3)].SetAcctNo("1000"); }, nullptr,
             {"Damage: VOZE.TRN record 3 (period 2): account 1000 is a title account."}},
        Case{"PeriodDoesNotAddUp", [](Books& b) { b.Trn[Rec(4)].SetAmount(Units(-90)); }, nullptr,
             {"Damage: VOZE.TRN period 2 (records 3-4) does not add up to zero: 10.00."}},
        Case{"YearToDateOutsidePeriodOne",
             [](Books& b) {
                 b.Trn[Rec(3)].SetYtdEntry(true);
                 b.Trn[Rec(4)].SetYtdEntry(false);
             },
             nullptr, {"Note: VOZE.TRN record 3 (period 2): a year-to-date entry outside period 1."}},
        Case{"DateFarOutsideItsPeriod", [](Books& b) { b.Trn[Rec(3)].SetTrnDate(DayFromDate(2025, 6, 20)); }, nullptr,
             {"Note: VOZE.TRN record 3 (period 2): the date 2025-06-20 is far from the period's other dates (around "
              "2026-02-20).",
              // Its date parts the run of records 3-4 in two.
              "Note: VOZE.TRN period 2: check number S2 is used by record 3 and by record 4."}},
        Case{"UnfinishedYearEnd", nullptr,
             [](const auto& d) { WriteBytes(d / ledger::kYearJournalFile, "op=close\n"); },
             {"Damage: VOZEYEAR.JNL: the journal of a year change this program does not know; the books may be partly "
              "changed."}},
        Case{"UnfinishedChartSave", nullptr, [](const auto& d) { WriteBytes(d / "KVGLCOA.TMP", ReadBytes(d / "VOZE.COA")); },
             {"Damage: KVGLCOA.TMP: a chart save was interrupted (the previous chart is still there)."}},
        Case{"IncompletePriorYear", nullptr,
             [](const auto& d) {
                 WriteBytes(d / "PRKVGL.COA", ReadBytes(d / "VOZE.COA"));
                 WriteBytes(d / "PRKVGL.TRN", ReadBytes(d / "VOZE.TRN"));
             },
             {"Damage: PRKVGL.CFG is missing: the prior-year set is incomplete."}},
        Case{"IncompleteNextYear", nullptr,
             [](const auto& d) {
                 WriteBytes(d / "NKVGL.TRN", ReadBytes(d / "VOZE.TRN"));
                 WriteBytes(d / "NKVGL.CFG", ReadBytes(d / "VOZE.CFG"));
             },
             {"Damage: NKVGL.COA is missing: the next-year set is incomplete."}},
        Case{"WorksheetUnreadable", nullptr, [](const auto& d) { WriteBytes(d / "VOZE.REC", "\"Fee\"\r\nbroken\r\n"); },
             {"Damage: VOZE.REC line 2 is not one value in quotation marks: the worksheet cannot be read."}},
        Case{"BankAccountIsATitle", [](Books& b) { b.Cfg.SetBankAccount("1000"); }, nullptr,
             {"Damage: VOZE.CFG: the bank account 1000 is not an entry account of the chart."}},
        Case{"AccountNumberTwice",
             [](Books& b) { b.Chart.insert(b.Chart.begin() + 2, Account("1030", "Bank again", 1, 1, 0)); }, nullptr,
             {"Damage: VOZE.COA: account 1030 stands twice in the chart, in records 2 and 3."}},
        Case{"AccountNumberThreeTimes",
             [](Books& b) {
                 // The copies follow the first 3010 directly, so the chart stays in order and a
                 // single finding covers records 3, 4 and 5.
                 b.Chart.push_back(Account("3010", "Sales", 3, 1, 0));
                 b.Chart.push_back(Account("3010", "Sales", 3, 1, 0));
             },
             nullptr, {"Damage: VOZE.COA: account 3010 stands 3 times in the chart, in records 3, 4 and 5."}},
        Case{"ChartOutOfOrder", [](Books& b) { std::swap(b.Chart[1], b.Chart[2]); }, nullptr,
             {"Damage: VOZE.COA record 3: account 1030 comes after account 3010: the chart is not in ascending order."}},
        Case{"ControlCharactersInTexts",
             [](Books& b) {
                 // One control character in each of four texts; the findings name it in words and
                 // do not print it raw.
                 b.Trn[Rec(3)].SetDescription("Sale\nAssets:1010  5");
                 b.Trn[Rec(4)].SetCheckNo(std::string("S\x1b[2J", 5));
                 // The length is given because a plain C string would end at the NUL. The finding
                 // shows that the check looks at that byte too.
                 b.Chart[1].SetDescription(std::string("Ba\0nk", 5));
                 b.Cfg.SetCompanyName("Acme\tLtd");
             },
             nullptr,
             {"Damage: VOZE.COA record 2: the description holds a control character (NUL).",
              "Damage: VOZE.CFG: the company name holds a control character (tab).",
              "Damage: VOZE.TRN record 3 (period 2): the description holds a control character (line feed).",
              "Damage: VOZE.TRN record 4 (period 2): the check number holds a control character (ESC)."}},
        Case{"RecordsPastTheLastBreak",
             [](Books& b) {
                 // Record 5 bears the account text of a deleted record and is passed over; records
                 // 6 and 7 do not, hence a count of 2 and a first record of 6.
                 b.Trn.push_back(Transaction("Freed", "", DayFromDate(2026, 2, 20), "dEL ", 0));
                 b.Trn.push_back(Transaction("Lost", "S3", DayFromDate(2026, 2, 21), "1030", Units(5)));
                 b.Trn.push_back(Transaction("Lost", "S3", DayFromDate(2026, 2, 21), "3010", Units(-5)));
             },
             nullptr,
             {"Damage: VOZE.TRN: 2 records past the last period break (record 4) are not marked deleted, the first at "
              "record 6."}},
        Case{"UnfinishedChangeOfTheTransactions", nullptr, LeaveChangeJournal,
             {"Damage: VOZECHG.JNL: a change of the transactions (VOZE.TRN, VOZE.CFG) was interrupted; opening the books "
              "takes it back."}},
        Case{"TornChangeJournal", nullptr, [](const auto& d) { WriteBytes(d / "VOZECHG.JNL", "VOZE"); },
             {"Damage: VOZECHG.JNL: a change of the books was interrupted while its journal was written (nothing was "
              "changed yet); opening the books clears it away."}},
        Case{"WorksheetItemsTheBooksNoLongerHave", nullptr,
             [](const auto& d) {
                 WriteBytes(d / "VOZE.REC", WorksheetWith({Item("S1", DayFromDate(2026, 1, 20), -100),
                                                           Item("S2", DayFromDate(2026, 2, 20), -90),
                                                           Item("S7", DayFromDate(2026, 2, 20), -100)}));
             },
             {"Damage: VOZE.REC line 13: the outstanding item \"S2 02/20/26 -90.00\" is no entry of the books (no records "
              "with that check number and amount).",
              "Damage: VOZE.REC line 14: the outstanding item \"S7 02/20/26 -100.00\" is no entry of the books (no records "
              "with that check number and amount)."}},
        // Notes: unusual but legal.
        Case{"CheckNumberUsedTwiceInAPeriod",
             [](Books& b) {
                 // One day's difference is enough to part records 3 and 4 into two uses of S2;
                 // with equal dates, as in Books, they count as one.
                 b.Trn[Rec(4)].SetTrnDate(DayFromDate(2026, 2, 21));
             },
             nullptr, {"Note: VOZE.TRN period 2: check number S2 is used by record 3 and by record 4."}},
        Case{"EmptyPeriodBetweenTwo",
             [](Books& b) {
                 // Periods 1 and 2 both end at record 2, so period 2 has no records, and records 3
                 // and 4 fall to period 3, which is made current.
                 b.Breaks = {2, 2, 4};
                 b.Current = 3;
             },
             nullptr, {"Note: VOZE.CFG: period table: period 2 is empty, between periods 1 and 3, which hold records."}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Tables as the period commands leave them: empty periods at the start, in the middle and
// at the end are periods, not holes; a first period that does not start at record 0 is a
// finding (the load reads the year from transaction 1), and the records are placed by the
// table as the load takes it.
INSTANTIATE_TEST_SUITE_P(
    PeriodTables, DamagedBooks,
    ::testing::Values(
        Case{"EmptyFirstPeriod", [](Books& b) { b.Breaks = {0, 4}; }, nullptr, {}},
        Case{"EmptyFirstPeriodsCurrent", [](Books& b) { b.Breaks = {0, 0, 4}, b.Current = 1; }, nullptr, {}},
        Case{"EmptyMiddlePeriod", [](Books& b) { b.Breaks = {2, 2, 4}; }, nullptr,
             {"Note: VOZE.CFG: period table: period 2 is empty, between periods 1 and 3, which hold records."}},
        Case{"EmptyLastPeriod", [](Books& b) { b.Breaks = {2, 4, 4}, b.Current = 3; }, nullptr, {}},
        Case{"SeveralEmptyPeriods", [](Books& b) { b.Breaks = {0, 2, 2, 2, 4, 4}, b.Current = 4; }, nullptr,
             {"Note: VOZE.CFG: period table: period 3 is empty, between periods 2 and 5, which hold records.",
              "Note: VOZE.CFG: period table: period 4 is empty, between periods 2 and 5, which hold records."}},
        Case{"EmptyPeriodThenHole", [](Books& b) { b.Breaks = {0, 2, 0, 4}; }, nullptr,
             {"Damage: VOZE.CFG: period table: period 3 has no break (0) but period 4 ends at record 4."}},
        Case{"FirstBreakFarBelowZero", [](Books& b) { b.Cfg.SetPeriodBreak(0, -5000); }, nullptr,
             {"Damage: VOZE.CFG: period table: the first period does not start at record 0 (it reads -5000)."}},
        Case{"FirstBreakLowest", [](Books& b) { b.Cfg.SetPeriodBreak(0, -32768); }, nullptr,
             {"Damage: VOZE.CFG: period table: the first period does not start at record 0 (it reads -32768)."}},
        Case{"FirstBreakBelowZero", [](Books& b) { b.Cfg.SetPeriodBreak(0, -1000); }, nullptr,
             {"Damage: VOZE.CFG: period table: the first period does not start at record 0 (it reads -1000)."}},
        Case{"FirstBreakMinusOne", [](Books& b) { b.Cfg.SetPeriodBreak(0, -1); }, nullptr,
             {"Damage: VOZE.CFG: period table: the first period does not start at record 0 (it reads -1)."}},
        Case{"FirstBreakInsideTheYear", [](Books& b) { b.Cfg.SetPeriodBreak(0, 100); }, nullptr,
             {"Damage: VOZE.CFG: period table: the first period does not start at record 0 (it reads 100)."}},
        Case{"FirstBreakHighest", [](Books& b) { b.Cfg.SetPeriodBreak(0, 32767); }, nullptr,
             {"Damage: VOZE.CFG: period table: the first period does not start at record 0 (it reads 32767)."}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Sound books say so and exit 0: the fixture itself, with a whole worksheet and year sets,
// and the demo company.
TEST(BookCheck, SoundBooksHaveNoFindings)
{
    testsupport::TempDir dir;
    Books b;
    testsupport::WriteLedgerFiles(dir.Path(), b.Chart, b.Trn, b.Breaks, b.Current, b.Cfg);
    // An outstanding item that is an entry of the books (the deposit of period 1).
    WriteBytes(dir / "VOZE.REC", WorksheetWith({Item("S1", DayFromDate(2026, 1, 20), -100)}));
    // All three files are copied, so the prior-year set is whole, unlike in IncompletePriorYear.
    for (const char* n : {"COA", "TRN", "CFG"}) WriteBytes(dir / (std::string("PRKVGL.") + n), ReadBytes(dir / (std::string("VOZE.") + n)));
    const Output out = RunCheck(dir.Path());
    EXPECT_EQ(out.Status, 0);
    EXPECT_EQ(out.Lines, std::vector<std::string>{"No problems found in " + dir.Path().string() + "."});

    testsupport::TempDir demo;
    ASSERT_TRUE(ledgerbuilder::MakeDemo(demo.Path()).has_value());
    auto findings = bookcheck::CheckBooks(demo.Path());
    ASSERT_TRUE(findings.has_value());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(findings->empty()) << bookcheck::FindingLine(findings->front());
    testsupport::TempDir year;
    ASSERT_TRUE(ledgerbuilder::MakeSized(year.Path(), 3000, 5, 12).has_value());
    findings = bookcheck::CheckBooks(year.Path());
    ASSERT_TRUE(findings.has_value());
    // The generated year draws its check numbers at random: one may come twice in a
    // period, which is a note and nothing else.
    for (const auto& f : *findings) {
        EXPECT_EQ(f.Kind, bookcheck::FindingKind::Note) << bookcheck::FindingLine(f);
        EXPECT_NE(f.Text.find(": check number "), std::string::npos) << bookcheck::FindingLine(f);
    }
}

// The exit status of VOZE --check dir with its standard output on fd (stderr to a pipe
// that is read back into err).
int CheckInto(int fd, const std::filesystem::path& dir, std::string& err)
{
    int errPipe[2];
    if (::pipe(errPipe) != 0) return -1;
    // Uses fork and exec because the child's standard output has to be a descriptor chosen by the
    // test, which popen does not allow. If the program cannot be started, the child leaves with
    // 127, which does not match the expected 1.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, 1);
        ::dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execl(VOZE_PROGRAM, VOZE_PROGRAM, "--check", dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errPipe[1]);
    char buf[512];
    // read returns 0 only once every write end is closed, which is why the parent has just closed
    // its own copy. Reading before waitpid also keeps a long message from filling the pipe and
    // blocking the child for good.
    for (ssize_t n; (n = ::read(errPipe[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A child ended by a signal gives -1, so dying on a broken pipe does not pass for a reported
    // failure.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Findings that cannot be written (a full disk, a reader that went away) fail the check
// with a message; they never pass as sound books.
TEST(BookCheck, FindingsThatCannotBeWrittenFail)
{
    testsupport::TempDir dir;
    Books b;
    testsupport::WriteLedgerFiles(dir.Path(), b.Chart, b.Trn, b.Breaks, b.Current, b.Cfg);
    // A Linux device on which each write fails as if the disk were full.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    std::string err;
    // The books are sound, so what cannot be written is the very line that says so, and the status
    // must still be 1.
    EXPECT_EQ(CheckInto(full, dir.Path(), err), 1);
    ::close(full);
    EXPECT_EQ(err, "VOZE: the findings could not be written: 61 - Disk full writing /dev/stdout.\n");

    int closed[2];
    ASSERT_EQ(::pipe(closed), 0);
    ::close(closed[0]);  // nobody reads
    // CheckInto appends to err, so the first message has to go.
    err.clear();
    EXPECT_EQ(CheckInto(closed[1], dir.Path(), err), 1);
    ::close(closed[1]);
    EXPECT_NE(err.find("VOZE: the findings could not be written: "), std::string::npos) << err;
}

// A folder that is not there is a usage error; a folder without books lists what is missing.
TEST(BookCheck, MissingFolderAndEmptyFolder)
{
    testsupport::TempDir dir;
    // A usage error has its own status, 2, apart from the 1 of a check that found damage.
    EXPECT_EQ(RunCheck(dir / "nowhere").Status, 2);
    const Output out = RunCheck(dir.Path());
    EXPECT_EQ(out.Status, 1);
    EXPECT_EQ(out.Lines, (std::vector<std::string>{"Damage: VOZE.CFG is missing.", "Damage: VOZE.COA is missing.",
                                                   "Damage: VOZE.TRN is missing."}));
    // The check must not create the files that it finds missing.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
