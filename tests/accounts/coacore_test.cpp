/*
 * Checks the rules behind the chart of accounts without a window: which account numbers are
 * accepted, how the coded boxes correct their text, how balances are summed and worded, and how
 * the grid position is kept as a tag. The fixture writes a small ledger to a temporary directory
 * and loads it, so the expected sums follow from the nine transactions in SetUp. The rules for the
 * coded boxes need no ledger and run as a plain test.
 */
#include <gtest/gtest.h>

#include "accounts/coacore.h"
#include "ledger/format.h"
#include "support/ledgerstate.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace ledger;
using namespace testsupport;
using namespace accounts;

namespace {

class CoaCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Period 1: records 1..4, period 2 (current): records 5..8; record 9 lies after
        // the current period and must not count.
        std::vector<TransactionRecord> t = {
            Transaction("Open", "", 46000, "103", 100000, true), Transaction("Open", "", 46000, "300", -100000, true),
            Transaction("Sale", "", 46001, "103", 25000),        Transaction("Sale", "", 46001, "400", -25000),
            Transaction("Ytd", "", 46031, "103", 7000, true),    Transaction("Ytd", "", 46031, "400", -7000, true),
            Transaction("Fee", "", 46032, "103", -1500),         Transaction("Fee", "", 46032, "600", 1500),
            Transaction("Later", "", 46070, "103", 99900),
        };
        // The list {4, 8, 9} gives the last record of each period, and 2 is the current period.
        // Checking opens with 500000, and its name carries trailing blanks which the total's text
        // must drop. Within each of the first two periods the amounts cancel out, so the books
        // start in balance.
        WriteLedgerFiles(dir.Path(),
                         {Account("100", "Current Assets", 1, 1, 1), Account("103", "Checking  ", 1, 1, 0, 500000),
                          Account("300", "Equity", 2, 1), Account("400", "Sales", 3, 1), Account("600", "Fees", 6, 1)},
                         t, {4, 8, 9}, 2);
        Load(l, dir.Path());
    }
    TempDir dir;
    Ledger l;
};

}  // namespace

// The edited argument is the chart index of the account being changed, 0 for a new one. Account
// 103 has index 2, so it may keep its own number, but the same text counts as taken when index 1
// is edited. Trailing blanks do not make a number different, while a leading blank does.
TEST_F(CoaCoreTest, NumberCheck)
{
    struct Case {
        const char* text;
        int edited;
        NumberCheck want;
    } cases[] = {
        {"", 0, NumberCheck::Blank},     {"   ", 2, NumberCheck::Blank},   {"103", 0, NumberCheck::Exists},
        {"103 ", 0, NumberCheck::Exists}, {"103", 2, NumberCheck::Ok},      {"103", 1, NumberCheck::Exists},
        {"1030", 0, NumberCheck::Ok},    {" 103", 0, NumberCheck::Ok},     {"abc", 0, NumberCheck::Ok},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckAccountNumber(l, c.text, c.edited), c.want) << '"' << c.text << '"';

    ScriptedPrompter p;
    EXPECT_FALSE(ValidateAccountNumber(l, p, "", 0));
    EXPECT_FALSE(ValidateAccountNumber(l, p, "300", 0));
    EXPECT_TRUE(ValidateAccountNumber(l, p, "301", 0));
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{"Account number cannot be blank.", "Account number already exists."}));
    EXPECT_EQ(p.beeps, 2);
    EXPECT_EQ(p.shown[0].Size, 0);
}

