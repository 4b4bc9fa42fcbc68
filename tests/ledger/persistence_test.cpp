#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "ledger/changeunit.h"
#include "ledger/fileops.h"
#include "ledger/chart.h"
#include "ledger/persistence.h"
#include "support/fixedpagedevice.h"
#include "support/ledgerstate.h"
#include "support/stopafterstep.h"
#include "support/templedger.h"

using namespace ledger;
using namespace testsupport;

namespace {

std::vector<AccountRecord> ChartOf(std::initializer_list<const char*> numbers)
{
    std::vector<AccountRecord> out;
    for (const char* n : numbers) out.push_back(Account(n, std::string("Account ") + n));
    return out;
}

std::vector<TransactionRecord> Trns(int n)
{
    std::vector<TransactionRecord> out;
    for (int i = 1; i <= n; ++i) out.push_back(Transaction("T" + std::to_string(i), "", 46000 + i, "100", i * 10000));
    return out;
}

// Every file of a directory with its bytes, to prove a failed load wrote nothing.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

class PersistenceTest : public ::testing::Test {
protected:
    void TearDown() override { faults::Clear(); }
    TempDir dir;
    Ledger l;
};

}  // namespace

TEST_F(PersistenceTest, EmptyDirectoryLoadsAsNewLedger)
{
    l.Dir = dir.Path();
    auto r = ReadData(l, nullptr);
    ASSERT_TRUE(r) << r.error().Message();
    EXPECT_TRUE(r->Notices.empty());
    EXPECT_EQ(ReadBytes(dir / "VOZE.TRN"), "");
    EXPECT_EQ(ReadBytes(dir / "VOZE.COA"), "");
    std::uint8_t img[ConfigRecord::kSize];
    ConfigRecord::Defaults().Encode(img);
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"), std::string(reinterpret_cast<char*>(img), sizeof img));
    EXPECT_EQ(l.AcctCount(), 0);
    EXPECT_EQ(l.CoaCapacity(), 50);
    EXPECT_EQ(l.TrnCount(), 0);
    EXPECT_EQ(MainCaptionText(l.Cfg().CompanyName()), "VI Razezid Avaded [Company Name]");
}

TEST(MainCaptionTest, BlankNameHasNoBrackets)
{
    EXPECT_EQ(MainCaptionText("    "), "VI Razezid Avaded");
    EXPECT_EQ(MainCaptionText("  Acme  "), "VI Razezid Avaded [Acme]");
}

struct PeriodCase {
    const char* name;
    std::vector<int> breaks;
    int current;
    int fileRecords;
    int wantTrnCount;
    int wantCurrent;
    std::vector<std::string> noticeStarts;
};

