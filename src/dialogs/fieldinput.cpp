/*
 * Decides what a key press or a changed text does to amount boxes, date boxes and the lists beside
 * text boxes, working on plain text and selection values instead of widgets. For amounts,
 * AmountKeyPress judges a key before it reaches the text and AmountChange takes back a character
 * that made the text too long or too large. For dates, DateSegmentMove selects a part and
 * DateSegmentKey steps it, with ReadDateText as the judge of the outcome. The order of the date
 * parts and their separator come from regional() on each call, so no setting is kept here.
 */
#include "dialogs/fieldinput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "ledger/format.h"
#include "ledger/regional.h"
#include "ledger/text.h"

namespace dialogs {

using ledger::Day;
using ledger::DayFromDate;
using ledger::DaysInMonth;
using ledger::IsLeapYear;
using ledger::ShortestCentsText;
using ledger::TrimLeft;
using ledger::regional;
using ledger::TrimRight;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters after the selection's start, one more than the selection covers.
std::string_view SelectionPlusOne(const FieldState& box)
{
    const std::string_view t = box.Text;
    // substr throws when the start lies past the end, hence the clamp. For "12.5" with one
    // character selected from position 1 the result is "2.".
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(box.SelStart, 0)), t.size());
    return t.substr(start, static_cast<std::size_t>(std::max(box.SelLength, 0)) + 1);
}

// An amount read exactly from its digits: whole cents (saturating far above any limit
// the boxes use) and what is left below a cent.
struct ExactAmount {
    // "-1.2357" is held as Negative, Cents 123, FirstRest 5 and MoreRest true. The sign stays
    // apart, so limit checks can compare Cents directly.
    bool Any = false;        // at least one digit
    bool Negative = false;
    __int128 Cents = 0;      // magnitude, whole cents
    int FirstRest = 0;       // the third decimal digit
    bool MoreRest = false;   // any non-zero digit after the third decimal
};

// Cents stop growing once they reach this value. One more step of * 10 + 9 from just below it
// still fits into 128 bits, so a text of any length cannot overflow.
constexpr __int128 kSaturate = static_cast<__int128>(1) << 100;

// Reads the number at the start of s the way the boxes read their text: blanks ignored,
// an optional sign, digits with at most one ".", stopping at anything else. With
// `strict` the whole text must be such a number (blanks around it allowed).
std::optional<ExactAmount> ReadAmount(std::string_view s, bool strict)
{
    // Without strict there is a result for any text, zero for an empty one, so a half-typed "-" or
    // "." can be read too. "12.5" collects 125 with one decimal, and the loop at the end makes it
    // 1250 cents.
    ExactAmount a;
    bool sign = false, point = false;
    int decimals = 0;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch == ' ' || ch == '\t') {
            // In strict reading a blank after the number has begun ends it, so "1 234" fails on
            // the "234" left over. Without strict the same text reads as 1234.
            if (strict && (a.Any || sign || point)) break;
            continue;
        }
        // A sign counts only before the first digit and the point; a later one ends the number.
        if ((ch == '-' || ch == '+') && !sign && !a.Any && !point) {
            sign = true;
            a.Negative = ch == '-';
            continue;
        }
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(ch)) break;
        a.Any = true;
        const int d = ch - '0';
        // Digits before the point and the first two after it go into Cents. Further ones must not,
        // or "1.234" would become 1234 cents; they are kept only for rounding and the limit check.
        if (!point || decimals < 2) {
            if (point) ++decimals;
            if (a.Cents < kSaturate) a.Cents = a.Cents * 10 + d;
        } else {
            if (decimals == 2) a.FirstRest = d;
            else if (d != 0) a.MoreRest = true;
            ++decimals;
        }
    }
    if (strict) {
        for (; i < s.size(); ++i)
            if (s[i] != ' ' && s[i] != '\t') return std::nullopt;
        // A sign or a point alone is no number.
        if (!a.Any) return std::nullopt;
    }
    // Whole units read so far still lack their two cent digits.
    for (int k = decimals; k < 2; ++k)
        if (a.Cents < kSaturate) a.Cents *= 10;
    return a;
}

constexpr __int128 kMaxCents = kMaxFieldAmount / 100;  // 9,999,999,999

