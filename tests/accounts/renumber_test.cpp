#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "accounts/renumbercore.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "payablesfixture.h"
#include "support/ledgerstate.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace ledger;
using namespace testsupport;
using namespace accountstest;
using namespace accounts;

namespace {

const std::vector<std::string> kAllFiles = {"VOZE.COA",   "VOZE.TRN",  "PRKVGL.TRN", "PRKVGL.COA",
                                            "NKVGL.TRN",  "NKVGL.COA", "ZURI.INV",   "ZURI.VND"};

std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

class RenumberTest : public ::testing::Test {
protected:
    void TearDown() override { faults::Clear(); }
    // Loads the fixture made with `from`, and makes the same fixture with `to` elsewhere.
    void Prepare(const std::string& from, const std::string& to, const FixtureOptions& opt = {})
    {
        WriteFixture(dir.Path(), from, opt);
        WriteFixture(want.Path(), to, opt);
        before = Snapshot(dir.Path());
        after = Snapshot(want.Path());
        Load(l, dir.Path());
    }
    int IndexOf(const std::string& no) { return l.FindAccount(PadAcct(no)); }

    TempDir dir, want;
    Ledger l;
    std::map<std::string, std::string> before, after;
    std::vector<std::string> progress;
    Progress record = [this](const std::string& t) { progress.push_back(t); };
};

}  // namespace

// 103 -> 1030 reaches every record in all seven files (also after TrnCount) and leaves
// every other byte as it was: the result equals the fixture built with 1030.
TEST_F(RenumberTest, NewNumberReachesEveryFileAndNothingElseChanges)
{
    Prepare("103", "1030");
    auto r = ChangeAccountNumber(l, IndexOf("103"), "1030", record);
    ASSERT_TRUE(r.Ok) << RenumberFailureText(r, "103", "1030");
    for (const auto& f : kAllFiles) EXPECT_EQ(ReadBytes(dir / f), after[f]) << f;
    EXPECT_NE(before["VOZE.TRN"], after["VOZE.TRN"]);
    // 4 transactions + 3 in each year file + 2 invoices.
    EXPECT_EQ(r.Records, 4 + 3 + 3 + 2);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), " Updating existing records ... ");
    EXPECT_NE(std::find(progress.begin(), progress.end(), " Updating existing records ... 12"), progress.end());
    EXPECT_EQ(progress.back(), "");
    EXPECT_EQ(l.Coa()[static_cast<std::size_t>(r.Position)].AcctNoPadded(), "1030");
    EXPECT_EQ(l.Coa()[static_cast<std::size_t>(r.Position)].PriorPctSales(), 123456);
    EXPECT_FALSE(std::filesystem::exists(dir / "KVGLCOA.TMP"));
}

TEST_F(RenumberTest, LowerNumberMovesToItsSortedPlace)
{
    Prepare("103", "050");
    auto r = ChangeAccountNumber(l, IndexOf("103"), "050", record);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Position, 1);
    std::vector<std::string> order;
    for (const auto& a : ReadChart(dir / "VOZE.COA")) order.push_back(a.AcctNoPadded());
    EXPECT_EQ(order, (std::vector<std::string>{"050 ", "100 ", "1029", "104 ", "200 "}));
    for (const auto& f : kAllFiles) EXPECT_EQ(ReadBytes(dir / f), after[f]) << f;
}

TEST_F(RenumberTest, SameNumberRewritesNothing)
{
    Prepare("103", "103");
    const auto mtimeBefore = std::filesystem::last_write_time(dir / "VOZE.COA");
    auto r = ChangeAccountNumber(l, IndexOf("103"), "103", record);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Records, 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "VOZE.COA"), mtimeBefore);
}

// A year file pair is renumbered only when both of its files exist.
struct PairCase {
    const char* name;
    FixtureOptions opt;
    std::vector<std::string> changed;
};

