// Period tables with empty periods (at the start of the year, in the middle, at the end,
// several) through every command that reads or rewrites the period table: new period,
// prior period, split and combine in the break editor, the year close and its renumbered
// breaks, going back to the prior year and closing again; then the reports' period
// selection, the break editor's count, the load and the book check. An empty period is a
// period that holds no records; at the start of a year its break is 0.
#include <gtest/gtest.h>

#include <functional>

#include "check/bookcheck.h"
#include "ledger/books.h"
#include "ledger/periodtable.h"
#include "ledger/persistence.h"
#include "periodfixture.h"
#include "periods/breakeditor.h"
#include "periods/periodrollover.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"
#include "reports/periodselection.h"
#include "support/ledgerstate.h"

using namespace periodtest;
using Prompt = testsupport::ScriptedPrompter;

namespace {

// One balanced pair for every two records of a period, dated in the period's month.
std::vector<ledger::TransactionRecord> RecordsFor(const std::vector<int>& breaks)
{
    std::vector<ledger::TransactionRecord> out;
    int previous = 0;
    for (std::size_t p = 0; p < breaks.size(); ++p) {
        out = Join(out, Pairs((breaks[p] - previous) / 2, static_cast<int>(p) + 1, "P" + std::to_string(p + 1)));
        previous = breaks[p];
    }
    return out;
}

// The small company with its records in the periods of breaks; its bank is the cash account.
void WriteBooks(const std::filesystem::path& dir, const std::vector<int>& breaks, int current)
{
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetBankAccount("100");
    testsupport::WriteLedgerFiles(dir, SmallChart(), RecordsFor(breaks), breaks, current, cfg);
}

ledger::ConfigRecord CfgOf(const std::filesystem::path& file)
{
    const std::string bytes = testsupport::ReadBytes(file);
    return ledger::ConfigRecord::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

bool CloseYear(ledger::Ledger& l, Prompt& p)
{
    p.AnswerYes();  // "not the last period" when later periods follow
    p.Type("290");
    return periods::StartNewYear(l, p) == periods::Outcome::Done;
}

bool GoBack(ledger::Ledger& l, Prompt& p)
{
    p.AnswerYes();
    return periods::GoBackPriorYear(l, p) == periods::Outcome::Done;
}

bool Reload(ledger::Ledger& l)
{
    if (!ledger::SaveAll(l)) return false;
    testsupport::Load(l, l.Dir);
    return true;
}

using Run = std::function<bool(ledger::Ledger&, Prompt&)>;

Run SplitAt(int record)
{
    return [record](ledger::Ledger& l, Prompt& p) {
        periods::BreakEditor e(l, p);
        e.Open();
        e.MoveTo(record);
        return e.StartNewPeriodHere();
    };
}

Run CombineAt(int record)
{
    return [record](ledger::Ledger& l, Prompt& p) {
        periods::BreakEditor e(l, p);
        e.Open();
        e.MoveTo(record);
        return e.CombineWithNext();
    };
}

Run NewPeriod() { return [](ledger::Ledger& l, Prompt& p) { return periods::StartNewPeriod(l, p); }; }
Run PriorPeriod() { return [](ledger::Ledger& l, Prompt& p) { return periods::GoBackPriorPeriod(l, p); }; }
Run Close() { return CloseYear; }
// Closed, back in the prior year, closed again: the later year's periods come back as
// they were.
Run CloseBackClose()
{
    return [](ledger::Ledger& l, Prompt& p) {
        if (!CloseYear(l, p) || !Reload(l) || !GoBack(l, p) || !Reload(l)) return false;
        return CloseYear(l, p);
    };
}

struct Shape {
    const char* Name;
    std::vector<int> Breaks;
    int Current;
    Run Command;
    std::vector<int> After;  // VOZE.CFG's breaks afterwards
    int AfterCurrent;
    std::vector<int> Prior = {};  // after a close: PRKVGL.CFG's breaks
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.Name; }

class PeriodShapes : public ::testing::TestWithParam<Shape> {
protected:
    testsupport::TempDir dir;
};

TEST_P(PeriodShapes, CommandTreatsEmptyPeriodsAsPeriods)
{
    const Shape& s = GetParam();
    const auto records = RecordsFor(s.Breaks);
    WriteBooks(dir.Path(), s.Breaks, s.Current);
    ledger::Ledger l;
    testsupport::Load(l, dir.Path());
    Prompt p;
    ASSERT_TRUE(s.Command(l, p)) << ::testing::PrintToString(p.Texts());
    ASSERT_TRUE(ledger::SaveAll(l));
    for (const auto& shown : p.Texts()) EXPECT_EQ(shown.find("gap"), std::string::npos) << shown;

    const auto cfg = CfgOf(dir / "VOZE.CFG");
    EXPECT_EQ(Breaks(cfg), s.After);
    EXPECT_EQ(cfg.CurrentPeriod(), s.AfterCurrent);
    if (!s.Prior.empty()) {
        EXPECT_EQ(Breaks(CfgOf(dir / "PRKVGL.CFG")), s.Prior);
    }
    // Every record the new table places is one of the year's, in its order: the last
    // records of the old year are the new year's first after a close.
    const auto now = testsupport::ReadTransactions(dir / "VOZE.TRN");
    const int inUse = ledger::LastDefinedPeriod(cfg) ? cfg.PeriodBreak(ledger::LastDefinedPeriod(cfg)) : 0;
    ASSERT_LE(inUse, static_cast<int>(now.size()));
    const std::size_t offset = s.Prior.empty() ? 0 : static_cast<std::size_t>(s.Prior.back());
    for (int r = 1; r <= inUse; ++r)
        EXPECT_EQ(now[static_cast<std::size_t>(r - 1)].Bytes(), records[offset + static_cast<std::size_t>(r - 1)].Bytes())
            << "record " << r;

    // The table written loads without a word and checks clean.
    testsupport::LedgerState::TrnFile(l).Close();
    ledger::Ledger again;
    again.Dir = dir.Path();
    auto loaded = ledger::ReadData(again, nullptr);
    ASSERT_TRUE(loaded) << ledger::ReadDataErrorText(loaded.error());
    EXPECT_TRUE(loaded->Notices.empty()) << loaded->Notices.front();
    testsupport::LedgerState::TrnFile(again).Close();
    const auto findings = bookcheck::CheckBooks(dir.Path());
    ASSERT_TRUE(findings);
    // An empty period between two that hold records is legal, and so is a check number
    // that a combine brings into one period twice: notes, never damage.
    for (const auto& f : *findings) EXPECT_EQ(f.Kind, bookcheck::FindingKind::Note) << bookcheck::FindingLine(f);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PeriodShapes,
    ::testing::Values(
        // New Period into a period that exists keeps the table; past the last one opens a period.
        Shape{"NewPeriodEmptyFirst", {0, 4, 8}, 2, NewPeriod(), {0, 4, 8}, 3},
        Shape{"NewPeriodIntoEmptyMiddle", {4, 4, 8}, 1, NewPeriod(), {4, 4, 8}, 2},
        Shape{"NewPeriodAfterEmptyMiddle", {2, 4, 6, 6, 8}, 5, NewPeriod(), {2, 4, 6, 6, 8, 8}, 6},
        Shape{"NewPeriodSeveral", {0, 2, 2, 6, 8, 8}, 4, NewPeriod(), {0, 2, 2, 6, 8, 8}, 5},
        Shape{"NewPeriodFromEmptyFirst", {0, 4, 8}, 1, NewPeriod(), {0, 4, 8}, 2},
        Shape{"NewPeriodFromEmptyMiddle", {4, 4, 8}, 2, NewPeriod(), {4, 4, 8}, 3},
        // Prior Period drops only an empty last period.
        Shape{"PriorPeriodIntoEmptyFirst", {0, 4, 8}, 2, PriorPeriod(), {0, 4, 8}, 1},
        Shape{"PriorPeriodFromEmptyMiddle", {4, 4, 8}, 2, PriorPeriod(), {4, 4, 8}, 1},
        Shape{"PriorPeriodFromEmptyLast", {4, 8, 8}, 3, PriorPeriod(), {4, 8}, 2},
        Shape{"PriorPeriodSeveral", {0, 0, 2, 2, 6, 8}, 4, PriorPeriod(), {0, 0, 2, 2, 6, 8}, 3},
        // The break editor: a split makes the last period current, a combine keeps it inside.
        Shape{"SplitAfterEmptyFirst", {0, 4, 8}, 2, SplitAt(3), {0, 2, 4, 8}, 4},
        Shape{"SplitAfterEmptyMiddle", {4, 4, 8}, 1, SplitAt(7), {4, 4, 6, 8}, 4},
        Shape{"SplitBeforeEmptyLast", {4, 8, 8}, 3, SplitAt(3), {2, 4, 8, 8}, 4},
        Shape{"SplitSeveral", {0, 2, 2, 6, 8, 8}, 4, SplitAt(5), {0, 2, 2, 4, 6, 8, 8}, 7},
        Shape{"CombineAfterEmptyFirst", {0, 4, 8}, 2, CombineAt(1), {0, 8}, 2},
        Shape{"CombineWithEmptyMiddle", {4, 4, 8}, 1, CombineAt(1), {4, 8}, 1},
        Shape{"CombineWithEmptyLast", {4, 8, 8}, 3, CombineAt(5), {4, 8}, 2},
        Shape{"CombineSeveral", {0, 2, 2, 6, 8, 8}, 4, CombineAt(1), {0, 2, 6, 8, 8}, 4},
        // The year close: the later periods become the new year's, renumbered from 0.
        Shape{"CloseEmptyFirstPeriod", {0, 4, 8}, 1, Close(), {4, 8}, 2, {}},
        Shape{"CloseAfterEmptyFirst", {0, 4, 8}, 2, Close(), {4}, 1, {0, 4}},
        Shape{"CloseBeforeEmptyMiddle", {4, 4, 8}, 1, Close(), {0, 4}, 2, {4}},
        Shape{"CloseDropsEmptyLast", {4, 8, 8}, 3, Close(), {}, 1, {4, 8}},
        Shape{"CloseSeveral", {0, 2, 2, 6, 8, 8}, 4, Close(), {2, 2}, 2, {0, 2, 2, 6}},
        Shape{"CloseEmptyFourthOfFive", {2, 4, 6, 6, 8}, 3, Close(), {0, 2}, 2, {2, 4, 6}},
        Shape{"CloseBackCloseEmptyMiddle", {4, 4, 8}, 1, CloseBackClose(), {0, 4}, 2, {4}},
        Shape{"CloseBackCloseEmptyFourthOfFive", {2, 4, 6, 6, 8}, 3, CloseBackClose(), {0, 2}, 2, {2, 4, 6}},
        Shape{"CloseBackCloseSeveral", {0, 0, 2, 2, 6, 8}, 3, CloseBackClose(), {0, 4, 6}, 3, {0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.Name); });

// What only reads the table: the reports' period selection gives each period its records,
// the break editor counts every period, and a load and the check accept the table.
struct ReadShape {
    const char* Name;
    std::vector<int> Breaks;
    int Current;
};

void PrintTo(const ReadShape& s, std::ostream* os) { *os << s.Name; }

class PeriodShapesRead : public ::testing::TestWithParam<ReadShape> {};

TEST_P(PeriodShapesRead, EveryPeriodIsSelectedWithItsRecords)
{
    const ReadShape& s = GetParam();
    testsupport::TempDir dir;
    WriteBooks(dir.Path(), s.Breaks, s.Current);
    ledger::Ledger l;
    l.Dir = dir.Path();
    auto loaded = ledger::ReadData(l, nullptr);
    ASSERT_TRUE(loaded) << ledger::ReadDataErrorText(loaded.error());
    EXPECT_TRUE(loaded->Notices.empty()) << loaded->Notices.front();
    EXPECT_EQ(l.PeriodCount(), static_cast<int>(s.Breaks.size()));
    EXPECT_TRUE(ledger::ValidatePeriodTable(l.Cfg(), l.TrnCount()));
    int previous = 0;
    for (int p = 1; p <= static_cast<int>(s.Breaks.size()); ++p) {
        const auto range = reports::RangeOfPeriods(l, p - 1, p - 1);
        EXPECT_EQ(range.FirstRec, previous + 1) << "period " << p;
        EXPECT_EQ(range.LastRec, s.Breaks[static_cast<std::size_t>(p - 1)]) << "period " << p;
        previous = s.Breaks[static_cast<std::size_t>(p - 1)];
    }
    Prompt prompt;
    periods::BreakEditor editor(l, prompt);
    editor.Open();
    EXPECT_EQ(editor.PeriodCount(), static_cast<int>(s.Breaks.size()));
    testsupport::LedgerState::TrnFile(l).Close();
    const auto findings = bookcheck::CheckBooks(dir.Path());
    ASSERT_TRUE(findings);
    // An empty period between two that hold records is legal: a note, never damage.
    for (const auto& f : *findings) {
        EXPECT_EQ(f.Kind, bookcheck::FindingKind::Note) << bookcheck::FindingLine(f);
        EXPECT_NE(f.Text.find(" is empty, between periods "), std::string::npos) << bookcheck::FindingLine(f);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, PeriodShapesRead,
                         ::testing::Values(ReadShape{"EmptyFirst", {0, 4, 8}, 1}, ReadShape{"EmptyMiddle", {4, 4, 8}, 2},
                                           ReadShape{"EmptyLast", {4, 8, 8}, 3},
                                           ReadShape{"Several", {0, 0, 2, 2, 6, 8, 8}, 5},
                                           ReadShape{"EmptyFourthOfFive", {2, 4, 6, 6, 8}, 4}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A transaction entered in an empty first period moves every later period up, the other
// empty ones too.
TEST(PeriodShapesEntry, InsertIntoEmptyFirstPeriodMovesEveryLaterBreak)
{
    testsupport::TempDir dir;
    const std::vector<int> breaks{0, 0, 4};
    WriteBooks(dir.Path(), breaks, 1);
    ledger::Ledger l;
    testsupport::Load(l, dir.Path());
    const auto pair = Pairs(1, 1, "new");
    ASSERT_TRUE(ledger::Books(l).InsertTransactions(1, 1, pair));
    EXPECT_EQ(Breaks(l.Cfg()), (std::vector<int>{2, 2, 6}));
    EXPECT_TRUE(ledger::ValidatePeriodTable(l.Cfg(), l.TrnCount()));
}

}  // namespace