// The sign plays no part, so the limit holds for negative amounts as well. At exactly kMaxCents
// the digits below a cent decide: 99999999.99 passes and 99999999.991 is above.
bool AboveMax(const ExactAmount& a)
{
    return a.Cents > kMaxCents || (a.Cents == kMaxCents && (a.FirstRest > 0 || a.MoreRest));
}

// Rounded to cents the way RoundCents rounds: halves towards positive infinity.
std::int64_t RoundedCents(const ExactAmount& a)
{
    // A saturated Cents would not fit into 64 bits. AmountKeyPress therefore refuses anything from
    // kMaxCents upwards before it calls this.
    const auto c = static_cast<std::int64_t>(a.Cents);
    if (!a.Negative) return a.FirstRest >= 5 ? c + 1 : c;
    // For a negative amount an exact half moves towards zero: -1.235 gives -123 cents and -1.2351
    // gives -124, while 1.235 gives 124.
    const bool aboveHalf = a.FirstRest > 5 || (a.FirstRest == 5 && a.MoreRest);
    return -(aboveHalf ? c + 1 : c);
}

// Deletes the selection, or without one the character before the caret; at the start of the text
// nothing goes. Clamping first keeps erase within the text when the selection is out of date.
void Backspace(FieldState& box)
{
    const int len = static_cast<int>(box.Text.size());
    const int start = std::clamp(box.SelStart, 0, len);
    const int sel = std::clamp(box.SelLength, 0, len - start);
    if (sel > 0) {
        box.Text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(sel));
        box.SelStart = start;
    } else if (start > 0) {
        box.Text.erase(static_cast<std::size_t>(start - 1), 1);
        box.SelStart = start - 1;
    }
    box.SelLength = 0;
}

// Callers may ask for more than the text holds, as ListKeyNav does with 99. The start is clamped
// first because the room left for the length depends on it.
void Select(FieldState& box, int start, int length)
{
    const int len = static_cast<int>(box.Text.size());
    box.SelStart = std::clamp(start, 0, len);
    box.SelLength = std::clamp(length, 0, len - box.SelStart);
}

// Value of the digits at pos (up to the next non-digit), 0 when there are none.
int DigitsAt(std::string_view t, std::size_t pos)
{
    // The cap keeps a long run of digits from overflowing int, and it is still far above any day,
    // month or year.
    int v = 0;
    for (; pos < t.size() && IsDigit(t[pos]); ++pos) v = std::min(v * 10 + (t[pos] - '0'), 100000);
    return v;
}

// Start of date part n (1..3) of the text: the start, or just after the separator before it.
std::size_t PartStart(std::string_view t, int n, char sep)
{
    // In "03/15/24" part 2 starts at 3 and part 3 at 6. When a separator is missing the result is
    // the end of the text, where DigitsAt reads 0.
    std::size_t pos = 0;
    for (int k = 1; k < n; ++k) {
        const std::size_t s = t.find(sep, pos);
        if (s == std::string_view::npos) return t.size();
        pos = s + 1;
    }
    return pos;
}

std::string TwoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Upper case of a Windows-1252 letter, for the list's case-blind search.
unsigned char Fold(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // Small and capital letters lie 32 apart here too. 0xF7 is the division sign; folding it would
    // make it equal to the multiplication sign at 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
    }
}

}  // namespace

