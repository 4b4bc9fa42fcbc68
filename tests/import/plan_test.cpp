#include <gtest/gtest.h>

#include "import/importplan.h"
#include "ledger/day.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace bankimport;
using ledger::DayFromDate;
using ledger::MoneyFromCents;
using testsupport::Account;
using testsupport::Transaction;

namespace {

// Period 1 is November, period 2 (current) December; the bank is 1010.
class ImportPlanTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("1010");
        testsupport::WriteLedgerFiles(
            dir_.Path(),
            {Account("1000", "Assets", 1, 0, 1), Account("1010", "Checking"), Account("6040", "Office supplies", 6),
             Account("6999", "Suspense", 6)},
            {Transaction("OFFICE DEPOT", "1001", DayFromDate(2026, 11, 20), "1010", -MoneyFromCents(4510)),
             Transaction("OFFICE DEPOT", "1001", DayFromDate(2026, 11, 20), "6040", MoneyFromCents(4510)),
             Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "1010", -MoneyFromCents(90000)),
             Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "6999", MoneyFromCents(90000))},
            {2, 4}, 2, cfg);
        testsupport::Load(l_, dir_.Path());
        rules_.Rules.push_back({"OFFICE DEPOT*", std::nullopt, std::nullopt, "6040", "Office Depot"});
    }
    StatementLine Line(int no, ledger::Day d, std::string check, std::string desc, ledger::Money amount)
    {
        return StatementLine{no, d, std::move(check), std::move(desc), amount};
    }
    testsupport::TempDir dir_;
    ledger::Ledger l_;
    ImportRules rules_;
};

TEST_F(ImportPlanTest, RulesGiveTheOffsetAndUnmatchedLinesWaitForAnAccount)
{
    Statement st;
    st.Lines = {Line(2, DayFromDate(2026, 12, 9), "", "OFFICE DEPOT #55 SPRINGFIELD", -MoneyFromCents(1999)),
                Line(3, DayFromDate(2026, 12, 10), "", "INTEREST", MoneyFromCents(312))};
    auto plan = PlanImport(l_, st, rules_, "", "");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->Entries.size(), 2u);
    EXPECT_EQ(plan->Entries[0].Account, "6040");
    EXPECT_EQ(plan->Entries[0].Why, "rule OFFICE DEPOT*");
    EXPECT_EQ(plan->Entries[0].Description, "Office Depot");
    EXPECT_EQ(plan->Entries[1].Account, "");
    EXPECT_EQ(plan->Entries[1].Why, "no rule");
    ASSERT_TRUE(plan->Problem(l_));
    EXPECT_EQ(*plan->Problem(l_), "No account for line 3 (INTEREST).");

    plan->ChooseAccount(1, "6999", true);
    EXPECT_FALSE(plan->Problem(l_));
    const auto recs = plan->Records();
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0].AcctNo(), "1010");
    EXPECT_EQ(recs[0].Amount(), -MoneyFromCents(1999));
    EXPECT_EQ(recs[1].AcctNo(), "6040");
    EXPECT_EQ(recs[1].Amount(), MoneyFromCents(1999));
    EXPECT_EQ(recs[1].Description(), "Office Depot");
    EXPECT_EQ(recs[3].Description(), "INTEREST");
    EXPECT_EQ(plan->IncludedTotal(), -MoneyFromCents(1999) + MoneyFromCents(312));
}

TEST_F(ImportPlanTest, LinesAlreadyInTheBooksAreDuplicatesOnceEach)
{
    Statement st;
    st.Lines = {
        // the rent three days after the booked date, same check number: a duplicate
        Line(2, DayFromDate(2026, 12, 9), "1040", "RENT", -MoneyFromCents(90000)),
        // the same rent once more: the booked record is already matched
        Line(3, DayFromDate(2026, 12, 9), "1040", "RENT", -MoneyFromCents(90000)),
        // November's office depot from the earlier period, no check number on the statement
        Line(4, DayFromDate(2026, 11, 21), "", "OFFICE DEPOT", -MoneyFromCents(4510)),
        // four days away: new
        Line(5, DayFromDate(2026, 11, 24), "", "OFFICE DEPOT", -MoneyFromCents(4510)),
        // other check number: new
        Line(6, DayFromDate(2026, 12, 6), "1041", "RENT", -MoneyFromCents(90000)),
    };
    auto plan = PlanImport(l_, st, rules_, "6999", "--account 6999");
    ASSERT_TRUE(plan);
    std::vector<int> dup;
    for (const auto& e : plan->Entries) dup.push_back(e.DuplicateOf);
    EXPECT_EQ(dup, (std::vector<int>{3, 0, 1, 0, 0}));
    EXPECT_FALSE(plan->Entries[0].Included);
    EXPECT_TRUE(plan->Entries[1].Included);
    EXPECT_EQ(plan->IncludedCount(), 3);
}

TEST_F(ImportPlanTest, DatesOutsideTheCurrentPeriodAreMarked)
{
    Statement st;
    st.Lines = {Line(2, DayFromDate(2026, 12, 30), "", "A", 100), Line(3, DayFromDate(2027, 1, 3), "", "B", 100),
                Line(4, DayFromDate(2027, 1, 6), "", "C", 100), Line(5, DayFromDate(2026, 11, 28), "", "D", 100)};
    auto plan = PlanImport(l_, st, rules_, "6999", "--account 6999");
    ASSERT_TRUE(plan);
    std::vector<bool> outside;
    for (const auto& e : plan->Entries) outside.push_back(e.OutsidePeriod);
    // The 3rd of January still closes December, as the period-ending dates count it.
    EXPECT_EQ(outside, (std::vector<bool>{false, false, true, true}));
}

TEST_F(ImportPlanTest, RefusesWhatCannotBeWritten)
{
    Statement st;
    st.Lines = {Line(2, DayFromDate(2026, 12, 9), "", "X", 100)};
    auto plan = PlanImport(l_, st, rules_, "1000", "--account 1000");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Problem(l_), "Account 1000 of line 2 is not an entry account.");
    plan->ChooseAccount(0, "1010", false);
    EXPECT_EQ(plan->Problem(l_), "Line 2 is posted to the bank account itself.");
    plan->ChooseAccount(0, "6999", false);
    plan->TrnCount = ledger::kMaxTransactions - 1;
    EXPECT_EQ(plan->Problem(l_), "Maximum capacity reached.");
    testsupport::LedgerState::Cfg(l_).SetBankAccount("6040x");
    plan->BankAccount = "1000";
    EXPECT_EQ(plan->Problem(l_), "The bank account in the configuration is not an entry account. Set it with Configure first.");
}

}  // namespace
