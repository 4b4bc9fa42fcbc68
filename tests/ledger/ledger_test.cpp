// The open ledger's one door for the features' configuration changes: SetSettings takes
// the settings and leaves the period table to the period operations.
#include "ledger/ledger.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ledger/day.h"
#include "ledger/persistence.h"
#include "ledger/text.h"
#include "support/templedger.h"

using namespace testsupport;
using ledger::ConfigRecord;

namespace {

// Flattens the current period and every break into one vector, so a single EXPECT_EQ covers the
// whole table. The current period sits at [0], and PeriodBreak(i) at [i + 1].
std::vector<int> Table(const ConfigRecord& c)
{
    std::vector<int> out{c.CurrentPeriod()};
    for (int i = 0; i < ConfigRecord::kPeriodEntries; ++i) out.push_back(c.PeriodBreak(i));
    return out;
}

// Edit changes a copy of the loaded configuration, which then goes through SetSettings. Check runs
// twice, on the ledger in memory and on one read back from disk, so it must hold for both.
struct SettingsCase {
    const char* Name;
    std::function<void(ConfigRecord&)> Edit;
    std::function<void(const ConfigRecord&)> Check;  // the settings after the change
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SettingsCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.Name; }

class SetSettingsTest : public ::testing::TestWithParam<SettingsCase> {
protected:
    // Gives every case three periods ending at records 2, 4 and 6, with period 2 current. The
    // company name and bank account start out non-empty, so a case can tell a changed setting from
    // one left alone.
    void SetUp() override
    {
        const auto day = ledger::DayFromDate(2026, 1, 10);
        std::vector<ledger::TransactionRecord> trn;
        for (int i = 0; i < 6; ++i) trn.push_back(Transaction("T" + std::to_string(i), "", day, "1030", 100));
        ConfigRecord cfg = ConfigRecord::Defaults();
        cfg.SetCompanyName("Old Co");
        cfg.SetBankAccount("1030");
        WriteLedgerFiles(dir.Path(), {Account("1030", "Bank"), Account("1040", "Till")}, trn, {2, 4, 6}, 2, cfg);
        Load(l, dir.Path());
    }
    // Declared before the ledger, so the ledger is destroyed first, while its directory object
    // still exists.
    TempDir dir;
    ledger::Ledger l;
};

}  // namespace

TEST_P(SetSettingsTest, TakesTheSettingsAndKeepsThePeriodTable)
{
    const auto& c = GetParam();
    const std::vector<int> table = Table(l.Cfg());
    // Taken before the change, to show later that SetSettings itself wrote nothing.
    const std::string file = ReadBytes(dir / "VOZE.CFG");
    ASSERT_EQ(table[0], 2);
    // A copy: the edit reaches the ledger only through SetSettings.
    ConfigRecord settings = l.Cfg();
    c.Edit(settings);
    l.SetSettings(settings);

    c.Check(l.Cfg());
    EXPECT_EQ(Table(l.Cfg()), table);
    EXPECT_EQ(l.TrnCount(), 6);
    // In memory only until it is saved; then the file is what memory holds.
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"), file);
    ASSERT_TRUE(ledger::SaveCfg(l));
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"), ledger::ConfigImage(l.Cfg()));
    // A second ledger, so the checks below see what the file holds and not what the first one has
    // in memory.
    ledger::Ledger reread;
    Load(reread, dir.Path());
    c.Check(reread.Cfg());
    EXPECT_EQ(Table(reread.Cfg()), table);
}

INSTANTIATE_TEST_SUITE_P(
    Ledger, SetSettingsTest,
    ::testing::Values(
        SettingsCase{"CompanyName", [](ConfigRecord& s) { s.SetCompanyName("New Co"); },
                     [](const ConfigRecord& s) { EXPECT_EQ(s.CompanyName(), "New Co"); }},
        SettingsCase{"BankAccountCleared", [](ConfigRecord& s) { s.SetBankAccount(""); },
                     [](const ConfigRecord& s) {
                         EXPECT_EQ(s.BankAccount(), "");
                         // Untouched by the edit, so clearing one setting must not reset another.
                         EXPECT_EQ(s.CompanyName(), "Old Co");
                     }},
        SettingsCase{"FontAndSize",
                     [](ConfigRecord& s) {
                         s.SetFontName("Courier New");
                         s.SetPrinterFontSize(12);
                         // A negative value has to survive the save and reload as well, since
                         // Check also runs on the reread ledger.
                         s.SetLegacyFontIndex(-1);
                     },
                     [](const ConfigRecord& s) {
                         EXPECT_EQ(ledger::Trim(s.FontName()), "Courier New");
                         EXPECT_EQ(s.PrinterFontSize(), 12);
                         EXPECT_EQ(s.LegacyFontIndex(), -1);
                     }},
        SettingsCase{"HeadingsAndFlags",
                     [](ConfigRecord& s) {
                         s.SetIncHeading1("Income");
                         s.SetBalFooter("Unaudited");
                         s.SetTrnListNoDescriptions(true);
                         s.SetPrintZeroBalances(true);
                     },
                     [](const ConfigRecord& s) {
                         EXPECT_EQ(s.IncHeading1(), "Income");
                         EXPECT_EQ(s.BalFooter(), "Unaudited");
                         EXPECT_TRUE(s.TrnListNoDescriptions());
                         EXPECT_TRUE(s.PrintZeroBalances());
                     }},
        // A settings record whose table differs (a stale copy, a slip) cannot move the
        // periods: the current period and every break stay as the period operations left them.
        SettingsCase{"PeriodTableIsNotASetting",
                     [](ConfigRecord& s) {
                         s.SetCompanyName("Stale Co");
                         // Differs from the fixture's 2 yet is a period that exists there, so the
                         // value would be plausible if it were taken over.
                         s.SetCurrentPeriod(3);
                         s.SetPeriodBreak(0, 1);
                         // The fixture has 4 here. Entries 4 and 16 below lie beyond its three
                         // periods, so unused entries are covered too.
                         s.SetPeriodBreak(2, 3);
                         s.SetPeriodBreak(4, 9);
                         s.SetPeriodBreak(16, 7);
                     },
                     [](const ConfigRecord& s) {
                         EXPECT_EQ(s.CompanyName(), "Stale Co");
                         EXPECT_EQ(s.CurrentPeriod(), 2);
                         // One break as a sample; the test body compares the whole table.
                         EXPECT_EQ(s.PeriodBreak(2), 4);
                     }}),
    [](const auto& info) { return std::string(info.param.Name); });
