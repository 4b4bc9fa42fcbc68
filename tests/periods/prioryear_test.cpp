/*
 * Tests going back from the current year to the prior one, and closing that prior year again, on
 * ledgers written to a temporary directory. A year is three files (.CFG, .COA and .TRN): VOZE is
 * the current set, PRKVGL the year before, and NKVGL the later year set aside by going back. The
 * shared setup closes year 1 and adds work to year 2; a test then queues answers in the scripted
 * prompter, runs the command and compares file bytes with a snapshot or with known records. Tests
 * that close a year call SaveAll before they read the resulting files.
 */
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>

#include "accounts/renumbercore.h"
#include "ledger/chart.h"
#include "ledger/day.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "ledger/recordfile.h"
#include "periodfixture.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"
#include "support/ledgerstate.h"

using namespace periodtest;
using ledger::DayFromDate;
using periods::Outcome;
using testsupport::Account;
using testsupport::Transaction;

namespace {

class PriorYearTest : public ::testing::Test {
protected:
    // Declared before the ledger, so the ledger, which may still hold its transaction file open,
    // is destroyed first.
    testsupport::TempDir dir;
    ledger::Ledger l;
    testsupport::ScriptedPrompter prompt;
    // The eight year 1 records as first written; tests find by index which of them moved.
    std::vector<ledger::TransactionRecord> year1;

    std::string Bytes(const char* name) { return testsupport::ReadBytes(dir / name); }

    // Year 1 has three periods and is closed at period 2, so period 3 moves into year 2;
    // year 2 then gets a period of its own and a new account 600 (Wages).
    void CloseYearOneAndWorkInYearTwo()
    {
        // Pairs(n, ...) gives 2n records, so the months hold 2, 4 and 2. A period break is the
        // number of the period's last record, hence 2, 6 and 8, and March is year1[6] and
        // year1[7].
        year1 = Join(Join(Pairs(1, 1, "Jan"), Pairs(2, 2, "Feb")), Pairs(1, 3, "Mar"));
        testsupport::WriteLedgerFiles(dir.Path(), SmallChart(), year1, {2, 6, 8}, 2);
        testsupport::Load(l, dir.Path());
        // Closing at period 2 of 3 asks for confirmation because a later period exists, and then
        // for the profit account, so the prompter needs both a Yes and a number.
        prompt.AnswerYes();
        prompt.Type("290");
        ASSERT_EQ(periods::StartNewYear(l, prompt), Outcome::Done);
        ASSERT_TRUE(ledger::SaveAll(l));
        testsupport::Load(l, dir.Path());
        // Year 2: the moved period 1 (2 records) and a new period 2 with wages.
        ledger::TransactionRecord wages = Transaction("Wages", "9", DayFromDate(2026, 2, 1), "600", M(40));
        ledger::TransactionRecord paid = Transaction("Wages", "9", DayFromDate(2026, 2, 1), "100", M(-40));
        // Record numbers start at 1. The moved March pair holds 1 and 2, so the wages entry takes
        // 3 and 4, and the break of period 2 must be 4 for both to be counted.
        ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, 3, wages));
        ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, 4, paid));
        testsupport::LedgerState::Cfg(l).SetPeriodBreak(2, 4);
        testsupport::LedgerState::Cfg(l).SetCurrentPeriod(2);
        ASSERT_TRUE(ledger::Chart(l).Add(Account("600", "Wages", 6, 1, 0)));
        ASSERT_TRUE(ledger::SaveAll(l));
        testsupport::Load(l, dir.Path());
        // Drops the answers and messages of the setup, so that a test which looks at the first
        // message shown sees its own.
        prompt = {};
    }
};

}  // namespace

