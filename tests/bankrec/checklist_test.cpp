/*
 * Checks the list of entries a bank reconciliation works from: how an entry becomes a line of
 * text, how its amount is read back, and how ledger records are netted into such lines. The ledger
 * tests turn short Line rows into records, write them as ledger files, load those and compare
 * BuildCheckItems' result with ItemText's output. ItemText itself is pinned to literal strings
 * first, as the later tests lean on it. Each test sets the shared regional formats through
 * UsDates.
 */
#include <gtest/gtest.h>

#include "bankrec/checklist.h"
#include "bankrecfixture.h"
#include "ledger/format.h"
#include "support/templedger.h"

using namespace bankrec;
using namespace bankrectest;
using ledger::Money;

namespace {

TEST(ItemTextTest, CheckNumberDateAndRightAlignedAmount)
{
    UsDates();
    EXPECT_EQ(ItemText("101", Feb(5), Cents(50000)), "101  \t02/05/26\t             500.00");
    EXPECT_EQ(ItemText("12345", Feb(28), Cents(-30000)), "12345\t02/28/26\t            -300.00");
    // Control characters would break the worksheet's lines and the printout's columns.
    EXPECT_EQ(ItemText("1\r\n\t2", Feb(1), Cents(1)), "1   2\t02/01/26\t                 0.01");
}

struct AmountCase {
    const char* Name;
    std::string Text;
    Money Expected;
};

class ItemAmountTest : public ::testing::TestWithParam<AmountCase> {};

// Twelve characters are just enough for the largest negative amount, -99999999.99; a tail of
// eleven would lose its sign.
TEST_P(ItemAmountTest, ReadsTheLastTwelveCharacters)
{
    UsDates();
    EXPECT_EQ(ItemAmount(GetParam().Text), GetParam().Expected);
}

// The overflow text holds no figure and reads as 0; a text shorter than the tail, such as 7.50, is
// read whole.
INSTANTIATE_TEST_SUITE_P(
    Tails, ItemAmountTest,
    ::testing::Values(AmountCase{"check", "101  \t02/05/26\t             500.00", Cents(50000)},
                      AmountCase{"deposit", "102  \t02/06/26\t            -300.00", Cents(-30000)},
                      AmountCase{"largest", "9    \t02/06/26\t   99999999.99", Cents(9999999999)},
                      AmountCase{"largest negative", "9    \t02/06/26\t  -99999999.99", Cents(-9999999999)},
                      // A check number of digits must not leak into a short amount.
                      AmountCase{"digits before the tail", "99999\t02/06/26\t                 1.25", Cents(125)},
                      AmountCase{"overflow text", "9    \t02/06/26\t        >>>>>>>>>", 0},
                      AmountCase{"shorter than the tail", "7.50", Cents(750)}),
    [](const auto& info) {
        std::string n = info.param.Name;
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so "largest
        // negative" becomes largest_negative. The cast keeps a negative char from isalnum, where
        // it would be undefined.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(ItemAmountTest, UnderstandsTheSystemDecimalPoint)
{
    UsDates();
    // The setting outlives the test, so UsDates runs again at the end; EXPECT rather than ASSERT
    // lets a failing check still get there.
    ledger::regional().DecimalPoint = ',';
    const std::string text = ItemText("5", Feb(5), Cents(123456));
    EXPECT_NE(text.find("1234,56"), std::string::npos);
    EXPECT_EQ(ItemAmount(text), Cents(123456));
    UsDates();
}

// ---- Grouping and netting -----------------------------------------------------------

struct Expected {
    std::string Check;
    int Day;
    // With a bank account chosen, positive is money leaving it and negative a deposit.
    long long Cents;
};

// One ledger and the list it must give. A Line holds number, day of February, account and cents;
// an item's amount is the sum of its lines on accounts other than Bank.
struct GroupCase {
    const char* Name;
    std::vector<Line> Lines;
    // Left empty, it matches no line, so all the lines of an entry are summed.
    std::string Bank;
    std::vector<Expected> Items;
};

// GoogleTest builds a new fixture for each case. Members go in reverse order, so ledger_ is
// destroyed before dir_, whose files it was loaded from.
class GroupingTest : public ::testing::TestWithParam<GroupCase> {
protected:
    void SetUp() override { UsDates(); }
    testsupport::TempDir dir_;
    ledger::Ledger ledger_;
};

TEST_P(GroupingTest, NetsEachEntryOverTheLinesOffTheBank)
{
    const auto& c = GetParam();
    const auto trns = Records(c.Lines);
    // All the records lie in period 1: the braces give the last record of each period, and the
    // final 1 is the current period.
    testsupport::WriteLedgerFiles(dir_.Path(), Chart(), trns, {static_cast<int>(trns.size())}, 1);
    testsupport::Load(ledger_, dir_.Path());

    auto items = BuildCheckItems(ledger_, c.Bank, 1, static_cast<int>(trns.size()));
    ASSERT_TRUE(items.has_value());
    std::vector<std::string> expected;
    for (const auto& e : c.Items) expected.push_back(ItemText(e.Check, Feb(e.Day), Cents(e.Cents)));
    EXPECT_EQ(*items, expected);
}

// Consecutive records with equal number and date form one item. For check 104 the lines off the
// bank give 5000 + 2500 = 7500; 105 changes its date and gives two items. A net of zero is left
// out: check 103 has 10000 - 10000, and with no bank chosen 101 has 50000 - 50000 while 109 keeps
// its 700. The transfer T1 changes sign with the side chosen: 100000 from account 103, -100000
// from 110.
INSTANTIATE_TEST_SUITE_P(
    Entries, GroupingTest,
    ::testing::Values(
        GroupCase{"check_is_positive", {{"101", 5, "600", 50000}, {"101", 5, "103", -50000}}, "103", {{"101", 5, 50000}}},
        GroupCase{"deposit_is_negative", {{"102", 6, "103", 30000}, {"102", 6, "400", -30000}}, "103", {{"102", 6, -30000}}},
        GroupCase{"journal_between_expenses_not_listed",
                  {{"103", 7, "600", 10000}, {"103", 7, "610", -10000}}, "103", {}},
        GroupCase{"consecutive_entries_same_number_and_date_form_one",
                  {{"104", 8, "600", 5000}, {"104", 8, "103", -5000}, {"104", 8, "610", 2500}, {"104", 8, "103", -2500}},
                  "103", {{"104", 8, 7500}}},
        GroupCase{"same_number_other_date_is_another_item",
                  {{"105", 9, "600", 1000}, {"105", 9, "103", -1000}, {"105", 10, "600", 2000}, {"105", 10, "103", -2000}},
                  "103", {{"105", 9, 1000}, {"105", 10, 2000}}},
        GroupCase{"same_date_other_number_is_another_item",
                  {{"106", 9, "103", -1000}, {"106", 9, "600", 1000}, {"107", 9, "103", 4000}, {"107", 9, "400", -4000}},
                  "103", {{"106", 9, 1000}, {"107", 9, -4000}}},
        GroupCase{"split_check_nets_all_its_lines",
                  {{"108", 11, "600", 40000}, {"108", 11, "610", 10000}, {"108", 11, "103", -50000}}, "103",
                  {{"108", 11, 50000}}},
        GroupCase{"transfer_to_savings_is_a_check",
                  {{"T1", 12, "103", -100000}, {"T1", 12, "110", 100000}}, "103", {{"T1", 12, 100000}}},
        GroupCase{"other_bank_account_chosen",
                  {{"T1", 12, "103", -100000}, {"T1", 12, "110", 100000}}, "110", {{"T1", 12, -100000}}},
        GroupCase{"no_bank_account_lists_only_unbalanced_entries",
                  {{"101", 5, "600", 50000}, {"101", 5, "103", -50000}, {"109", 6, "600", 700}}, "",
                  {{"109", 6, 700}}},
        GroupCase{"entry_numbered_like_the_end_marker_is_kept",
                  {{"101", 5, "600", 50000}, {"101", 5, "103", -50000}, {"dEL", 6, "600", 100}, {"dEL", 6, "103", -100}},
                  "103", {{"101", 5, 50000}, {"dEL", 6, 100}}},
        GroupCase{"blank_check_numbers_group_by_date",
                  {{"", 3, "600", 100}, {"", 3, "103", -100}, {"", 4, "400", -900}, {"", 4, "103", 900}}, "103",
                  {{"", 3, 100}, {"", 4, -900}}}),
    [](const auto& info) { return std::string(info.param.Name); });

class PeriodListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UsDates();
        // Period 1: check 90; period 2 (current): check 101 and deposit 102; period 3 (a
        // later period opened before the user went back): check 120.
        const auto trns = Records({{"90", 1, "600", 20000}, {"90", 1, "103", -20000},
                                   {"101", 5, "600", 50000}, {"101", 5, "103", -50000},
                                   {"102", 6, "103", 30000}, {"102", 6, "400", -30000},
                                   {"120", 20, "600", 7000}, {"120", 20, "103", -7000}});
        // Records 1-2 are period 1, 3-6 period 2 and 7-8 period 3; the last argument makes 2 the
        // current one.
        testsupport::WriteLedgerFiles(dir_.Path(), Chart(), trns, {2, 6, 8}, 2);
        testsupport::Load(ledger_, dir_.Path());
    }
    testsupport::TempDir dir_;
    ledger::Ledger ledger_;
};

TEST_F(PeriodListTest, ListsOnlyTheRecordsOfThePeriod)
{
    auto items = BuildCheckItems(ledger_, "103", ledger_.PeriodFirst(2), ledger_.PeriodLast(2));
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(*items, (std::vector<std::string>{ItemText("101", Feb(5), Cents(50000)), ItemText("102", Feb(6), Cents(-30000))}));
}

TEST_F(PeriodListTest, GlBalanceRunsToTheEndOfTheCurrentPeriod)
{
    const int bank = ledger_.FindAccount("103");
    auto balance = GlBalance(ledger_, bank);
    ASSERT_TRUE(balance.has_value());
    // 1,000.00 - 200.00 - 500.00 + 300.00; period 3's check is not counted.
    EXPECT_EQ(*balance, Cents(60000));
    // Unlike the balance, the sum follows the periods asked for, even past the current one: -50000
    // + 30000 - 7000 = -27000.
    auto sum = AcctPeriodSum(ledger_, "103", 2, 3);
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(*sum, Cents(-27000));
    auto rent = AcctPeriodSum(ledger_, "600", 1, 1);
    ASSERT_TRUE(rent.has_value());
    EXPECT_EQ(*rent, Cents(20000));
}

TEST_F(PeriodListTest, AnEmptyPeriodListsNothing)
{
    // A first record after the last stands for a period without records; it gives an empty list,
    // not an error.
    auto items = BuildCheckItems(ledger_, "103", 7, 6);
    ASSERT_TRUE(items.has_value());
    EXPECT_TRUE(items->empty());
}

TEST(CheckLimitTest, StopsAtTwoThousandItems)
{
    UsDates();
    std::vector<Line> lines;
    // 2005 entries of two records each go five past the limit. The amount equals the number, so a
    // wrong item at either end shows.
    for (int i = 1; i <= 2005; ++i) {
        lines.push_back({std::to_string(i), 5, "600", i});
        lines.push_back({std::to_string(i), 5, "103", -i});
    }
    const auto trns = Records(lines);
    testsupport::TempDir dir;
    testsupport::WriteLedgerFiles(dir.Path(), Chart(), trns, {static_cast<int>(trns.size())}, 1);
    ledger::Ledger l;
    testsupport::Load(l, dir.Path());
    auto items = BuildCheckItems(l, "103", 1, static_cast<int>(trns.size()));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), kMaxCheckItems);
    // Money counts hundredths of a cent, so i cents are i * 100.
    EXPECT_EQ(items->front(), ItemText("1", Feb(5), 1 * 100));
    // The first 2000 entries of the period, in record order; the rest are left out.
    EXPECT_EQ(items->back(), ItemText("2000", Feb(5), 2000 * 100));
}

TEST(CheckReadTest, AReadFailureIsAnError)
{
    UsDates();
    const auto trns = Records({{"101", 5, "600", 50000}, {"101", 5, "103", -50000}});
    testsupport::TempDir dir;
    // Only two records exist, so the range 1 to 5 below runs past them. That has to be an error,
    // as a shortened list would look complete.
    testsupport::WriteLedgerFiles(dir.Path(), Chart(), trns, {2}, 1);
    ledger::Ledger l;
    testsupport::Load(l, dir.Path());
    // Records past the end of the file cannot be read.
    auto items = BuildCheckItems(l, "103", 1, 5);
    EXPECT_FALSE(items.has_value());
}

}  // namespace
