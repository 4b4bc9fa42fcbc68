/*
 * Tests the conversions between Windows-1252 bytes, code points and UTF-8, first over all 256 byte
 * values and then on short texts.
 */
#include "ledger/ansitext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ledger::AnsiToCodePoint;
using ledger::AnsiToUtf8;
using ledger::CodePointToAnsi;
using ledger::Utf8ToAnsi;

// The five byte values to which Windows-1252 assigns no character.
bool Undefined(unsigned b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// Every byte there and back: the defined ones come back as themselves, by code point and
// through UTF-8; the five undefined ones read as "?".
TEST(AnsiText, EveryByteBothWays)
{
    for (unsigned b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char32_t c = AnsiToCodePoint(static_cast<unsigned char>(b));
        const std::string one(1, static_cast<char>(b));
        if (Undefined(b)) {
            EXPECT_EQ(c, U'?');
            EXPECT_EQ(AnsiToUtf8(one), "?");
            // "?" cannot lead back to the byte it replaced, so the return checks below are left
            // out for these.
            continue;
        }
        EXPECT_EQ(CodePointToAnsi(c), static_cast<char>(b));
        EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(one)), one);
        // Code point and byte are equal outside 0x80 to 0x9F and have to differ inside it: 0x80 is
        // the euro sign, U+20AC.
        EXPECT_EQ(b < 0x80 || b >= 0xA0, c == b);
    }
}

struct Case {
    const char* Name;
    std::string Utf8;
    std::string Ansi;
};

class AnsiFromUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(AnsiFromUtf8, ConvertsByCodePoint)
{
    EXPECT_EQ(Utf8ToAnsi(GetParam().Utf8), GetParam().Ansi);
}

// A character outside the set gives one "?" however many bytes it took. In the broken sequence
// only \xC3 is replaced and the "(" after it is kept. Some literals are split because a "d" or "b"
// right after a hex escape would be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnsiFromUtf8,
    ::testing::Values(Case{"Plain", "Rent 12", "Rent 12"}, Case{"Latin1", "Caf\xC3\xA9 \xC2\xA3", "Caf\xE9 \xA3"},
                      Case{"HighRow", "\xE2\x82\xAC 5 \xE2\x80\xA6", "\x80 5 \x85"},
                      Case{"OutsideTheSet", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "?\xF3" "d?"},
                      Case{"OutsidePlaneIsOneMark", "a\xF0\x9F\x98\x80" "b", "a?b"},
                      Case{"CodePointOfAnUndefinedByte", "\xC2\x81", "?"},
                      Case{"BrokenSequence", "x\xC3(", "x?("}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
