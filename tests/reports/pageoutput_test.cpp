/*
 * Checks where PageOutput puts text and amounts, and whether the screen text file can be read back
 * by line. On the screen, positions in twips become columns of a line buffer, which is inspected
 * before the line is ended. On paper, a device with a fixed character width records what is drawn,
 * so the expected places can be worked out by hand. In both, the output has to be initialised
 * before anything is printed, and on the screen the writer must have been created before that.
 */
#include <gtest/gtest.h>

#include "reportfixture.h"
#include "reports/pageoutput.h"

namespace {

using reporttest::Units;

struct ScreenCase {
    const char* name;
    // Kept apart from the amounts because the two follow different rules when the line already
    // reaches their column.
    std::vector<std::pair<int, std::string>> texts;  // x, text (PrintAt)
    std::vector<std::pair<int, double>> amounts;     // x, amount (PrintAmount), after the texts
    std::string line;
};

class ScreenColumns : public ::testing::TestWithParam<ScreenCase> {};

// 130 twips a column from x = 590; an amount's decimal point falls in column
// (x - 720) / 130 and a closing parenthesis one column further right.
TEST_P(ScreenColumns, LineBuffer)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    ledger::Ledger ledger;
    testsupport::FixedPageDevice printer;
    reports::ScreenTextWriter writer;
    ASSERT_TRUE(writer.Create(dir / "Temp.Txt"));
    reports::PageOutput out(ledger, printer);
    out.InitScreen(writer);
    for (const auto& [x, t] : c.texts) out.PrintAt(x, t);
    for (const auto& [x, a] : c.amounts) out.PrintAmount(x, Units(a));
    // The bars show leading and trailing blanks when a case fails.
    EXPECT_EQ("|" + out.LineBuffer() + "|", "|" + c.line + "|");
}

