#include "ledger/yearrecovery.h"

#include <gtest/gtest.h>

#include <functional>

#include "ledger/changeunit.h"
#include "ledger/day.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "support/stopafterstep.h"
#include "periods/periodfixture.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"
#include "periods/yearfiles.h"

using namespace periodtest;
using periods::Outcome;
using Snap = std::map<std::string, std::string>;

namespace {

void CopyDir(const std::filesystem::path& from, const std::filesystem::path& to)
{
    for (const auto& e : std::filesystem::directory_iterator(from))
        std::filesystem::copy(e.path(), to / e.path().filename(), std::filesystem::copy_options::recursive);
}

Outcome CloseAt290(ledger::Ledger& l)
{
    testsupport::ScriptedPrompter p;
    p.Type("290");
    return periods::StartNewYear(l, p);
}

Outcome GoBack(ledger::Ledger& l)
{
    testsupport::ScriptedPrompter p;
    p.AnswerYes();
    return periods::GoBackPriorYear(l, p);
}

// A first close: there is no prior set yet, so three of the six files are new.
void FirstYear(const std::filesystem::path& dir)
{
    testsupport::WriteLedgerFiles(dir, SmallChart(), Join(Pairs(2, 1, "Jan"), Pairs(1, 2, "Feb")), {4, 6}, 2);
}

// A closed year one, a year two with a new account, then back in year one: closing it
// again replaces all six files and deletes the parked later year.
void BackInYearOne(const std::filesystem::path& dir)
{
    testsupport::WriteLedgerFiles(dir, SmallChart(), Join(Pairs(2, 1, "Jan"), Pairs(1, 2, "Feb")), {4, 6}, 2);
    ledger::Ledger l;
    testsupport::Load(l, dir);
    ASSERT_EQ(CloseAt290(l), Outcome::Done);
    ASSERT_TRUE(ledger::SaveAll(l));
    testsupport::Load(l, dir);
    ASSERT_TRUE(l.WriteTrn(1, testsupport::Transaction("Wages", "9", ledger::DayFromDate(2026, 1, 5), "600", M(40))));
    ASSERT_TRUE(l.WriteTrn(2, testsupport::Transaction("Wages", "9", ledger::DayFromDate(2026, 1, 5), "100", M(-40))));
    l.Cfg.SetPeriodBreak(1, 2);
    l.Cfg.SetCurrentPeriod(1);
    l.CoaRec = testsupport::Account("600", "Wages", 6, 1, 0);
    ASSERT_TRUE(ledger::PostAccount(l, l.AcctCount + 1, 0, true));
    ASSERT_TRUE(ledger::SaveAll(l));
    testsupport::Load(l, dir);
    ASSERT_EQ(GoBack(l), Outcome::Done);
    ASSERT_TRUE(ledger::SaveAll(l));
}

// Year two after a close, with a new account: going back exchanges the sets and merges
// the chart.
void InYearTwo(const std::filesystem::path& dir)
{
    testsupport::WriteLedgerFiles(dir, SmallChart(), Join(Pairs(2, 1, "Jan"), Pairs(1, 2, "Feb")), {4, 6}, 2);
    ledger::Ledger l;
    testsupport::Load(l, dir);
    ASSERT_EQ(CloseAt290(l), Outcome::Done);
    ASSERT_TRUE(ledger::SaveAll(l));
    testsupport::Load(l, dir);
    l.CoaRec = testsupport::Account("450", "Freight", 6, 1, 0);
    ASSERT_TRUE(ledger::PostAccount(l, l.AcctCount + 1, 0, true));
    ASSERT_TRUE(ledger::SaveAll(l));
}

struct InterruptCase {
    const char* Name;
    std::function<void(const std::filesystem::path&)> Make;
    std::function<Outcome(ledger::Ledger&)> Run;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.Name; }

class EveryStep : public ::testing::TestWithParam<InterruptCase> {};

// Runs the operation in a child that ends (as a crash would) after step k of its change
// unit; true when it was stopped there, false when it finished.
bool RunStoppedAfter(const InterruptCase& c, const std::filesystem::path& dir, int k)
{
    const int code = testsupport::RunStoppedAfterStep(k, [&] {
        ledger::Ledger l;
        l.Dir = dir;
        return ledger::ReadData(l, nullptr) && c.Run(l) == Outcome::Done;
    });
    EXPECT_TRUE(code == 0 || code == testsupport::kStoppedAtStep) << code;
    return code == testsupport::kStoppedAtStep;
}

// Only what a unit stages before its journal exists may go without a word.
bool OnlyStagedFilesRemoved(const Snap& cut, const Snap& loaded)
{
    for (const auto& [name, bytes] : cut)
        if (!name.ends_with(ledger::kChangeStagedSuffix) && (!loaded.contains(name) || loaded.at(name) != bytes)) return false;
    for (const auto& [name, bytes] : loaded)
        if (!cut.contains(name)) return false;
    return true;
}

Snap LoadAndSnapshot(const std::filesystem::path& dir, std::vector<std::string>& notices)
{
    ledger::Ledger l;
    l.Dir = dir;
    auto r = ledger::ReadData(l, nullptr);
    EXPECT_TRUE(r) << (r ? "" : ledger::ReadDataErrorText(r.error()));
    if (r) notices = r->Notices;
    l.TrnFile.Close();
    return Snapshot(dir);
}

}  // namespace

