/*
 * Trims and tests strings for spaces only: tabs and line ends count as text, and an all-space
 * string becomes empty.
 */
#pragma once
#include <string>

namespace reports {

inline std::string TrimRight(std::string s)
{
    const auto e = s.find_last_not_of(' ');
    s.erase(e == std::string::npos ? 0 : e + 1);
    return s;
}

inline std::string Trim(std::string s)
{
    s = TrimRight(std::move(s));
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

inline bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace reports
