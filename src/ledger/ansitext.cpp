/*
 * Converts text between Windows-1252 and UTF-8, one code point at a time. One table of the bytes
 * 0x80 to 0x9F serves both directions: indexed by byte one way, searched by code point the other.
 * Whatever has no counterpart becomes '?', so a conversion never reports failure; a caller that
 * must know whether bytes are UTF-8 has to test them first.
 */
#include "ansitext.h"

#include <array>
#include <cstdint>

namespace ledger {
namespace {

// Code points of 0x80..0x9F in Windows-1252; 0 where the code page leaves a hole.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are the most it writes, enough for every code point a Windows-1252 byte can give.
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not valid.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& c)
{
    const auto b = static_cast<std::uint8_t>(s[i]);
    std::size_t n = 0;
    if (b < 0x80) { c = b; return 1; }
    if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
    else return 0;
    // A sequence cut off by the end of the text is invalid; this also keeps the loop below in
    // range.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto t = static_cast<std::uint8_t>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    // Refuses values written longer than needed, such as C0 80 for 0, and those past the end of
    // Unicode. The next test refuses surrogates.
    if ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF))) return 0;
    if (c >= 0xD800 && c <= 0xDFFF) return 0;
    return n;
}

}  // namespace

char32_t AnsiToCodePoint(unsigned char b)
{
    // 0x80 gives 0x20AC, while the hole at 0x81 gives '?'. From 0xA0 up, byte and code point are
    // equal.
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80] ? kHigh[b - 0x80] : U'?';
    return b;
}

char CodePointToAnsi(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c && c != 0) return static_cast<char>(0x80 + i);
    return '?';
}

bool IsValidUtf8(std::string_view s)
{
    char32_t c = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto n = DecodeUtf8(s, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Utf8ToAnsi(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    char32_t c = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto n = DecodeUtf8(s, i, c);
        if (n == 0) { out += '?'; ++i; continue; }
        out += CodePointToAnsi(c);
        i += n;
    }
    return out;
}

std::string AnsiToUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) AppendUtf8(out, AnsiToCodePoint(static_cast<std::uint8_t>(ch)));
    return out;
}

}  // namespace ledger
