// The transaction editor's logic without a window: file results of inserting and
// deleting, the period table, totals, date reading, failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "grid/gridengine.h"
#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/recordfile.h"
#include "ledger/regional.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"
#include "nulltrnviews.h"
#include "transactions/trneditor.h"
#include "transactions/trnsearch.h"

using namespace testsupport;
using ledger::DayFromDate;
using ledger::TransactionRecord;
using transactions::TrnEditor;

namespace {

using trntest::NullScreen;
using trntest::NullView;

std::vector<ledger::AccountRecord> Chart()
{
    return {Account("100", "Assets", 1, 1, 1), Account("101", "Petty Cash"), Account("103", "Cash in Bank", 1, 0, 0, 10000000),
            Account("400", "Income", 3, 1, 1), Account("401", "Sales")};
}

TransactionRecord T(const std::string& desc, const std::string& chk, const std::string& acct, long cents, bool ytd = false)
{
    return Transaction(desc, chk, DayFromDate(2026, 2, 3), acct, cents * 100, ytd);
}

std::string Image(const std::vector<TransactionRecord>& v)
{
    std::string out(v.size() * TransactionRecord::kSize, '\0');
    for (std::size_t i = 0; i < v.size(); ++i) v[i].Encode(reinterpret_cast<std::uint8_t*>(out.data()) + i * 52);
    return out;
}

std::vector<int> Breaks(const ledger::ConfigRecord& cfg)
{
    std::vector<int> b;
    for (int i = 1; i <= 5; ++i) b.push_back(cfg.PeriodBreak(i));
    return b;
}

// A loaded ledger with the editor and an engine over it.
struct Fixture {
    TempDir dir;
    ledger::Ledger ledger;
    ScriptedPrompter prompter;
    NullScreen screen;
    NullView view;
    TrnEditor editor{ledger, prompter, screen};
    grid::GridEngine engine{editor, view};

