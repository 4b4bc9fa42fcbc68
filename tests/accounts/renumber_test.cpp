#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "accounts/renumbercore.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "payablesfixture.h"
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
    EXPECT_EQ(l.Coa[static_cast<std::size_t>(r.Position)].AcctNoPadded(), "1030");
    EXPECT_EQ(l.Coa[static_cast<std::size_t>(r.Position)].PriorPctSales(), 123456);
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

// A write failing at any step: the files written so far carry the new number, the rest
// (always the chart and VOZE.TRN together) the old one, the message says which, and
// repeating the change completes it.
TEST_F(RenumberTest, WriteFailureAtEachStepIsReportedAndRecoverable)
{
    // Writing order: ZURI.INV, ZURI.VND, PRKVGL.TRN, PRKVGL.COA, NKVGL.TRN, NKVGL.COA, VOZE.TRN.
    const std::vector<std::string> order = {"ZURI.INV",  "ZURI.VND",  "PRKVGL.TRN", "PRKVGL.COA",
                                            "NKVGL.TRN", "NKVGL.COA", "VOZE.TRN"};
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
        EXPECT_FALSE(r.ChartFailed);
        ASSERT_TRUE(r.Error);
        EXPECT_EQ(r.Error->Number, 61);
        EXPECT_EQ(r.Error->Where, order[static_cast<std::size_t>(k)]);
        std::vector<std::string> done(order.begin(), order.begin() + k);
        std::vector<std::string> left(order.begin() + k, order.end());
        left.push_back("VOZE.COA");
        EXPECT_EQ(r.Renumbered, done);
        EXPECT_EQ(r.Unchanged, left);
        for (const auto& f : done) EXPECT_EQ(ReadBytes(d / f), newFiles.at(f)) << f;
        for (const auto& f : left) EXPECT_EQ(ReadBytes(d / f), oldFiles.at(f)) << f;
        EXPECT_EQ(led.FindAccount("103 "), 3);  // the chart in memory still has the old number
        EXPECT_EQ(led.FindAccount("1030"), 0);

        const std::string text = RenumberFailureText(r, "103 ", "1030");
        EXPECT_EQ(text.rfind("61 - Disk full in " + order[static_cast<std::size_t>(k)] + ".", 0), 0u) << text;
        if (k > 0) {
            EXPECT_NE(text.find("Now 1030 in: ZURI.INV"), std::string::npos) << text;
            EXPECT_NE(text.find("Still 103 in: "), std::string::npos) << text;
            EXPECT_NE(text.find("again to finish."), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find("Nothing was changed: the account keeps the number 103."), std::string::npos) << text;
        }

        auto again = ChangeAccountNumber(led, led.FindAccount("103 "), "1030", nullptr);
        ASSERT_TRUE(again.Ok) << RenumberFailureText(again, "103", "1030");
        for (const auto& f : kAllFiles) EXPECT_EQ(ReadBytes(d / f), newFiles.at(f)) << f;
    }
}

// The chart is the last write: when it fails the program must end; the message still
// names the files that changed.
TEST_F(RenumberTest, ChartFailureIsFatalAndReported)
{
    Prepare("103", "1030");
    faults::FailWritesAfter(7, ENOSPC);
    auto r = ChangeAccountNumber(l, IndexOf("103"), "1030", record);
    faults::Clear();
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.ChartFailed);
    EXPECT_EQ(ReadBytes(dir / "VOZE.COA"), before["VOZE.COA"]);  // the old chart is restored
    ASSERT_FALSE(r.Unchanged.empty());
    EXPECT_EQ(r.Unchanged.back(), "VOZE.COA");
    // The transactions either went back to the old number or are listed as changed.
    const bool trnOld = ReadBytes(dir / "VOZE.TRN") == before["VOZE.TRN"];
    const bool listedNew = std::find(r.Renumbered.begin(), r.Renumbered.end(), "VOZE.TRN") != r.Renumbered.end();
    EXPECT_NE(trnOld, listedNew);
    EXPECT_NE(RenumberFailureText(r, "103", "1030").find("VOZE.COA"), std::string::npos);
}

// The transaction file is read last but written late too: a failure to read it must
// stop the change before the payables and year files are touched.
TEST_F(RenumberTest, UnreadableFileStopsBeforeAnyWrite)
{
    Prepare("103", "1030");
    ASSERT_TRUE(l.TrnFile.Close());
    auto r = ChangeAccountNumber(l, IndexOf("103"), "1030", record);
    EXPECT_FALSE(r.Ok);
    ASSERT_TRUE(r.Error);
    EXPECT_EQ(r.Error->Where, "VOZE.TRN");
    EXPECT_TRUE(r.Renumbered.empty());
    EXPECT_EQ(Snapshot(dir.Path()), before);
    EXPECT_EQ(l.FindAccount("103 "), 3);
    EXPECT_NE(RenumberFailureText(r, "103", "1030").find("Nothing was changed"), std::string::npos);
}