// The transaction and configuration files change places byte for byte; only the chart that becomes
// current differs from its old bytes, because the later year's new account is merged into it.
TEST_F(PriorYearTest, GoingBackExchangesTheSetsAndMergesNewAccounts)
{
    CloseYearOneAndWorkInYearTwo();
    const auto prior = Snapshot(dir.Path());
    prompt.AnswerYes();
    ASSERT_EQ(periods::GoBackPriorYear(l, prompt), Outcome::Done);
    EXPECT_EQ(prompt.shown.front().Text, periods::kGoBackQuestion);

    EXPECT_EQ(Bytes("VOZE.TRN"), prior.at("PRKVGL.TRN"));
    EXPECT_EQ(Bytes("VOZE.CFG"), prior.at("PRKVGL.CFG"));
    EXPECT_EQ(Bytes("NKVGL.TRN"), prior.at("VOZE.TRN"));
    EXPECT_EQ(Bytes("NKVGL.COA"), prior.at("VOZE.COA"));
    EXPECT_EQ(Bytes("NKVGL.CFG"), prior.at("VOZE.CFG"));
    auto merged = SmallChart();
    // SmallChart has nine accounts, the last of which sorts after 600, so the new account goes in
    // at index 8 and not at the end.
    merged.insert(merged.begin() + 8, Account("600", "Wages", 6, 1, 0));
    EXPECT_EQ(Bytes("VOZE.COA"), Image(merged));
    EXPECT_FALSE(ledger::fileops::Exists(dir / "PRKVGL.TRN"));
    EXPECT_EQ(l.TrnCount(), 6);  // the moved records lie outside the prior year's periods
    EXPECT_EQ(l.AcctCount(), 10);
}

TEST_F(PriorYearTest, ClosingThePriorYearAgainBringsTheLaterYearBack)
{
    CloseYearOneAndWorkInYearTwo();
    prompt.AnswerYes();
    ASSERT_EQ(periods::GoBackPriorYear(l, prompt), Outcome::Done);
    prompt = {};
    prompt.Type("290");
    ASSERT_EQ(periods::StartNewYear(l, prompt), Outcome::Done);
    EXPECT_EQ(prompt.defaults, std::vector<std::string>{"290"});  // no later period: no question
    ASSERT_TRUE(ledger::SaveAll(l));

    // The records moved by the first close come back with the later year, whose two
    // periods follow; nothing is counted twice.
    const auto trn = testsupport::ReadTransactions(dir / "VOZE.TRN");
    // Two March records and the two wages records: 2 + 2 = 4. Counting March once from the prior
    // year and once from the later year would give 6.
    ASSERT_EQ(trn.size(), 4u);
    EXPECT_EQ(trn[0].Bytes(), year1[6].Bytes());
    EXPECT_EQ(trn[1].Bytes(), year1[7].Bytes());
    EXPECT_EQ(trn[2].AcctNo(), "600");
    const auto cfg = ledger::ConfigRecord::Decode(reinterpret_cast<const std::uint8_t*>(Bytes("VOZE.CFG").data()));
    EXPECT_EQ(Breaks(cfg), (std::vector<int>{2, 4}));
    // Year 2 was at period 2 when it was set aside, and this close puts no further period in front
    // of it, so the number stays 2.
    EXPECT_EQ(cfg.CurrentPeriod(), 2);
    // The set-aside year has become the current set again, so no NKVGL file may remain.
    EXPECT_FALSE(ledger::fileops::Exists(dir / "NKVGL.TRN"));
    EXPECT_FALSE(ledger::fileops::Exists(dir / "NKVGL.COA"));
    EXPECT_FALSE(ledger::fileops::Exists(dir / "NKVGL.CFG"));
    // Account 600 is in both charts; the opening balances are those of the first close.
    const auto chart = testsupport::ReadChart(dir / "VOZE.COA");
    const auto priorChart = testsupport::ReadChart(dir / "PRKVGL.COA");
    ASSERT_EQ(chart.size(), 10u);
    ASSERT_EQ(priorChart.size(), 10u);
    EXPECT_EQ(chart[8].AcctNo(), "600");
    EXPECT_EQ(priorChart[8].AcctNo(), "600");
    // The expected balance is 500 - 10 - 10 - 20 = 460. The 40 paid for wages belongs to the later
    // year and does not lower its opening balance.
    EXPECT_EQ(chart[0].BeginBalance(), M(500 - 10 - 10 - 20));
}

