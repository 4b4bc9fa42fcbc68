// The reconciliation over amounts at the end of the Money range: the ledger balance, an
// entry's net and the outstanding total are exact; one beyond the range shows the nine ">"
// and the status "Overflow", never a wrapped figure.
#include <gtest/gtest.h>

#include "bankrec/bankreclogic.h"
#include "bankrecfixture.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace bankrec;
using namespace bankrectest;

namespace {

constexpr long long kHugeCents = 92'233'720'368'547'700;  // 922,337,203,685,477.00
const std::string kOver = std::string(8, ' ') + ">>>>>>>>>";

struct Case {
    const char* Name;
    std::vector<Line> Lines;  // period 1, the current one
    int RecItems;             // outstanding items of 99,999,999,999.00 kept in VOZE.REC
    std::string Gl, Outstanding, Rec, Status;
    std::vector<std::string> Items;  // the period's list
};

class ExtremeReconciliation : public ::testing::TestWithParam<Case> {};

TEST_P(ExtremeReconciliation, ShowsTheOverflowMark)
{
    UsDates();
    const Case& c = GetParam();
    testsupport::TempDir dir;
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetBankAccount("103");
    const auto trns = Records(c.Lines);
    testsupport::WriteLedgerFiles(dir.Path(), Chart(), trns, {static_cast<int>(trns.size())}, 1, cfg);
    if (c.RecItems > 0) {
        std::string rec;
        for (int i = 0; i < 11; ++i) rec += "\"\"\n";
        for (int i = 0; i < c.RecItems; ++i) rec += "\"" + std::to_string(i) + "\t01/05/26\t999999999999\"\n";
        testsupport::WriteBytes(dir / "VOZE.REC", rec);
    }
    ledger::Ledger l;
    testsupport::Load(l, dir.Path());
    testsupport::ScriptedPrompter prompter;
    BankRecLogic logic(l, prompter);
    logic.Open();
    EXPECT_EQ(logic.GlText(), c.Gl);
    EXPECT_EQ(logic.OutstandingText(), c.Outstanding);
    const auto f = logic.Figures();
    EXPECT_EQ(f.RecText, c.Rec);
    EXPECT_EQ(f.StatusText, c.Status);
    std::vector<std::string> items;
    for (const auto& e : logic.Sheet().Checks()) items.push_back(e.Text);
    EXPECT_EQ(items, c.Items);
    EXPECT_TRUE(prompter.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sums, ExtremeReconciliation,
    ::testing::Values(
        // Two deposits of the largest size: the bank's balance is beyond the range.
        Case{"LedgerBalanceBeyondTheRange",
             {{"1", 5, "103", kHugeCents}, {"1", 5, "400", -kHugeCents}, {"2", 6, "103", kHugeCents}, {"2", 6, "400", -kHugeCents}},
             0, kOver, "                 0.00", "                 0.00", "Overflow",
             {"1    \t02/05/26\t" + kOver, "2    \t02/06/26\t" + kOver}},
        // One check paying twice the largest amount: its net is beyond the range.
        Case{"EntryNetBeyondTheRange",
             {{"7", 5, "600", kHugeCents}, {"7", 5, "600", kHugeCents}, {"7", 5, "103", -kHugeCents}, {"7", 5, "103", -kHugeCents}},
             0, kOver, "                 0.00", "                 0.00", "Overflow", {"7    \t02/05/26\t" + kOver}},
        // In and out again: the sum passes beyond the range on the way and comes back.
        Case{"BalanceComesBackIntoTheRange",
             {{"1", 5, "103", kHugeCents}, {"1", 5, "400", -kHugeCents}, {"2", 6, "103", kHugeCents}, {"2", 6, "400", -kHugeCents},
              {"3", 7, "600", kHugeCents}, {"3", 7, "103", -kHugeCents}, {"4", 8, "600", kHugeCents}, {"4", 8, "103", -kHugeCents}},
             0, "           1000.00", "                 0.00", "                 0.00", "Out of balance by:",
             {"1    \t02/05/26\t" + kOver, "2    \t02/06/26\t" + kOver, "3    \t02/07/26\t" + kOver, "4    \t02/08/26\t" + kOver}},
        // A worksheet file whose outstanding items add up beyond the range.
        Case{"OutstandingTotalBeyondTheRange", {{"5", 5, "600", 1}, {"5", 5, "103", -1}}, 1000,
             "             999.99", kOver, kOver, "Overflow", {"5    \t02/05/26\t                 0.01"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
