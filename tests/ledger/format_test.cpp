#include <gtest/gtest.h>

#include "ledger/day.h"
#include "ledger/fileerror.h"
#include "ledger/format.h"
#include "ledger/regional.h"
#include "ledger/text.h"

using namespace ledger;

namespace {
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
Money V(double v) { return static_cast<Money>(v * 10000 + (v < 0 ? -0.5 : 0.5)); }
}  // namespace

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        regional() = Regional{};
        regional().LongDate = EnglishLongDate;
    }
};

TEST_F(FormatTest, FormatAmount)
{
    struct Case { Money x; std::string want; };
    const Case cases[] = {
        {V(1234.5), Blanks(11) + "1234.50"},  // 18 characters
        {V(-1234.5), Blanks(10) + "-1234.50"},
        {0, Blanks(17) + "0.00"},
        {V(99999999.99), Blanks(3) + "99999999.99"},
        {V(-99999999.99), Blanks(2) + "-99999999.99"},
        {V(100000000), Blanks(8) + ">>>>>>>>>"},
        {999999999950, Blanks(8) + ">>>>>>>>>"},  // 99999999.995
        {10, Blanks(17) + "0.00"},                 // 0.001
        {V(-0.01), Blanks(16) + "-0.01"},
        {V(-0.25), Blanks(16) + "-0.25"},
        // Negative values that round to 0.00 keep the "-" and the width of a negative.
        {-40, Blanks(16) + "-0.00"},  // -0.004
        {-10, Blanks(16) + "-0.00"},  // -0.001
        {-50, Blanks(16) + "-0.01"},  // -0.005 rounds away from zero
        {-9, Blanks(17) + "0.00"},    // -0.0009 is above -0.001: not negative
        {40, Blanks(17) + "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.x), c.want) << c.x;
    regional().DecimalPoint = ',';
    EXPECT_EQ(FormatAmount(V(1234.5)), Blanks(11) + "1234,50");
}

TEST_F(FormatTest, RoundCentsHalvesGoUp)
{
    struct Case { Money in, want; };
    const Case cases[] = {
        {23450, 23500},    // 2.345 -> 2.35
        {-23450, -23400},  // -2.345 -> -2.34
        {-23460, -23500},  // -2.346 -> -2.35
        {50, 100},         // 0.005 -> 0.01
        {-50, 0},          // -0.005 -> 0.00
        {-51, -100},
        {12300, 12300},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundCents(c.in), c.want) << c.in;
}

TEST_F(FormatTest, PeriodEndText)
{
    struct Case { int y, m, d; std::string want; };
    const Case cases[] = {
        {1994, 2, 3, "January 31, 1994"},    // before the 5th: previous month
        {1994, 2, 5, "February 28, 1994"},
        {1995, 1, 4, "December 31, 1994"},   // across the year
        {1996, 2, 29, "February 29, 1996"},
        {2000, 3, 1, "February 29, 2000"},
        {1900, 2, 10, "March 1, 1900"},      // every fourth year has a 29th, 1900 rolls over
        {2026, 4, 30, "April 30, 2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(PeriodEndText(DayFromDate(c.y, c.m, c.d)), c.want);
    regional().LongDate = [](int y, int m, int d) { return std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y); };
    EXPECT_EQ(PeriodEndText(DayFromDate(1994, 2, 5)), "28.2.1994");  // no comma: used whole
}

TEST_F(FormatTest, NextNumberText)
{
    struct Case { std::string in, want; };
    const Case cases[] = {
        {"0099", "0100"}, {"99", "100"}, {"007 ", "008"}, {"12A", "13"}, {"", "1"}, {"ABC", "1"},
        {"0999", "1000"}, {"1.5", "2.5"}, {" 41", "42"}, {"1001>", "1002"},
    };
    for (const auto& c : cases) EXPECT_EQ(NextNumberText(c.in), c.want) << c.in;
}

TEST_F(FormatTest, DeriveDatePattern)
{
    struct Case { std::string probe, pattern; char sep; };
    const Case cases[] = {
        {"10/11/44", "MM/DD/YY", '/'},
        {"11.10.44", "DD.MM.YY", '.'},
        {"11.10.3344", "DD.MM.YY", '.'},
        {"3344-10-11", "YY-MM-DD", '-'},
        {"44/10/11", "YY/MM/DD", '/'},
        {"Oct 11, 3344", "MM/DD/YY", '/'},  // month name first: month-first fallback
        {"", "MM/DD/YY", '/'},
    };
    for (const auto& c : cases) {
        auto [pattern, sep] = DeriveDatePattern(c.probe);
        EXPECT_EQ(pattern, c.pattern) << c.probe;
        EXPECT_EQ(sep, c.sep) << c.probe;
    }
}

TEST_F(FormatTest, DateTextFollowsPattern)
{
    const Day d = DayFromDate(2026, 3, 7);
    EXPECT_EQ(DateText(d), "03/07/26");
    regional().DatePattern = "DD.MM.YY";
    EXPECT_EQ(DateText(d), "07.03.26");
}

TEST_F(FormatTest, ParseAndReportAmounts)
{
    EXPECT_EQ(ParseMoney("1,234.5"), V(1234.5));
    EXPECT_EQ(ParseMoney("-0.005"), -50);
    EXPECT_EQ(ParseMoney("abc"), 0);
    // Beyond the range of Money the largest whole value stays, either sign, never wrapped.
    EXPECT_EQ(ParseMoney("99999999999999999999"), 922337203685476LL * 10000);
    EXPECT_EQ(ParseMoney("-922337203685477.5808"), -(922337203685476LL * 10000 + 5808));
    EXPECT_EQ(PlainAmountText(V(-3)), "-3.00");
}

// "#,##0.00;(#,##0.00)": every value below zero takes the negative section, also one
// that rounds to 0.00.
TEST_F(FormatTest, ReportAmountText)
{
    struct Case { Money x; std::string want; };
    const Case cases[] = {
        {V(-1234567.891), "(1,234,567.89)"},
        {V(0.5), "0.50"},
        {V(1000), "1,000.00"},
        {V(-0.004), "(0.00)"},
        {-1, "(0.00)"},  // -0.0001
        {V(-0.005), "(0.01)"},
        {0, "0.00"},
        {V(0.004), "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportAmountText(c.x), c.want) << c.x;
}

// The ends of the Money range: every helper has an answer for them, and a sum beyond the
// range shows FormatAmount's nine ">" whichever way it went.
TEST_F(FormatTest, AmountsAtTheEndsOfTheRange)
{
    constexpr Money kHuge = 9'223'372'036'854'770'000;  // 922,337,203,685,477.00
    const MoneySum twice = MoneySum(kHuge) + kHuge;
    struct Case {
        const char* name;
        std::string got, want;
    } cases[] = {
        {"largest", FormatAmount(INT64_MAX), Blanks(8) + ">>>>>>>>>"},
        {"most negative", FormatAmount(INT64_MIN), Blanks(8) + ">>>>>>>>>"},
        {"sum above", FormatAmount(twice), Blanks(8) + ">>>>>>>>>"},
        {"sum below", FormatAmount(-twice), Blanks(8) + ">>>>>>>>>"},
        {"sum back inside", FormatAmount(twice - kHuge - kHuge + 12345), Blanks(17) + "1.23"},
        {"plain largest", PlainAmountText(INT64_MAX), "922337203685477.58"},
        {"plain most negative", PlainAmountText(INT64_MIN), "-922337203685477.58"},
        {"report most negative", ReportAmountText(INT64_MIN), "(922,337,203,685,477.58)"},
        {"rounded largest", std::to_string(RoundCents(INT64_MAX)), "9223372036854775800"},
        {"rounded most negative", std::to_string(RoundCents(INT64_MIN)), "-9223372036854775800"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
    EXPECT_FALSE(twice.Value().has_value());
    EXPECT_EQ((twice - kHuge).Value(), kHuge);
    EXPECT_EQ(CheckedAdd(kHuge, kHuge), std::nullopt);
    EXPECT_EQ(CheckedSub(INT64_MIN, 1), std::nullopt);
    EXPECT_EQ(CheckedAdd(-kHuge, kHuge), 0);
}

// The record fields' padding comes off either end; inner blanks, other characters and an
// all-blank text are told apart.
TEST(TextTest, TrimTakesBlanksOffTheEnds)
{
    struct Case {
        std::string In, Left, Right, Both;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"    ", "", "", ""},
        {"1030", "1030", "1030", "1030"},
        {"  Petty Cash  ", "Petty Cash  ", "  Petty Cash", "Petty Cash"},
        {" a b ", "a b ", " a b", "a b"},
        {"\tx\t", "\tx\t", "\tx\t", "\tx\t"},
        {std::string("\0 x", 3), std::string("\0 x", 3), std::string("\0 x", 3), std::string("\0 x", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.In + "]");
        EXPECT_EQ(TrimLeft(c.In), c.Left);
        EXPECT_EQ(TrimRight(c.In), c.Right);
        EXPECT_EQ(Trim(c.In), c.Both);
        EXPECT_EQ(IsBlank(c.In), c.Both.empty());
    }
    EXPECT_EQ(Trim(" \t 12 \t", " \t"), "12");
    EXPECT_EQ(TrimRight("Rent - / ", " -/"), "Rent");
    EXPECT_EQ(TrimLeft("--x-", "-"), "x-");
}

// Text from outside the books loses its control characters before a field holds it: a
// line break inside a bank's quoted field must not reach the screen text or the exports.
TEST(TextTest, CleanTextTurnsControlsIntoSingleBlanks)
{
    struct Case {
        std::string In, Want;
    };
    const Case cases[] = {
        {"", ""},
        {"COFFEE BAR", "COFFEE BAR"},
        {"COFFEE\nBAR", "COFFEE BAR"},
        {"COFFEE\r\n\tBAR", "COFFEE BAR"},
        {"  A   B  ", "A B"},
        {"\x7F" "DEL\x1B[2J", "DEL [2J"},
        {std::string("a\0b", 3), "a b"},
        {"\n\n", ""},
        {"Caf\xE9 \xA3 \x80", "Caf\xE9 \xA3 \x80"},  // Windows-1252 letters and signs stay
    };
    for (const auto& c : cases) EXPECT_EQ(CleanText(c.In), c.Want) << "[" << c.In << "]";
}

// The amount boxes and the calculator show cents this way: no trailing zero, no point on a
// whole number, a minus sign before a fraction of a unit.
TEST(TextTest, ShortestCentsText)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},         {1200, "12"},      {1250, "12.5"},   {1205, "12.05"},
        {-5, "-0.05"},    {-50, "-0.5"},     {-1200, "-12"},   {9999999999, "99999999.99"},
    };
    for (const auto& [cents, text] : cases) EXPECT_EQ(ShortestCentsText(cents), text) << cents;
}

// Every message of a failed file operation has this one form: the error, the file in
// brackets where the operation is named, the place, a full stop.
TEST(TextTest, ErrorTextNamesThePlace)
{
    const FileError full = FileError::Make(err::DiskFull, "Disk full", "VOZE.TRN");
    const FileError bare = FileError::Make(err::DeviceIo, "Device I/O error");
    EXPECT_EQ(ErrorText(full, "VOZE.CFG"), "61 - Disk full in VOZE.CFG.");
    EXPECT_EQ(ErrorText(full), "61 - Disk full in VOZE.TRN.");
    EXPECT_EQ(ErrorText(full, "StartNewPeriod", full.Where), "61 - Disk full (VOZE.TRN) in StartNewPeriod.");
    EXPECT_EQ(ErrorText(bare, "StartNewPeriod", bare.Where), "57 - Device I/O error in StartNewPeriod.");
    EXPECT_EQ(ErrorText(bare), "57 - Device I/O error.");
}