class RenumberPairTest : public RenumberTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(RenumberPairTest, OnlyCompletePairsChange)
{
    const auto& c = GetParam();
    Prepare("103", "1030", c.opt);
    ASSERT_TRUE(ChangeAccountNumber(l, IndexOf("103"), "1030", record).Ok);
    for (const char* f : {"PRKVGL.TRN", "PRKVGL.COA", "NKVGL.TRN", "NKVGL.COA"}) {
        const bool want = std::find(c.changed.begin(), c.changed.end(), f) != c.changed.end();
        EXPECT_EQ(ReadBytes(dir / f), want ? after[f] : before[f]) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, RenumberPairTest,
    ::testing::Values(PairCase{"both", {}, {"PRKVGL.TRN", "PRKVGL.COA", "NKVGL.TRN", "NKVGL.COA"}},
                      PairCase{"priorTrnOnly", {true, false, false, false, true}, {}},
                      PairCase{"priorCoaOnly", {false, true, false, false, true}, {}},
                      PairCase{"newerPair", {true, false, true, true, false}, {"NKVGL.TRN", "NKVGL.COA"}},
                      PairCase{"priorPair", {true, true, false, true, false}, {"PRKVGL.TRN", "PRKVGL.COA"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A write failing at any step of the one change leaves every file byte for byte as it
// was, the chart in memory with the old number and a message that says so; repeating
// the change then completes it. The writes, in order: the staged ZURI.INV, ZURI.VND,
// PRKVGL.TRN, PRKVGL.COA, NKVGL.TRN, NKVGL.COA and VOZE.COA, the journal, VOZE.TRN in
// place, the commit mark.
TEST_F(RenumberTest, WriteFailureAtEachStepChangesNothingAndCanBeRepeated)
{
    const std::vector<std::string> order = {"ZURI.INV",  "ZURI.VND",  "PRKVGL.TRN", "PRKVGL.COA", "NKVGL.TRN",
                                            "NKVGL.COA", "VOZE.COA",  "VOZECHG.JNL", "VOZE.TRN"};
    for (int k = 0; k < static_cast<int>(order.size()); ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k) + " (" + order[static_cast<std::size_t>(k)] + ")");
        TempDir d, w;
        WriteFixture(d.Path(), "103", {});
        WriteFixture(w.Path(), "1030", {});
        const auto oldFiles = Snapshot(d.Path()), newFiles = Snapshot(w.Path());
        Ledger led;
        Load(led, d.Path());
        faults::FailWritesAfter(k, ENOSPC);
        auto r = ChangeAccountNumber(led, led.FindAccount("103 "), "1030", nullptr);
        faults::Clear();
        EXPECT_FALSE(r.Ok);
        ASSERT_TRUE(r.Error);
        EXPECT_EQ(r.Error->Number, 61);
        EXPECT_EQ(r.Error->Where, order[static_cast<std::size_t>(k)]);
        EXPECT_EQ(Snapshot(d.Path()), oldFiles);
        EXPECT_EQ(led.FindAccount("103 "), 3);  // the chart in memory still has the old number
        EXPECT_EQ(led.FindAccount("1030"), 0);

        const std::string text = RenumberFailureText(r, "103 ", "1030");
        EXPECT_EQ(text, "61 - Disk full in " + order[static_cast<std::size_t>(k)] +
                            ".\nNothing was changed: the account keeps the number 103.");

        auto again = ChangeAccountNumber(led, led.FindAccount("103 "), "1030", nullptr);
        ASSERT_TRUE(again.Ok) << RenumberFailureText(again, "103", "1030");
        for (const auto& f : kAllFiles) EXPECT_EQ(ReadBytes(d / f), newFiles.at(f)) << f;
    }
}

// A number another account has is refused before any file is read or written.
TEST_F(RenumberTest, NumberOfAnotherAccountIsRefused)
{
    Prepare("103", "1030");
    auto r = ChangeAccountNumber(l, IndexOf("103"), "104", record);
    EXPECT_FALSE(r.Ok);
    ASSERT_TRUE(r.Error);
    EXPECT_EQ(r.Error->Where, "VOZE.COA");
    EXPECT_NE(r.Error->Text.find("104 is already in the chart"), std::string::npos) << r.Error->Text;
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_EQ(l.FindAccount("103 "), 3);
}

// The transaction file is read last but written late too: a failure to read it must
// stop the change before the payables and year files are touched.
TEST_F(RenumberTest, UnreadableFileStopsBeforeAnyWrite)
{
    Prepare("103", "1030");
    ASSERT_TRUE(testsupport::LedgerState::TrnFile(l).Close());
    auto r = ChangeAccountNumber(l, IndexOf("103"), "1030", record);
    EXPECT_FALSE(r.Ok);
    ASSERT_TRUE(r.Error);
    EXPECT_EQ(r.Error->Where, "VOZE.TRN");
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_EQ(l.FindAccount("103 "), 3);
    EXPECT_NE(RenumberFailureText(r, "103", "1030").find("Nothing was changed"), std::string::npos);
}
