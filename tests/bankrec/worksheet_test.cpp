/*
 * Checks the arithmetic of a bank reconciliation and the bookkeeping of its two lists. The first
 * half feeds amounts as text, an outstanding total and a ledger balance to Reconcile and compares
 * the three resulting texts. The second half drives a Worksheet through marking, unmarking and
 * clearing, where the marks in the list of checks, the outstanding list and its total have to move
 * together. Positions given to ToggleCheck count in the list of checks, those given to
 * ClearOutstanding in the outstanding list.
 */
#include <gtest/gtest.h>

#include "bankrec/checklist.h"
#include "bankrec/worksheet.h"
#include "bankrecfixture.h"
#include "ledger/format.h"

using namespace bankrec;
using namespace bankrectest;
using ledger::FormatAmount;

namespace {

// ---- The arithmetic -----------------------------------------------------------------

struct ReconcileCase {
    // Becomes the last part of the test's name, so it has to be unique and hold letters, digits
    // and underscores only.
    const char* Name;
    std::array<std::string, 6> Amounts;
    // Taken off the sum of the amounts: 20000 turns 1000.00 into 800.00, and a negative total such
    // as -30000 raises 500.00 to 800.00.
    long long OutstandingCents;
    // Ledger balance as text, which is how an overflow marker can come in here too.
    std::string Gl;
    std::string Rec, Bal, Status;
};

class ReconcileTest : public ::testing::TestWithParam<ReconcileCase> {};

TEST_P(ReconcileTest, ComparesTheBankWithTheLedger)
{
    UsDates();
    const auto& c = GetParam();
    const Figures f = Reconcile(c.Amounts, Cents(c.OutstandingCents), c.Gl);
    EXPECT_EQ(f.RecText, c.Rec);
    EXPECT_EQ(f.BalText, c.Bal);
    EXPECT_EQ(f.StatusText, c.Status);
}

// Takes the place of a figure that does not fit. As the ledger balance it leaves the reconciled
// balance readable (10.00) but turns the difference into a marker and the status into "Overflow".
const std::string kOver = "        >>>>>>>>>";

// The difference is the reconciled balance less the ledger balance: 800.00 - 799.98 gives 2 cents,
// 800.00 - 800.01 gives -1. In adjustments_are_added, 1000.00 - 15 + 2.50 - 200.00 makes 787.50,
// the lone space adding nothing. In difference_overflows the reconciled balance still fits, but
// 99999999.99 less -99999999.99 does not.
INSTANTIATE_TEST_SUITE_P(
    Figures, ReconcileTest,
    ::testing::Values(
        ReconcileCase{"balanced", {"1000", "", "", "", "", ""}, 20000, FormatAmount(Cents(80000)),
                      FormatAmount(Cents(80000)), FormatAmount(0), "Account is balanced."},
        ReconcileCase{"two_cents_out", {"1000", "", "", "", "", ""}, 20000, FormatAmount(Cents(79998)),
                      FormatAmount(Cents(80000)), FormatAmount(Cents(2)), "Out of balance by:"},
        // A single cent is a real difference: the figures are all whole cents.
        ReconcileCase{"one_cent_out", {"1000", "", "", "", "", ""}, 20000, FormatAmount(Cents(80001)),
                      FormatAmount(Cents(80000)), FormatAmount(Cents(-1)), "Out of balance by:"},
        ReconcileCase{"adjustments_are_added", {FormatAmount(Cents(100000)), " -15", "2.50", " ", "", ""}, 20000,
                      FormatAmount(Cents(78750)), FormatAmount(Cents(78750)), FormatAmount(0), "Account is balanced."},
        ReconcileCase{"outstanding_deposit_raises_the_balance", {"500", "", "", "", "", ""}, -30000,
                      FormatAmount(Cents(80000)), FormatAmount(Cents(80000)), FormatAmount(0), "Account is balanced."},
        ReconcileCase{"no_ledger_balance_yet", {"12.34", "", "", "", "", ""}, 0, "", FormatAmount(Cents(1234)),
                      FormatAmount(Cents(1234)), "Out of balance by:"},
        ReconcileCase{"reconciled_balance_overflows", {"99999999.99", "99999999.99", "", "", "", ""}, 0,
                      FormatAmount(0), kOver, kOver, "Overflow"},
        ReconcileCase{"difference_overflows", {"99999999.99", "", "", "", "", ""}, 0,
                      FormatAmount(Cents(-9999999999)), FormatAmount(Cents(9999999999)), kOver, "Overflow"},
        ReconcileCase{"ledger_balance_overflows", {"10", "", "", "", "", ""}, 0, kOver, FormatAmount(Cents(1000)),
                      kOver, "Overflow"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Marking and clearing -----------------------------------------------------------

class MarkingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UsDates();
        check101 = ItemText("101", Feb(5), Cents(50000));
        deposit102 = ItemText("102", Feb(6), Cents(-30000));
        check99 = ItemText("99", Feb(4), Cents(1000));
        old90 = ItemText("90", Feb(1), Cents(20000));
        // The items go in as 99, 102, 101, so the order the tests see comes from SetChecks.
        ws.SetChecks({check99, deposit102, check101});
    }
    // Reads the marks off the list of checks, so that a test can hold them against Outstanding().
    std::vector<std::string> Marked() const
    {
        std::vector<std::string> out;
        for (const auto& e : ws.Checks())
            if (e.Outstanding) out.push_back(e.Text);
        return out;
    }
    Worksheet ws;
    std::string check101, deposit102, check99, old90;
};

TEST_F(MarkingTest, ListsAreSortedByText)
{
    ASSERT_EQ(ws.Checks().size(), 3u);
    // Text order, not number order: "101" and "102" come before "99" because '1' sorts before '9'.
    EXPECT_EQ(ws.Checks()[0].Text, check101);
    EXPECT_EQ(ws.Checks()[1].Text, deposit102);
    EXPECT_EQ(ws.Checks()[2].Text, check99);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(MarkingTest, MarkingAddsAndUnmarkingRemoves)
{
    // Marked in the order 99, 101, yet the outstanding list comes out sorted.
    ws.ToggleCheck(2);
    ws.ToggleCheck(0);
    EXPECT_EQ(ws.Outstanding(), (std::vector<std::string>{check101, check99}));
    // 500.00 + 10.00. The deposit then takes off 300.00, and unmarking check 101 another 500.00,
    // which leaves -290.00.
    EXPECT_EQ(ws.OutstandingTotal(), Cents(51000));
    ws.ToggleCheck(1);
    EXPECT_EQ(ws.OutstandingTotal(), Cents(21000));
    ws.ToggleCheck(0);
    EXPECT_EQ(ws.Outstanding(), (std::vector<std::string>{deposit102, check99}));
    EXPECT_EQ(ws.OutstandingTotal(), Cents(-29000));
    EXPECT_EQ(Marked(), (std::vector<std::string>{deposit102, check99}));
    ws.ToggleCheck(7);  // below the last item
    EXPECT_EQ(ws.OutstandingTotal(), Cents(-29000));
}

TEST_F(MarkingTest, ClearingAnOutstandingItemUnmarksIt)
{
    ws.ToggleCheck(0);
    ws.ToggleCheck(1);
    ws.ClearOutstanding(0);  // check 101
    EXPECT_EQ(ws.Outstanding(), (std::vector<std::string>{deposit102}));
    EXPECT_EQ(Marked(), (std::vector<std::string>{deposit102}));
    EXPECT_EQ(ws.OutstandingTotal(), Cents(-30000));
    // A position past the end changes nothing.
    ws.ClearOutstanding(5);
    EXPECT_EQ(ws.Outstanding().size(), 1u);
}

TEST_F(MarkingTest, ItemsOfEarlierPeriodsAreKeptUntilCleared)
{
    ws.AddOutstanding(old90);
    ws.AddOutstanding(check101);
    // Only check 101 has a counterpart among the checks. Item 90 stays outstanding without a mark
    // and still counts: 500.00 + 200.00.
    ws.MarkOutstandingChecks();
    EXPECT_EQ(Marked(), (std::vector<std::string>{check101}));
    EXPECT_EQ(ws.Outstanding(), (std::vector<std::string>{check101, old90}));
    EXPECT_EQ(ws.OutstandingTotal(), Cents(70000));
    ws.ClearOutstanding(1);  // the item of the earlier period
    EXPECT_EQ(ws.Outstanding(), (std::vector<std::string>{check101}));
    EXPECT_EQ(ws.OutstandingTotal(), Cents(50000));
    EXPECT_EQ(Marked(), (std::vector<std::string>{check101}));
}

TEST_F(MarkingTest, BuildingTheListsAgainEmptiesTheOutstandingList)
{
    ws.AddOutstanding(old90);
    ws.ToggleCheck(0);
    ws.Descriptions[0] = "Service charge";
    // Drops the outstanding items, even check 101, which is in the new list; a caller who wants to
    // keep them has to add them again.
    ws.SetChecks({check101});
    EXPECT_TRUE(ws.Outstanding().empty());
    EXPECT_EQ(ws.OutstandingTotal(), 0);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(ws.Descriptions[0], "Service charge");
}

TEST(DuplicateItemsTest, EachOutstandingCopyMarksOneItem)
{
    UsDates();
    const std::string same = ItemText("200", Feb(9), Cents(1500));
    Worksheet ws;
    ws.SetChecks({same, same, same});
    ws.AddOutstanding(same);
    ws.AddOutstanding(same);
    ws.MarkOutstandingChecks();
    int marked = 0;
    for (const auto& e : ws.Checks()) marked += e.Outstanding ? 1 : 0;
    EXPECT_EQ(marked, 2);
    // Unmarking the third removes one copy only when it is marked.
    ws.ToggleCheck(2);
    // The two copies had marked the first two items, so toggling the third one marked it and added
    // a third copy.
    EXPECT_EQ(ws.Outstanding().size(), 3u);
    // Position 0 each time, since the list moves up after a removal.
    ws.ClearOutstanding(0);
    ws.ClearOutstanding(0);
    ws.ClearOutstanding(0);
    EXPECT_EQ(ws.OutstandingTotal(), 0);
    for (const auto& e : ws.Checks()) EXPECT_FALSE(e.Outstanding);
}

}  // namespace