TEST_F(PriorYearTest, IncompletePriorSetIsRefusedBeforeAnyRename)
{
    // Each round leaves out one file of the prior set and uses its own directory, so the rounds
    // cannot affect each other.
    for (const char* missing : {"PRKVGL.CFG", "PRKVGL.COA", "PRKVGL.TRN"}) {
        SCOPED_TRACE(missing);
        testsupport::TempDir fresh;
        testsupport::WriteLedgerFiles(fresh.Path(), SmallChart(), Pairs(2, 1, "x"), {4}, 1);
        // The prefix PRKVGL is six characters long, so name + 6 is the extension with its dot, and
        // PRKVGL.CFG is filled from VOZE.CFG.
        for (const char* name : {"PRKVGL.CFG", "PRKVGL.COA", "PRKVGL.TRN"})
            if (std::string(name) != missing)
                testsupport::WriteBytes(fresh / name, testsupport::ReadBytes(fresh / (std::string("VOZE") + (name + 6))));
        ledger::Ledger led;
        testsupport::Load(led, fresh.Path());
        const auto before = Snapshot(fresh.Path());
        testsupport::ScriptedPrompter p;
        p.AnswerYes();
        EXPECT_EQ(periods::GoBackPriorYear(led, p), Outcome::Failed);
        EXPECT_EQ(p.shown.back().Text, "The prior year cannot be made current: " + std::string(missing) +
                                           " is missing. Nothing was changed.");
        EXPECT_EQ(Snapshot(fresh.Path()), before);
    }
}