    Fixture(const std::vector<TransactionRecord>& trns, const std::vector<int>& breaks, int period,
            const std::vector<ledger::AccountRecord>& chart = Chart())
    {
        WriteLedgerFiles(dir.Path(), chart, trns, breaks, period);
        Load(ledger, dir.Path());
        editor.Attach(engine);
        editor.Today = [] { return DayFromDate(2026, 3, 14); };
        EXPECT_TRUE(editor.Open(nullptr));
        engine.Open(0);
    }
    std::string File() const { return ReadBytes(dir / "VOZE.TRN"); }
    ledger::ConfigRecord StoredCfg() const
    {
        return ledger::ConfigRecord::Decode(reinterpret_cast<const std::uint8_t*>(ReadBytes(dir / "VOZE.CFG").data()));
    }
};

std::vector<TransactionRecord> Six()
{
    return {T("a", "1", "101", 1), T("b", "1", "103", -1), T("c", "2", "101", 2),
            T("d", "2", "103", -2), T("e", "3", "101", 3), T("f", "3", "103", -3)};
}

TEST(TrnEditorInsert, BlockMoveGivesTheRecordByRecordFile)
{
    struct Case {
        std::vector<int> breaks;
        int period, position;
        std::vector<int> after;
    } cases[] = {
        {{2, 4, 6}, 2, 4, {2, 5, 7, 0, 0}},  // later period moves up
        {{2, 4, 6}, 2, 5, {2, 5, 7, 0, 0}},  // append to period 2
        {{2, 4, 6}, 1, 1, {3, 5, 7, 0, 0}},  // before record 1
        {{2, 4, 6}, 3, 7, {2, 4, 7, 0, 0}},  // append at the end
        {{6, 6}, 2, 7, {6, 7, 0, 0, 0}},     // first record of an empty period
    };
    for (const auto& c : cases) {
        Fixture fx(Six(), c.breaks, c.period);
        grid::FieldTexts f{};
        f[1] = "New";
        f[2] = "77";
        f[3] = "02/09/26";
        f[4] = "401";
        f[6] = "12.345";
        fx.editor.CoaLst.Select(-1);
        ASSERT_TRUE(fx.editor.SaveInsert(c.position, f));
        // What moving TrnCount .. p one record up each, then writing p, leaves behind.
        std::vector<TransactionRecord> want = Six();
        want.push_back(want.back());
        for (int r = 6; r >= c.position; --r) want[static_cast<std::size_t>(r)] = want[static_cast<std::size_t>(r - 1)];
        want[static_cast<std::size_t>(c.position - 1)] = Transaction("New", "77", DayFromDate(2026, 2, 9), "401", 123500);
        EXPECT_EQ(fx.File(), Image(want)) << c.position;
        EXPECT_EQ(Breaks(fx.ledger.Cfg()), c.after) << c.position;
        // The configuration on the disk already describes the new file.
        EXPECT_EQ(Breaks(fx.StoredCfg()), c.after) << c.position;
        EXPECT_EQ(fx.ledger.TrnCount(), 7);
    }
}

TEST(TrnEditorDelete, BlockMoveAndTheFreedRecord)
{
    struct Case {
        std::vector<int> breaks;
        int period, record;
        std::vector<int> after;
    } cases[] = {
        {{2, 4, 6}, 1, 1, {1, 3, 5, 0, 0}},
        {{2, 4, 6}, 2, 4, {2, 3, 5, 0, 0}},
        {{2, 4, 6}, 3, 6, {2, 4, 5, 0, 0}},  // the last record: it is the one freed
    };
    for (const auto& c : cases) {
        Fixture fx(Six(), c.breaks, c.period);
        fx.prompter.AnswerYes();
        grid::FieldTexts f{};
        fx.editor.LoadFields(c.record, f);
        ASSERT_TRUE(fx.editor.DeleteRecord(c.record, f));
        std::vector<TransactionRecord> want = Six();
        for (int r = c.record; r <= 5; ++r) want[static_cast<std::size_t>(r - 1)] = want[static_cast<std::size_t>(r)];
        want[5].SetAcctNo("dEL ");
        EXPECT_EQ(fx.File(), Image(want)) << c.record;
        EXPECT_EQ(Breaks(fx.StoredCfg()), c.after);
        EXPECT_EQ(fx.ledger.TrnCount(), 5);
        EXPECT_EQ(fx.screen.busy, 0);
    }
}

TEST(TrnEditorInsert, DiskFullChangesNothingAndIsReported)
{
    Fixture fx(Six(), {2, 4, 6}, 2);
    const std::string before = fx.File();
    grid::FieldTexts f{};
    f[1] = "X";
    f[3] = "02/10/26";
    f[6] = "1";
    ledger::faults::FailWritesAfter(0, ENOSPC);
    EXPECT_FALSE(fx.editor.SaveInsert(3, f));
    ledger::faults::Clear();
    EXPECT_EQ(fx.File(), before);
    EXPECT_EQ(fx.ledger.TrnCount(), 6);
    EXPECT_EQ(Breaks(fx.ledger.Cfg()), (std::vector<int>{2, 4, 6, 0, 0}));
    ASSERT_FALSE(fx.prompter.shown.empty());
    EXPECT_EQ(fx.prompter.shown.back().Text.substr(0, 5), "61 - ");
    // The move succeeds but the new record cannot be written: reported, and the period
    // table still describes the records as they were.
    const auto shown = fx.prompter.shown.size();
    ledger::faults::FailWritesAfter(1, ENOSPC);
    EXPECT_FALSE(fx.editor.SaveInsert(3, f));
    ledger::faults::Clear();
    EXPECT_EQ(fx.prompter.shown.size(), shown + 1);
    EXPECT_EQ(fx.ledger.TrnCount(), 6);
    EXPECT_EQ(Breaks(fx.StoredCfg()), (std::vector<int>{2, 4, 6, 0, 0}));
}

// A date box that cannot be read never stores the old date in its place: the save is
// refused with a beep and nothing is written.
TEST(TrnEditorFields, UnreadableDateIsNotStored)
{
    for (const char* date : {"01/0/26", "02/30/26", "01/04", ""}) {
        Fixture fx(Six(), {2, 4, 6}, 2);
        const std::string before = fx.File();
        grid::FieldTexts f{};
        f[1] = "X";
        f[3] = date;
        f[6] = "1";
        EXPECT_FALSE(fx.editor.SaveInsert(3, f)) << date;
        EXPECT_FALSE(fx.editor.SaveEdit(3, transactions::kDateField, f)) << date;
        EXPECT_EQ(fx.prompter.beeps, 2) << date;
        EXPECT_EQ(fx.File(), before) << date;
        EXPECT_EQ(fx.ledger.TrnCount(), 6);
        // Another field of an edited record is stored with the record's own date.
        fx.editor.LoadFields(3, f);
        f[1] = "Y";
        EXPECT_TRUE(fx.editor.SaveEdit(3, transactions::kDescField, f));
        EXPECT_EQ(fx.editor.TrnBuf.Description(), "Y");
    }
}

TEST(TrnEditorFields, EditThatCannotBeStoredKeepsTheTotals)
{
    Fixture fx(Six(), {2, 4, 6}, 2);
    const std::string before = fx.File();
    const auto total = fx.editor.PostTotal;
    fx.engine.Click(grid::kTopRows - 2, 6300);  // record 3's amount (the anchor is the append row 5)
    ASSERT_EQ(fx.engine.EditMode(), grid::Mode::EditField);
    EXPECT_EQ(fx.editor.PostTotal, total - 200);  // record 3 (0.02) is out of the total while edited
    fx.engine.SetText(6, "999");
    ledger::faults::FailWritesAfter(0, ENOSPC);
    fx.engine.NextField();
    ledger::faults::Clear();
    EXPECT_EQ(fx.engine.EditMode(), grid::Mode::Browse);
    EXPECT_EQ(fx.editor.PostTotal, total);
    EXPECT_EQ(fx.File(), before);
    // Stored normally, the total follows the new amount.
    fx.engine.Click(grid::kTopRows - 2, 6300);
    fx.engine.SetText(6, "999");
    fx.engine.NextField();
    EXPECT_EQ(fx.editor.PostTotal, total - 200 + 9990000);
    EXPECT_EQ(fx.ledger.ReadTrn(3)->Amount(), 9990000);
}

TEST(TrnEditorFields, StoredNonEntryAccountIsKept)
{
    // Record 2 was posted to the title account 400.
    Fixture fx({T("a", "1", "101", 5), T("b", "1", "400", -5)}, {2}, 1);
    grid::FieldTexts f{};
    fx.editor.LoadFields(2, f);
    EXPECT_EQ(f[4], "400");
    EXPECT_EQ(fx.editor.CoaLst.Selected(), -1);
    f[6] = "-7";
    fx.editor.FieldEntered(6, f);
    ASSERT_TRUE(fx.editor.SaveEdit(2, 6, f));
    EXPECT_EQ(fx.ledger.ReadTrn(2)->AcctNo(), "400");
    EXPECT_EQ(fx.ledger.ReadTrn(2)->Amount(), -70000);
    // A new row after it does not carry the non-entry account.
    fx.editor.NewRowDefaults(3, f);
    EXPECT_EQ(f[4], "");
    EXPECT_EQ(fx.editor.CoaLst.Selected(), 0);
    // "10" is not taken for "101": the list entry must be the account itself.
    Fixture fy({T("a", "1", "10", 5)}, {1}, 1, {Account("10", "Ten", 1, 1, 1), Account("101", "Petty Cash")});
    fy.editor.LoadFields(1, f);
    EXPECT_EQ(fy.editor.CoaLst.Selected(), -1);
}

TEST(TrnEditorFields, DatesAsTheBoxesShowThem)
{
    struct Case {
        std::string pattern, text;
        int y, m, d;  // 0 = not a date
    } cases[] = {
        {"MM/DD/YY", "01/05/15", 2015, 1, 5}, {"MM/DD/YY", "01/05/85", 1985, 1, 5}, {"MM/DD/YY", "12/31/79", 2079, 12, 31},
        {"MM/DD/YY", "1/5/2015", 2015, 1, 5}, {"DD.MM.YY", "28.02.95", 1995, 2, 28}, {"YY-MM-DD", "96-02-29", 1996, 2, 29},
        {"MM/DD/YY", "02/30/96", 0, 0, 0},    {"MM/DD/YY", "13/01/96", 0, 0, 0},    {"MM/DD/YY", "abc", 0, 0, 0},
        {"MM/DD/YY", "01/05", 0, 0, 0},       {"MM/DD/YY", "02/29/76", 2076, 2, 29},
    };
    for (const auto& c : cases) {
        ledger::regional().DatePattern = c.pattern;
        const auto d = TrnEditor::ParseDateText(c.text);
        if (c.y == 0) {
            EXPECT_FALSE(d.has_value()) << c.text;
        } else {
            ASSERT_TRUE(d.has_value()) << c.text;
            EXPECT_EQ(*d, DayFromDate(c.y, c.m, c.d)) << c.text;
        }
    }
    ledger::regional().DatePattern = "MM/DD/YY";
}

TEST(TrnEditorTotals, CheckTotalOfTheRunAroundTheCurrentRow)
{
    const std::vector<TransactionRecord> trns = {T("x", "9", "101", 999), T("a", "100", "101", 10), T("b", "100", "103", 20),
                                                 T("c", "", "101", 30),  T("d", "", "103", 40),    T("e", "100", "101", 50)};
    struct Case {
        int current;
        std::string label;
        long cents;
    } cases[] = {{2, "Check 100  ", 30}, {3, "Check 100  ", 30}, {4, "Check      ", 70},
                 {6, "Check 100  ", 50}, {7, "Check 100  ", 50}};  // 7: the append row uses the last
    for (const auto& c : cases) {
        Fixture fx(trns, {1, 6}, 2);
        fx.engine.PaintRows(c.current);
        fx.editor.ShowCheckTotal();
        EXPECT_EQ(fx.editor.CheckLabel, c.label) << c.current;
        EXPECT_EQ(fx.editor.CheckTotal, c.cents * 100) << c.current;
    }
    Fixture one({T("a", "1", "101", 10)}, {1}, 1);
    one.editor.ShowCheckTotal();
    EXPECT_EQ(one.editor.CheckLabel, "Check Total");
    EXPECT_EQ(one.editor.CheckTotal, 0);
}

TEST(TrnEditorTotals, PostingTotalAndBalancingAmount)
{
    Fixture fx({T("a", "1", "101", 15025, true), T("b", "2", "103", 100)}, {2}, 1);
    EXPECT_EQ(fx.editor.PostTotal, 15125 * 100);
    EXPECT_TRUE(fx.editor.HasYtdEntries);
    grid::FieldTexts f{};
    f[6] = " ";
    fx.editor.AmountEnter(f);
    EXPECT_EQ(f[6], "-151.25");
    f[6] = "3";
    fx.editor.AmountEnter(f);  // not blank: unchanged
    EXPECT_EQ(f[6], "3");
}

TEST(TrnSearch, TotalCountsYtdEntriesOnlyInTheYearFigure)
{
    Fixture fx({T("a", "1", "103", 500), T("b", "1", "401", -500), T("open", "", "103", 7000, true), T("later", "", "103", 1)},
               {2, 3, 4}, 2);
    fx.prompter.Type("103");
    transactions::Total(fx.editor);
    const std::string b(10, ' ');
    EXPECT_TRUE(fx.prompter.Saw("Account Number: 103\nCash in Bank\n\n" + b + ledger::FormatAmount(0) + " Current Period\n\n" +
                                b + ledger::FormatAmount(107500 * 100) + " YTD\n"));
    EXPECT_EQ(fx.screen.busy, 0);
    // A title account is found too; a blank answer does nothing.
    fx.prompter.Type("400");
    transactions::Total(fx.editor);
    EXPECT_TRUE(fx.prompter.Saw("Account Number: 400\nIncome\n\n" + b + ledger::FormatAmount(0) + " Current Period\n\n" + b +
                                ledger::FormatAmount(0) + " YTD\n"));
    const auto count = fx.prompter.shown.size();
    transactions::Total(fx.editor);  // no scripted answer: cancelled
    EXPECT_EQ(fx.prompter.shown.size(), count + 1);  // only the question
}

TEST(TrnSearch, FindReportsEachRecordOnce)
{
    Fixture fx({T("Cash", "CASH", "101", 1), T("x", "1", "103", 115000), T("y", "2", "101", 15000)}, {3}, 1);
    fx.prompter.Type("CASH");
    std::string findText;
    transactions::Find(fx.editor, findText);  // one hit (two boxes), no further answer: No
    int asked = 0;
    for (const auto& s : fx.prompter.shown) asked += s.Text == "Continue searching?";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fx.engine.CurrentRecord(), 1);
    EXPECT_EQ(findText, "CASH");
    fx.prompter.Type("NOTHING");
    transactions::Find(fx.editor, findText);
    EXPECT_TRUE(fx.prompter.Saw("End of list."));
    EXPECT_EQ(findText, "");
    EXPECT_EQ(fx.screen.busy, 0);
}

}  // namespace

