/*
 * Writes amounts as plain decimal text by integer arithmetic alone, so no locale or floating-point
 * rounding can alter them. One pair of functions keeps up to four decimals exactly, the other
 * rounds to cents; in each pair a single amount and a sum follow the same rules, with 128-bit
 * arithmetic where 64 bits may not do.
 */
#include "reports/exportamount.h"

namespace reports {

std::string ExportAmountText(ledger::Money m)
{
    // Money is the value times 10000; the magnitude is taken unsigned so that the most
    // negative value has one too.
    const bool negative = m < 0;
    const unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(m) : static_cast<unsigned long long>(m);
    std::string frac = std::to_string(u % 10000);
    // Leading zeros are put back before trailing ones go: 40 becomes "0040", then "004", and 5000
    // becomes "50".
    frac.insert(0, 4 - frac.size(), '0');
    while (frac.size() > 2 && frac.back() == '0') frac.pop_back();
    return (negative ? "-" : "") + std::to_string(u / 10000) + "." + frac;
}

std::string ExportAmountText(const ledger::MoneySum& sum)
{
    // A sum that fits Money takes the shorter way; the rest repeats it in 128 bits.
    if (const auto v = sum.Value()) return ExportAmountText(*v);
    using Count = ledger::MoneySum::Count;
    const Count c = sum.Exact();
    __extension__ using Magnitude = unsigned __int128;
    Magnitude u = c < 0 ? Magnitude(0) - static_cast<Magnitude>(c) : static_cast<Magnitude>(c);
    std::string frac = std::to_string(static_cast<unsigned>(u % 10000));
    frac.insert(0, 4 - frac.size(), '0');
    while (frac.size() > 2 && frac.back() == '0') frac.pop_back();
    u /= 10000;
    std::string whole;
    // std::to_string takes no 128-bit number, so digits are put in front one by one. Testing at
    // the end gives "0" for zero.
    do {
        whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u != 0);
    return (c < 0 ? "-" : "") + whole + "." + frac;
}

namespace {

__extension__ using Magnitude = unsigned __int128;

// The magnitude in Money units as cents, halves up, and the sign, as "-12.35".
std::string CentsText(bool negative, Magnitude u)
{
    // 12.345 is 123450; plus 50 and divided by 100 it is 1235, so "12.35".
    u = (u + 50) / 100;
    const unsigned cents = static_cast<unsigned>(u % 100);
    u /= 100;
    std::string whole;
    do {
        whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u != 0);
    // Decided after rounding, so that -0.004 loses its sign.
    const bool zero = whole == "0" && cents == 0;
    return (negative && !zero ? "-" : "") + whole + "." + static_cast<char>('0' + cents / 10) +
           static_cast<char>('0' + cents % 10);
}

}  // namespace

std::string CsvAmountText(ledger::Money m)
{
    const bool negative = m < 0;
    // Negated as unsigned, since the most negative Money has no positive counterpart.
    return CentsText(negative, negative ? Magnitude(0) - static_cast<Magnitude>(m) : static_cast<Magnitude>(m));
}

std::string CsvAmountText(const ledger::MoneySum& sum)
{
    const ledger::MoneySum::Count c = sum.Exact();
    return CentsText(c < 0, c < 0 ? Magnitude(0) - static_cast<Magnitude>(c) : static_cast<Magnitude>(c));
}

}  // namespace reports
