/*
 * Checks the rules for typing into amount boxes, date boxes and boxes backed by a list, on plain
 * values with no window involved. A test builds a box state of text, selection start and selection
 * length, hands it to a dialogs function, and compares the changed state or the returned outcome.
 * The date functions depend on the shared ledger::regional() settings, so date tests set these
 * first through DateOrder. For amounts, the key filter judges a character before it is typed, and
 * the change check takes back what only shows afterwards, such as a third decimal.
 */
#include "dialogs/fieldinput.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ledger/regional.h"

using dialogs::FieldKey;
using dialogs::FieldState;
using dialogs::KeyOutcome;

namespace {

// Sets the date order for one test and puts the previous one back.
class DateOrder {
public:
    // The members are initialised before the body runs, so the old settings are saved before they
    // are overwritten. The object has to stay in scope until the last call that depends on the
    // order.
    DateOrder(const std::string& pattern, char sep) : oldPattern_(ledger::regional().DatePattern),
                                                      oldSep_(ledger::regional().DateSeparator)
    {
        ledger::regional().DatePattern = pattern;
        ledger::regional().DateSeparator = sep;
    }
    // Also runs when a failed ASSERT leaves the test early, so one test's date order does not leak
    // into the next.
    ~DateOrder()
    {
        ledger::regional().DatePattern = oldPattern_;
        ledger::regional().DateSeparator = oldSep_;
    }

private:
    std::string oldPattern_;
    char oldSep_;
};

// ---- Amount key filter -----------------------------------------------------------------

struct AmountKeyCase {
    const char* name;
    FieldState before;
    char code;
    const char* clipboard;
    // True when the function has dealt with the key itself. False hands the key on to the box, so
    // `after` then equals `before`: the character has not been typed yet.
    bool consumed;
    FieldState after;
    // True when a minus typed behind the start was put in front of the amount, which also sends
    // the caret to the end.
    bool focusNext;
};

class AmountKeyPressTest : public testing::TestWithParam<AmountKeyCase> {};

TEST_P(AmountKeyPressTest, FiltersTheKey)
{
    const AmountKeyCase& c = GetParam();
    FieldState box = c.before;
    const dialogs::KeyOutcome out = dialogs::AmountKeyPress(c.code, box, c.clipboard);
    EXPECT_EQ(out.Consumed, c.consumed);
    EXPECT_EQ(out.FocusNext, c.focusNext);
    EXPECT_FALSE(out.Beep);
    EXPECT_EQ(box.Text, c.after.Text);
    EXPECT_EQ(box.SelStart, c.after.SelStart);
    EXPECT_EQ(box.SelLength, c.after.SelLength);
}

// A point is refused when an old one would survive it: in "12.50" it may replace a selected "."
// but not a selected "50". Over a selected "12" it passes, since the old point then follows
// directly. Pasting rounds half cents upwards, 12.345 to 12.35 and -2.345 to -2.34. The limit is
// tested before rounding and is itself refused: 99999999.985 goes in as 99999999.99, while a
// pasted 99999999.99 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountKeyPressTest,
    testing::Values(
        AmountKeyCase{"MinusAtEndSignsAndMovesOn", {"125", 3, 0}, '-', "", true, {"-125", 4, 0}, true},
        AmountKeyCase{"MinusAtStartSignsCaretAfterIt", {"125", 0, 0}, '-', "", true, {"-125", 1, 0}, false},
        AmountKeyCase{"MinusInTheMiddleMovesOn", {"125", 1, 0}, '-', "", true, {"-125", 4, 0}, true},
        AmountKeyCase{"MinusDropsLeadingBlanks", {"  125", 0, 0}, '-', "", true, {"-125", 1, 0}, false},
        AmountKeyCase{"MinusOnSignedAmountChangesNothing", {"-125", 4, 0}, '-', "", true, {"-125", 4, 0}, false},
        AmountKeyCase{"MinusBeforeTheSignChangesNothing", {"-125", 0, 0}, '-', "", true, {"-125", 0, 0}, false},
        AmountKeyCase{"MinusIntoEmptyBoxIsTyped", {"", 0, 0}, '-', "", false, {"", 0, 0}, false},
        AmountKeyCase{"MinusOverWholeSelectionIsTyped", {"125", 0, 3}, '-', "", false, {"125", 0, 3}, false},
        AmountKeyCase{"MinusOverTheSignIsTyped", {"-125", 0, 1}, '-', "", false, {"-125", 0, 1}, false},
        AmountKeyCase{"SecondPointRefused", {"12.50", 5, 0}, '.', "", true, {"12.50", 5, 0}, false},
        AmountKeyCase{"FirstPointTyped", {"12", 2, 0}, '.', "", false, {"12", 2, 0}, false},
        AmountKeyCase{"PointOverSelectedPointTyped", {"12.50", 2, 1}, '.', "", false, {"12.50", 2, 1}, false},
        AmountKeyCase{"PointJustBeforeOldPointTyped", {"12.50", 0, 2}, '.', "", false, {"12.50", 0, 2}, false},
        AmountKeyCase{"PointOverDecimalsRefused", {"12.50", 3, 2}, '.', "", true, {"12.50", 3, 2}, false},
        AmountKeyCase{"DigitPasses", {"12", 2, 0}, '7', "", false, {"12", 2, 0}, false},
        AmountKeyCase{"BackspacePasses", {"12", 2, 0}, dialogs::kBackspaceChar, "", false, {"12", 2, 0}, false},
        AmountKeyCase{"LetterRefused", {"12", 2, 0}, 'a', "", true, {"12", 2, 0}, false},
        AmountKeyCase{"PlusRefused", {"12", 2, 0}, '+', "", true, {"12", 2, 0}, false},
        AmountKeyCase{"BlankRefused", {"12", 2, 0}, ' ', "", true, {"12", 2, 0}, false},
        AmountKeyCase{"PasteRoundsToCents", {"7", 1, 0}, dialogs::kCtrlVChar, "12.345", true, {"12.35", 5, 0}, false},
        AmountKeyCase{"PasteShortestForm", {"", 0, 0}, dialogs::kCtrlVChar, "12.50", true, {"12.5", 4, 0}, false},
        AmountKeyCase{"PasteWholeNumber", {"", 0, 0}, dialogs::kCtrlVChar, " 300 ", true, {"300", 3, 0}, false},
        AmountKeyCase{"PasteNegativeHalfRoundsUp", {"", 0, 0}, dialogs::kCtrlVChar, "-2.345", true, {"-2.34", 5, 0}, false},
        AmountKeyCase{"PasteNegativeRoundsDown", {"", 0, 0}, dialogs::kCtrlVChar, "-2.346", true, {"-2.35", 5, 0}, false},
        AmountKeyCase{"PasteTextChangesNothing", {"5", 1, 0}, dialogs::kCtrlVChar, "abc", true, {"5", 1, 0}, false},
        AmountKeyCase{"PasteNumberWithTextChangesNothing", {"5", 1, 0}, dialogs::kCtrlVChar, "12abc", true, {"5", 1, 0}, false},
        AmountKeyCase{"PasteLimitItselfRefused", {"5", 1, 0}, dialogs::kCtrlVChar, "99999999.99", true, {"5", 1, 0}, false},
        AmountKeyCase{"PasteJustBelowLimit", {"", 0, 0}, dialogs::kCtrlVChar, "99999999.985", true, {"99999999.99", 11, 0}, false},
        AmountKeyCase{"PasteHugeRefused", {"5", 1, 0}, dialogs::kCtrlVChar, "123456789012345678901234567890", true, {"5", 1, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Amount change check ---------------------------------------------------------------

struct AmountChangeCase {
    const char* name;
    FieldState before;
    bool takenBack;
    FieldState after;
};

class AmountChangeTest : public testing::TestWithParam<AmountChangeCase> {};

TEST_P(AmountChangeTest, TakesBackWhatMakesItInvalid)
{
    const AmountChangeCase& c = GetParam();
    FieldState box = c.before;
    EXPECT_EQ(dialogs::AmountChange(box), c.takenBack);
    EXPECT_EQ(box, c.after);
}

// What goes is the character before the caret, not the last one: in "1234.567" with the caret at 6
// that is the 5, leaving "1234.67" and caret 5. The size rule looks at the value and not the
// length, so "0000099999999" stays. The limit 99999999.99 is allowed here in both signs, and so
// are unfinished texts such as "-".
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountChangeTest,
    testing::Values(
        AmountChangeCase{"ThirdDecimal", {"12.505", 6, 0}, true, {"12.50", 5, 0}},
        AmountChangeCase{"ThirdDecimalTypedInside", {"1234.567", 6, 0}, true, {"1234.67", 5, 0}},
        AmountChangeCase{"TwoDecimalsFine", {"12.50", 5, 0}, false, {"12.50", 5, 0}},
        AmountChangeCase{"NinthDigit", {"999999999", 9, 0}, true, {"99999999", 8, 0}},
        AmountChangeCase{"NegativeNinthDigit", {"-100000000", 10, 0}, true, {"-10000000", 9, 0}},
        AmountChangeCase{"LimitFine", {"99999999.99", 11, 0}, false, {"99999999.99", 11, 0}},
        AmountChangeCase{"NegativeLimitFine", {"-99999999.99", 12, 0}, false, {"-99999999.99", 12, 0}},
        AmountChangeCase{"LeadingZerosFine", {"0000099999999", 13, 0}, false, {"0000099999999", 13, 0}},
        AmountChangeCase{"EmptyFine", {"", 0, 0}, false, {"", 0, 0}},
        AmountChangeCase{"LoneMinusFine", {"-", 1, 0}, false, {"-", 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Date stepping ---------------------------------------------------------------------

struct DateKeyCase {
    const char* name;
    const char* pattern;
    char sep;
    FieldState before;
    // Position of the part counted from the left, starting at 1. The pattern decides what it is: 1
    // is the month under MM/DD/YY and the year under YY-MM-DD.
    int segment;
    FieldKey key;
    // False when the key is left to the box because the selection does not fit one part.
    bool applied;
    FieldState after;
};

class DateSegmentKeyTest : public testing::TestWithParam<DateKeyCase> {};

TEST_P(DateSegmentKeyTest, StepsTheSelectedPart)
{
    const DateKeyCase& c = GetParam();
    DateOrder order(c.pattern, c.sep);
    FieldState box = c.before;
    const KeyOutcome out = dialogs::DateSegmentKey(box, c.key, c.segment);
    EXPECT_EQ(out.Consumed, c.applied);
    EXPECT_FALSE(out.Beep);
    EXPECT_EQ(box, c.after);
}

// A step that would give a date that cannot be read is refused with a beep, the text and
// the selection as they were.
TEST(DateSegmentKeyRefusal, StepToAnUnreadableDateIsRefused)
{
    DateOrder order("MM/DD/YY", '/');
    struct Case { FieldState before; FieldKey key; };
    // Down counts up and Up counts down, as in a list. The other two parts stay as they are, so
    // one month on from 01/30 is 02/30, which is refused and not moved to the 28th.
    const Case cases[] = {
        {{"01/30/26", 0, 2}, FieldKey::Down},  // month to 02 under day 30
        {{"03/31/26", 0, 2}, FieldKey::Up},    // 02/31
        {{"05/31/26", 0, 2}, FieldKey::Down},  // 06/31
        {{"02/29/96", 6, 2}, FieldKey::Down},  // 1997 has no 29 February
        {{"03/30/26", 0, 2}, FieldKey::Up},    // 02/30
    };
    for (const auto& c : cases) {
        FieldState box = c.before;
        const KeyOutcome out = dialogs::DateSegmentKey(box, c.key, c.before.SelStart == 0 ? 1 : 3);
        // Consumed although nothing changed, so that the box does not act on the arrow key itself.
        EXPECT_TRUE(out.Consumed) << c.before.Text;
        EXPECT_TRUE(out.Beep) << c.before.Text;
        EXPECT_EQ(box, c.before);
    }
}

TEST(ReadDateText, ReadsTheBoxText)
{
    DateOrder order("MM/DD/YY", '/');
    struct Case { const char* text; std::optional<ledger::Day> want; };
    // Two-digit years fall into two centuries: 15 is read as 2015 and 85 as 1985. A text that is
    // no calendar date gives nullopt and not a nearby date: 02/29 exists in 1996 and 2000 but not
    // in 1997.
    const Case cases[] = {
        {"01/05/15", ledger::DayFromDate(2015, 1, 5)},
        {"01/05/85", ledger::DayFromDate(1985, 1, 5)},
        {"1/5/2026", ledger::DayFromDate(2026, 1, 5)},
        {"02/29/00", ledger::DayFromDate(2000, 2, 29)},
        {"02/29/96", ledger::DayFromDate(1996, 2, 29)},
        {"02/29/97", std::nullopt},
        {"02/30/26", std::nullopt},
        {"13/01/26", std::nullopt},
        {"01/0/26", std::nullopt},
        {"01/04/026", std::nullopt},  // three digits are no year
        {"01/04", std::nullopt},
        {"01/04/03/26", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(dialogs::ReadDateText(c.text), c.want) << c.text;
}

// While the user types, a text is kept when it is a date or can still become one.
TEST(DateTextPossible, KeepsWhatCanStillBecomeADate)
{
    DateOrder order("MM/DD/YY", '/');
    struct Case { const char* text; bool possible; };
    // Parts are judged as far as they are typed: an empty part or a lone 0 may still be filled in,
    // but more digits cannot repair month 13 or day 40. A complete text must be a real date, so
    // 02/30/26 fails although its parts are in range.
    const Case cases[] = {
        {"01/04/26", true}, {"01/0/26", true}, {"01//26", true}, {"", true}, {"0", true}, {"04/", true},
        {"04/03/2", true},  {"04/03/202", true}, {"01/04/2026", true}, {"02/3/26", true},
        {"01/04//26", false},  // a third separator
        {"01/043/26", false},  // three digits in the day
        {"01/40/26", false},   // day 40
        {"13/04/26", false},   // month 13
        {"00/04/26", false},
        {"02/30/26", false},   // complete, but no date
        {"01/04/20266", false},
        {"01/0a/26", false},
    };
    for (const auto& c : cases) EXPECT_EQ(dialogs::DateTextPossible(c.text), c.possible) << c.text;
    // Replaces the outer order until the end of the test; the two objects then undo themselves in
    // reverse, so the original settings come back last. "31.1" can still grow to 31.10 or 31.12,
    // while "31.04.26" is complete and April has 30 days.
    DateOrder dayFirst("DD.MM.YY", '.');
    EXPECT_TRUE(dialogs::DateTextPossible("31.1"));
    EXPECT_FALSE(dialogs::DateTextPossible("31.13"));
    EXPECT_FALSE(dialogs::DateTextPossible("31.04.26"));
}

// Why a date box refuses a text, in the words of the prompt line; nothing for a date.
struct RefusalCase {
    const char* Name;
    const char* Pattern;
    char Sep;
    const char* Text;
    // The full message, with a month or day that does not exist quoted as typed and the current
    // pattern at the end.
    const char* Why;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

class DateRefusalTextTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(DateRefusalTextTest, NamesThePartThatIsWrong)
{
    const RefusalCase& c = GetParam();
    DateOrder order(c.Pattern, c.Sep);
    EXPECT_EQ(dialogs::DateRefusalText(c.Text), c.Why);
}

// The bare "13" is refused although day and year are untyped, while "03/0/26" has no wrong part
// and counts as not complete. The pattern decides which part is blamed: the 13 in "29.13" is the
// month under DD.MM.YY. A day in range can still fail with its month, and then both are named, as
// for 02/30/26.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateRefusalTextTest,
    testing::Values(
        RefusalCase{"ADate", "MM/DD/YY", '/', "03/29/26", ""},
        RefusalCase{"MonthThirteen", "MM/DD/YY", '/', "13", "There is no month 13: type the date as MM/DD/YY."},
        RefusalCase{"MonthZero", "MM/DD/YY", '/', "00/12/26", "There is no month 00: type the date as MM/DD/YY."},
        RefusalCase{"DayFortyFive", "MM/DD/YY", '/', "03/45", "There is no day 45: type the date as MM/DD/YY."},
        RefusalCase{"DayOfThreeDigits", "MM/DD/YY", '/', "03/291/26", "There is no day 291: type the date as MM/DD/YY."},
        RefusalCase{"DayFirstMonthThirteen", "DD.MM.YY", '.', "29.13", "There is no month 13: type the date as DD.MM.YY."},
        RefusalCase{"NoSuchDayInTheMonth", "MM/DD/YY", '/', "02/30/26",
                    "There is no day 30 in month 02: type the date as MM/DD/YY."},
        RefusalCase{"ALetter", "MM/DD/YY", '/', "03/2x", "A date holds only digits and \"/\": type the date as MM/DD/YY."},
        RefusalCase{"TheOldBlankSeparator", "MM/DD/YY", '/', "13 45 99",
                    "A date holds only digits and \"/\": type the date as MM/DD/YY."},
        RefusalCase{"AFourthPart", "MM/DD/YY", '/', "03/29/26/", "A date has three parts: type the date as MM/DD/YY."},
        RefusalCase{"YearOfThreeDigits", "MM/DD/YY", '/', "03/29/202", "A year has two or four digits: type the date as MM/DD/YY."},
        RefusalCase{"YearOfFiveDigits", "MM/DD/YY", '/', "03/29/20266", "A year has two or four digits: type the date as MM/DD/YY."},
        RefusalCase{"NotComplete", "MM/DD/YY", '/', "03/0/26", "The date is not complete: type the date as MM/DD/YY."},
        RefusalCase{"NoYearYet", "MM/DD/YY", '/', "03/29", "The date is not complete: type the date as MM/DD/YY."},
        RefusalCase{"Empty", "MM/DD/YY", '/', "", "The date is not complete: type the date as MM/DD/YY."}),
    [](const auto& info) { return std::string(info.param.Name); });

// "/", "-" and "." type the locale's separator, whatever it is; other characters none.
TEST(DateSeparatorFor, SlashDashAndDotStandForTheLocalesSeparator)
{
    struct Case { char sep; char typed; char want; };
    // '\0' means that the character types no separator. A blank counts only where the locale's
    // separator is a blank, and "/" stands for it there too.
    const Case cases[] = {
        {'/', '/', '/'}, {'/', '-', '/'}, {'/', '.', '/'}, {'/', ' ', '\0'}, {'/', ',', '\0'}, {'/', '1', '\0'},
        {'.', '/', '.'}, {'.', '.', '.'}, {'-', '/', '-'}, {' ', ' ', ' '},  {' ', '/', ' '},
    };
    for (const auto& c : cases) {
        DateOrder order("MM/DD/YY", c.sep);
        EXPECT_EQ(dialogs::DateSeparatorFor(c.typed), c.want) << "'" << c.typed << "' under '" << c.sep << "'";
    }
}

// The day wraps at the length of its month: Down goes to 01 from 29 in 02/96, but from 28 in
// 02/95. From a day past the end, 02/31/95, Up goes to the 28th and not to 30. Years wrap between
// 00 and 99. Parts are written with two digits, so "5" becomes "06" and the selection grows from 1
// to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateSegmentKeyTest,
    testing::Values(
        DateKeyCase{"LeapDayDown", "MM/DD/YY", '/', {"02/28/96", 3, 2}, 2, FieldKey::Down, true, {"02/29/96", 3, 2}},
        DateKeyCase{"LeapDayWrapsDown", "MM/DD/YY", '/', {"02/29/96", 3, 2}, 2, FieldKey::Down, true, {"02/01/96", 3, 2}},
        DateKeyCase{"FirstDayWrapsUp", "MM/DD/YY", '/', {"02/01/96", 3, 2}, 2, FieldKey::Up, true, {"02/29/96", 3, 2}},
        DateKeyCase{"CommonYearFebruaryWraps", "MM/DD/YY", '/', {"02/28/95", 3, 2}, 2, FieldKey::Down, true, {"02/01/95", 3, 2}},
        DateKeyCase{"DayBeyondMonthUpGoesToLast", "MM/DD/YY", '/', {"02/31/95", 3, 2}, 2, FieldKey::Up, true, {"02/28/95", 3, 2}},
        DateKeyCase{"ThirtyDayMonthEnd", "MM/DD/YY", '/', {"04/10/94", 3, 2}, 2, FieldKey::End, true, {"04/30/94", 3, 2}},
        DateKeyCase{"DayUpWritesTwoDigits", "MM/DD/YY", '/', {"01/10/94", 3, 2}, 2, FieldKey::Up, true, {"01/09/94", 3, 2}},
        DateKeyCase{"MonthHome", "MM/DD/YY", '/', {"07/15/94", 0, 2}, 1, FieldKey::Home, true, {"01/15/94", 0, 2}},
        DateKeyCase{"MonthEnd", "MM/DD/YY", '/', {"07/15/94", 0, 2}, 1, FieldKey::End, true, {"12/15/94", 0, 2}},
        DateKeyCase{"MonthWrapsDown", "MM/DD/YY", '/', {"12/15/94", 0, 2}, 1, FieldKey::Down, true, {"01/15/94", 0, 2}},
        DateKeyCase{"YearOneUpIsZero", "MM/DD/YY", '/', {"01/15/01", 6, 2}, 3, FieldKey::Up, true, {"01/15/00", 6, 2}},
        DateKeyCase{"YearZeroUpWraps", "MM/DD/YY", '/', {"01/15/00", 6, 2}, 3, FieldKey::Up, true, {"01/15/99", 6, 2}},
        DateKeyCase{"YearWrapsDown", "MM/DD/YY", '/', {"01/15/99", 6, 2}, 3, FieldKey::Down, true, {"01/15/00", 6, 2}},
        DateKeyCase{"YearHome", "MM/DD/YY", '/', {"01/15/94", 6, 2}, 3, FieldKey::Home, true, {"01/15/00", 6, 2}},
        DateKeyCase{"DayFirstEndOfFebruary", "DD.MM.YY", '.', {"15.02.95", 0, 2}, 1, FieldKey::End, true, {"28.02.95", 0, 2}},
        DateKeyCase{"DayFirstMonthPart", "DD.MM.YY", '.', {"15.02.95", 3, 2}, 2, FieldKey::End, true, {"15.12.95", 3, 2}},
        DateKeyCase{"YearFirstLeapDay", "YY-MM-DD", '-', {"96-02-10", 6, 2}, 3, FieldKey::End, true, {"96-02-29", 6, 2}},
        DateKeyCase{"YearFirstYearPart", "YY-MM-DD", '-', {"96-02-10", 0, 2}, 1, FieldKey::Home, true, {"00-02-10", 0, 2}},
        DateKeyCase{"YearFirstMonthPart", "YY-MM-DD", '-', {"96-09-10", 3, 2}, 2, FieldKey::Down, true, {"96-10-10", 3, 2}},
        DateKeyCase{"OneDigitSelection", "MM/DD/YY", '/', {"02/5/96", 3, 1}, 2, FieldKey::Down, true, {"02/06/96", 3, 2}},
        DateKeyCase{"NoSelectionChangesNothing", "MM/DD/YY", '/', {"02/28/96", 3, 0}, 2, FieldKey::Down, false, {"02/28/96", 3, 0}},
        DateKeyCase{"WideSelectionChangesNothing", "MM/DD/YY", '/', {"02/28/96", 0, 5}, 2, FieldKey::Down, false, {"02/28/96", 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DateMoveCase {
    const char* name;
    FieldState before;
    int segment;
    FieldKey key;
    // False when the text lacks two separators; segment and selection must then stay as they were.
    bool handled;
    int segmentAfter;
    int selStart;
    int selLength;
};

class DateSegmentMoveTest : public testing::TestWithParam<DateMoveCase> {};

TEST_P(DateSegmentMoveTest, SelectsTheNextPart)
{
    const DateMoveCase& c = GetParam();
    DateOrder order("DD.MM.YY", '.');
    FieldState box = c.before;
    // A separate variable, because the call writes the new part number into it.
    int segment = c.segment;
    EXPECT_EQ(dialogs::DateSegmentMove(c.key, box, segment), c.handled);
    EXPECT_EQ(segment, c.segmentAfter);
    EXPECT_EQ(box.Text, c.before.Text);
    EXPECT_EQ(box.SelStart, c.selStart);
    EXPECT_EQ(box.SelLength, c.selLength);
}

// Positions come from the separators in the text: in "5.2.95" the second part starts at 2 with
// length 1. Right from segment 0, when no part is selected yet, goes to part 1. At either end the
// key still counts as handled and the same part stays selected, so the box does not move its
// caret.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateSegmentMoveTest,
    testing::Values(
        DateMoveCase{"RightFromFirst", {"28.02.95", 0, 2}, 1, FieldKey::Right, true, 2, 3, 2},
        DateMoveCase{"RightFromSecond", {"28.02.95", 3, 2}, 2, FieldKey::Right, true, 3, 6, 2},
        DateMoveCase{"RightStopsAtLast", {"28.02.95", 6, 2}, 3, FieldKey::Right, true, 3, 6, 2},
        DateMoveCase{"LeftFromLast", {"28.02.95", 6, 2}, 3, FieldKey::Left, true, 2, 3, 2},
        DateMoveCase{"LeftStopsAtFirst", {"28.02.95", 0, 2}, 1, FieldKey::Left, true, 1, 0, 2},
        DateMoveCase{"OneDigitParts", {"5.2.95", 0, 1}, 1, FieldKey::Right, true, 2, 2, 1},
        DateMoveCase{"ShortYearPart", {"28.02.9", 3, 2}, 2, FieldKey::Right, true, 3, 6, 1},
        DateMoveCase{"RightWithNoPartYet", {"28.02.95", 2, 0}, 0, FieldKey::Right, true, 1, 0, 2},
        DateMoveCase{"OneSeparatorNotHandled", {"28.0295", 2, 0}, 2, FieldKey::Right, false, 2, 2, 0},
        DateMoveCase{"NoSeparatorNotHandled", {"280295", 2, 0}, 2, FieldKey::Left, false, 2, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateFocusSelection, SelectsTheDayPart)
{
    struct Row {
        const char* pattern;
        const char* text;
        int start, length, segment;
    };
    for (const Row& r : {Row{"MM/DD/YY", "02/28/96", 3, 2, 2}, Row{"DD.MM.YY", "28.02.96", 0, 2, 1},
                         Row{"YY-MM-DD", "96-02-28", 6, 2, 3}, Row{"MM/DD/YY", "02/5/96", 3, 1, 2}}) {
        // Character 2 of these patterns is the separator, as their first part has two letters.
        DateOrder order(r.pattern, r.pattern[2]);
        // The pattern gives the segment of the day, here 2, 1 or 3, and the text gives its start
        // and length: "02/5/96" has them at 3 and 1.
        const dialogs::DateFocus f = dialogs::DateFocusSelection(r.text);
        EXPECT_EQ(f.SelStart, r.start) << r.text;
        EXPECT_EQ(f.SelLength, r.length) << r.text;
        EXPECT_EQ(f.Segment, r.segment) << r.text;
    }
}

// ---- Lists -----------------------------------------------------------------------------

const std::vector<std::string> kChart = {
    "1000 Cash in bank", "1010 Petty cash", "1200 Accounts receivable", "2000 Accounts payable",
    "3000 Capital", "4000 Sales", "4100 Service income", "5000 Purchases", "6000 Rent", "6100 Telephone",
    "6200 Utilities", "6300 Wages", "7000 Interest income", "8000 Interest expense", "9000 \xC9lectricit\xE9"};

// Rows name chart items by index, from 0 for 1000 to 14 for 9000, so inserting an item shifts the
// numbers expected here and in the list tests below.
TEST(FindPrefix, FirstItemBeginningWithTheTextIgnoringCase)
{
    // \xC9 and \xE9 are the capital and the small e with acute accent in Windows-1252. They must
    // match each other, which folding ASCII letters alone would not achieve.
    const std::vector<std::string> desc = {"Accounts payable", "Accounts receivable", "cash", "Cash in bank",
                                           "\xE9quipement"};
    struct Row {
        const std::vector<std::string>* items;
        const char* prefix;
        int found;
    };
    // The first match wins: "CASH" gives "cash" at 2 and not "Cash in bank" at 3. The empty prefix
    // fits the first item, and a prefix that runs on past the end of an item does not match it.
    for (const Row& r : {Row{&kChart, "10", 0}, Row{&kChart, "101", 1}, Row{&kChart, "2", 3}, Row{&kChart, "", 0},
                         Row{&kChart, "61", 9}, Row{&kChart, "9000 \xE9L", 14}, Row{&kChart, "91", -1},
                         Row{&desc, "ACCOUNTS R", 1}, Row{&desc, "CASH", 2}, Row{&desc, "cash i", 3},
                         Row{&desc, "\xC9Q", 4}, Row{&desc, "cash in bank account", -1}}) {
        EXPECT_EQ(dialogs::FindPrefix(*r.items, r.prefix), r.found) << r.prefix;
    }
}

TEST(ListFindPrefix, FoundItemScrollsToTopAndIsSelected)
{
    // After the items come the top row, the selected row and whether the list is shown; -1 is no
    // selection.
    dialogs::ListState list{kChart, 0, -1, true};
    FieldState box{"62", 2, 0};
    const auto out = dialogs::ListFindPrefix(list, box);
    EXPECT_FALSE(out.Beep);
    EXPECT_EQ(list.TopIndex, 10);
    EXPECT_EQ(list.Selected, 10);
    EXPECT_EQ(box, (FieldState{"62", 2, 0}));
}

TEST(ListFindPrefix, ShownListTakesTheTypedCharacterBack)
{
    dialogs::ListState list{kChart, 3, 3, true};
    // No item begins with "2Z". The Z before the caret counts as the character just typed, and
    // without it "2" fits item 3 again, so the list keeps its row.
    FieldState box{"2Z", 2, 0};
    EXPECT_TRUE(dialogs::ListFindPrefix(list, box).Beep);
    EXPECT_EQ(box, (FieldState{"2", 1, 0}));
    EXPECT_EQ(list.Selected, 3);
    EXPECT_EQ(list.TopIndex, 3);
}

TEST(ListFindPrefix, HiddenListPutsItsFirstItemIntoTheBox)
{
    dialogs::ListState list{kChart, 5, 5, false};
    // With the list hidden there is no beep: the box takes the whole first item, not just its
    // code.
    FieldState box{"Z", 1, 0};
    EXPECT_FALSE(dialogs::ListFindPrefix(list, box).Beep);
    EXPECT_EQ(box.Text, kChart[0]);
    EXPECT_EQ(list.Selected, 0);
}

TEST(ListFindPrefix, EmptyListLeavesTheBoxAlone)
{
    dialogs::ListState shown{{}, 0, -1, true};
    FieldState box{"", 0, 0};
    EXPECT_FALSE(dialogs::ListFindPrefix(shown, box).Beep);
    // There is no first item to put into the box, so the typed "4" stays and nothing gets
    // selected.
    dialogs::ListState hidden{{}, 0, -1, false};
    FieldState typed{"4", 1, 0};
    EXPECT_FALSE(dialogs::ListFindPrefix(hidden, typed).Beep);
    EXPECT_EQ(typed, (FieldState{"4", 1, 0}));
    EXPECT_EQ(hidden.Selected, -1);
}

struct NavCase {
    const char* name;
    FieldKey key;
    // `width` is how many characters of the item go into the box: 4 takes just the account code.
    int top, selected, width;
    bool consumed;
    const char* text;
    int topAfter;
};

class ListKeyNavTest : public testing::TestWithParam<NavCase> {};

TEST_P(ListKeyNavTest, WalksTheList)
{
    const NavCase& c = GetParam();
    dialogs::ListState list{kChart, c.top, c.selected, true};
    // A text that fits no item, so finding "xy" afterwards shows that the box was not written.
    FieldState box{"xy", 1, 0};
    EXPECT_EQ(dialogs::ListKeyNav(box, list, c.key, c.width).Consumed, c.consumed);
    EXPECT_EQ(box.Text, c.text);
    EXPECT_EQ(list.TopIndex, c.topAfter);
    EXPECT_EQ(list.Selected, c.selected);  // the box's change handler moves the selection
    // A consumed key selects the whole text even where the text stays, as at either end of the
    // list, so the next typed character replaces it.
    if (c.consumed) {
        EXPECT_EQ(box.SelStart, 0);
        EXPECT_EQ(box.SelLength, static_cast<int>(box.Text.size()));
    }
}

// Paging counts from the top row and not from the selection, six rows at a time: top 8 goes to 2,
// and 2 to 8. It stops at the ends, 3 to 0 and 12 to 14. Up and Down count from the selection,
// where -1 plus one is the first item. Width 16 cuts the 17 characters of "1000 Cash in bank" to
// "1000 Cash in ban", while the shorter "1010 Petty cash" gets no trailing blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListKeyNavTest,
    testing::Values(NavCase{"PageUp", FieldKey::PageUp, 8, 8, 4, true, "1200", 2},
                    NavCase{"PageUpStopsAtFirst", FieldKey::PageUp, 3, 4, 4, true, "1000", 0},
                    NavCase{"PageDown", FieldKey::PageDown, 2, 2, 4, true, "6000", 8},
                    NavCase{"PageDownStopsAtLast", FieldKey::PageDown, 12, 12, 4, true, "9000", 14},
                    NavCase{"End", FieldKey::End, 0, 0, 4, true, "9000", 0},
                    NavCase{"Home", FieldKey::Home, 9, 9, 4, true, "1000", 9},
                    NavCase{"Up", FieldKey::Up, 0, 6, 4, true, "4000", 0},
                    NavCase{"UpAtFirstKeepsText", FieldKey::Up, 0, 0, 4, true, "xy", 0},
                    NavCase{"Down", FieldKey::Down, 0, 3, 4, true, "3000", 0},
                    NavCase{"DownWithNoSelection", FieldKey::Down, 0, -1, 4, true, "1000", 0},
                    NavCase{"DownAtLastKeepsText", FieldKey::Down, 9, 14, 4, true, "xy", 9},
                    NavCase{"WideItemTrimmed", FieldKey::Down, 0, 0, 16, true, "1010 Petty cash", 0},
                    NavCase{"WideItemCut", FieldKey::Home, 0, 0, 16, true, "1000 Cash in ban", 0},
                    NavCase{"CodeWidth", FieldKey::End, 0, 0, 1, true, "9", 0},
                    NavCase{"OtherKeyIgnored", FieldKey::Left, 4, 4, 4, false, "xy", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListKeyNav, EmptyListOnlySelectsTheText)
{
    dialogs::ListState list{{}, 0, -1, true};
    // None of these keys has an item to go to here, so there must be no index into the empty list:
    // the text stays and the top row remains 0.
    for (FieldKey key : {FieldKey::PageUp, FieldKey::PageDown, FieldKey::End, FieldKey::Home, FieldKey::Up,
                         FieldKey::Down}) {
        FieldState box{"ab", 2, 0};
        EXPECT_TRUE(dialogs::ListKeyNav(box, list, key, 4).Consumed);
        EXPECT_EQ(box, (FieldState{"ab", 0, 2}));
        EXPECT_EQ(list.TopIndex, 0);
    }
}

TEST(ShiftForNewShell, OnlyShellsAbove94Shift)
{
    struct Row {
        std::uint32_t version;
        int twips;
    };
    // The second byte decides in these rows: 0x5F is 95 and gives a shift, 0x5E is 94 and gives
    // none. 0x0004 has 0 there, so its higher low byte does not count.
    for (const Row& r : {Row{0x5F03, 30}, Row{0x5E03, 0}, Row{0x0A03, 0}, Row{0x0B03, 0}, Row{0x0004, 0},
                         Row{dialogs::kReportedShellVersion, 0}}) {
        EXPECT_EQ(dialogs::ShiftForNewShell(r.version), r.twips) << std::hex << r.version;
    }
}

}  // namespace