// The operation is stopped after the k-th step of its change unit, for every k: the next
// load must find exactly the files before or exactly the files after the operation, say
// what it did, and a second load must change nothing more.
TEST_P(EveryStep, LoadFindsTheStateBeforeOrAfter)
{
    const auto& c = GetParam();
    testsupport::TempDir start;
    c.Make(start.Path());
    if (HasFatalFailure()) return;
    const Snap before = Snapshot(start.Path());

    testsupport::TempDir whole;
    CopyDir(start.Path(), whole.Path());
    {
        ledger::Ledger l;
        testsupport::Load(l, whole.Path());
        ASSERT_EQ(c.Run(l), Outcome::Done);
    }
    const Snap after = Snapshot(whole.Path());
    ASSERT_NE(before, after);

    bool sawBefore = false, sawAfter = false;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("interrupted after change " + std::to_string(k));
        testsupport::TempDir dir;
        CopyDir(start.Path(), dir.Path());
        const bool interrupted = RunStoppedAfter(c, dir.Path(), k);
        if (!interrupted) {
            EXPECT_EQ(Snapshot(dir.Path()), after);
            ASSERT_GT(k, 3);  // a close and a go-back make several changes
            break;
        }
        ASSERT_LT(k, 100);
        const Snap cut = Snapshot(dir.Path());

        std::vector<std::string> notices;
        const Snap loaded = LoadAndSnapshot(dir.Path(), notices);
        const bool isBefore = loaded == before, isAfter = loaded == after;
        EXPECT_TRUE(isBefore || isAfter) << "files: " << ::testing::PrintToString(Names(loaded));
        // Once the operation has got far enough to be completed, every later cut is too.
        EXPECT_FALSE(isBefore && sawAfter);
        sawBefore |= isBefore;
        sawAfter |= isAfter;
        // The user is told whenever the load had to repair something (new files staged
        // before the journal was written were never part of the books).
        if (notices.empty()) EXPECT_TRUE(OnlyStagedFilesRemoved(cut, loaded)) << ::testing::PrintToString(Names(cut));
        else EXPECT_NE(cut, loaded);

        std::vector<std::string> again;
        EXPECT_EQ(LoadAndSnapshot(dir.Path(), again), loaded);
        EXPECT_TRUE(again.empty()) << ::testing::PrintToString(again);
    }
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawAfter);
}

INSTANTIATE_TEST_SUITE_P(Operations, EveryStep,
                         ::testing::Values(InterruptCase{"FirstClose", FirstYear, CloseAt290},
                                           InterruptCase{"CloseAfterGoingBack", BackInYearOne, CloseAt290},
                                           InterruptCase{"GoBack", InYearTwo, GoBack}),
                         [](const auto& info) { return std::string(info.param.Name); });

