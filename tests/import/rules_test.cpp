/*
 * Checks how import rules choose an account for a bank line and how the rules file is written and
 * read back. Patterns are tested alone first, then Find with the order and the amount bounds of
 * the rules. The round trip fills the tables of an ImportRules, encodes it, looks for chosen lines
 * in the text and parses that text into a second object that has to equal the first. The remaining
 * tests give Parse text written by hand, some to be accepted and some to be refused.
 */
#include <gtest/gtest.h>

#include "ledger/day.h"

#include "import/importrules.h"

using namespace bankimport;
using ledger::MoneyFromCents;

namespace {

TEST(ImportGlob, MatchesTheWholeDescriptionIgnoringCase)
{
    struct Row { const char* Pattern; const char* Text; bool Want; };
    const Row rows[] = {
        {"OFFICE DEPOT*", "Office Depot #1234", true}, {"OFFICE DEPOT*", "THE OFFICE DEPOT", false},
        {"*DEPOT*", "THE OFFICE DEPOT", true},         {"POS ??? *", "POS 123 SHELL", true},
        {"POS ??? *", "POS 12 SHELL", false},          {"RENT", "RENT DECEMBER", false},
        {"*", "", true},                               {"a*b*c", "aXXbYYbZc", true},
    };
    for (const auto& r : rows) EXPECT_EQ(GlobMatches(r.Pattern, r.Text), r.Want) << r.Pattern << " / " << r.Text;
}

TEST(ImportRules, FirstMatchingRuleWinsAndAmountRangesCount)
{
    ImportRules rules;
    // The bounds are signed, here from -500.00 up to 0. A line of -200.00 falls inside and takes
    // 1010, while -900.00 lies below the lower bound and goes on to the second rule, which has no
    // bounds.
    rules.Rules.push_back({"TRANSFER*", -MoneyFromCents(50000), 0, "1010", "Small transfer"});
    rules.Rules.push_back({"TRANSFER*", std::nullopt, std::nullopt, "1020", ""});
    const auto* small = rules.Find("TRANSFER TO SAVINGS", -MoneyFromCents(20000));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Account, "1010");
    const auto* big = rules.Find("TRANSFER TO SAVINGS", -MoneyFromCents(90000));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Account, "1020");
    EXPECT_EQ(rules.Find("PAYROLL", 0), nullptr);
}

TEST(ImportRules, TextRoundTripsAndStaysReadable)
{
    ImportRules rules;
    rules.Rules.push_back({"OFFICE DEPOT*", std::nullopt, std::nullopt, "6040", "Office Depot"});
    // Rules are held in Windows-1252 but written as UTF-8, so \xC9 here becomes \xC3\x89 in the
    // text. The quotes inside the pattern get a backslash, and the missing upper bound is written
    // as "*".
    rules.Rules.push_back({"CAF\xC9 \"LUMI\xC8RE\"*", -MoneyFromCents(50000), std::nullopt, "6050", "Caf\xE9"});
    CsvLayout l;
    l.DateCol = 0;
    l.DescCol = 2;
    l.DebitCol = 3;
    l.CreditCol = 4;
    l.Order = DateOrder::Dmy;
    l.Decimal = ',';
    rules.Layouts["header datum|x|naam|af|bij"] = l;
    CsvLayout sign;
    sign.DateCol = 0;
    sign.DescCol = 1;
    sign.AmountCol = 6;
    sign.SignCol = 5;
    sign.Sign = SignWords::AfBij;
    sign.Skip = 3;
    rules.Layouts["header datum|naam / omschrijving|af bij|bedrag (eur)"] = sign;
    rules.StatementAccounts["021000021/100100"] = "1030";
    // The key pairs the file kind with the layout's signature, because two accounts at a bank may
    // export the same columns. The next key has quotes and a slash in it to try the escaping.
    rules.CsvAccounts[{"savings", "header date|description|amount"}] = "1020";
    rules.CsvAccounts[{"umsaetze tagesgeld", "header datum|name / \"info\"|betrag (eur)"}] = "1040";
    rules.Seen.push_back({"1030", ledger::DayFromDate(2026, 3, 26), -MoneyFromCents(375), "FIT \"9\"", "COFFEE BAR 12"});

    const std::string text = rules.Encode();
    EXPECT_NE(text.find("rule \"OFFICE DEPOT*\" -> 6040 \"Office Depot\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("rule \"CAF\xC3\x89 \\\"LUMI\xC3\x88RE\\\"*\" amount -500.00 .. * -> 6050 \"Caf\xC3\xA9\"\n"),
              std::string::npos) << text;
    auto back = ImportRules::Parse(text, "VOZEBANK.RUL");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Rules, rules.Rules);
    EXPECT_EQ(back->Layouts, rules.Layouts);
    EXPECT_NE(text.find("statement \"021000021/100100\" = 1030\n"), std::string::npos) << text;
    EXPECT_NE(text.find("seen 1030 2026-03-26 -3.75 \"FIT \\\"9\\\"\" \"COFFEE BAR 12\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("statement csv \"savings\" \"header date|description|amount\" = 1020\n"), std::string::npos)
        << text;
    EXPECT_EQ(back->StatementAccounts, rules.StatementAccounts);
    EXPECT_EQ(back->CsvAccounts, rules.CsvAccounts);
    EXPECT_EQ(back->Seen, rules.Seen);
}

// A rules file is outside text too: control characters in a pattern or description
// become blanks, as a bank's do.
TEST(ImportRules, TextFromTheFileIsCleaned)
{
    // The tab and the escape character each turn into a blank, and the two blanks before "bar"
    // shrink to one.
    auto r = ImportRules::Parse("rule \"COFFEE\tBAR*\" -> 6040 \"Coffee\x1B[2J  bar\"\n", "VOZEBANK.RUL");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Rules[0].Pattern, "COFFEE BAR*");
    EXPECT_EQ(r->Rules[0].Description, "Coffee [2J bar");
}

TEST(ImportRules, ALineThatCannotBeReadNamesItsNumber)
{
    const char* bad[] = {"rule OFFICE -> 6040", "rule \"X\" -> 60401 \"too long\"", "rule \"X\" amount 1 .. -> 6040",
                         "layout \"x\" date=0", "frobnicate", "rule \"unclosed -> 6040",
                         // a column number that does not fit: it must not wrap into a negative one
                         "layout \"x\" header=1;date=0;desc=1;amount=2;check=51000000000",
                         // an amount range written backwards
                         "rule \"X\" amount 10.00 .. -10.00 -> 6040",
                         "statement \"1\" 1030", "statement \"1\" = 10300",
                         // a CSV statement needs its file kind and its layout
                         "statement csv \"savings\" = 1020", "statement csv \"\" \"header a|b\" = 1020",
                         "statement csv \"savings\" \"header a|b\" = 10200", "seen 1030 03/26/2026 -3.75 \"\" \"X\"",
                         "seen 1030 2026-03-26 -3.75 \"X\""};
    for (const char* line : bad) {
        auto r = ImportRules::Parse(std::string("# rules\n\n") + line + "\n", "VOZEBANK.RUL");
        // An accepted line has no error to look at, so the test stops here before r.error() is
        // read.
        ASSERT_FALSE(r) << line;
        EXPECT_EQ(r.error().Where, "line 3 of VOZEBANK.RUL") << line;
    }
}

}  // namespace