// Runs before the key changes the box. With Consumed false the key is left to the box; with
// Consumed true it has been dealt with here or refused. Length and size are not checked for typed
// digits, which is the work of AmountChange. plusOne points into box.Text, so it must not be used
// once the text has been assigned.
KeyOutcome AmountKeyPress(char code, FieldState& box, std::string_view clipboard)
{
    KeyOutcome out;
    const bool hasMinus = box.Text.find('-') != std::string::npos;
    const std::string_view plusOne = SelectionPlusOne(box);
    switch (code) {
    case kCtrlVChar: {
        // Set before the text is checked, so a refused clipboard text leaves the box as it was
        // instead of being pasted by the box itself.
        out.Consumed = true;
        const auto a = ReadAmount(clipboard, true);
        if (!a || a->Cents >= kMaxCents) return out;  // not a number, or not below 99,999,999.99
        // A paste replaces the whole text, whatever is selected. As Cents lie below kMaxCents
        // here, rounding up by one cent cannot pass the limit.
        box.Text = ShortestCentsText(RoundedCents(*a));
        Select(box, static_cast<int>(box.Text.size()), 0);
        return out;
    }
    // In an empty box, or with everything selected, the sign is left to be typed normally. In
    // "125" with the caret at the end it goes to the front instead, giving "-125", and FocusNext
    // is set. With the caret at the start the text changes the same way, but the caret stays
    // behind the sign and the focus is not moved on.
    case '-': {
        const bool coversAll = box.SelLength >= static_cast<int>(box.Text.size());
        const bool refused = (box.SelLength == 0 && hasMinus) ||
                             (!coversAll && plusOne.find('-') == std::string_view::npos);
        if (!refused) return out;
        out.Consumed = true;
        if (hasMinus) return out;  // typing "-" never removes a minus sign
        const int start = box.SelStart;
        box.Text = "-" + TrimLeft(box.Text);
        if (start != 0) {
            Select(box, static_cast<int>(box.Text.size()), 0);
            out.FocusNext = true;
        } else {
            Select(box, 1, 0);
        }
        return out;
    }
    // A second point is refused unless the selection, or the character right after it, holds the
    // first one. With "2." selected in "12.5" the key goes through.
    case '.': {
        const bool hasPoint = box.Text.find('.') != std::string::npos;
        out.Consumed = hasPoint && (box.SelLength == 0 || plusOne.find('.') == std::string_view::npos);
        return out;
    }
    // Digits and Backspace go through; other characters, control codes included, are swallowed.
    default:
        out.Consumed = !(IsDigit(code) || code == kBackspaceChar);
        return out;
    }
}

// Runs after the text has changed and returns true if it had to take something back. Typing 4 at
// the end of "1.23" gives three decimals, so the character before the caret goes and "1.23" is
// left. One call removes one character or the selection.
bool AmountChange(FieldState& box)
{
    const std::size_t point = box.Text.find('.');
    const bool tooManyDecimals = point != std::string::npos && box.Text.size() - point - 1 > 2;
    const auto a = ReadAmount(box.Text, false);
    if (!tooManyDecimals && !(a && AboveMax(*a))) return false;
    Backspace(box);
    return true;
}

// Needs both separators in the text; without them it returns false and leaves segment and
// selection alone. Any key but Left moves to the right. At either end the segment stays, but its
// part is selected again.
bool DateSegmentMove(FieldKey key, FieldState& box, int& dateSegment)
{
    const char sep = regional().DateSeparator;
    const std::size_t i = box.Text.find(sep);
    if (i == std::string::npos) return false;
    const std::size_t j = box.Text.find(sep, i + 1);
    if (j == std::string::npos) return false;
    if (key == FieldKey::Left) {
        if (dateSegment > 1) --dateSegment;
    } else if (dateSegment < 3) {
        ++dateSegment;
    }
    // In "03/15/24" the separators are at 2 and 5, so segment 2 selects two characters from 3 and
    // segment 3 two from 6.
    const int ii = static_cast<int>(i), jj = static_cast<int>(j);
    switch (dateSegment) {
    case 1: Select(box, 0, ii); break;
    case 2: Select(box, ii + 1, jj - ii - 1); break;
    case 3: Select(box, jj + 1, 2); break;
    default: break;
    }
    return true;
}

