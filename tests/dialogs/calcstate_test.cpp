/*
 * Types strings of key characters into a calculator state, one key at a time, and compares its
 * display, operator text, colours and beep with what is expected. The state carries the entry, the
 * running result and the pending operator from key to key, so an outcome depends on the whole
 * string in order. A table of cases covers the arithmetic and the refusals, two single tests cover
 * colours and closing, and the last one covers turning a finished display into field text.
 */
#include "dialogs/calcstate.h"

#include <gtest/gtest.h>

using dialogs::CalcColour;
using dialogs::CalcState;

namespace {

// Keys as typed: "\r" is Enter, "\b" Backspace.
struct CalcCase {
    const char* name;
    const char* keys;
    const char* display;
    // Expected Func() text: the pending operator, "=" after a result or an overflow, or empty when
    // neither stands, as after a fresh digit.
    const char* func;
    bool beeped;
};

class CalcSequenceTest : public testing::TestWithParam<CalcCase> {};

TEST_P(CalcSequenceTest, ShowsTheExpectedDisplay)
{
    const CalcCase& c = GetParam();
    CalcState calc;
    bool beeped = false;
    // The |= does not short-circuit, so keys after the first beep still reach the calculator, and
    // an early beep is remembered: "1/0=5" expects one although the 5 has brought back a normal
    // display.
    for (const char* k = c.keys; *k; ++k) beeped |= calc.Key(*k).Beep;
    EXPECT_EQ(calc.Display(), c.display) << c.keys;
    EXPECT_EQ(calc.Func(), c.func) << c.keys;
    EXPECT_EQ(beeped, c.beeped) << c.keys;
}

// Operators apply strictly left to right: 5+3x2-1= goes 8, 16, 15. Half cents round towards
// positive infinity, so .05x.5 = 0.025 shows 0.03, but -0.025 shows -0.02. Overflow starts above
// 99999999.99, which is itself still shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcSequenceTest,
    testing::Values(
        CalcCase{"Opening", "", "0.", "", false},
        CalcCase{"MinusFirstSignsTheEntry", "-", "-0.", "", false},
        CalcCase{"MinusTwiceUnsigns", "--", "0.", "", false},
        CalcCase{"NegativeFirstNumber", "-12", "-12.", "", false},
        CalcCase{"DigitsBuildTheEntry", "53", "53.", "", false},
        CalcCase{"DecimalEntry", "53.12", "53.12", "", false},
        CalcCase{"ThirdDecimalRefused", "1.005", "1.00", "", true},
        CalcCase{"NinthWholeDigitRefused", "123456789", "12345678.", "", true},
        CalcCase{"Addition", "5+3=", "8.", "=", false},
        CalcCase{"ResultGoesOnCalculating", "5+3=x2=", "16.", "=", false},
        CalcCase{"DigitAfterResultStartsAgain", "5+3=x2=7", "7.", "", false},
        CalcCase{"OperatorAppliesThePendingOne", "5+3+", "8.", "+", false},
        CalcCase{"ChainedOperators", "5+3x2-1=", "15.", "=", false},
        CalcCase{"Subtraction", "10-4\r", "6.", "=", false},
        CalcCase{"NegativeOperand", "3x-2=", "-6.", "=", false},
        CalcCase{"Division", "7/2=", "3.5", "=", false},
        CalcCase{"DivisionRoundsToCents", "10/3=", "3.33", "=", false},
        CalcCase{"DivisionRoundsHalfUp", "2/3=", "0.67", "=", false},
        CalcCase{"NegativeDivisionRounds", "-1/3=", "-0.33", "=", false},
        CalcCase{"ProductHalfCentRoundsUp", ".05x.5=", "0.03", "=", false},
        CalcCase{"NegativeProductHalfCentRoundsUp", "-.05x.5=", "-0.02", "=", false},
        CalcCase{"UppercaseTimes", "4X2.5=", "10.", "=", false},
        CalcCase{"ZeroDividedIsZero", "0/4=", "0.", "=", false},
        CalcCase{"DivisionByZeroOverflows", "1/0=", "Overflow     ", "=", true},
        CalcCase{"EscAfterOverflowKeepsIt", "1/0=\x1b", "Overflow     ", "=", true},
        CalcCase{"KeyAfterOverflowResets", "1/0=5", "5.", "", true},
        CalcCase{"ProductOverflows", "99999999x10=", "Overflow     ", "=", true},
        CalcCase{"SumAtTheLimit", "99999998.99+1=", "99999999.99", "=", false},
        CalcCase{"SumOverTheLimit", "99999999.99+.01=", "Overflow     ", "=", true},
        CalcCase{"DecimalSecondOperandAfterDecimalFirst", "1.5+2=", "3.5", "=", false},
        CalcCase{"PointThenDigitsAfterOperator", "5+.5=", "5.5", "=", false},
        CalcCase{"BackspaceClearsTheEntry", "5+3\b2=", "7.", "=", false},
        CalcCase{"BackspaceAfterResultResets", "5+3=\b", "0.", "", false},
        CalcCase{"ClearResets", "12+3C", "0.", "", false},
        CalcCase{"ClearThenNewSum", "12+3c4+1=", "5.", "=", false},
        CalcCase{"OtherKeysIgnored", "5a%3", "53.", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalcState, ColoursFollowTheKeys)
{
    CalcState calc;
    EXPECT_EQ(calc.DisplayColour(), CalcColour::White);
    calc.Key('5');
    calc.Key('+');
    EXPECT_EQ(calc.FuncColour(), CalcColour::Yellow);
    EXPECT_EQ(calc.DisplayColour(), CalcColour::Yellow);
    calc.Key('3');
    EXPECT_EQ(calc.DisplayColour(), CalcColour::White);
    calc.Key('=');
    EXPECT_EQ(calc.FuncColour(), CalcColour::LightGreen);
    EXPECT_EQ(calc.DisplayColour(), CalcColour::LightGreen);
    // The result 8 becomes the left operand, so this is 8/0, and the error stands until the next
    // digit clears it.
    calc.Key('/');
    calc.Key('0');
    calc.Key('\r');
    EXPECT_TRUE(calc.ShowsError());
    EXPECT_EQ(calc.FuncColour(), CalcColour::LightRed);
    calc.Key('2');
    EXPECT_FALSE(calc.ShowsError());
    EXPECT_EQ(calc.DisplayColour(), CalcColour::White);
    EXPECT_EQ(calc.Display(), "2.");
}

TEST(CalcState, EscClosesWithTheDisplayKept)
{
    CalcState calc;
    for (char k : std::string("12.5")) calc.Key(k);
    // A second decimal is accepted and must not ask to close; Esc then does, and 12.55 stays on
    // the display.
    EXPECT_FALSE(calc.Key('5').Close);
    EXPECT_TRUE(calc.Key(CalcState::kEsc).Close);
    EXPECT_EQ(calc.Display(), "12.55");
}

TEST(CalcFieldText, AmountInTwoDecimalsOrNothing)
{
    struct Row {
        const char* result;
        const char* text;  // nullptr: the field keeps its text
    };
    // A negative zero loses its sign ("-0." gives "0.00"), and a text that is no number gives no
    // value.
    for (const Row& r : {Row{"8.", "8.00"}, Row{"16.", "16.00"}, Row{"-0.", "0.00"}, Row{"-5.5", "-5.50"},
                         Row{"0.67", "0.67"}, Row{"99999999.99", "99999999.99"}, Row{"-12.", "-12.00"},
                         Row{"Overflow     ", nullptr}, Row{"", nullptr}}) {
        const auto text = dialogs::CalcFieldText(r.result);
        if (r.text) {
            // ASSERT rather than EXPECT, since the next line dereferences the optional and must
            // not run when it is empty.
            ASSERT_TRUE(text.has_value()) << r.result;
            EXPECT_EQ(*text, r.text);
        } else {
            EXPECT_FALSE(text.has_value()) << r.result;
        }
    }
}

}  // namespace
