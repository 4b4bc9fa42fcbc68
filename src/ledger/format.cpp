/*
 * Turns amounts, dates and number texts into the forms people read, and typed text back into
 * values. Money counts ten-thousandths, so 100 units make a cent. The amount texts take their
 * cents from CentsOf and their digits from FixedTwo, which drops the sign; each caller then marks
 * negatives by its own rule. DeriveDatePattern yields a pattern of the kind DateText fills in.
 * Nothing is kept between calls, but several results follow the current regional() settings.
 */
#include "format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "regional.h"
#include "text.h"

namespace ledger {
namespace {

// Cents of x rounded half away from zero (the fixed-point number format). Every amount
// has its cents: the largest ones too.
std::int64_t CentsOf(Money x)
{
    // Division cuts towards zero and the rest has the sign of x, so -150 gives -1 and -50, hence
    // -2 cents. Adding 50 before dividing could overflow near the ends of the range.
    const std::int64_t whole = x / 100, rest = x % 100;
    if (rest >= 50) return whole + 1;
    if (rest <= -50) return whole - 1;
    return whole;
}

std::string FixedTwo(std::int64_t cents, char point, bool thousands)
{
    // The magnitude unsigned, so that the most negative count has one too.
    const std::uint64_t a = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string whole = std::to_string(a / 100);
    if (thousands) {
        // Goes from the right so that places still to come do not shift: 1234567 becomes 1234,567
        // and then 1,234,567.
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), ",");
    }
    const int frac = static_cast<int>(a % 100);
    std::string s = whole;
    s += point;
    s += static_cast<char>('0' + frac / 10);
    s += static_cast<char>('0' + frac % 10);
    return s;
}

}  // namespace

std::string FormatAmount(Money x)
{
    const Money limit = 999999999900;  // 99,999,999.99
    std::string s;
    if (x > limit || x < -limit) {
        s = ">>>>>>>>>";
    } else {
        // A negative value keeps its "-" also when it rounds to 0.00 (-0.004 gives -0.00),
        // so it lines up with every other negative amount. Values above -0.001 count as
        // not negative: they get the blank instead of the "-".
        const bool negative = x <= -10;  // x <= -0.001
        s = FixedTwo(CentsOf(x), regional().DecimalPoint, false);
        if (negative) s.insert(0, "-");
        if (s.size() > 12) return {};
        if (!negative) s.insert(0, " ");
    }
    // The sign or its blank is already counted: " 1234.50" has 8 characters and gets 10 blanks in
    // front.
    const int pad = 2 * (13 - static_cast<int>(s.size()));
    return std::string(static_cast<std::size_t>(pad > 0 ? pad : 0), ' ') + s;
}

// Differs from CentsOf on negative halves: -150 gives -100 here, where CentsOf gives -2 cents.
Money RoundCents(Money x)
{
    // floor(x * 100 + 0.5) / 100 on the value: in Money units that is floor((x + 50) / 100) * 100,
    // worked out from x / 100 so that no amount is too large for it.
    Money q = x / 100, r = x % 100;
    // Turns the cut-off quotient into a floor with a rest of 0 to 99: -150 goes from -1 and -50 to
    // -2 and 50, and the half then rounds up to -1.
    if (r < 0) {
        --q;
        r += 100;
    }
    if (r >= 50) ++q;
    return q * 100;
}

std::string PeriodEndText(Day date)
{
    const Ymd d = DateOfDay(date);
    int m = d.Month, y = d.Year;
    // 3 January 1994 belongs to December 1993, so the year steps back as well.
    if (d.DayOfMonth < 5) {
        if (--m == 0) {
            m = 12;
            --y;
        }
    }
    int last = 31;
    if (m == 4 || m == 6 || m == 9 || m == 11) last = 30;
    else if (m == 2) last = (y % 4 == 0) ? 29 : 28;
    const Ymd end = DateOfDay(DayFromDate(y, m, last));  // 29 February 1900 rolls to 1 March
    const auto& fmt = regional().LongDate;
    std::string text = fmt ? fmt(end.Year, end.Month, end.DayOfMonth) : EnglishLongDate(end.Year, end.Month, end.DayOfMonth);
    // Cuts the weekday at the first comma: "Monday, January 31, 1994" loses "Monday, ". A form
    // without a comma is returned whole.
    const auto comma = text.find(',');
    if (comma == std::string::npos) return text;
    return comma + 2 <= text.size() ? text.substr(comma + 2) : std::string{};
}

std::string PeriodEndText(const TransactionRecord& trn) { return PeriodEndText(trn.TrnDate()); }

// Blanks are skipped even between digits, so "1 2" reads as 12, but a comma ends the number:
// "1,234" reads as 1. ParseMoney skips commas instead.
double LeadingNumber(std::string_view s)
{
    std::string digits;
    bool sign = false, point = false, any = false;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t') continue;
        if ((ch == '-' || ch == '+') && !sign && !any && !point) {
            sign = true;
            if (ch == '-') digits += '-';
            continue;
        }
        if (ch == '.' && !point) {
            point = true;
            digits += '.';
            continue;
        }
        if (ch >= '0' && ch <= '9') {
            any = true;
            digits += ch;
            continue;
        }
        break;
    }
    // A sign or a point without a digit is no number.
    if (!any) return 0.0;
    return std::strtod(digits.c_str(), nullptr);
}

