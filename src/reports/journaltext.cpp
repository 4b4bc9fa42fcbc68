/*
 * Turns a text of the books into UTF-8, flattens it to one line with single blanks, then swaps
 * characters one by one for the place it is to stand in. The replacements come last, so they see
 * trimmed text.
 */
#include "reports/journaltext.h"

#include "ledger/ansitext.h"

namespace reports {

namespace {

// Control characters as blanks, blanks folded and trimmed; UTF-8 in, UTF-8 out.
std::string Flatten(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Unsigned, so that the UTF-8 bytes from 128 up do not compare as less than 32 and turn
        // into blanks.
        auto c = static_cast<unsigned char>(utf8[i]);
        // C1 controls are two bytes in UTF-8: C2 80 .. C2 9F.
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(utf8[i + 1]) >= 0x80) {
            ++i;
            c = ' ';
        }
        if (c < 32 || c == 127) c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += static_cast<char>(c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

std::string JournalText(std::string_view ansi, JournalPlace place)
{
    const std::string flat = Flatten(ledger::AnsiToUtf8(ansi));
    std::string out;
    for (const char c : flat) {
        switch (place) {
        case JournalPlace::Comment:
            // "ytd:" comes out as "ytd :", while "a :b" stays as it is.
            if (c == ':' && !out.empty() && out.back() != ' ') out += ' ';
            out += c == '[' ? '(' : c == ']' ? ')' : c;
            continue;
        case JournalPlace::Code:
            out += c == '(' || c == ')' ? '-' : c == ';' ? ',' : c;
            continue;
        case JournalPlace::AccountPart:
            out += c == ':' ? '-' : c == ';' ? ',' : c;
            continue;
        case JournalPlace::Payee:
            out += c == ';' ? ',' : c;
            continue;
        }
    }
    // Needs the finished text, since only its first character counts: "*Rent" becomes "-*Rent",
    // "Rent*" stays.
    if (place == JournalPlace::Payee && !out.empty() && (out.front() == '(' || out.front() == '*' || out.front() == '!'))
        out.insert(0, "-");
    return out;
}

}  // namespace reports