namespace {

constexpr long kHugeCents = 92'233'720'368'547'700;  // 922,337,203,685,477.00
const std::string kOver = std::string(8, ' ') + ">>>>>>>>>";

// Amounts at the end of the Money range: the posting total, the check total and the
// balance display add exactly and show FormatAmount's nine ">" beyond the range; no
// balancing amount is proposed that an amount cannot hold.
struct ExtremeCase {
    const char* Name;
    std::vector<TransactionRecord> Trns;
    std::string PostTotal, CheckTotal, Balancing, Current, Ytd;
};

class TrnEditorExtreme : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(TrnEditorExtreme, TotalsShowTheOverflowMark)
{
    const auto& c = GetParam();
    Fixture fx(c.Trns, {static_cast<int>(c.Trns.size())}, 1);
    EXPECT_EQ(ledger::FormatAmount(fx.editor.PostTotal), c.PostTotal);
    fx.engine.PaintRows(1);
    fx.editor.ShowCheckTotal();
    EXPECT_EQ(ledger::FormatAmount(fx.editor.CheckTotal), c.CheckTotal);
    grid::FieldTexts f{};
    f[6] = " ";
    fx.editor.AmountEnter(f);
    EXPECT_EQ(f[6], c.Balancing);
    fx.prompter.Type("101");
    transactions::Total(fx.editor);
    ASSERT_EQ(fx.prompter.shown.size(), 2u);  // the account asked, then the balances
    EXPECT_EQ(fx.prompter.shown[1].Text, "Account Number: 101\nPetty Cash\n\n" + std::string(10, ' ') + c.Current +
                                             " Current Period\n\n" + std::string(10, ' ') + c.Ytd + " YTD\n");
}

INSTANTIATE_TEST_SUITE_P(
    Sums, TrnEditorExtreme,
    ::testing::Values(
        ExtremeCase{"TwoLargestDebits",
                    {T("a", "1", "101", kHugeCents), T("b", "1", "101", kHugeCents), T("c", "2", "103", -1)},
                    kOver, kOver, " ", kOver, kOver},
        ExtremeCase{"TwoLargestCredits",
                    {T("a", "1", "101", -kHugeCents), T("b", "1", "101", -kHugeCents)}, kOver, kOver, " ", kOver, kOver},
        // Beyond the range on the way, back inside at the end.
        ExtremeCase{"InAndOutAgain",
                    {T("a", "1", "101", kHugeCents), T("b", "1", "101", kHugeCents), T("c", "1", "101", -kHugeCents),
                     T("d", "1", "101", -kHugeCents), T("e", "2", "101", 5)},
                    "                 0.05", "                 0.00", "-0.05", "                 0.05",
                    "                 0.05"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
