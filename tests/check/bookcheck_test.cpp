#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "check/bookcheck.h"
#include "ledger/day.h"
#include "ledger/yearrecovery.h"
#include "ledgerbuilder.h"
#include "support/templedger.h"

namespace {

using ledger::DayFromDate;
using testsupport::Account;
using testsupport::Transaction;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

ledger::Money Units(double v) { return static_cast<ledger::Money>(v * 10000); }

// Sound books: two periods of two balanced records each; the bank is account 1030.
struct Books {
    std::vector<ledger::AccountRecord> Chart{Account("1000", "ASSETS", 1, 1, 1), Account("1030", "Bank", 1, 1, 0),
                                             Account("3010", "Sales", 3, 1, 0)};
    std::vector<ledger::TransactionRecord> Trn{
        Transaction("Sale", "S1", DayFromDate(2026, 1, 20), "1030", Units(100)),
        Transaction("Sale", "S1", DayFromDate(2026, 1, 20), "3010", Units(-100)),
        Transaction("Sale", "S2", DayFromDate(2026, 2, 20), "1030", Units(100)),
        Transaction("Sale", "S2", DayFromDate(2026, 2, 20), "3010", Units(-100))};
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
    std::vector<std::string> Lines;
};

struct Output {
    int Status = -1;
    std::vector<std::string> Lines;
};

Output RunCheck(const std::filesystem::path& dir)
{
    Output o;
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + VOZE_PROGRAM + "' --check '" + dir.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return o;
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    const int st = pclose(p);
    o.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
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
    const auto before = Snapshot(dir.Path());
    const Output out = RunCheck(dir.Path());
    // No finding: the books are sound, and the check says so.
    const auto expected = GetParam().Lines.empty()
                              ? std::vector<std::string>{"No problems found in " + dir.Path().string() + "."}
                              : GetParam().Lines;
    EXPECT_EQ(out.Lines, expected);
    EXPECT_EQ(out.Status, GetParam().Lines.empty() ? 0 : 1);
    EXPECT_EQ(Snapshot(dir.Path()), before) << "the check wrote to the folder";
}

auto Rec(int r) { return static_cast<std::size_t>(r - 1); }

INSTANTIATE_TEST_SUITE_P(
    Folders, DamagedBooks,
    ::testing::Values(
        Case{"TransactionFileLength", nullptr, [](const auto& d) { Append(d / "VOZE.TRN", std::string(10, 'x')); },
             {"VOZE.TRN: 218 bytes is not a whole number of 52-byte records."}},
        Case{"ChartFileLength", nullptr, [](const auto& d) { Append(d / "VOZE.COA", "x"); },
             {"VOZE.COA: 202 bytes is not a whole number of 67-byte records."}},
        Case{"PeriodTableHole", [](Books& b) { b.Breaks = {2, 0, 4}; }, nullptr,
             {"VOZE.CFG: period table: period 2 has no break (0) but period 3 ends at record 4."}},
        Case{"PeriodTableBackwards", [](Books& b) { b.Breaks = {4, 2}; }, nullptr,
             {"VOZE.CFG: period table: period 2 ends at record 2, before period 1 (record 4)."}},
        Case{"PeriodTablePastTheEnd", [](Books& b) { b.Breaks = {2, 6}; }, nullptr,
             {"VOZE.CFG: period table: period 2 ends at record 6, past the end of VOZE.TRN (4 records)."}},
        Case{"CurrentPeriodNotDefined", [](Books& b) { b.Current = 3; }, nullptr,
             {"VOZE.CFG: the current period is 3, but only periods 1 to 2 are defined."}},
        Case{"CurrentPeriodOutOfRange", [](Books& b) { b.Current = 16; }, nullptr,
             {"VOZE.CFG: the current period is 16, outside 1 to 15."}},
        Case{"AccountNotInChart", [](Books& b) { b.Trn[Rec(3)].SetAcctNo("9999"); }, nullptr,
             {"VOZE.TRN record 3 (period 2): account 9999 is not in the chart."}},
        Case{"TitleAccount", [](Books& b) { b.Trn[Rec(3)].SetAcctNo("1000"); }, nullptr,
             {"VOZE.TRN record 3 (period 2): account 1000 is a title account."}},
        Case{"PeriodDoesNotAddUp", [](Books& b) { b.Trn[Rec(4)].SetAmount(Units(-90)); }, nullptr,
             {"VOZE.TRN period 2 (records 3-4) does not add up to zero: 10.00."}},
        Case{"YearToDateOutsidePeriodOne",
             [](Books& b) {
                 b.Trn[Rec(3)].SetYtdEntry(true);
                 b.Trn[Rec(4)].SetYtdEntry(false);
             },
             nullptr, {"VOZE.TRN record 3 (period 2): a year-to-date entry outside period 1."}},
        Case{"DateFarOutsideItsPeriod", [](Books& b) { b.Trn[Rec(3)].SetTrnDate(DayFromDate(2025, 6, 20)); }, nullptr,
             {"VOZE.TRN record 3 (period 2): the date 2025-06-20 is far from the period's other dates (around "
              "2026-02-20)."}},
        Case{"UnfinishedYearEnd", nullptr,
             [](const auto& d) { WriteBytes(d / ledger::kYearJournalFile, ledger::YearJournal{}.Encode()); },
             {"VOZEYEAR.JNL: a year-end close was interrupted; opening the books finishes or takes it back."}},
        Case{"UnfinishedChartSave", nullptr, [](const auto& d) { WriteBytes(d / "KVGLCOA.TMP", ReadBytes(d / "VOZE.COA")); },
             {"KVGLCOA.TMP: a chart save was interrupted (the previous chart is still there)."}},
        Case{"IncompletePriorYear", nullptr,
             [](const auto& d) {
                 WriteBytes(d / "PRKVGL.COA", ReadBytes(d / "VOZE.COA"));
                 WriteBytes(d / "PRKVGL.TRN", ReadBytes(d / "VOZE.TRN"));
             },
             {"PRKVGL.CFG is missing: the prior-year set is incomplete."}},
        Case{"IncompleteNextYear", nullptr,
             [](const auto& d) {
                 WriteBytes(d / "NKVGL.TRN", ReadBytes(d / "VOZE.TRN"));
                 WriteBytes(d / "NKVGL.CFG", ReadBytes(d / "VOZE.CFG"));
             },
             {"NKVGL.COA is missing: the next-year set is incomplete."}},
        Case{"WorksheetUnreadable", nullptr, [](const auto& d) { WriteBytes(d / "VOZE.REC", "\"Fee\"\r\nbroken\r\n"); },
             {"VOZE.REC line 2 is not one value in quotation marks: the worksheet cannot be read."}},
        Case{"BankAccountIsATitle", [](Books& b) { b.Cfg.SetBankAccount("1000"); }, nullptr,
             {"VOZE.CFG: the bank account 1000 is not an entry account of the chart."}}),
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
        Case{"EmptyMiddlePeriod", [](Books& b) { b.Breaks = {2, 2, 4}; }, nullptr, {}},
        Case{"EmptyLastPeriod", [](Books& b) { b.Breaks = {2, 4, 4}, b.Current = 3; }, nullptr, {}},
        Case{"SeveralEmptyPeriods", [](Books& b) { b.Breaks = {0, 2, 2, 2, 4, 4}, b.Current = 4; }, nullptr, {}},
        Case{"EmptyPeriodThenHole", [](Books& b) { b.Breaks = {0, 2, 0, 4}; }, nullptr,
             {"VOZE.CFG: period table: period 3 has no break (0) but period 4 ends at record 4."}},
        Case{"FirstBreakFarBelowZero", [](Books& b) { b.Cfg.SetPeriodBreak(0, -5000); }, nullptr,
             {"VOZE.CFG: period table: the first period does not start at record 0 (it reads -5000)."}},
        Case{"FirstBreakLowest", [](Books& b) { b.Cfg.SetPeriodBreak(0, -32768); }, nullptr,
             {"VOZE.CFG: period table: the first period does not start at record 0 (it reads -32768)."}},
        Case{"FirstBreakBelowZero", [](Books& b) { b.Cfg.SetPeriodBreak(0, -1000); }, nullptr,
             {"VOZE.CFG: period table: the first period does not start at record 0 (it reads -1000)."}},
        Case{"FirstBreakMinusOne", [](Books& b) { b.Cfg.SetPeriodBreak(0, -1); }, nullptr,
             {"VOZE.CFG: period table: the first period does not start at record 0 (it reads -1)."}},
        Case{"FirstBreakInsideTheYear", [](Books& b) { b.Cfg.SetPeriodBreak(0, 100); }, nullptr,
             {"VOZE.CFG: period table: the first period does not start at record 0 (it reads 100)."}},
        Case{"FirstBreakHighest", [](Books& b) { b.Cfg.SetPeriodBreak(0, 32767); }, nullptr,
             {"VOZE.CFG: period table: the first period does not start at record 0 (it reads 32767)."}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Sound books say so and exit 0: the fixture itself, with a whole worksheet and year sets,
// and the demo company.
TEST(BookCheck, SoundBooksHaveNoFindings)
{
    testsupport::TempDir dir;
    Books b;
    testsupport::WriteLedgerFiles(dir.Path(), b.Chart, b.Trn, b.Breaks, b.Current, b.Cfg);
    WriteBytes(dir / "VOZE.REC", "\"Fee\"\r\n\"\"\r\n");
    for (const char* n : {"COA", "TRN", "CFG"}) WriteBytes(dir / (std::string("PRKVGL.") + n), ReadBytes(dir / (std::string("VOZE.") + n)));
    const Output out = RunCheck(dir.Path());
    EXPECT_EQ(out.Status, 0);
    EXPECT_EQ(out.Lines, std::vector<std::string>{"No problems found in " + dir.Path().string() + "."});

    testsupport::TempDir demo;
    ASSERT_TRUE(ledgerbuilder::MakeDemo(demo.Path()).has_value());
    auto findings = bookcheck::CheckBooks(demo.Path());
    ASSERT_TRUE(findings.has_value());
    EXPECT_TRUE(findings->empty()) << findings->front();
    testsupport::TempDir year;
    ASSERT_TRUE(ledgerbuilder::MakeSized(year.Path(), 3000, 5, 12).has_value());
    findings = bookcheck::CheckBooks(year.Path());
    ASSERT_TRUE(findings.has_value());
    EXPECT_TRUE(findings->empty()) << findings->front();
}

// A folder that is not there is a usage error; a folder without books lists what is missing.
TEST(BookCheck, MissingFolderAndEmptyFolder)
{
    testsupport::TempDir dir;
    EXPECT_EQ(RunCheck(dir / "nowhere").Status, 2);
    const Output out = RunCheck(dir.Path());
    EXPECT_EQ(out.Status, 1);
    EXPECT_EQ(out.Lines, (std::vector<std::string>{"VOZE.CFG is missing.", "VOZE.COA is missing.", "VOZE.TRN is missing."}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
