/*
 * Holds the one Regional object that the program shares, and spells out a date in English without
 * asking any locale.
 */
#include "regional.h"

#include "day.h"

namespace ledger {

// Created on the first call and returned by reference, so a change made through it is seen by
// later callers. LongDate starts empty and must be set before it is called.
Regional& regional()
{
    static Regional r;
    return r;
}

std::string EnglishLongDate(int year, int month, int day)
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const int w = WeekdayOfDay(DayFromDate(year, month, day));
    return std::string(kDays[w]) + ", " + kMonths[(month - 1) % 12] + " " + std::to_string(day) + ", " +
           std::to_string(year);
}

}  // namespace ledger