Money ParseMoney(std::string_view s)
{
    // Read the digits exactly instead of through a double, so 0.005 stays 0.005.
    bool neg = false, point = false, any = false, started = false;
    std::int64_t whole = 0, frac = 0;
    int fracDigits = 0, extra = 0;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t' || ch == ',') continue;
        if ((ch == '-' || ch == '+') && !started) {
            neg = ch == '-';
            started = true;
            continue;
        }
        started = true;
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        if (ch < '0' || ch > '9') break;
        any = true;
        if (!point) {
            if (whole < 100000000000000LL) whole = whole * 10 + (ch - '0');
        } else if (fracDigits < 4) {
            // The first four decimals go into frac and the fifth into extra, which only decides
            // the rounding; later ones are ignored. 1.23456 gives 2345 and 6, so 12346 units.
            frac = frac * 10 + (ch - '0');
            ++fracDigits;
        } else if (fracDigits == 4 && extra == 0) {
            extra = ch - '0';
            ++fracDigits;
        }
    }
    if (!any) return 0;
    // Fills up to four decimals: the 5 of "1.5" becomes 5000.
    for (int i = std::min(fracDigits, 4); i < 4; ++i) frac *= 10;
    // A number beyond the range of Money stays at its largest value instead of wrapping.
    constexpr std::int64_t kMaxWhole = (std::numeric_limits<Money>::max() - kMoneyScale) / kMoneyScale;
    whole = std::min(whole, kMaxWhole);
    // kMaxWhole stops a whole unit short of the range, which leaves room for frac and the rounding
    // step. The sign comes last, so halves round away from zero on both sides.
    Money v = whole * kMoneyScale + frac + (extra >= 5 ? 1 : 0);
    return neg ? -v : v;
}

// What follows the number is dropped, and an empty text gives "1". Zeros only fill up to the old
// width without trailing blanks, so "0999" becomes "1000".
std::string NextNumberText(std::string_view s)
{
    const double v = LeadingNumber(s) + 1.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string r = buf;
    const std::size_t width = TrimRight(s).size();
    if (!s.empty() && s.front() == '0' && width > r.size()) r.insert(0, width - r.size(), '0');
    return r;
}

// In the probe date the day is 11, the month 10 and the year 3344, so the second character tells
// which part leads: "10/11/44" has 0, "11.10.44" has 1, "3344-10-11" has 3 and "44-10-11" has 4.
// Only the four-digit year moves the separator to index 4.
std::pair<std::string, char> DeriveDatePattern(std::string_view probe)
{
    auto at = [&](std::size_t pos) -> char { return pos < probe.size() ? probe[pos] : '/'; };
    const char second = probe.size() > 1 ? probe[1] : '\0';
    auto join = [](const char* a, const char* b, const char* c, char sep) {
        return std::string(a) + sep + b + sep + c;
    };
    switch (second) {
    case '0': { const char sep = at(2); return {join("MM", "DD", "YY", sep), sep}; }
    case '1': { const char sep = at(2); return {join("DD", "MM", "YY", sep), sep}; }
    case '3': { const char sep = at(4); return {join("YY", "MM", "DD", sep), sep}; }
    case '4': { const char sep = at(2); return {join("YY", "MM", "DD", sep), sep}; }
    default: return {"MM/DD/YY", '/'};
    }
}

std::string DateText(Day day)
{
    const Ymd d = DateOfDay(day);
    const std::string& pat = regional().DatePattern;
    auto two = [](int v) {
        v %= 100;
        return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    };
    std::string out;
    for (std::size_t i = 0; i < pat.size();) {
        if (pat.compare(i, 2, "MM") == 0) { out += two(d.Month); i += 2; }
        else if (pat.compare(i, 2, "DD") == 0) { out += two(d.DayOfMonth); i += 2; }
        else if (pat.compare(i, 2, "YY") == 0) { out += two(d.Year); i += 2; }
        else out += pat[i++];
    }
    return out;
}

// The sign follows the rounded cents, so -0.004 gives "0.00" here, unlike in FormatAmount and
// ReportAmountText.
std::string PlainAmountText(Money x)
{
    const std::int64_t c = CentsOf(x);
    std::string s = FixedTwo(c, regional().DecimalPoint, false);
    if (c < 0) s.insert(0, "-");
    return s;
}

std::string ShortestCentsText(std::int64_t cents)
{
    const bool neg = cents < 0;
    const std::int64_t m = neg ? -cents : cents;
    std::string s = (neg ? "-" : "") + std::to_string(m / 100);
    const int frac = static_cast<int>(m % 100);
    if (frac != 0) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02d", frac);
        std::string f = buf;
        // One zero at most can go, as frac is not 0: 50 becomes "5", while 5 stays "05".
        if (f.back() == '0') f.pop_back();
        s += '.' + f;
    }
    return s;
}

// Point and comma are fixed here, whatever the regional settings say.
std::string ReportAmountText(Money x)
{
    // The negative section applies to every value below zero, also to one that rounds
    // to 0.00: -0.004 gives (0.00).
    std::string s = FixedTwo(CentsOf(x), '.', true);
    return x < 0 ? "(" + s + ")" : s;
}

}  // namespace ledger
