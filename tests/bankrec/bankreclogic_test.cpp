/*
 * Tests the reconciliation's logic without a window: which checks a period offers, how marks and
 * amounts lead to the balance, what is saved and read back, and when printing goes ahead. The
 * fixture writes a small ledger into a temporary folder, loads it, and hands it to a BankRecLogic
 * together with a prompter that records messages. A test calls Open first, since that fills the
 * worksheet, then changes marks or amounts and reads the resulting texts. Tests of saving call
 * Close and open a second logic on the same folder. The last group checks the amount boxes' text
 * functions alone.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "bankrec/bankreclogic.h"
#include "bankrec/checklist.h"
#include "bankrec/recfile.h"
#include "bankrecfixture.h"
#include "ledger/format.h"
#include "ledger/recordfile.h"
#include "support/fixedpagedevice.h"
#include "support/ledgerstate.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace bankrec;
using namespace bankrectest;
using ledger::FormatAmount;

namespace {

// With onlyMarked set, the result is limited to the entries whose Outstanding flag is on, which is
// how tests read the marks.
std::vector<std::string> Texts(const std::vector<CheckEntry>& entries, bool onlyMarked)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
        if (!onlyMarked || e.Outstanding) out.push_back(e.Text);
    return out;
}

class LogicTest : public ::testing::Test {
protected:
    void SetUp() override { UsDates(); }
    // Write faults are global, so they are cleared after each test, including one that stopped at
    // a failed assertion.
    void TearDown() override { ledger::faults::Clear(); }

    // Period 1: check 90; period 2 (current): check 101, deposit 102, a transfer from
    // savings, a journal entry between the expense accounts.
    void Write(const std::string& bankAccount, int currentPeriod = 2)
    {
        ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults();
        cfg.SetCompanyName("Demo Co");
        cfg.SetBankAccount(bankAccount);
        const auto trns = Records({{"90", 1, "600", 20000}, {"90", 1, "103", -20000},
                                   {"101", 5, "600", 50000}, {"101", 5, "103", -50000},
                                   {"102", 6, "103", 30000}, {"102", 6, "400", -30000},
                                   {"T7", 7, "110", -10000}, {"T7", 7, "103", 10000},
                                   {"J1", 20, "600", 4000}, {"J1", 20, "610", -4000}});
        // The braces give the last record of each period: 2 for the first and 10 for the second.
        // With period 1 current the second end is 2 too, so records 3 to 10 are not in a period
        // yet. VOZE.REC is left in place when the ledger is written again.
        testsupport::WriteLedgerFiles(dir_.Path(), Chart(), trns, {2, currentPeriod == 1 ? 2 : 10}, currentPeriod, cfg);
        Reload();
    }
    void Reload()
    {
        // The ledger may still have the transaction file of an earlier Write open, so it is closed
        // before the new files are loaded.
        testsupport::LedgerState::TrnFile(ledger_).Close();
        testsupport::Load(ledger_, dir_.Path());
    }
    // Reads the account's four bytes from the file itself, so a change made in memory but never
    // saved would show up as a difference.
    std::string CfgBankBytes() const { return testsupport::ReadBytes(dir_ / "VOZE.CFG").substr(444, 4); }

    // Declared before the ledger, so it is destroyed after it and the folder outlasts the ledger
    // that works in it.
    testsupport::TempDir dir_;
    ledger::Ledger ledger_;
    testsupport::ScriptedPrompter prompter_;
};

TEST_F(LogicTest, OpensWithTheConfiguredAccount)
{
    Write("103");
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    EXPECT_EQ(logic.BankText(), "103");
    // Period 1 ends at record 2, so the current period runs from record 3 to record 10.
    EXPECT_EQ(logic.PeriodFirstRec(), 3);
    EXPECT_EQ(logic.PeriodLastRec(), 10);
    EXPECT_EQ(Texts(logic.Sheet().Checks(), false),
              (std::vector<std::string>{ItemText("101", Feb(5), Cents(50000)), ItemText("102", Feb(6), Cents(-30000)),
                                        ItemText("T7", Feb(7), Cents(-10000))}));
    // 1,000.00 - 200.00 - 500.00 + 300.00 + 100.00
    EXPECT_EQ(logic.GlText(), FormatAmount(Cents(70000)));
    EXPECT_EQ(logic.OutstandingText(), FormatAmount(0));
    EXPECT_EQ(logic.Figures().StatusText, "Out of balance by:");
    EXPECT_TRUE(prompter_.shown.empty());
}

// Shown is the text of the account box after opening. FileAfter is the account as stored, padded
// with blanks to four characters, so "110" becomes "110 " and a rejected account four blanks.
struct ConfiguredCase {
    const char* Name;
    std::string Configured;
    std::string Shown;
    std::string FileAfter;
};

class ConfiguredAccountTest : public LogicTest, public ::testing::WithParamInterface<ConfiguredCase> {};

TEST_P(ConfiguredAccountTest, OnlyAnEntryAccountIsKept)
{
    Write(GetParam().Configured);
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    EXPECT_EQ(logic.BankText(), GetParam().Shown);
    EXPECT_EQ(CfgBankBytes(), GetParam().FileAfter);
    // The account in memory must agree with the file; otherwise a later save could bring the
    // rejected one back.
    EXPECT_EQ(ledger_.Cfg().BankAccountPadded(), GetParam().FileAfter);
    if (GetParam().Shown.empty()) {
        EXPECT_EQ(logic.GlText(), "");
        // With no bank account every balanced entry nets to zero.
        EXPECT_TRUE(logic.Sheet().Checks().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Accounts, ConfiguredAccountTest,
                         ::testing::Values(ConfiguredCase{"entry_account", "110", "110", "110 "},
                                           ConfiguredCase{"not_in_the_chart", "999", "", "    "},
                                           ConfiguredCase{"title_account", "100", "", "    "},
                                           ConfiguredCase{"blank", "", "", "    "}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Changed is the expected answer of CommitBankAccount. Shown and GlCents are the account and
// ledger balance expected afterwards, in cents.
struct TypedCase {
    const char* Name;
    std::string Typed;
    bool Changed;
    std::string Shown;
    long long GlCents;
};

class TypedAccountTest : public LogicTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedAccountTest, AnAccountNotInTheChartReturnsToTheOneInUse)
{
    Write("103");
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    // A description, an amount and a mark are entered first, so that both outcomes can be told: a
    // change of account wipes them, a refusal keeps them.
    logic.SetDescription(0, "Service charge");
    logic.SetAmount(0, "1000");
    logic.ToggleCheck(0);
    const auto& c = GetParam();
    EXPECT_EQ(logic.CommitBankAccount(c.Typed), c.Changed);
    EXPECT_EQ(logic.BankText(), c.Shown);
    EXPECT_EQ(logic.GlText(), FormatAmount(Cents(c.GlCents)));
    EXPECT_TRUE(prompter_.shown.empty());
    if (c.Changed) {
        // A cleared box holds one blank and not an empty string.
        for (const auto& d : logic.Sheet().Descriptions) EXPECT_EQ(d, " ");
        for (const auto& a : logic.Sheet().Amounts) EXPECT_EQ(a, " ");
        EXPECT_TRUE(logic.Sheet().Outstanding().empty());
        // The transfer is the one entry touching savings. It lists as 100.00 here, where the
        // checking account lists it as -100.00.
        EXPECT_EQ(Texts(logic.Sheet().Checks(), false), (std::vector<std::string>{ItemText("T7", Feb(7), Cents(10000))}));
    } else {
        EXPECT_EQ(logic.Sheet().Descriptions[0], "Service charge");
        EXPECT_EQ(logic.Sheet().Outstanding().size(), 1u);
    }
    // The configuration keeps its account either way.
    EXPECT_EQ(ledger_.Cfg().BankAccount(), "103");
}

// "103 " equals the account in use once its trailing blank is ignored, so nothing is cleared.
// "11000" is cut to "1100", which is not in the chart, and not to "110". Account 110 has 500.00 -
// 100.00 = 400.00.
INSTANTIATE_TEST_SUITE_P(Typed, TypedAccountTest,
                         ::testing::Values(TypedCase{"not_in_the_chart", "999", false, "103", 70000},
                                           TypedCase{"title_account", "100", false, "103", 70000},
                                           TypedCase{"blank", "", false, "103", 70000},
                                           TypedCase{"same_account", "103 ", false, "103", 70000},
                                           TypedCase{"other_entry_account", "110", true, "110", 40000},
                                           TypedCase{"cut_at_four_characters", "11000", false, "103", 70000}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LogicTest, ClosingAndReopeningRestoresTheWorksheet)
{
    Write("103");
    {
        BankRecLogic logic(ledger_, prompter_);
        logic.Open();
        logic.SetDescription(0, "Service charge");
        // The text passes through LeftAmountText, as when the box is left, so the file receives
        // formatted amounts.
        logic.SetAmount(0, LeftAmountText("650"));
        logic.SetAmount(1, LeftAmountText("-15"));
        logic.ToggleCheck(0);  // check 101
        // 650.00 from the bank, less the 15.00 adjustment and the outstanding 500.00, gives
        // 135.00.
        EXPECT_EQ(logic.Figures().RecText, FormatAmount(Cents(13500)));
        ASSERT_TRUE(logic.Close());
    }
    // A fresh object on the same folder; what it shows after Open can have come from the saved
    // worksheet alone.
    BankRecLogic again(ledger_, prompter_);
    again.Open();
    EXPECT_EQ(again.Sheet().Descriptions[0], "Service charge");
    EXPECT_EQ(again.Sheet().Amounts[0], FormatAmount(Cents(65000)));
    EXPECT_EQ(again.Sheet().Amounts[1], FormatAmount(Cents(-1500)));
    EXPECT_EQ(Texts(again.Sheet().Checks(), true), (std::vector<std::string>{ItemText("101", Feb(5), Cents(50000))}));
    EXPECT_EQ(again.OutstandingText(), FormatAmount(Cents(50000)));
    EXPECT_EQ(again.Figures().RecText, FormatAmount(Cents(13500)));
}

TEST_F(LogicTest, AnItemOfThePreviousPeriodStaysUntilCleared)
{
    Write("103", 1);
    {
        BankRecLogic logic(ledger_, prompter_);
        logic.Open();
        ASSERT_EQ(Texts(logic.Sheet().Checks(), false), (std::vector<std::string>{ItemText("90", Feb(1), Cents(20000))}));
        logic.ToggleCheck(0);
        ASSERT_TRUE(logic.Close());
    }
    Write("103", 2);  // the next period has begun
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    // The saved item is compared as text, so check, date and amount must come back exactly as
    // ItemText wrote them.
    const std::string old = ItemText("90", Feb(1), Cents(20000));
    EXPECT_EQ(logic.Sheet().Outstanding(), (std::vector<std::string>{old}));
    EXPECT_TRUE(Texts(logic.Sheet().Checks(), true).empty());
    EXPECT_EQ(logic.OutstandingText(), FormatAmount(Cents(20000)));
    logic.ToggleCheck(1);  // deposit 102 is outstanding too
    // 200.00 for the old check less 300.00 for the deposit gives -100.00.
    EXPECT_EQ(logic.OutstandingText(), FormatAmount(Cents(-10000)));
    logic.ClearOutstanding(1);  // sorted: "102 ..." before "90 ..."
    EXPECT_EQ(logic.Sheet().Outstanding(), (std::vector<std::string>{ItemText("102", Feb(6), Cents(-30000))}));
    EXPECT_EQ(logic.OutstandingText(), FormatAmount(Cents(-30000)));
}

TEST_F(LogicTest, ResetEmptiesTheOutstandingListAndKeepsTheFigures)
{
    Write("103");
    // A worksheet written by hand: description "a", amount 100 and an outstanding check 90 from
    // period 1, which has no entry among the checks of the current period.
    testsupport::WriteBytes(dir_ / "VOZE.REC", "\"a\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"100\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                               "\"90   \t02/01/26\t             200.00\"\r\n");
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    logic.ToggleCheck(0);
    EXPECT_EQ(logic.Sheet().Outstanding().size(), 2u);
    // BuildLists is the reset. It drops the old check 90 as well as the fresh mark on 101, and
    // offers the three checks again without marks.
    logic.BuildLists();
    EXPECT_TRUE(logic.Sheet().Outstanding().empty());
    EXPECT_EQ(logic.OutstandingText(), FormatAmount(0));
    EXPECT_TRUE(Texts(logic.Sheet().Checks(), true).empty());
    EXPECT_EQ(logic.Sheet().Checks().size(), 3u);
    EXPECT_EQ(logic.Sheet().Descriptions[0], "a");
    // The amount is still the text read from the file, without decimals, since no box was entered
    // or left.
    EXPECT_EQ(logic.Sheet().Amounts[0], "100");
}

TEST_F(LogicTest, AFailedSaveIsTold)
{
    Write("103");
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    // Zero writes are let through, so the first one already fails as if the disk were full.
    ledger::faults::FailWritesAfter(0, ENOSPC);
    EXPECT_FALSE(logic.Close());
    ledger::faults::Clear();
    EXPECT_TRUE(prompter_.Saw("61 - Disk full in VOZE.REC."));
    // A failed save must leave no partial file, because the next Open would read it as a
    // worksheet.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "VOZE.REC"));
}

TEST_F(LogicTest, PrintsWithThePeriodEndOfItsLastTransaction)
{
    Write("103");
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    testsupport::FixedPageDevice printer;
    EXPECT_EQ(logic.Print(printer), BankRecLogic::PrintOutcome::Printed);
    // Asserted and not just expected, because the next lines index the first two drawn texts.
    ASSERT_GE(printer.drawn.size(), 2u);
    EXPECT_EQ(printer.drawn[0].Text, "Bank Reconciliation for Demo Co");
    EXPECT_EQ(printer.drawn[1].Text, "For Period Ending February 28, 2026");
    EXPECT_EQ(printer.jobsEnded, 1);

    // This printer fails when asked for its fonts. Print has to report that before anything is
    // drawn, so no half page is left behind.
    testsupport::FixedPageDevice dead;
    dead.failFontList = true;
    EXPECT_EQ(logic.Print(dead), BankRecLogic::PrintOutcome::PrinterGone);
    EXPECT_TRUE(dead.drawn.empty());
}

TEST_F(LogicTest, NothingIsPrintedBeforeTheFirstTransaction)
{
    // The ledger has accounts but no transactions, and the period ends at record 0. There is no
    // last transaction to take the period's date from, so no job may be started.
    testsupport::WriteLedgerFiles(dir_.Path(), Chart(), {}, {0}, 1);
    Reload();
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    testsupport::FixedPageDevice printer;
    EXPECT_EQ(logic.Print(printer), BankRecLogic::PrintOutcome::Nothing);
    EXPECT_TRUE(printer.drawn.empty());
    EXPECT_EQ(printer.jobsEnded, 0);
}

TEST_F(LogicTest, TheLastEightItemsAreInView)
{
    std::vector<Line> lines;
    // Each check takes two records, one on rent and one on checking, so 30 checks fill records 1
    // to 60, the period end given below.
    for (int i = 0; i < 30; ++i) {
        lines.push_back({std::to_string(500 + i), 10, "600", 100 + i});
        lines.push_back({std::to_string(500 + i), 10, "103", -100 - i});
    }
    const auto trns = Records(lines);
    testsupport::WriteLedgerFiles(dir_.Path(), Chart(), trns, {60}, 1);
    Reload();
    BankRecLogic logic(ledger_, prompter_);
    logic.Open();
    EXPECT_EQ(logic.Sheet().Checks().size(), 30u);
    // Eight rows are in view, so the top one is 30 - 8 = 22, counted from zero, and the newest
    // checks show first.
    EXPECT_EQ(logic.CheckTopIndex(), 22);
}

// Text is what the box holds beforehand, Focused what it becomes on entering, and Left what it
// becomes on leaving.
struct BoxCase {
    std::string Text, Focused, Left;
};

class BoxTextTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTextTest, EnteringAndLeavingAnAmountBox)
{
    UsDates();
    EXPECT_EQ(FocusedBoxText(GetParam().Text), GetParam().Focused);
    EXPECT_EQ(LeftAmountText(GetParam().Text), GetParam().Left);
}

// Entering changes just the empty box, which gets one blank. Leaving formats an amount, so "12.5"
// gains its second decimal and " -7" loses its blank, while a blank, a zero or a lone minus sign
// counts as no amount and empties the box. The last case is a ten-digit number of cents, too large
// for 32 bits.
INSTANTIATE_TEST_SUITE_P(Boxes, BoxTextTest,
                         ::testing::Values(BoxCase{"", " ", ""}, BoxCase{" ", " ", ""}, BoxCase{"0.00", "0.00", ""},
                                           BoxCase{"-", "-", ""}, BoxCase{"12.5", "12.5", FormatAmount(Cents(1250))},
                                           BoxCase{" -7", " -7", FormatAmount(Cents(-700))},
                                           BoxCase{"99999999.99", "99999999.99", FormatAmount(Cents(9999999999))}));

}  // namespace