TEST_F(PriorYearTest, FailedRenameIsPutBack)
{
    CloseYearOneAndWorkInYearTwo();
    // A folder in the way of the fifth rename (VOZE.CFG -> NKVGL.CFG).
    std::filesystem::create_directories(dir / "NKVGL.CFG" / "x");
    // The command saves the ledger before it renames. Saving here first means the snapshot already
    // has the bytes such a save produces.
    ASSERT_TRUE(ledger::SaveAll(l));
    const auto before = Snapshot(dir.Path());
    testsupport::Load(l, dir.Path());
    prompt.AnswerYes();
    EXPECT_EQ(periods::GoBackPriorYear(l, prompt), Outcome::Failed);
    EXPECT_TRUE(prompt.shown.back().Text.ends_with("Nothing was changed.")) << prompt.shown.back().Text;
    // After the failure the ledger must still be usable: its transaction file is open and year 2's
    // four records are counted.
    EXPECT_TRUE(l.TrnFile().IsOpen());
    EXPECT_EQ(l.TrnCount(), 4);
    // The ledger's own handle is closed before the files are read for the comparison.
    testsupport::LedgerState::TrnFile(l).Close();
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST_F(PriorYearTest, NoChangesNothing)
{
    CloseYearOneAndWorkInYearTwo();
    const auto before = Snapshot(dir.Path());
    prompt.AnswerNo();
    EXPECT_EQ(periods::GoBackPriorYear(l, prompt), Outcome::Cancelled);
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST_F(PriorYearTest, PeriodsMovedAgainComeBeforeTheLaterYear)
{
    CloseYearOneAndWorkInYearTwo();
    prompt.AnswerYes();
    ASSERT_EQ(periods::GoBackPriorYear(l, prompt), Outcome::Done);
    // Close the prior year at period 1 this time: February moves, then year 2 follows.
    testsupport::LedgerState::Cfg(l).SetCurrentPeriod(1);
    prompt = {};
    prompt.AnswerYes();
    prompt.Type("290");
    ASSERT_EQ(periods::StartNewYear(l, prompt), Outcome::Done);
    ASSERT_TRUE(ledger::SaveAll(l));
    const auto trn = testsupport::ReadTransactions(dir / "VOZE.TRN");
    ASSERT_EQ(trn.size(), 8u);
    // The order is February's four records, March's two and then the wages, so trn[0] to trn[5]
    // are year1[2] to year1[7].
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(trn[i].Bytes(), year1[2 + i].Bytes()) << i;
    EXPECT_EQ(trn[6].AcctNo(), "600");
    const auto cfg = ledger::ConfigRecord::Decode(reinterpret_cast<const std::uint8_t*>(Bytes("VOZE.CFG").data()));
    EXPECT_EQ(Breaks(cfg), (std::vector<int>{4, 6, 8}));
    // Year 2 was at its period 2. February has become a new period 1 in front of March, which
    // moves the current period to 3.
    EXPECT_EQ(cfg.CurrentPeriod(), 3);
    const auto prior = testsupport::ReadTransactions(dir / "PRKVGL.TRN");
    ASSERT_EQ(prior.size(), 8u);
    // Moved records are not cut out of the prior file: it keeps all eight slots, and those after
    // January's two carry dEL as their account number.
    for (std::size_t i = 2; i < 8; ++i) EXPECT_EQ(prior[i].AcctNo(), "dEL") << i;
}

// The ledger is saved first; when that fails, it is loaded again from the unchanged
// files. Only a load that worked is followed by "Nothing was changed."; one that failed
// ends the program with both errors. The open window closes only after the question.
TEST_F(PriorYearTest, FailedSaveIsReportedWithTheReloadsOwnResult)
{
    // With an intact chart the reload succeeds; with a damaged one it fails as well, and the two
    // rounds must end in different reports.
    for (bool chartDamaged : {false, true}) {
        SCOPED_TRACE(chartDamaged);
        testsupport::TempDir fresh;
        testsupport::WriteLedgerFiles(fresh.Path(), SmallChart(), Pairs(2, 1, "x"), {4}, 1);
        // A complete prior set is needed, or the command would stop at the missing file before it
        // came to the save.
        for (const char* name : {"CFG", "COA", "TRN"})
            testsupport::WriteBytes(fresh / (std::string("PRKVGL.") + name),
                                    testsupport::ReadBytes(fresh / (std::string("VOZE.") + name)));
        ledger::Ledger led;
        testsupport::Load(led, fresh.Path());
        // Damaged only after the load, so the ledger in memory is good. The two extra bytes leave
        // a length that is not a whole number of records, which the reload rejects.
        if (chartDamaged) testsupport::WriteBytes(fresh / "VOZE.COA", testsupport::ReadBytes(fresh / "VOZE.COA") + "xx");
        testsupport::ScriptedPrompter p;
        p.AnswerYes();
        std::vector<std::size_t> shownAtBegin;
        std::vector<std::string> fatal;
        periods::PriorYearOptions options;
        // Notes how many messages had been shown when the hook ran; returning true lets the
        // command go on.
        options.BeforeChange = [&] {
            shownAtBegin.push_back(p.shown.size());
            return true;
        };
        options.Fatal = [&](const std::string& m) { fatal.push_back(m); };
        // Zero writes succeed, so the first one, to VOZE.CFG, fails. The chart is not reached and
        // keeps its extra bytes for the reload to find.
        ledger::faults::FailWritesAfter(0, ENOSPC);
        EXPECT_EQ(periods::GoBackPriorYear(led, p, options), Outcome::Failed);
        ledger::faults::Clear();
        EXPECT_EQ(shownAtBegin, std::vector<std::size_t>{1});  // after the question only
        const std::string saveFailed = "61 - Disk full (VOZE.CFG) in GoBackPriorYear.";
        if (chartDamaged) {
            // Both errors arrive as one fatal message, and the prompter shows nothing after the
            // question.
            EXPECT_EQ(fatal, std::vector<std::string>{saveFailed + " 59 - Bad record length (VOZE.COA) in ReadData."});
            EXPECT_EQ(p.Texts(), std::vector<std::string>{periods::kGoBackQuestion});
        } else {
            EXPECT_TRUE(fatal.empty());
            EXPECT_EQ(p.Texts(), (std::vector<std::string>{periods::kGoBackQuestion, saveFailed + " Nothing was changed."}));
            EXPECT_TRUE(led.TrnFile().IsOpen());
        }
        // The save comes before the renames, so its failure leaves no set-aside file.
        EXPECT_FALSE(ledger::fileops::Exists(fresh / "NKVGL.TRN"));
    }
}

namespace {

// An account renumbered in the later year, then the prior year made current again. The
// renumbering changes the prior chart's record where it stands, out of number order.
struct RenumberedCase {
    const char* Name;
    const char* From;
    const char* To;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RenumberedCase; failures then print the name instead of raw bytes.
void PrintTo(const RenumberedCase& c, std::ostream* os) { *os << c.Name; }

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class RenumberedThenBack : public PriorYearTest, public ::testing::WithParamInterface<RenumberedCase> {};

}  // namespace

TEST_P(RenumberedThenBack, ChartHoldsEachNumberOnceInOrder)
{
    CloseYearOneAndWorkInYearTwo();
    const int index = l.FindAccount(GetParam().From);
    ASSERT_GT(index, 0);
    const auto report = accounts::ChangeAccountNumber(l, index, GetParam().To, {});
    ASSERT_TRUE(report.Ok) << (report.Error ? report.Error->Message() : "");
    ASSERT_TRUE(ledger::SaveAll(l));
    const auto priorChart = testsupport::ReadChart(dir / "PRKVGL.COA");
    // A linear search, because the renumbered record may stand out of order in the prior chart.
    const auto renumbered = std::find_if(priorChart.begin(), priorChart.end(),
                                         [&](const auto& a) { return a.AcctNo() == GetParam().To; });
    ASSERT_NE(renumbered, priorChart.end()) << "the prior chart carries the new number";

    prompt.AnswerYes();
    ASSERT_EQ(periods::GoBackPriorYear(l, prompt), Outcome::Done);
    const auto chart = testsupport::ReadChart(dir / "VOZE.COA");
    // A merge that relied on number order could miss the renumbered account and add it a second
    // time, giving 11.
    ASSERT_EQ(chart.size(), 10u);  // the prior year's nine and the later year's Wages
    // Strictly less at each step proves both the order and that no number occurs twice.
    for (std::size_t i = 1; i < chart.size(); ++i)
        EXPECT_LT(chart[i - 1].AcctNoPadded(), chart[i].AcctNoPadded()) << "at " << i;
    // The renumbered account is the prior year's record, with its history.
    const auto kept = std::find_if(chart.begin(), chart.end(), [&](const auto& a) { return a.AcctNo() == GetParam().To; });
    ASSERT_NE(kept, chart.end());
    EXPECT_EQ(kept->Bytes(), renumbered->Bytes());
    EXPECT_EQ(l.AcctCount(), 10);

    // A close of the prior year again carries the one account on.
    prompt = {};
    prompt.Type("290");
    ASSERT_EQ(periods::StartNewYear(l, prompt), Outcome::Done);
    ASSERT_TRUE(ledger::SaveAll(l));
    const auto next = testsupport::ReadChart(dir / "VOZE.COA");
    EXPECT_EQ(std::count_if(next.begin(), next.end(), [&](const auto& a) { return a.AcctNo() == GetParam().To; }), 1);
}

// The new numbers move a record a short way up (500 to 595, still below 600), past 600 (100 to
// 950) and below 100 (310 to 050).
INSTANTIATE_TEST_SUITE_P(Renumbers, RenumberedThenBack,
                         ::testing::Values(RenumberedCase{"RentPastItsTotal", "500", "595"},
                                           RenumberedCase{"CashToTheEnd", "100", "950"},
                                           RenumberedCase{"ServicesToTheFront", "310", "050"}),
                         [](const auto& info) { return std::string(info.param.Name); });
