// Bank files are outside input: what is not a regular file, what is too large, nested too
// deep or declares entities is refused at once with the file's name and the reason. A
// hang would show as the test's ctest timeout; the times measured here are loose bounds.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "import/boundedread.h"
#include "import/statementfile.h"
#include "support/templedger.h"

using namespace bankimport;

namespace {

struct HostileCase {
    const char* Name;
    // Makes the statement at the path; returns false when the system cannot make it.
    std::function<bool(const std::filesystem::path&)> Make;
    std::string Message;
};
std::ostream& operator<<(std::ostream& os, const HostileCase& c) { return os << c.Name; }

std::string Nested(int depth)
{
    std::string s = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>";
    for (int i = 0; i < depth; ++i) s += "<BANKMSGSRSV1>";
    for (int i = 0; i < depth; ++i) s += "</BANKMSGSRSV1>";
    return s + "</OFX>\r\n";
}

bool Write(const std::filesystem::path& p, const std::string& bytes)
{
    testsupport::WriteBytes(p, bytes);
    return true;
}

class HostileStatement : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileStatement, IsRefusedAtOnceWithItsReason)
{
    testsupport::TempDir dir;
    const auto file = dir / "bank.ofx";
    if (!GetParam().Make(file)) GTEST_SKIP() << "cannot make " << GetParam().Name << " here";
    const auto start = std::chrono::steady_clock::now();
    auto opened = OpenStatementFile(file, ImportRules{}, DateOrder::Mdy);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(opened);
    EXPECT_EQ(ImportErrorText(opened.error()), GetParam().Message);
    EXPECT_LT(took, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileStatement,
    testing::Values(
        HostileCase{"named_pipe", [](const auto& p) { return mkfifo(p.c_str(), 0600) == 0; },
                    "The statement is a pipe, not a file in bank.ofx."},
        HostileCase{"folder", [](const auto& p) { return std::filesystem::create_directory(p); },
                    "The statement is a folder, not a file in bank.ofx."},
        HostileCase{"device", [](const auto& p) { return symlink("/dev/zero", p.c_str()) == 0; },
                    "The statement is a device, not a file in bank.ofx."},
        HostileCase{"larger_than_the_bound",
                    [](const auto& p) {
                        // A sparse file: its size is refused before anything is read.
                        std::ofstream(p).close();
                        return truncate(p.c_str(), static_cast<off_t>(kMaxStatementBytes) + 1) == 0;
                    },
                    "The statement is larger than 64 MB in bank.ofx."},
        HostileCase{"nested_700_kb", [](const auto& p) { return Write(p, Nested(700 * 1024 / 29)); },
                    "The statement is nested deeper than 64 levels in bank.ofx."},
        HostileCase{"nested_65_levels", [](const auto& p) { return Write(p, Nested(65)); },
                    "The statement is nested deeper than 64 levels in bank.ofx."},
        HostileCase{"more_transactions_than_the_books_take",
                    [](const auto& p) {
                        std::string s = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
                                        "<STMTRS><BANKACCTFROM><BANKID>1<ACCTID>2</BANKACCTFROM><BANKTRANLIST>";
                        for (int i = 0; i <= 16380; ++i) s += "<STMTTRN><TRNAMT>-1.00<NAME>X</STMTTRN>";
                        return Write(p, s + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
                    },
                    "The statement holds more than 16380 transactions, more than the books can take in bank.ofx."},
        HostileCase{"many_statements",
                    [](const auto& p) {
                        std::string s = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1>";
                        for (int i = 0; i <= 64; ++i)
                            s += "<STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>1<ACCTID>" + std::to_string(i) +
                                 "</BANKACCTFROM></STMTRS></STMTTRNRS>";
                        return Write(p, s + "</BANKMSGSRSV1></OFX>\r\n");
                    },
                    "The file holds more than 64 statements in bank.ofx."},
        HostileCase{"entity_declarations",
                    [](const auto& p) {
                        return Write(p, "<?xml version=\"1.0\"?>\n<!DOCTYPE OFX [<!ENTITY a \"aaaaaaaaaa\">"
                                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                                        "<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n<OFX><NAME>&b;</NAME></OFX>\n");
                    },
                    "The statement declares entities in bank.ofx."}),
    [](const auto& info) { return std::string(info.param.Name); });

// The bound holds while reading too, for a file that grows after it was looked at.
TEST(BoundedRead, StopsAtTheLimit)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "big.csv", std::string(1000, 'x'));
    EXPECT_TRUE(ReadStatementBytes(dir / "big.csv", 1000));
    auto refused = ReadStatementBytes(dir / "big.csv", 999);
    ASSERT_FALSE(refused);
    auto missing = ReadStatementBytes(dir / "none.csv");
    ASSERT_FALSE(missing);
    EXPECT_EQ(ImportErrorText(missing.error()), "53 - File not found in none.csv.");
}

// 64 levels of real statement nesting are far more than any bank writes: a statement at
// the depth limit is still read.
TEST(BoundedRead, ADeepButAllowedFileIsRead)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "deep.ofx", Nested(60));
    const auto start = std::chrono::steady_clock::now();
    auto opened = OpenStatementFile(dir / "deep.ofx", ImportRules{}, DateOrder::Mdy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_FALSE(opened);  // it holds no statement
    EXPECT_EQ(ImportErrorText(opened.error()), "The file holds no bank statement in deep.ofx.");
}

}  // namespace