KeyOutcome DateSegmentKey(FieldState& box, FieldKey key, int dateSegment)
{
    // Steps a part only when one or two characters are selected; otherwise the empty result leaves
    // the key alone.
    if (box.SelLength != 1 && box.SelLength != 2) return {};
    if (dateSegment < 1 || dateSegment > 3) return {};
    const int len = static_cast<int>(box.Text.size());
    // Without this check the substr below could throw on a selection that lies past the text.
    if (box.SelStart < 0 || box.SelStart + box.SelLength > len) return {};
    const auto ss = static_cast<std::size_t>(box.SelStart);
    const auto sl = static_cast<std::size_t>(box.SelLength);
    std::string part = box.Text.substr(ss, sl);

    // Where month and year sit, and what the selected part is, by the date order.
    enum Kind { Day, Month, Year };
    // The place of D gives the order: 3 means month first, 6 means year first, and anything else
    // counts as day first. monthPart and yearPart count from 1 for PartStart, while kinds is
    // indexed from 0.
    const std::size_t p = regional().DatePattern.find('D');
    int monthPart = 2, yearPart = 3;
    Kind kinds[3] = {Day, Month, Year};
    if (p == 3) {
        monthPart = 1;
        kinds[0] = Month, kinds[1] = Day, kinds[2] = Year;
    } else if (p == 6) {
        yearPart = 1;
        kinds[0] = Year, kinds[1] = Month, kinds[2] = Day;
    }
    const Kind kind = kinds[dateSegment - 1];

    const char sep = regional().DateSeparator;
    int max = 31;
    if (kind == Month) {
        max = 12;
    } else if (kind == Year) {
        max = 99;
    } else {
        // The highest day depends on the month and year in the same text, wherever the date order
        // puts them. An unreadable month gives 0 and leaves the limit at 31.
        const int month = DigitsAt(box.Text, PartStart(box.Text, monthPart, sep));
        const int year = DigitsAt(box.Text, PartStart(box.Text, yearPart, sep));
        // Dividing by four is enough for the two-digit years, which stand for 1980 to 2079. For a
        // year like 2100 the ReadDateText check below refuses the 29th.
        if (month == 4 || month == 6 || month == 9 || month == 11) max = 30;
        else if (month == 2) max = year % 4 == 0 ? 29 : 28;
    }

    const int v = DigitsAt(part, 0);
    const std::string before = part;
    switch (key) {
    case FieldKey::End: part = TwoDigits(max); break;
    case FieldKey::Home: part = kind == Year ? "00" : "01"; break;
    // Up lowers the value and wraps from the lowest to the highest: in a 30-day month "01" becomes
    // "30". A year also passes through "00", and a value above the limit drops to it.
    case FieldKey::Up:
        if (v > 1 && v <= max) part = TwoDigits(v - 1);
        else part = (kind == Year && v == 1) ? "00" : TwoDigits(max);
        break;
    // Down raises the value and starts again after the highest: month "12" becomes "01" and year
    // "99" becomes "00".
    case FieldKey::Down:
        if (v < max) part = TwoDigits(v + 1);
        else part = kind == Year ? "00" : "01";
        break;
    default: break;
    }
    // Stepping the month of 01/31/24 down the list would give 02/31/24, which ReadDateText
    // rejects. A key that leaves the part unchanged is not refused, even if the text was
    // unreadable before.
    std::string text = box.Text.substr(0, ss) + part + box.Text.substr(ss + sl);
    // The date never changes into one that cannot be read: such a step is refused.
    if (part != before && !ReadDateText(text)) return {true, true, false};
    box.Text = std::move(text);
    // A one-digit "9" may have become "10", so the selection takes the new length and the next key
    // works on the whole part.
    Select(box, box.SelStart, static_cast<int>(part.size()));
    return {true, false, false};
}