// Text at 720 starts in column (720 - 590) / 130 = 1. Where earlier text reaches the wanted
// column, it is cut there and a blank put in, so X at 850 lands in column 3, not 2. An amount cuts
// nothing: after long text it simply follows, out of line. At 2020 the decimal point is in column
// 10, so 99,999,999.99 just fits from column 0. The sign is taken before rounding, which is why
// -0.004 prints as (0.00).
INSTANTIATE_TEST_SUITE_P(
    Rules, ScreenColumns,
    ::testing::Values(
        ScreenCase{"TextStartsInItsColumn", {{720, "ab"}, {1110, "cd"}}, {}, " ab cd"},
        ScreenCase{"TextInsideEarlierTextCutsItAfterABlank", {{720, "abcdef"}, {850, "X"}}, {}, " a X"},
        ScreenCase{"TextRightAfterEarlierTextGetsABlank", {{720, "ab"}, {980, "X"}}, {}, " ab X"},
        ScreenCase{"PositiveAmount", {}, {{1500, 1234.5}}, " 1,234.50"},
        ScreenCase{"DecimalPointsAlignForNegatives", {{590, "x"}}, {{2020, -5}}, "x" + std::string(7, ' ') + "(5.00)"},
        ScreenCase{"PositiveAmountSameDecimalColumn", {{590, "x"}}, {{2020, 5}}, "x" + std::string(8, ' ') + "5.00"},
        ScreenCase{"LargestAmountStillPrints", {}, {{2020, 99999999.99}}, "99,999,999.99"},
        ScreenCase{"BeyondLargestPrintsChevrons", {}, {{2020, 100000000}}, "        >>>>>"},
        // A negative amount gets one more blank, ">>>>>" too.
        ScreenCase{"NegativeBeyondLargestPrintsChevrons", {}, {{2020, -100000000}}, "         >>>>>"},
        ScreenCase{"NegativeRoundingToZeroInParentheses", {{590, "x"}}, {{2020, -0.004}}, "x" + std::string(7, ' ') + "(0.00)"},
        ScreenCase{"AmountAfterLongTextFollowsDirectly", {{590, "abcdefghijklmn"}}, {{1500, 1}}, "abcdefghijklmn1.00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Fixed {
    testsupport::TempDir dir;
    ledger::Ledger ledger;
    testsupport::FixedPageDevice printer;
    // Declared after the ledger and the printer, because members are built in this order and it is
    // given both.
    reports::PageOutput out{ledger, printer};
    Fixed()
    {
        ledger.Dir = dir.Path();  // the printer preparation may write the configuration
        printer.offsetX = printer.offsetY = 75;  // 360 twips at 300 dpi
        // Comes after the directory and the offsets are set, as the preparation uses them. EXPECT
        // is used because ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(out.InitPrinter(false));    // 10 pt: 100 twips a character, 200 a line
    }
};

// On paper every position is corrected by the left margin; an amount's decimal point
// ends at x, ">>>>>" as if its last two characters were the cents.
TEST(PaperOutput, PositionsAreCorrectedByTheMarginAndDecimalAligned)
{
    Fixed f;
    EXPECT_EQ(f.ledger.PrinterOffsetX(), 360);
    EXPECT_EQ(f.out.RightColX(), reports::PageOutput::kRightColX);
    EXPECT_EQ(f.out.CentsWidth(), 200);
    f.out.PrintAt(720, "Text");
    // The point ends at 5000 - 360 = 4640, and six characters of 100 twips before it give a start
    // of 4040.
    f.out.PrintAmount(5000, Units(1234.5));     // "1,234." is 6 characters
    f.out.PrintAmount(7000, Units(-2));         // "(2." is 3
    f.out.PrintAmount(9000, Units(1e9));        // ">>>" leads
    // The rule also starts at 4040 and runs to 4940, under the eight characters of the amount and
    // the place of a closing parenthesis.
    f.out.PrintUnderline('_', 5000, Units(1234.5));
    std::vector<std::pair<int, std::string>> got;
    for (const auto& d : f.printer.drawn) got.emplace_back(d.X, d.Text);
    const std::vector<std::pair<int, std::string>> want{
        {360, "Text"}, {4040, "1,234.50"}, {6340, "(2.00)"}, {8340, ">>>>>"},
        // 9 characters are 900 twips, the amount and ")" 900: the rule ends 100 past x.
        {5000 - 360 + 100 - 700, "_________"}};
    EXPECT_EQ(got, want);
}

TEST(PaperOutput, PageNumberEndsOverTheCentsOfTheRightColumn)
{
    Fixed f;
    f.printer.NewPage();
    f.out.PrintPageNumber();
    ASSERT_EQ(f.printer.drawn.size(), 1u);
    EXPECT_EQ(f.printer.drawn[0].Text, "Page 2");
    // "Page 2" is 600 twips wide, so X + 600 is its right end; 200 is the width of the cents and
    // 360 the margin.
    EXPECT_EQ(f.printer.drawn[0].X + 600, reports::PageOutput::kRightColX + 200 - 360);
}

TEST(PaperOutput, LinesLeftCountsFromTheCurrentLine)
{
    Fixed f;
    f.out.PageStart(true, "");
    EXPECT_EQ(f.printer.CurrentY(), 480 - 360);
    // The added 100 is half a line, so the count is rounded to the nearest line: 14380 / 200 gives
    // 71 here and 14180 / 200 gives 70 after one line.
    EXPECT_EQ(f.out.LinesLeft(), (14400 - 120 + 100) / 200);
    f.out.EndLine();
    EXPECT_EQ(f.out.LinesLeft(), (14400 - 320 + 100) / 200);
    f.out.PrintCentered("  Centre  ");
    ASSERT_EQ(f.printer.drawn.size(), 1u);
    // The outer blanks are dropped before centring: 600 is the width of the six letters alone.
    EXPECT_EQ(f.printer.drawn[0].X, 72 + (11520 - 600) / 2);
}

TEST(ScreenText, OffsetsPointAtTheStartOfEveryLine)
{
    testsupport::TempDir dir;
    reports::ScreenTextWriter w;
    ASSERT_TRUE(w.Create(dir / "Temp.Txt"));
    std::vector<std::string> lines;
    // Lengths run from 0 to 6, so every seventh line is empty and must still get its own offset.
    for (int i = 0; i < 2500; ++i) lines.push_back(std::string(static_cast<std::size_t>(i % 7), 'a' + i % 26));
    for (const auto& l : lines) w.WriteLine(l);
    // Closed before reading, so that text still held in a buffer is in the file.
    ASSERT_TRUE(w.Close());
    ASSERT_EQ(w.LineCount(), 2500);
    reports::ScreenTextReader r;
    ASSERT_TRUE(r.Open(dir / "Temp.Txt", w.LineOffsets()));
    for (int first : {0, 999, 1000, 2497}) {
        const auto got = r.ReadLines(first, 5);
        // The last start, 2497, leaves three lines where five are asked for; the reader returns
        // what there is.
        const std::vector<std::string> want(lines.begin() + first, lines.begin() + std::min(first + 5, 2500));
        EXPECT_EQ(got, want) << first;
    }
    EXPECT_TRUE(r.ReadLines(2500, 3).empty());
}

TEST(ScreenText, UncreatableFileIsAnErrorInTheProgramsForm)
{
    testsupport::TempDir dir;
    reports::ScreenTextWriter w;
    // The folder does not exist, so the file cannot be made. The failure comes back as a value,
    // and its number may be read only once the check below has shown that there is an error.
    const auto s = w.Create(dir / "missing" / "Temp.Txt");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().Number, ledger::err::FileNotFound);
    EXPECT_FALSE(w.IsOpen());
}

}  // namespace
