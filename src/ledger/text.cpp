/*
 * Trims, changes case and cleans text, returning new strings and leaving the input untouched.
 */
#include "text.h"

namespace ledger {

std::string TrimLeft(std::string_view s, std::string_view chars)
{
    const auto b = s.find_first_not_of(chars);
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string TrimRight(std::string_view s, std::string_view chars)
{
    const auto e = s.find_last_not_of(chars);
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s, std::string_view chars)
{
    const auto b = s.find_first_not_of(chars);
    if (b == std::string_view::npos) return {};
    // A character to keep was found above, so the search from the right succeeds too and the
    // length is at least 1.
    return std::string(s.substr(b, s.find_last_not_of(chars) - b + 1));
}

bool IsBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string ToUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = ToUpper(c);
    return out;
}

std::string ToLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = ToLower(c);
    return out;
}

std::string CleanText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Where char is signed, bytes above 127 are negative and would pass as below 32; the cast
        // keeps them as text.
        const auto u = static_cast<unsigned char>(c);
        const bool blank = u < 32 || u == 127 || c == ' ';
        if (blank) {
            // A blank is added only after a non-blank, which drops leading ones and folds runs:
            // tab, "A", two line breaks, "B" gives "A B". At most one is left to remove at the
            // end.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace ledger