namespace {

// States that no step leaves: the load stops with the error and touches nothing.
struct BadState {
    const char* Name;
    std::string Journal;
    std::vector<std::string> Extra;    // files written beside the ledger
    std::vector<std::string> Missing;  // files removed from it
    int Number;
};

void PrintTo(const BadState& c, std::ostream* os) { *os << c.Name; }

class UnexplainedState : public ::testing::TestWithParam<BadState> {};

std::string CloseJournal(bool committed, bool existed)
{
    ledger::YearJournal j;
    j.Committed = committed;
    j.Existed.fill(existed);
    return j.Encode();
}

}  // namespace

TEST_P(UnexplainedState, LoadFailsAndChangesNothing)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    FirstYear(dir.Path());
    testsupport::WriteBytes(dir / ledger::kYearJournalFile, c.Journal);
    for (const auto& f : c.Extra) testsupport::WriteBytes(dir / f, "kept bytes");
    for (const auto& f : c.Missing) std::filesystem::remove(dir / f);
    const Snap before = Snapshot(dir.Path());
    ledger::Ledger l;
    l.Dir = dir.Path();
    auto r = ledger::ReadData(l, nullptr);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().Number, c.Number);
    EXPECT_TRUE(ledger::ReadDataErrorText(r.error()).ends_with(" in ReadData.")) << ledger::ReadDataErrorText(r.error());
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnexplainedState,
    ::testing::Values(
        BadState{"GarbledJournal", "VOZE year journal 1\nclose\nhalf", {"VOZE.TRN.old"}, {}, ledger::err::BadRecordLength},
        // The current year existed, was not staged or kept, and is gone.
        BadState{"OriginalLost", CloseJournal(false, true), {"PRKVGL.TRN.yearend"}, {"VOZE.TRN"}, ledger::err::FileNotFound},
        // Committed, yet the new files are not all in place.
        BadState{"CommittedButNotInPlace", CloseJournal(true, false), {"VOZE.CFG.yearend", "VOZE.CFG.old"}, {},
                 ledger::err::FileNotFound},
        // Going back, and the chart it would take back is missing.
        BadState{"GoBackWithoutPriorChart", ledger::YearJournal{ledger::YearJournal::Operation::GoBack}.Encode(), {},
                 {}, ledger::err::FileNotFound}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(YearJournal, EncodesAndParsesEveryField)
{
    ledger::YearJournal j;
    j.Committed = true;
    j.Existed = {false, true, false, true, true, false};
    j.DropNext = true;
    auto back = ledger::YearJournal::Parse(j.Encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Op, ledger::YearJournal::Operation::Close);
    EXPECT_TRUE(back->Committed);
    EXPECT_EQ(back->Existed, j.Existed);
    EXPECT_TRUE(back->DropNext);
    // A journal cut short, or naming another file, is not one.
    const std::string text = j.Encode();
    EXPECT_FALSE(ledger::YearJournal::Parse(text.substr(0, text.size() - 4)));
    std::string renamed = text;
    renamed.replace(renamed.find("VOZE.COA"), 8, "OTHER.XY");
    EXPECT_FALSE(ledger::YearJournal::Parse(renamed));
}

// A taking-back that was itself cut off leaves rows no close leaves: a file moved off
// its name with its kept copy still beside it, a staged file beside a file already put
// back. The next load takes them up.
TEST(YearRecovery, TakingBackCutOffIsTakenUpAgain)
{
    testsupport::TempDir dir;
    FirstYear(dir.Path());
    const Snap before = Snapshot(dir.Path());
    ledger::YearJournal j;
    j.Existed = {false, false, false, true, true, true};
    testsupport::WriteBytes(dir / ledger::kYearJournalFile, j.Encode());
    std::filesystem::rename(dir / "VOZE.TRN", dir / "VOZE.TRN.old");
    testsupport::WriteBytes(dir / "VOZE.TRN.yearend", "the new year's transactions");
    testsupport::WriteBytes(dir / "VOZE.COA.yearend", "the new year's chart");
    std::vector<std::string> notices;
    EXPECT_EQ(LoadAndSnapshot(dir.Path(), notices), before);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].starts_with("A year-end close in this data directory was interrupted before all of the new "
                                       "year's files were in place."))
        << notices[0];
}

