/*
 * Pins down the byte layout of the ledger's fixed-size records and the arithmetic of its day
 * numbers. Most record tests set fields through the setters, encode into a raw buffer and look at
 * exact offsets, so a field that moves fails here even when its own getter still agrees with its
 * setter. A typed test adds random images, which must survive decoding and encoding unchanged. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ledger/day.h"
#include "ledger/records.h"

using namespace ledger;

TEST(ConfigRecordTest, NewDirectoryImage)
{
    std::uint8_t img[ConfigRecord::kSize];
    ConfigRecord::Defaults().Encode(img);
    const std::string bytes(reinterpret_cast<char*>(img), sizeof img);
    EXPECT_EQ(bytes.substr(0, 32), "Company Name" + std::string(20, ' '));
    // Joins two bytes, low byte first, and the cast restores the sign: FF FF reads as -1.
    auto i16 = [&](int off) { return static_cast<std::int16_t>(img[off] | (img[off + 1] << 8)); };
    EXPECT_EQ(i16(32), -1);
    EXPECT_EQ(i16(34), 1);
    EXPECT_EQ(i16(36), 12);
    EXPECT_EQ(bytes.substr(44, 60), "Statment of Income and Expense" + std::string(30, ' '));
    EXPECT_EQ(bytes.substr(164, 80), std::string(80, ' '));  // empty footer is blanks
    EXPECT_EQ(bytes.substr(444, 4), "103 ");
    EXPECT_EQ(bytes.substr(484, 20), "Arial" + std::string(15, ' '));
    // The table holds 17 two-byte breaks, 0 to 16, so it fills bytes 450 to 483 and ends where the
    // font name begins.
    for (int off = 450; off < 484; ++off) EXPECT_EQ(img[off], 0) << "period table byte " << off;
    for (int off = 504; off < 520; ++off) EXPECT_EQ(img[off], 0) << "reserved byte " << off;
}

TEST(ConfigRecordTest, FlagsAndPeriodTable)
{
    ConfigRecord c;
    c.SetPrintZeroBalances(true);
    c.SetTrnListNoDescriptions(true);
    c.SetPeriodBreak(16, 7);
    c.SetPeriodBreak(17, 9);  // outside the table: ignored
    std::uint8_t img[ConfigRecord::kSize];
    c.Encode(img);
    EXPECT_EQ(img[42], 1);  // zero balances are stored as 1, not -1
    EXPECT_EQ(img[43], 0);
    // This flag is stored as a 16-bit -1, so both of its bytes are FF, unlike the zero-balances
    // flag above.
    EXPECT_EQ(img[38], 0xFF);
    EXPECT_EQ(img[39], 0xFF);
    // Break 16 is the last entry: 450 + 2 * 16 = 482.
    EXPECT_EQ(img[482], 7);
    EXPECT_EQ(c.PeriodBreak(17), 0);
    EXPECT_EQ(c.PeriodBreak(-1), 0);
}

// Any image read from a file is written back unchanged, reserved bytes included.
template <typename R>
class RoundTripTest : public ::testing::Test {};
using RecordTypes = ::testing::Types<ConfigRecord, AccountRecord, TransactionRecord>;
TYPED_TEST_SUITE(RoundTripTest, RecordTypes);

TYPED_TEST(RoundTripTest, ArbitraryImageIsKeptByteForByte)
{
    // The fixed seed gives the same images on every run, so a failure can be repeated.
    std::mt19937 rng(42);
    for (int round = 0; round < 20; ++round) {
        std::uint8_t in[TypeParam::kSize], out[TypeParam::kSize];
        for (auto& b : in) b = static_cast<std::uint8_t>(rng());
        TypeParam::Decode(in).Encode(out);
        EXPECT_EQ(0, std::memcmp(in, out, sizeof in));
    }
}

TEST(AccountRecordTest, FieldOffsetsAndReservedBytesSurviveEdits)
{
    std::uint8_t img[AccountRecord::kSize];
    // Neighbouring bytes all differ, so a reserved byte that is cleared or shifted shows up below.
    for (std::size_t i = 0; i < sizeof img; ++i) img[i] = static_cast<std::uint8_t>(0xA0 + i);
    AccountRecord a = AccountRecord::Decode(img);
    a.SetAcctNo("103");
    a.SetDescription("Checking Account, the main one that is too long");
    a.SetAcctType(1);
    a.SetLevel(2);
    a.SetTitleType(0);
    a.SetBeginBalance(-123456789);
    a.SetPriorPctSales(12345);
    std::uint8_t out[AccountRecord::kSize];
    a.Encode(out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "103 ");
    // The 27th character kept is the space after "main"; the getter drops trailing blanks, which
    // leaves 26.
    EXPECT_EQ(a.Description(), "Checking Account, the main");  // cut at 27
    EXPECT_EQ(out[39], 1);
    EXPECT_EQ(out[41], 2);
    // The amount takes eight bytes from 45, low byte first, so byte 45 is EB and byte 52 holds
    // only sign bits.
    EXPECT_EQ(out[45], static_cast<std::uint8_t>(-123456789 & 0xFF));
    EXPECT_EQ(out[52], 0xFF);  // sign extension of the Money at 45
    for (std::size_t i = 53; i < sizeof img; ++i) EXPECT_EQ(out[i], img[i]) << "reserved byte " << i;
}

TEST(TransactionRecordTest, NewRecordAndFields)
{
    TransactionRecord t;
    std::uint8_t out[TransactionRecord::kSize];
    t.Encode(out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 26), std::string(26, ' '));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out) + 34, 4), "    ");
    for (int off : {26, 27, 28, 29, 30, 31, 32, 33, 46, 47, 48, 49, 50, 51}) EXPECT_EQ(out[off], 0) << off;

    t.SetCheckNo("12>");
    t.SetYtdEntry(true);
    t.SetTrnDate(29221);
    t.SetAmount(-25000);
    t.Encode(out);
    EXPECT_TRUE(t.IsRecurring());
    EXPECT_EQ(out[28], 0xFF);
    EXPECT_EQ(out[29], 0xFF);
    EXPECT_EQ(out[30] | (out[31] << 8), 29221);
    EXPECT_EQ(TransactionRecord::Decode(out).Amount(), -25000);
    EXPECT_EQ(t.CheckNo(), "12>");
}

TEST(AccountNumberTest, PaddedFormSortsByBytes)
{
    AccountRecord a;
    a.SetAcctNo("103");
    EXPECT_EQ(a.AcctNoPadded(), "103 ");
    EXPECT_EQ(a.AcctNo(), "103");
    // The padding blank (0x20) sorts before the digit 0 (0x30), so a short number comes before its
    // longer extensions.
    EXPECT_LT(a.CompareAcctNo("1030"), 0);
    EXPECT_GT(a.CompareAcctNo("1029"), 0);
    EXPECT_EQ(a.CompareAcctNo("103"), 0);
    a.SetAcctNo("A1");
    EXPECT_GT(a.CompareAcctNo("9999"), 0);  // letters after digits
}

TEST(DayTest, CalendarAnchors)
{
    struct Case { Day day; Ymd date; };
    // Day 0 is 30 December 1899, and negative days count back from it.
    const Case cases[] = {
        {0, {1899, 12, 30}}, {1, {1899, 12, 31}}, {29221, {1980, 1, 1}}, {527696, {3344, 10, 11}},
        {DayFromDate(1996, 2, 29), {1996, 2, 29}}, {-1, {1899, 12, 29}},
    };
    // Both directions are checked, so the two conversions must be exact inverses for these dates.
    for (const auto& c : cases) {
        EXPECT_EQ(DateOfDay(c.day), c.date) << c.day;
        EXPECT_EQ(DayFromDate(c.date.Year, c.date.Month, c.date.DayOfMonth), c.day);
    }
    EXPECT_EQ(DateOfDay(DayFromDate(1900, 2, 29)), (Ymd{1900, 3, 1}));  // not a leap year
    // Month 13 carries into January of the next year instead of being refused.
    EXPECT_EQ(DateOfDay(DayFromDate(2026, 13, 1)), (Ymd{2027, 1, 1}));
    EXPECT_EQ(WeekdayOfDay(DayFromDate(1994, 1, 31)), 1);  // a Monday
}
