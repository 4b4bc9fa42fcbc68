/*
 * Checks how the configuration is opened, edited and saved, and which printer fonts it offers. The
 * ledger tests write a small chart and VOZE.CFG to a temporary directory, load them, pass values
 * through OpenFields and ApplyFields, and compare bytes at fixed offsets in the file, so that what
 * counts is the disk and not the record in memory. OpenFields can itself rewrite the file; after
 * ApplyFields the tests call SaveCfg before they read it. The font tests need no ledger: they run
 * BuildFontList against a fake printer with chosen digit widths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <map>

#include "config/cfgcore.h"
#include "ledger/persistence.h"
#include "support/fixedpagedevice.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace ledger;
using namespace testsupport;

namespace {

// Copies the two bytes instead of casting the pointer, since the offset need not be aligned for a
// 16-bit integer. The value comes out in the machine's byte order, and offset + 2 must not pass
// the end of bytes, as nothing checks it.
std::int16_t Int16At(const std::string& bytes, std::size_t offset)
{
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
}

// A chart with title and entry accounts, in the file's order of padded numbers: 100 and
// 103 are titles, 1000 and 1030 take transactions.
class CfgCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files must exist before Load reads them. cfg still holds the defaults at this point,
        // so a test that needs other settings changes the loaded ledger and not cfg.
        WriteLedgerFiles(dir.Path(),
                         {Account("100", "Assets", 1, 0, 1), Account("1000", "Checking"), Account("1030", "Savings"),
                          Account("103", "Bank title", 1, 0, 2)},
                         {}, {0}, 1, cfg);
        Load(l, dir.Path());
    }
    ConfigRecord cfg = ConfigRecord::Defaults();
    TempDir dir;
    Ledger l;
};

TEST_F(CfgCoreTest, EntryAccountsOnlyAreBankAccounts)
{
    // A trailing blank does not matter, so "1000 " passes, but the number must match as a whole:
    // "10" begins both 1000 and 1030 and still fails.
    const std::map<std::string, bool> cases = {{"1000", true}, {"1030", true}, {"103", false}, {"100", false},
                                               {"999", false},  {"", false},    {"1000 ", true}, {"10", false}};
    for (const auto& [no, expected] : cases) EXPECT_EQ(config::IsEntryAccount(l, no), expected) << no;
}

TEST_F(CfgCoreTest, OpeningWithTitleBankAccountBlanksItOnDisk)
{
    // The defaults name "103 ", a title account here.
    auto before = ReadBytes(dir / "VOZE.CFG");
    // Without a title account in these bytes there would be nothing to blank, so the test stops
    // here if the defaults differ.
    ASSERT_EQ(before.substr(444, 4), "103 ");
    auto o = config::OpenFields(l);
    EXPECT_TRUE(o.BankBlanked);
    ASSERT_TRUE(o.Saved);
    // The caller still gets the old number to show, although the file has lost it.
    EXPECT_EQ(o.Fields.BankAccount, "103");
    const auto after = ReadBytes(dir / "VOZE.CFG");
    EXPECT_EQ(after.substr(444, 4), "    ");
    // The same edit is made to the earlier bytes, so comparing the whole files catches a change at
    // any other offset.
    before.replace(444, 4, "    ");
    EXPECT_EQ(after, before) << "only the bank account changes";
}

TEST_F(CfgCoreTest, OpeningWithEntryBankAccountWritesNothing)
{
    testsupport::LedgerState::Cfg(l).SetBankAccount("1030");
    ASSERT_TRUE(SaveCfg(l));
    // A change only in memory shows whether the file is rewritten.
    testsupport::LedgerState::Cfg(l).SetIncFooter("not on disk");
    const auto before = ReadBytes(dir / "VOZE.CFG");
    auto o = config::OpenFields(l);
    EXPECT_FALSE(o.BankBlanked);
    EXPECT_EQ(o.Fields.BankAccount, "1030");
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"), before);
}

TEST_F(CfgCoreTest, OpeningReportsAFailedRewrite)
{
    std::filesystem::remove(dir / "VOZE.CFG");
    std::filesystem::create_directory(dir / "VOZE.CFG");  // cannot be opened as a file
    auto o = config::OpenFields(l);
    // Blanking and saving are reported apart, so a caller can tell a failed rewrite from one that
    // was not needed.
    EXPECT_TRUE(o.BankBlanked);
    EXPECT_FALSE(o.Saved);
}

struct FlagCase {
    bool trnNoDesc, coaNoBal, zero;  // stored
    std::array<bool, 3> checks;      // shown
};

class FlagTest : public CfgCoreTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagTest, ChecksShowAndStoreTheFlags)
{
    // The first two boxes show the opposite of their flags, the third shows its flag as it is.
    // With true, false, false stored, the boxes are off, on, off; turned over they are on, off,
    // on, and the file then holds 0, -1, 1.
    const FlagCase c = GetParam();
    testsupport::LedgerState::Cfg(l).SetTrnListNoDescriptions(c.trnNoDesc);
    testsupport::LedgerState::Cfg(l).SetCoaWithoutBalances(c.coaNoBal);
    testsupport::LedgerState::Cfg(l).SetPrintZeroBalances(c.zero);
    EXPECT_EQ(config::OpenFields(l).Fields.Check, c.checks);

    // Saving the opposite boxes stores the opposite flags, in the record's own values.
    config::CfgFields f = config::OpenFields(l).Fields;
    for (bool& b : f.Check) b = !b;
    config::ApplyFields(testsupport::LedgerState::Cfg(l), f, l);
    ASSERT_TRUE(SaveCfg(l));
    const auto bytes = ReadBytes(dir / "VOZE.CFG");
    // True is -1 in the first two flags but 1 in the third, so a reader of the file has to test
    // for non-zero rather than for one value.
    EXPECT_EQ(Int16At(bytes, 38), c.trnNoDesc ? 0 : -1);
    EXPECT_EQ(Int16At(bytes, 40), c.coaNoBal ? 0 : -1);
    EXPECT_EQ(Int16At(bytes, 42), c.zero ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlagTest,
                         ::testing::Values(FlagCase{false, false, false, {true, true, false}},
                                           FlagCase{true, true, true, {false, false, true}},
                                           FlagCase{true, false, false, {false, true, false}},
                                           FlagCase{false, true, true, {true, false, true}}));

TEST_F(CfgCoreTest, SavingTrimsTheNameOnlyAndChecksTheBank)
{
    struct Case {
        std::string bank, storedBank;
    };
    const Case cases[] = {{"1000", "1000"}, {"103", "    "}, {"555", "    "}, {"", "    "}, {"1030", "1030"}};
    for (const Case& c : cases) {
        // The rounds share one ledger, so each starts from what the one before saved. The fields
        // checked below are all set anew first.
        config::CfgFields f = config::OpenFields(l).Fields;
        f.CompanyName = "  Smith & Sons  ";
        f.IncHeading1 = "   Indented heading";
        f.BalFooter = "Footer  ";
        f.BankAccount = c.bank;
        f.FontName = "Courier New";
        // ApplyFields returns the bank account to show afterwards: "103" is a title and "555" does
        // not exist, so both come back empty, while "1000" comes back as typed.
        const std::string shown = config::ApplyFields(testsupport::LedgerState::Cfg(l), f, l);
        EXPECT_EQ(shown, c.storedBank == "    " ? "" : c.bank) << c.bank;
        ASSERT_TRUE(SaveCfg(l));
        const auto bytes = ReadBytes(dir / "VOZE.CFG");
        // Texts are filled up with blanks to a fixed length: 12 and 20 make 32, 19 and 41 make 60,
        // 11 and 9 make 20. The name loses the blanks at both ends, the heading keeps its three
        // leading ones.
        EXPECT_EQ(bytes.substr(0, 32), "Smith & Sons" + std::string(20, ' '));
        EXPECT_EQ(bytes.substr(44, 60), "   Indented heading" + std::string(41, ' '));
        EXPECT_EQ(bytes.substr(444, 4), c.storedBank) << c.bank;
        EXPECT_EQ(bytes.substr(484, 20), "Courier New" + std::string(9, ' '));
    }
}

// A printer whose digit widths are set per font, as functions of the font size.
class DigitPrinter : public FixedPageDevice {
public:
    // The width of "1" depends on the size, so that a font can be even at one size and uneven at
    // another; any other text gets the width in zero.
    struct Widths {
        int zero;
        std::function<int(double)> one;
    };
    std::map<std::string, Widths> widths;
    std::vector<std::string> refused;
    // Mutable because TextWidth is const and still has to note the font size it measured at.
    mutable std::vector<double> sizesMeasured;

    bool SetFontName(const std::string& name) override
    {
        // A refusal leaves current_ alone, so the widths stay those of the last font accepted.
        if (std::find(refused.begin(), refused.end(), name) != refused.end()) return false;
        if (!FixedPageDevice::SetFontName(name)) return false;
        current_ = name;
        return true;
    }
    int TextWidth(const std::string& text) const override
    {
        // A font without an entry takes the base class's measure, and its size is not noted.
        auto it = widths.find(current_);
        if (it == widths.end()) return FixedPageDevice::TextWidth(text);
        sizesMeasured.push_back(FontSize());
        return text == "1" ? it->second.one(FontSize()) : it->second.zero;
    }

private:
    std::string current_ = "Arial";
};

std::function<int(double)> Fixed(int w)
{
    return [w](double) { return w; };
}

TEST(FontList, KeepsFontsWithEvenDigitsAndNoPitchName)
{
    // A difference of 4 between the two digits passes (100 and 104), one of 5 does not (100 and
    // 95). "Roman 10CPI" is even and left out for its name, yet lower-case "cpi" stays; "Broken"
    // is even too, so only the printer's refusal removes it.
    DigitPrinter p;
    p.fonts = {"Arial", "Proportional", "Almost", "Edge", "Roman 10CPI", "Broken", "Shrinking", "Courier New", "cpi"};
    p.widths = {{"Arial", {100, Fixed(100)}},   {"Proportional", {110, Fixed(60)}}, {"Almost", {100, Fixed(104)}},
                {"Edge", {100, Fixed(95)}},     {"Roman 10CPI", {120, Fixed(120)}}, {"Broken", {100, Fixed(100)}},
                {"Courier New", {120, Fixed(120)}}, {"cpi", {100, Fixed(100)}},
                // "1" narrows with the size: 4 twips short at 12 points, 6 at 20.
                {"Shrinking", {100, [](double size) { return 100 - static_cast<int>(size) / 3; }}}};
    p.refused = {"Broken"};
    // 9 is neither of the sizes used below, so a size left behind by BuildFontList would show.
    p.SetFontSize(9);
    struct Case {
        int size;
        std::string configured;
        std::vector<std::string> names;
        int selected;
    };
    // The last number is the place of the configured font in the list, counted from 0, or -1 when
    // it is not there. "Shrinking" has 96 against 100 at 12 points and is offered; at 20 it has 94
    // and drops out.
    const Case cases[] = {
        {12, "Courier New", {"Arial", "Almost", "Shrinking", "Courier New", "cpi"}, 3},
        {20, "Arial", {"Arial", "Almost", "Courier New", "cpi"}, 0},
        {20, "Shrinking", {"Arial", "Almost", "Courier New", "cpi"}, -1},
        {12, "Proportional", {"Arial", "Almost", "Shrinking", "Courier New", "cpi"}, -1},
        {12, "", {"Arial", "Almost", "Shrinking", "Courier New", "cpi"}, -1},
    };
    for (const Case& c : cases) {
        ConfigRecord cfg = ConfigRecord::Defaults();
        cfg.SetPrinterFontSize(static_cast<std::int16_t>(c.size));
        cfg.SetFontName(c.configured);
        p.sizesMeasured.clear();
        auto r = config::BuildFontList(p, cfg);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Names, c.names) << c.size << " " << c.configured;
        EXPECT_EQ(r->Selected, c.selected) << c.configured;
        // With no sizes noted, the loop below would pass without checking anything.
        ASSERT_FALSE(p.sizesMeasured.empty());
        for (double s : p.sizesMeasured) EXPECT_EQ(s, c.size);
        // The printer is left as it was for the next report.
        EXPECT_EQ(p.FontName(), "Arial");
        EXPECT_EQ(p.FontSize(), 9);
    }
}

// Only names that the record's 20 characters hold whole are offered: a cut name would
// not be found again and the reports would fall back to another font.
TEST(FontList, OffersOnlyNamesThatFitTheRecord)
{
    DigitPrinter p;
    // The lengths are 21, 20, 16 and 22 characters, so the second name sits exactly on the limit.
    p.fonts = {"DejaVu Sans Condensed", "Nimbus Mono PS Light", "DejaVu Sans Mono", "Liberation Sans Narrow"};
    // Even digits for all four leave the length of the name as the reason for dropping one.
    for (const auto& f : p.fonts) p.widths[f] = {100, Fixed(100)};
    ConfigRecord cfg = ConfigRecord::Defaults();
    cfg.SetFontName("Nimbus Mono PS Light");
    auto r = config::BuildFontList(p, cfg);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Names, (std::vector<std::string>{"Nimbus Mono PS Light", "DejaVu Sans Mono"}));
    EXPECT_EQ(r->Selected, 0);
    // The 20-character name comes back whole from the record.
    cfg.SetFontName(r->Names[0]);
    EXPECT_EQ(cfg.FontName(), "Nimbus Mono PS Light");
}

TEST(FontList, APrinterThatDoesNotAnswerIsAnError)
{
    FixedPageDevice p;
    p.failFontList = true;
    // The result itself tests false here, so a caller must check it before reading Names or
    // Selected.
    EXPECT_FALSE(config::BuildFontList(p, ConfigRecord::Defaults()));
}

}  // namespace