// Collects three groups of digits and assigns them by the order of M, D and Y in the date pattern.
// After the first digit any other character separates, so "3.15.24" reads like "3/15/24"; before
// it only blanks are allowed. Each failure gives no value instead of a guessed date.
std::optional<Day> ReadDateText(std::string_view text)
{
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    bool inNumber = false;
    for (char ch : text) {
        if (IsDigit(ch)) {
            if (!inNumber) {
                if (count == 3) return std::nullopt;
                inNumber = true;
                ++count;
            }
            // Four digits is the most a group may have, which also keeps the sum below from
            // overflowing.
            if (++digits[count - 1] > 4) return std::nullopt;
            parts[count - 1] = parts[count - 1] * 10 + (ch - '0');
        } else {
            if (ch != ' ' && count == 0) return std::nullopt;
            inNumber = false;
        }
    }
    if (count != 3) return std::nullopt;
    const std::string& pattern = regional().DatePattern;
    const auto pm = pattern.find('M'), pd = pattern.find('D'), py = pattern.find('Y');
    if (pm == std::string::npos || pd == std::string::npos || py == std::string::npos) return std::nullopt;
    // Counts how many pattern letters stand before this one. With the month at 0, the day at 3 and
    // the year at 6 the ranks are 0, 1 and 2, the indexes into parts and digits.
    auto rank = [&](std::size_t pos) { return int(pos > pm) + int(pos > pd) + int(pos > py); };
    const int month = parts[rank(pm)], day = parts[rank(pd)];
    int year = parts[rank(py)];
    const int yearDigits = digits[rank(py)];
    if (yearDigits == 3) return std::nullopt;
    // 19yy, moved a century on when before 1980: 00..79 are 2000..2079, so 02/29/00 is
    // 29 February 2000, as the box's own stepping offers it.
    if (yearDigits <= 2) year += year < 80 ? 2000 : 1900;
    if (month < 1 || month > 12 || year < 100 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    Day d = DayFromDate(year, month, day);
    // Only years typed with four digits get here, as shorter ones already lie in 1980 to 2079.
    // 1975 becomes 2075. The shift is a single century, and 02/29/1600 fails because 1700 has no
    // such day.
    if (d < 29221) {
        // Before 1980: the same date a century later.
        if (month == 2 && day == 29 && !IsLeapYear(year + 100)) return std::nullopt;
        d = DayFromDate(year + 100, month, day);
    }
    return d;
}

// Accepts text that still has a gap, even an empty one, and asks ReadDateText only once all three
// parts are filled. Unlike ReadDateText it takes no separator but the regional one.
bool DateTextPossible(std::string_view text)
{
    enum Kind { Day, Month, Year };
    const std::size_t p = regional().DatePattern.find('D');
    Kind kinds[3] = {Day, Month, Year};
    if (p == 3) kinds[0] = Month, kinds[1] = Day, kinds[2] = Year;
    else if (p == 6) kinds[0] = Year, kinds[1] = Month, kinds[2] = Day;

    const char sep = regional().DateSeparator;
    std::string_view parts[3];
    int count = 0;
    for (std::size_t start = 0;;) {
        // Tested before the write below, so parts never receives a fourth entry.
        if (count == 3) return false;  // a third separator
        const std::size_t end = text.find(sep, start);
        parts[count++] = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    bool unfinished = count < 3;
    for (int i = 0; i < count; ++i) {
        const std::string_view part = parts[i];
        if (!std::all_of(part.begin(), part.end(), IsDigit)) return false;
        const int v = DigitsAt(part, 0);
        if (kinds[i] == Year) {
            if (part.size() > 4) return false;
            // Three digits count as a year on its way to four.
            if (part.empty() || part.size() == 3) unfinished = true;
            continue;
        }
        if (part.size() > 2) return false;
        // Two digits are final, so month "13" or day "00" fails at once, while a single "0" may
        // still grow and counts as unfinished.
        if (part.size() == 2 && (v < 1 || v > (kinds[i] == Month ? 12 : 31))) return false;
        if (part.empty() || v == 0) unfinished = true;
    }
    return unfinished || ReadDateText(text).has_value();
}

// With "/" as the regional separator a typed "-" or "." comes back as "/". The result '\0' means
// that the character is no separator.
char DateSeparatorFor(char typed)
{
    const char sep = regional().DateSeparator;
    return typed == sep || typed == '/' || typed == '-' || typed == '.' ? sep : '\0';
}

// An empty result means the date is accepted. Otherwise the checks run from the single character
// to the whole date, and the first that fails gives the message, so later ones can rely on what
// earlier ones ruled out.
std::string DateRefusalText(std::string_view text)
{
    // Both tests are needed: the first lets unfinished dates through, the second lets foreign
    // separators through.
    if (DateTextPossible(text) && ReadDateText(text)) return {};
    const std::string form = ": type the date as " + regional().DatePattern + ".";
    const char sep = regional().DateSeparator;
    for (char ch : text)
        if (!IsDigit(ch) && ch != sep) return std::string("A date holds only digits and \"") + sep + "\"" + form;
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() > 3) return "A date has three parts" + form;
    const std::string& pattern = regional().DatePattern;
    std::string dayPart, monthPart;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string part(parts[i]);
        // The pattern's letters are read at positions 0, 3 and 6, two letters and a separator
        // apart.
        const char kind = 3 * i < pattern.size() ? pattern[3 * i] : 'Y';
        if (kind == 'Y') {
            if (part.size() > 4 || part.size() == 3) return "A year has two or four digits" + form;
            continue;
        }
        if (part.size() > 2) return std::string("There is no ") + (kind == 'M' ? "month " : "day ") + part + form;
        const int v = DigitsAt(part, 0);
        if (part.size() == 2 && (v < 1 || v > (kind == 'M' ? 12 : 31)))
            return std::string("There is no ") + (kind == 'M' ? "month " : "day ") + part + form;
        (kind == 'M' ? monthPart : dayPart) = part;
    }
    // A lone "0" counts as not filled in; "00" as day or month has been reported above.
    const bool complete = parts.size() == 3 && std::none_of(parts.begin(), parts.end(), [](std::string_view p) {
        return p.empty() || p == "0";
    });
    if (!complete) return "The date is not complete" + form;
    return "There is no day " + dayPart + " in month " + monthPart + form;
}

