#pragma once
#include <cstdint>

namespace ledger {

// Day number of a transaction date: day 0 is 30 December 1899, proleptic Gregorian.
using Day = std::int32_t;

struct Ymd {
    int Year = 1899;
    int Month = 12;
    int DayOfMonth = 30;
    bool operator==(const Ymd&) const = default;
};

// Days are counted from 30 December 1899. Out-of-range months and days roll over
// the way the date arithmetic of the statements expects (31 February -> 3 March).
Day DayFromDate(int year, int month, int dayOfMonth);
Ymd DateOfDay(Day day);
int WeekdayOfDay(Day day);  // 0 = Sunday
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

}  // namespace ledger