TEST(CoaFieldRulesTest, CodedBoxes)
{
    // FindPrefix returns a zero-based index or -1. Empty text matches the first entry, and of
    // several matches the first wins whatever the case.
    EXPECT_EQ(FindPrefix(TitleEntries(), "6"), -1);
    EXPECT_EQ(FindPrefix(TitleEntries(), "5"), 5);
    EXPECT_EQ(FindPrefix(TypeEntries(), "0"), -1);
    EXPECT_EQ(FindPrefix(TypeEntries(), "9"), 8);
    EXPECT_EQ(FindPrefix(TypeEntries(), ""), 0);
    EXPECT_EQ(FindPrefix({"Abc", "abd"}, "AB"), 0);
    struct Case {
        const char* in;
        const char *level, *levelFocus, *typeFocus, *titleFocus;
    } cases[] = {
        {"", "0", "1", "1", "0"},  {"1", "1", "1", "1", "1"}, {"9", "9", "9", "9", "0"},
        {"0", "0", "0", "1", "0"}, {"x", "0", "x", "1", "0"}, {"6", "6", "6", "6", "6"},
        {"7", "7", "7", "7", "0"},
    };
    // The level rule differs by moment: "x" becomes "0" on a change but is left alone on focus. On
    // focus an empty or unusable type becomes "1", whereas the title falls back to "0".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LevelAfterChange(c.in), c.level);
        EXPECT_EQ(LevelOnFocus(c.in), c.levelFocus);
        EXPECT_EQ(TypeOnFocus(c.in), c.typeFocus);
        EXPECT_EQ(TitleOnFocus(c.in), c.titleFocus);
    }
    // A blank stands where the minus sign would be, so both texts are equally wide.
    EXPECT_EQ(NumberColumnText(3), " 3 ");
    EXPECT_EQ(NumberColumnText(-1), "-1 ");
}

TEST_F(CoaCoreTest, TotalOfAnEntryAccount)
{
    auto r = AccountBalance(l, "103");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Index, 2);
    EXPECT_EQ(r->Current, -1500);  // the year-to-date entry of period 2 does not count
    // The terms are the opening balance and records 1, 3, 5 and 7, which make 630500. Record 9
    // would add 99900 if the later period were counted.
    EXPECT_EQ(r->Ytd, 500000 + 100000 + 25000 + 7000 - 1500);
    EXPECT_EQ(r->All, 0);
    const auto m = TotalText(l, "103", *r);
    EXPECT_EQ(m.Size, 1);
    EXPECT_EQ(m.Text, "Account Number: 103\nChecking\n\n          " + FormatAmount(-1500) + " Current Period\n\n          " +
                          FormatAmount(630500) + " YTD\n\nCurrent period is in balance.");
}

TEST_F(CoaCoreTest, TotalOfATitleAccountAndOutOfBalance)
{
    auto t = ReadTransactions(dir / "VOZE.TRN");
    // Index 7 is record 8, the fee's other side. Lowering it from 1500 to 1400 leaves period 2
    // adding up to -100.
    t[7].SetAmount(1400);  // the books are now off by one cent
    ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, 8, t[7]));
    auto r = AccountBalance(l, "100");
    ASSERT_TRUE(r);
    const auto m = TotalText(l, "100", *r);
    EXPECT_EQ(m.Text, "Current period is out of balance.");
    EXPECT_EQ(m.Size, 0);
}

TEST_F(CoaCoreTest, TotalOfAnUnknownAccount)
{
    auto r = AccountBalance(l, "999");
    ASSERT_TRUE(r);
    // An unknown number is still a successful result; index 0 is what tells TotalText to refuse
    // it.
    EXPECT_EQ(r->Index, 0);
    const auto m = TotalText(l, "999", *r);
    EXPECT_EQ(m.Text, "Invalid account.\n999");
    EXPECT_EQ(m.Size, 2);
}

TEST_F(CoaCoreTest, RememberedPosition)
{
    // The chart has five accounts, so row 6 is the append row. It is remembered as an empty tag,
    // and a tag outside 1 to 5 reads back as 0.
    EXPECT_EQ(RememberedPosition(l, 3, 6), "3");
    EXPECT_EQ(RememberedPosition(l, 6, 6), "");
    EXPECT_EQ(PositionFromTag(l, "3"), 3);
    EXPECT_EQ(PositionFromTag(l, "5"), 5);
    EXPECT_EQ(PositionFromTag(l, "6"), 0);
    EXPECT_EQ(PositionFromTag(l, ""), 0);
    EXPECT_EQ(PositionFromTag(l, "0"), 0);
}
