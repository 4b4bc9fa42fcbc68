#pragma once
#include <functional>
#include <string>

namespace ledger {

// The system's regional settings as the program uses them. Start-up fills them from the
// desktop's locale; tests set them explicitly. Process-wide, like the settings they mirror.
struct Regional {
    // "MM", "DD" and "YY" in the system's date order joined by DateSeparator, e.g. "MM/DD/YY".
    std::string DatePattern = "MM/DD/YY";
    char DateSeparator = '/';
    char DecimalPoint = '.';
    // The system's long date form of a date, e.g. "Monday, January 31, 1994".
    std::function<std::string(int year, int month, int day)> LongDate;
};

Regional& regional();

// English long date "dddd, MMMM d, yyyy", used when no locale has been set.
std::string EnglishLongDate(int year, int month, int day);

}  // namespace ledger