class PeriodTableTest : public PersistenceTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodTableTest, TrnCountAndNotices)
{
    const auto& c = GetParam();
    WriteLedgerFiles(dir.Path(), ChartOf({"100"}), Trns(c.fileRecords), c.breaks, c.current);
    const auto before = ReadBytes(dir / "VOZE.TRN");
    l.Dir = dir.Path();
    auto r = ReadData(l, nullptr);
    ASSERT_TRUE(r) << r.error().Message();
    EXPECT_EQ(l.TrnCount(), c.wantTrnCount);
    EXPECT_EQ(l.Cfg().CurrentPeriod(), c.wantCurrent);
    ASSERT_EQ(r->Notices.size(), c.noticeStarts.size());
    for (std::size_t i = 0; i < c.noticeStarts.size(); ++i)
        EXPECT_EQ(r->Notices[i].rfind(c.noticeStarts[i], 0), 0u) << r->Notices[i];
    EXPECT_EQ(ReadBytes(dir / "VOZE.TRN"), before);  // opened as it is
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodTableTest,
    ::testing::Values(
        PeriodCase{"EmptySecondPeriod", {12, 12, 30}, 3, 30, 30, 3, {}},
        PeriodCase{"LaterBreaksCount", {10, 25, 40}, 2, 40, 40, 2, {}},
        PeriodCase{"FileLongerThanInUse", {5}, 1, 9, 5, 1, {}},
        PeriodCase{"NoBreaks", {}, 1, 0, 0, 1, {}},
        PeriodCase{"RunsBackwards", {10, 5, 20}, 1, 20, 20, 1, {"The period table in VOZE.CFG runs backwards at period 2"}},
        PeriodCase{"PastTheEnd", {10, 50}, 2, 20, 20, 2, {"The period table in VOZE.CFG points past the end of VOZE.TRN"}},
        PeriodCase{"CurrentPeriodZero", {10}, 0, 10, 10, 1, {"The current period in VOZE.CFG is 0"}},
        PeriodCase{"CurrentPeriodSixteen", {10}, 16, 10, 0, 15, {"The current period in VOZE.CFG is 16"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    const char* file;
    std::size_t bytes;
};

class DamagedFileTest : public PersistenceTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, RefusedAndNothingWritten)
{
    const auto& c = GetParam();
    // A healthy ledger except for one file; the transaction file is left out so that a
    // load that went ahead would have to create it.
    WriteLedgerFiles(dir.Path(), ChartOf({"100", "200"}), {}, {}, 1);
    std::filesystem::remove(dir / "VOZE.TRN");
    WriteBytes(dir / c.file, std::string(c.bytes, 'x'));
    const auto before = Snapshot(dir.Path());
    l.Dir = dir.Path();
    auto r = ReadData(l, nullptr);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().Number, err::BadRecordLength);
    EXPECT_EQ(ReadDataErrorText(r.error()), "59 - Bad record length (" + std::string(c.file) + ") in ReadData.");
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest,
                         ::testing::Values(DamageCase{"ShortConfig", "VOZE.CFG", 100},
                                           DamageCase{"ChartNotWholeRecords", "VOZE.COA", 67 * 2 + 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PersistenceTest, UnreadableDirectoryReportsInReadData)
{
    l.Dir = dir / "missing";
    auto r = ReadData(l, nullptr);
    ASSERT_FALSE(r);
    EXPECT_EQ(ReadDataErrorText(r.error()), "53 - File not found (VOZE.TRN) in ReadData.");
}

// A KVGLCOA.TMP that no journal names beside a sound VOZE.COA says nothing about which
// chart is good, whatever its size: the chart is read from VOZE.COA, the copy is kept
// under a name of its own and reported, never used and never deleted. Random bytes in a
// larger copy must not replace a good chart. (Beside a chart that is missing, empty or
// cut off, a whole copy is the chart: ChartCopyIsRestored.)
TEST_F(PersistenceTest, ChartCopyWithoutAJournalIsSetAsideNotUsed)
{
    const auto chart = ChartOf({"100", "150", "200"});
    WriteLedgerFiles(dir.Path(), chart, {}, {}, 1);
    const std::string full = ReadBytes(dir / "VOZE.COA");
    std::string noise(full.size() * 3, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    struct Case { const char* name; bool coaPresent; std::string coaBytes; std::string tmpBytes; int accounts; };
    const Case cases[] = {
        {"NoiseLargerThanAGoodChart", true, full, noise, 3},
        {"EqualCopyBesideAGoodChart", true, full, full, 3},
        {"OldCopyBesideShorterWholeChart", true, full.substr(0, 67), full, 1},
        {"CutOffCopyWithoutAChart", false, "", full.substr(0, 67 + 20), 0},
        {"EmptyCopyBesideAnEmptyChart", true, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        WriteLedgerFiles(d.Path(), chart, {}, {}, 1);
        if (c.coaPresent) WriteBytes(d / "VOZE.COA", c.coaBytes);
        // (without a chart the load creates an empty one)
        else std::filesystem::remove(d / "VOZE.COA");
        WriteBytes(d / "KVGLCOA.TMP", c.tmpBytes);
        WriteBytes(d / "KVGLCOA.TMP.unused-1", "set aside by an earlier load");
        Ledger one;
        one.Dir = d.Path();
        auto r = ReadData(one, nullptr);
        ASSERT_TRUE(r) << r.error().Message();
        EXPECT_EQ(one.AcctCount(), c.accounts);
        EXPECT_EQ(ReadBytes(d / "VOZE.COA"), c.coaBytes);
        EXPECT_FALSE(fileops::Exists(d / "KVGLCOA.TMP"));
        EXPECT_EQ(ReadBytes(d / "KVGLCOA.TMP.unused-1"), "set aside by an earlier load");
        EXPECT_EQ(ReadBytes(d / "KVGLCOA.TMP.unused-2"), c.tmpBytes);
        ASSERT_EQ(r->Notices.size(), 1u);
        EXPECT_EQ(r->Notices[0], "A copy of the chart of accounts, KVGLCOA.TMP, that no interrupted save was using has "
                                 "been kept as KVGLCOA.TMP.unused-2. The chart of accounts was read from VOZE.COA.");
        (void)SaveAll(one);
        // The next save neither uses nor removes the copies.
        EXPECT_EQ(ReadBytes(d / "KVGLCOA.TMP.unused-2"), c.tmpBytes);
    }
}

// The state a power loss in the middle of an old-kind chart save leaves (no change journal,
// for example from a ledger an earlier program wrote): the previous chart in KVGLCOA.TMP
// and VOZE.COA missing, empty or cut off. The whole copy becomes VOZE.COA again, through
// the change unit, and the user is told; a cut-off VOZE.COA is kept under a name of its own.
struct RestoreCase {
    const char* Name;
    bool CoaPresent;
    int CoaLength;  // bytes of the saved chart that VOZE.COA holds
    const char* Why;
    const char* KeptAs;  // the cut-off chart's new name, or nullptr
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.Name; }

class ChartCopyIsRestored : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(ChartCopyIsRestored, WholeCopyBecomesTheChart)
{
    const RestoreCase& c = GetParam();
    TempDir d;
    const auto chart = ChartOf({"100", "150", "200"});
    WriteLedgerFiles(d.Path(), chart, Trns(2), {2}, 1);
    const std::string full = ReadBytes(d / "VOZE.COA");
    // The save was writing a chart of four accounts when it stopped.
    const std::string saving = full + full.substr(0, 67);
    WriteBytes(d / "KVGLCOA.TMP", full);
    if (c.CoaPresent) WriteBytes(d / "VOZE.COA", saving.substr(0, static_cast<std::size_t>(c.CoaLength)));
    else std::filesystem::remove(d / "VOZE.COA");

    Ledger one;
    one.Dir = d.Path();
    auto r = ReadData(one, nullptr);
    ASSERT_TRUE(r) << r.error().Message();
    EXPECT_EQ(one.AcctCount(), 3);
    EXPECT_EQ(one.TrnCount(), 2);
    EXPECT_EQ(ReadBytes(d / "VOZE.COA"), full);
    EXPECT_FALSE(fileops::Exists(d / "KVGLCOA.TMP"));
    EXPECT_FALSE(fileops::Exists(d / "KVGLCOA.TMP.unused-1"));
    std::string notice = std::string("A save of the chart of accounts was interrupted and VOZE.COA ") + c.Why +
                         ": the chart of accounts has been restored from the copy the save kept, KVGLCOA.TMP.";
    if (c.KeptAs) {
        notice += std::string(" The cut-off VOZE.COA has been kept as ") + c.KeptAs + ".";
        EXPECT_EQ(ReadBytes(d / c.KeptAs), saving.substr(0, static_cast<std::size_t>(c.CoaLength)));
    }
    EXPECT_EQ(r->Notices, std::vector<std::string>{notice});
    for (const auto& e : std::filesystem::directory_iterator(d.Path()))
        EXPECT_FALSE(e.path().filename().string().ends_with(".chg") || e.path().filename() == "VOZECHG.JNL") << e.path();
}

INSTANTIATE_TEST_SUITE_P(States, ChartCopyIsRestored,
                         ::testing::Values(RestoreCase{"ChartMissing", false, 0, "is missing", nullptr},
                                           RestoreCase{"ChartEmpty", true, 0, "is empty", nullptr},
                                           RestoreCase{"ChartCutOffInItsFirstRecord", true, 40, "is cut off inside a record",
                                                       "VOZE.COA.unused-1"},
                                           RestoreCase{"ChartCutOffInItsLastRecord", true, 67 * 3 + 30,
                                                       "is cut off inside a record", "VOZE.COA.unused-1"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The restore stopped after each of its steps, as a crash would: the next load always ends
// with the whole chart, and nothing is lost.
TEST(ChartCopyRestore, StoppedAfterEveryStepTheNextLoadHasTheChart)
{
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        TempDir d;
        WriteLedgerFiles(d.Path(), ChartOf({"100", "150", "200"}), Trns(2), {2}, 1);
        const std::string full = ReadBytes(d / "VOZE.COA");
        std::filesystem::rename(d / "VOZE.COA", d / "KVGLCOA.TMP");
        const int status = RunStoppedAfterStep(step, [&] {
            Ledger one;
            one.Dir = d.Path();
            return ReadData(one, nullptr).has_value();
        });
        ASSERT_TRUE(status == kStoppedAtStep || status == 0) << status;
        Ledger again;
        again.Dir = d.Path();
        auto r = ReadData(again, nullptr);
        ASSERT_TRUE(r) << r.error().Message();
        EXPECT_EQ(ReadBytes(d / "VOZE.COA"), full);
        EXPECT_EQ(again.AcctCount(), 3);
        EXPECT_FALSE(fileops::Exists(d / "KVGLCOA.TMP"));
        if (status == 0) break;
        ASSERT_LT(step, 50);
    }
}

// The restore failing at each of its write-type calls in turn (a full disk): the load
// reports the file, the folder is byte for byte as before, and a later load restores it.
TEST(ChartCopyRestore, FailedWriteLeavesTheFolderAsBefore)
{
    for (int call = 1;; ++call) {
        SCOPED_TRACE(call);
        TempDir d;
        WriteLedgerFiles(d.Path(), ChartOf({"100", "150", "200"}), Trns(2), {2}, 1);
        const std::string full = ReadBytes(d / "VOZE.COA");
        std::filesystem::rename(d / "VOZE.COA", d / "KVGLCOA.TMP");
        const auto before = Snapshot(d.Path());
        ChangeHooks hooks;
        hooks.FailCall = call;
        hooks.FailErrno = ENOSPC;
        SetChangeHooks(hooks);
        Ledger one;
        one.Dir = d.Path();
        auto r = ReadData(one, nullptr);
        ClearChangeHooks();
        if (r) {
            EXPECT_EQ(ReadBytes(d / "VOZE.COA"), full);
            break;
        }
        EXPECT_EQ(r.error().Number, err::DiskFull) << r.error().Message();
        EXPECT_EQ(Snapshot(d.Path()), before);
        Ledger again;
        again.Dir = d.Path();
        ASSERT_TRUE(ReadData(again, nullptr));
        EXPECT_EQ(again.AcctCount(), 3);
        ASSERT_LT(call, 50);
    }
}

TEST_F(PersistenceTest, ChartAddMoveChangeKeepOrderAndRewriteTheChart)
{
    WriteLedgerFiles(dir.Path(), ChartOf({"100", "200"}), {}, {}, 1);
    Load(l, dir.Path());
    auto pos = ledger::Chart(l).Add(Account("150", "New"));
    ASSERT_TRUE(pos);
    EXPECT_EQ(*pos, 2);
    EXPECT_EQ(l.AcctCount(), 3);
    const auto onDisk = ReadChart(dir / "VOZE.COA");
    ASSERT_EQ(onDisk.size(), 3u);
    EXPECT_EQ(onDisk[0].AcctNo(), "100");
    EXPECT_EQ(onDisk[1].AcctNo(), "150");
    EXPECT_EQ(onDisk[2].AcctNo(), "200");
    EXPECT_FALSE(fileops::Exists(dir / "KVGLCOA.TMP"));

    // A changed number leaves its old place and is re-inserted in order.
    AccountRecord moved = l.Coa()[3];
    moved.SetAcctNo("050");
    pos = ledger::Chart(l).Move(3, moved);
    ASSERT_TRUE(pos);
    EXPECT_EQ(*pos, 1);
    EXPECT_EQ(l.AcctCount(), 3);
    EXPECT_EQ(ReadChart(dir / "VOZE.COA")[0].AcctNo(), "050");
    EXPECT_EQ(ReadChart(dir / "VOZE.COA")[2].AcctNo(), "150");

    // Same number: only that record is rewritten.
    AccountRecord renamed = l.Coa()[2];
    renamed.SetDescription("Renamed");
    ASSERT_TRUE(ledger::Chart(l).Change(2, renamed));
    EXPECT_EQ(ReadChart(dir / "VOZE.COA")[1].Description(), "Renamed");
}

TEST_F(PersistenceTest, ChartAddGrowsTableByFifty)
{
    std::vector<AccountRecord> chart;
    for (int i = 0; i < 50; ++i) chart.push_back(Account(std::to_string(1000 + i * 2), "A"));
    WriteLedgerFiles(dir.Path(), chart, {}, {}, 1);
    Load(l, dir.Path());
    EXPECT_EQ(l.CoaCapacity(), 100);
    testsupport::LedgerState::AcctCount(l) = 50;
    testsupport::LedgerState::CoaCapacity(l) = 50;  // full table
    testsupport::LedgerState::Coa(l).resize(51);
    auto pos = ledger::Chart(l).Add(Account("1001", "Between"));
    ASSERT_TRUE(pos);
    EXPECT_EQ(*pos, 2);
    EXPECT_EQ(l.CoaCapacity(), 100);
    EXPECT_EQ(l.AcctCount(), 51);
    EXPECT_EQ(l.Coa().size(), 101u);
}

TEST_F(PersistenceTest, FailedChartSaveKeepsPreviousChart)
{
    WriteLedgerFiles(dir.Path(), ChartOf({"100", "200"}), {}, {}, 1);
    Load(l, dir.Path());
    const std::string before = ReadBytes(dir / "VOZE.COA");
    faults::FailWritesAfter(0, ENOSPC);
    auto pos = ledger::Chart(l).Add(Account("150", "New"));
    faults::Clear();
    ASSERT_FALSE(pos);
    EXPECT_EQ(SaveCoaErrorText(pos.error()),
              "Error saving COA file, restoring previous COA and exiting.  61 - Disk full");
    EXPECT_EQ(ReadBytes(dir / "VOZE.COA"), before);
    EXPECT_FALSE(fileops::Exists(dir / "KVGLCOA.TMP"));
}

TEST_F(PersistenceTest, SaveAllWritesConfigAndChartAndClosesTransactions)
{
    WriteLedgerFiles(dir.Path(), ChartOf({"100"}), Trns(3), {3}, 1);
    Load(l, dir.Path());
    testsupport::LedgerState::Cfg(l).SetCompanyName("Acme Tools");
    ASSERT_TRUE(SaveAll(l));
    EXPECT_FALSE(l.TrnFile().IsOpen());
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG").substr(0, 10), "Acme Tools");
    Ledger again;
    Load(again, dir.Path());
    EXPECT_EQ(again.Cfg().CompanyName(), "Acme Tools");
    EXPECT_EQ(again.TrnCount(), 3);
}

TEST_F(PersistenceTest, PrinterFontFallsBackAndIsStored)
{
    ConfigRecord cfg = ConfigRecord::Defaults();
    cfg.SetFontName("No Such Font");
    WriteLedgerFiles(dir.Path(), {}, {}, {}, 1, cfg);
    FixedPageDevice printer;
    printer.offsetX = 75;
    printer.offsetY = 150;
    l.Dir = dir.Path();
    ASSERT_TRUE(ReadData(l, &printer));
    EXPECT_EQ(l.Cfg().FontName(), "Arial");
    EXPECT_EQ(printer.FontName(), "Arial");
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG").substr(484, 5), "Arial");
    EXPECT_EQ(l.PrinterOffsetX(), 360);  // 75 px at 300 dpi
    EXPECT_EQ(l.PrinterOffsetY(), 720);

    // Neither the font nor Arial: the printer's first font.
    printer.fonts = {"Courier New", "Times New Roman"};
    testsupport::LedgerState::Cfg(l).SetFontName("Gone");
    ASSERT_TRUE(SetupPrinterFont(l, printer));
    EXPECT_EQ(l.Cfg().FontName(), "Courier New");
}

TEST_F(PersistenceTest, LegacyFontIndexPicksPrinterFont)
{
    ConfigRecord cfg = ConfigRecord::Defaults();
    cfg.SetLegacyFontIndex(2);
    WriteLedgerFiles(dir.Path(), {}, {}, {}, 1, cfg);
    FixedPageDevice printer;
    l.Dir = dir.Path();
    ASSERT_TRUE(ReadData(l, &printer));
    EXPECT_EQ(l.Cfg().FontName(), "Times New Roman");
    EXPECT_EQ(l.Cfg().LegacyFontIndex(), -1);

    printer.failFontList = true;
    Ledger other;
    other.Dir = dir.Path();
    auto r = ReadData(other, &printer);
    EXPECT_FALSE(r);  // a printer that does not answer
}

TEST_F(PersistenceTest, RecordsPastTheEndAreNeverRead)
{
    WriteLedgerFiles(dir.Path(), ChartOf({"100"}), Trns(2), {2}, 1);
    Load(l, dir.Path());
    EXPECT_TRUE(l.ReadTrn(2));
    auto r = l.ReadTrn(3);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().Number, err::PastEnd);
    EXPECT_FALSE(l.ReadTrn(0));
}

// A year change's journal is written by no version of the program: the load refuses the
// folder, in either mode, and changes nothing in it.
TEST_F(PersistenceTest, UnknownYearJournalIsRefused)
{
    for (LoadMode mode : {LoadMode::Recover, LoadMode::ReadOnly}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TempDir d;
        WriteLedgerFiles(d.Path(), ChartOf({"100"}), Trns(2), {2}, 1);
        WriteBytes(d / "VOZEYEAR.JNL", "op=close\n");
        WriteBytes(d / "VOZE.TRN.yearend", "part of a close");
        const auto before = Snapshot(d.Path());
        Ledger led;
        led.Dir = d.Path();
        auto r = ReadData(led, nullptr, mode);
        ASSERT_FALSE(r);
        EXPECT_NE(ReadDataErrorText(r.error()).find("VOZEYEAR.JNL"), std::string::npos) << ReadDataErrorText(r.error());
        EXPECT_EQ(Snapshot(d.Path()), before);
    }
}

// PeriodBreak(0) of the file is reported like other damage of the period table and held
// at 0: the first period starts at transaction 1, and the next save writes 0.
TEST_F(PersistenceTest, FirstBreakNotZeroIsReportedAndHeldAtZero)
{
    for (int first : {10, -32768}) {
        SCOPED_TRACE(first);
        ConfigRecord cfg = ConfigRecord::Defaults();
        cfg.SetPeriodBreak(0, static_cast<std::int16_t>(first));
        WriteLedgerFiles(dir.Path(), ChartOf({"100"}), Trns(20), {12, 20}, 2, cfg);
        Ledger one;
        one.Dir = dir.Path();
        auto r = ReadData(one, nullptr);
        ASSERT_TRUE(r) << r.error().Message();
        ASSERT_EQ(r->Notices.size(), 1u);
        EXPECT_EQ(r->Notices[0], "The period table in VOZE.CFG does not start at record 0 (it reads " +
                                     std::to_string(first) + "). The year is taken to start at transaction 1.");
        EXPECT_EQ(one.Cfg().PeriodBreak(0), 0);
        EXPECT_EQ(one.PeriodFirst(1), 1);
        EXPECT_EQ(one.TrnCount(), 20);
        ASSERT_TRUE(SaveAll(one));
        EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"), std::string(reinterpret_cast<const char*>(one.Cfg().Bytes().data()), 520));
        Ledger again;
        again.Dir = dir.Path();
        auto r2 = ReadData(again, nullptr);
        ASSERT_TRUE(r2);
        EXPECT_TRUE(r2->Notices.empty());
        (void)SaveAll(again);
    }
}

struct MissingCfgCase {
    const char* name;
    bool cfgPresent;   // false: no VOZE.CFG; true: an empty one
    int trnRecords;    // -1: no VOZE.TRN
    bool refused;
};

class MissingConfigTest : public PersistenceTest, public ::testing::WithParamInterface<MissingCfgCase> {};

// Without its configuration a transaction file cannot be read safely (the table of
// periods says which records are in use); a chart alone starts a new ledger.
TEST_P(MissingConfigTest, RefusedBesideTransactionsCreatedBesideAChart)
{
    const auto& c = GetParam();
    WriteLedgerFiles(dir.Path(), ChartOf({"100", "200"}), Trns(std::max(c.trnRecords, 0)), {std::max(c.trnRecords, 0)}, 1);
    if (c.trnRecords < 0) std::filesystem::remove(dir / "VOZE.TRN");
    if (c.cfgPresent) WriteBytes(dir / "VOZE.CFG", "");
    else std::filesystem::remove(dir / "VOZE.CFG");
    const auto before = Snapshot(dir.Path());
    l.Dir = dir.Path();
    auto r = ReadData(l, nullptr);
    if (c.refused) {
        ASSERT_FALSE(r);
        EXPECT_EQ(ReadDataErrorText(r.error()), "59 - Bad record length (VOZE.CFG) in ReadData.");
        EXPECT_EQ(Snapshot(dir.Path()), before);
        return;
    }
    ASSERT_TRUE(r) << r.error().Message();
    EXPECT_EQ(l.AcctCount(), 2);
    EXPECT_EQ(l.TrnCount(), 0);
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"),
              std::string(reinterpret_cast<const char*>(ConfigRecord::Defaults().Bytes().data()), ConfigRecord::kSize));
    (void)SaveAll(l);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingConfigTest,
                         ::testing::Values(MissingCfgCase{"MissingBesideTransactions", false, 3, true},
                                           MissingCfgCase{"EmptyBesideTransactions", true, 1, true},
                                           MissingCfgCase{"MissingBesideChartAlone", false, -1, false},
                                           MissingCfgCase{"EmptyBesideEmptyTransactions", true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each failed save names its own file: the configuration, the chart, the transaction file.
TEST_F(PersistenceTest, SaveAllFailureNamesTheFileThatFailed)
{
    WriteLedgerFiles(dir.Path(), ChartOf({"100", "200"}), Trns(3), {3}, 1);
    Load(l, dir.Path());
    faults::FailWritesAfter(0, ENOSPC);  // the first write is the configuration's
    auto s = SaveAll(l);
    faults::Clear();
    ASSERT_FALSE(s);
    EXPECT_EQ(SaveAllErrorText(s.error()), "Error saving configuration file VOZE.CFG, exiting.  61 - Disk full");

    // The first failing write after the configuration's own: the configuration is saved,
    // the chart is not.
    for (int k = 1;; ++k) {
        ASSERT_LT(k, 50) << "the chart's save never failed";
        Load(l, dir.Path());
        faults::FailWritesAfter(k, ENOSPC);
        s = SaveAll(l);
        faults::Clear();
        ASSERT_FALSE(s);
        if (SaveAllErrorText(s.error()).starts_with("Error saving configuration file VOZE.CFG")) continue;
        EXPECT_EQ(SaveAllErrorText(s.error()), "Error saving COA file, restoring previous COA and exiting.  61 - Disk full");
        break;
    }

    EXPECT_EQ(SaveAllErrorText(FileError::FromErrno(EIO, "VOZE.TRN")),
              "Error saving transaction file VOZE.TRN, exiting.  57 - Device I/O error");
}

// A fallback font that cannot be stored is told once the load is done.
TEST_F(PersistenceTest, PrinterFontFallbackThatCannotBeSavedIsANotice)
{
    ConfigRecord cfg = ConfigRecord::Defaults();
    cfg.SetFontName("No Such Font");
    WriteLedgerFiles(dir.Path(), {}, {}, {}, 1, cfg);
    const std::string before = ReadBytes(dir / "VOZE.CFG");
    FixedPageDevice printer;
    l.Dir = dir.Path();
    faults::FailWritesAfter(0, ENOSPC);
    auto r = ReadData(l, &printer);
    faults::Clear();
    ASSERT_TRUE(r) << r.error().Message();
    EXPECT_EQ(r->Notices, std::vector<std::string>{"61 - Disk full (VOZE.CFG) in SetupPrinterFont."});
    EXPECT_EQ(l.Cfg().FontName(), "Arial");  // kept for the next save
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"), before);
}
