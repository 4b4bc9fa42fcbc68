/*
 * Converts between calendar dates and day numbers by integer arithmetic. Both directions pass
 * through a day count from 1970-01-01, shifted by one offset to the 1899 epoch, and work in
 * 400-year eras of 146097 days whose years begin in March. Weekdays come from the day number
 * alone.
 */
#include "day.h"

namespace ledger {
namespace {

// Days from 1970-01-01 for a civil date (Howard Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, and the
    // result is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

constexpr long long kEpochOffset = 25569;  // 1970-01-01 is day 25569 counted from 1899-12-30

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[(month - 1) % 12];
}

Day DayFromDate(int year, int month, int dayOfMonth)
{
    // Normalise the month first, then let the day roll over from the first of the month.
    long long y = year;
    long long m = month - 1;
    // Month 0 gives m = -1: this takes one year off, and the next line makes m 11, December.
    y += m >= 0 ? m / 12 : (m - 11) / 12;
    m = ((m % 12) + 12) % 12;
    const long long first = DaysFromCivil(y, static_cast<unsigned>(m + 1), 1);
    return static_cast<Day>(first + kEpochOffset + (dayOfMonth - 1));
}

Ymd DateOfDay(Day day)
{
    long long z = static_cast<long long>(day) - kEpochOffset + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int WeekdayOfDay(Day day)
{
    // 30 December 1899 was a Saturday.
    const int w = static_cast<int>((static_cast<long long>(day) + 6) % 7);
    // The remainder keeps the sign of a negative day: day -7 gives -1, which becomes 6, Saturday.
    return w < 0 ? w + 7 : w;
}

}  // namespace ledger