// Picks the day part when a date box gets the focus. With the day at position 3 and the text
// "03/15/24" it gives start 3, length 2 and segment 2. The length drops to 1 if the next character
// is no digit, and Segment uses the 1 to 3 of DateSegmentMove.
DateFocus DateFocusSelection(std::string_view text)
{
    DateFocus f;
    const std::size_t p = regional().DatePattern.find('D');
    f.SelStart = p == std::string::npos ? 0 : static_cast<int>(p);
    const std::size_t next = static_cast<std::size_t>(f.SelStart) + 1;
    f.SelLength = next < text.size() && IsDigit(text[next]) ? 2 : 1;
    f.Segment = f.SelStart == 0 ? 1 : (f.SelStart == 3 ? 2 : 3);
    return f;
}

// Returns the first match in list order, or -1. An empty prefix matches the first item.
int FindPrefix(std::span<const std::string> items, std::string_view prefix)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (item.size() < prefix.size()) continue;
        bool match = true;
        for (std::size_t k = 0; k < prefix.size() && match; ++k)
            match = Fold(static_cast<unsigned char>(item[k])) == Fold(static_cast<unsigned char>(prefix[k]));
        if (match) return static_cast<int>(i);
    }
    return -1;
}

KeyOutcome ListFindPrefix(ListState& list, FieldState& box)
{
    KeyOutcome out;
    // An empty text finds item 0 unless the list is empty, so the cases below deal with typed text
    // or a list without items.
    const int found = FindPrefix(list.Items, box.Text);
    if (found >= 0) {
        list.TopIndex = found;
        list.Selected = found;
        return out;
    }
    // With the list showing, the last character is dropped and the list keeps its selection. With
    // the list hidden, the text is replaced by the first item instead.
    if (list.Visible && !box.Text.empty()) {
        out.Beep = true;
        box.Text.pop_back();
        Select(box, static_cast<int>(box.Text.size()), 0);
    } else if (!list.Visible && !list.Items.empty()) {
        list.Selected = 0;
        box.Text = list.Items[0];
        Select(box, static_cast<int>(box.Text.size()), 0);
    }
    return out;
}

// Puts the chosen item's text into the box, cut to width and without trailing blanks. Selected is
// read but not changed here. The handled keys are consumed even when there is nowhere to go; then
// the text stays and is just selected again.
KeyOutcome ListKeyNav(FieldState& box, ListState& list, FieldKey key, int width)
{
    KeyOutcome out;
    const int n = static_cast<int>(list.Items.size());
    // -1 stands for no move. End in an empty list gives the same value, and the range check below
    // keeps both away from Items.
    int item = -1;
    switch (key) {
    case FieldKey::PageUp:
        list.TopIndex = std::max(0, list.TopIndex - 6);
        item = list.TopIndex;
        break;
    case FieldKey::PageDown:
        // The inner min stops at the last item, and the outer max keeps the index at 0 when the
        // list is empty.
        list.TopIndex = std::max(0, std::min(n - 1, list.TopIndex + 6));
        item = list.TopIndex;
        break;
    case FieldKey::End: item = n - 1; break;
    case FieldKey::Home: item = 0; break;
    case FieldKey::Up:
        if (list.Selected > 0) item = list.Selected - 1;
        break;
    case FieldKey::Down:
        if (list.Selected + 1 < n) item = list.Selected + 1;
        break;
    default: return out;
    }
    if (item >= 0 && item < n)
        box.Text = TrimRight(list.Items[static_cast<std::size_t>(item)].substr(0, static_cast<std::size_t>(std::max(width, 0))));
    Select(box, 0, 99);
    out.Consumed = true;
    return out;
}

int ShiftForNewShell(std::uint32_t version)
{
    // Only the low 16 bits count, divided by 256 and rounded. 0x5F04 is 24324, which gives 95 and
    // so a shift of 30; 0x0A03 gives 10 and no shift. Because of the rounding a low byte of 0x80
    // or more adds one, so 0x5E80 already counts as 95.
    const long minor = std::lround(static_cast<double>(version & 0xFFFFu) / 256.0);
    return minor > 94 ? 30 : 0;
}

}  // namespace dialogs
