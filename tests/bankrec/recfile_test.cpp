/*
 * Checks reading a worksheet from its VOZE.REC file and saving it again, down to the exact bytes.
 * The tests put bytes into a temporary directory, load them into a Worksheet and look at its
 * values, or encode or save one and compare the bytes. Loading works onto an existing Worksheet,
 * so what it leaves alone matters as much as what it sets. Write failures are forced through a
 * switch shared by the tests, which has to be cleared after use.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "bankrec/checklist.h"
#include "bankrec/recfile.h"
#include "bankrecfixture.h"
#include "ledger/recordfile.h"
#include "support/templedger.h"

using namespace bankrec;
using namespace bankrectest;

namespace {

// A worksheet file as the program writes it: five descriptions, six amounts, two items.
const std::string kFile =
    "\"Service charge\"\r\n"
    "\" \"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"             1000.00\"\r\n"
    "\"              -15.00\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"\"\r\n"
    "\"101  \t02/05/26\t             500.00\"\r\n"
    "\"90   \t01/10/26\t            -300.25\"\r\n";

class RecFileTest : public ::testing::Test {
protected:
    void SetUp() override { UsDates(); }
    // Runs also when an ASSERT ends a test early, so a forced write failure cannot reach the next
    // test.
    void TearDown() override { ledger::faults::Clear(); }
    std::filesystem::path File() const { return dir_ / "VOZE.REC"; }
    testsupport::TempDir dir_;
};

TEST_F(RecFileTest, ReadsEveryValueAndTotalsTheTails)
{
    testsupport::WriteBytes(File(), kFile);
    Worksheet ws;
    ASSERT_TRUE(LoadWorksheet(File(), ws).has_value());
    EXPECT_EQ(ws.Descriptions, (std::array<std::string, 5>{"Service charge", " ", "", "", ""}));
    EXPECT_EQ(ws.Amounts[0], "             1000.00");
    EXPECT_EQ(ws.Amounts[1], "              -15.00");
    EXPECT_EQ(ws.Outstanding(),
              (std::vector<std::string>{"101  \t02/05/26\t             500.00", "90   \t01/10/26\t            -300.25"}));
    // 500.00 - 300.25 = 199.75, read from the ends of the two items.
    EXPECT_EQ(ws.OutstandingTotal(), Cents(19975));
}

TEST_F(RecFileTest, WritesTheSameBytesBack)
{
    testsupport::WriteBytes(File(), kFile);
    Worksheet ws;
    ASSERT_TRUE(LoadWorksheet(File(), ws).has_value());
    testsupport::TempDir other;
    ASSERT_TRUE(SaveWorksheet(other / "VOZE.REC", ws).has_value());
    EXPECT_EQ(testsupport::ReadBytes(other / "VOZE.REC"), kFile);
    EXPECT_FALSE(std::filesystem::exists(other / "VOZE.REC.new"));
}

TEST_F(RecFileTest, EncodesAWorksheetInTheQuotedLineForm)
{
    Worksheet ws;
    ws.SetChecks({ItemText("101", Feb(5), Cents(50000))});
    ws.Descriptions = {"Service charge", "", "", "", "Interest"};
    ws.Amounts = {" ", "", "", "", "", "2.50"};
    // Marks the item as outstanding; it then follows the eleven fixed lines as the twelfth.
    ws.ToggleCheck(0);
    EXPECT_EQ(EncodeWorksheet(ws),
              "\"Service charge\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"Interest\"\r\n"
              "\" \"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"2.50\"\r\n"
              "\"101  \t02/05/26\t             500.00\"\r\n");
}

// No file yet counts as a successful load that changes nothing, and loading does not create one.
TEST_F(RecFileTest, AMissingFileLeavesTheWorksheetEmpty)
{
    Worksheet ws;
    ws.Descriptions[0] = "kept";
    ASSERT_TRUE(LoadWorksheet(File(), ws).has_value());
    EXPECT_EQ(ws.Descriptions[0], "kept");
    EXPECT_TRUE(ws.Outstanding().empty());
    EXPECT_FALSE(std::filesystem::exists(File()));
}

struct ShortCase {
    const char* Name;
    std::string Bytes;
    std::array<std::string, 5> Descriptions;
    std::array<std::string, 6> Amounts;
    std::size_t Items;
};

// RecFileTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ShortFileTest : public RecFileTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortFileTest, FillsWhatItHasAndLeavesTheRest)
{
    testsupport::WriteBytes(File(), GetParam().Bytes);
    Worksheet ws;
    // Old values show the difference between a slot the file did not reach and one it set to
    // empty.
    ws.Descriptions.fill("old");
    ws.Amounts.fill("9");
    ASSERT_TRUE(LoadWorksheet(File(), ws).has_value());
    EXPECT_EQ(ws.Descriptions, GetParam().Descriptions);
    EXPECT_EQ(ws.Amounts, GetParam().Amounts);
    EXPECT_EQ(ws.Outstanding().size(), GetParam().Items);
}

// Only the outer pair of quotation marks is taken off. Unquoted text loses its outer spaces, so "
// b " gives b, while the quoted space in kFile stays a space. Blank lines among the first eleven
// are empty values; after those they are no items, which leaves one in the last case.
INSTANTIATE_TEST_SUITE_P(
    Files, ShortFileTest,
    ::testing::Values(
        ShortCase{"empty", "", {"old", "old", "old", "old", "old"}, {"9", "9", "9", "9", "9", "9"}, 0},
        ShortCase{"two_descriptions", "\"a\"\r\n\"b\"\r\n", {"a", "b", "old", "old", "old"}, {"9", "9", "9", "9", "9", "9"}, 0},
        ShortCase{"no_final_line_end", "\"a\"\r\n\"b\"", {"a", "b", "old", "old", "old"}, {"9", "9", "9", "9", "9", "9"}, 0},
        ShortCase{"unix_line_ends_and_one_amount", "\"a\"\n\"\"\n\"\"\n\"\"\n\"e\"\n\"5\"\n",
                  {"a", "", "", "", "e"}, {"5", "9", "9", "9", "9", "9"}, 0},
        // A quotation mark inside a value does not shift the later lines.
        ShortCase{"quote_inside_a_value", "\"say \"hi\"\"\r\n\"b\"\r\n", {"say \"hi\"", "b", "old", "old", "old"},
                  {"9", "9", "9", "9", "9", "9"}, 0},
        ShortCase{"unquoted_lines_and_blank_items", "a\r\n b \r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\"x  1.00\"\r\n\r\n",
                  {"a", "b", "", "", ""}, {"", "", "", "", "", ""}, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RecFileTest, AFailedWriteKeepsTheOldFile)
{
    testsupport::WriteBytes(File(), kFile);
    Worksheet ws;
    ws.Descriptions[0] = "new";
    // Lets no write through: the first one fails with ENOSPC, which the message gives as 61.
    ledger::faults::FailWritesAfter(0, ENOSPC);
    auto s = SaveWorksheet(File(), ws);
    ledger::faults::Clear();
    ASSERT_FALSE(s.has_value());
    EXPECT_EQ(s.error().Message(), "61 - Disk full");
    EXPECT_EQ(testsupport::ReadBytes(File()), kFile);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "VOZE.REC.new"));
}

TEST_F(RecFileTest, AnUnreadableFileIsAnError)
{
    // The path exists, so this is not the missing file that loads without an error.
    std::filesystem::create_directory(File());  // a directory cannot be read as the file
    Worksheet ws;
    EXPECT_FALSE(LoadWorksheet(File(), ws).has_value());
}

}  // namespace
