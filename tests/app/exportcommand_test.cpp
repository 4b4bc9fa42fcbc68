#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "ledger/day.h"
#include "support/templedger.h"

// VOZE --export as a user runs it: the file written, standard output, exit codes, and
// nothing created in a folder without books.
namespace {

using testsupport::Account;
using testsupport::Transaction;

struct Output {
    int Status = -1;
    std::string Out;
};

Output Voze(const std::string& args)
{
    Output o;
    FILE* p = popen(("ASAN_OPTIONS=detect_leaks=0 '" + std::string(VOZE_PROGRAM) + "' " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return o;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.Out.append(buf, n);
    const int st = pclose(p);
    o.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return o;
}

TEST(ExportCommand, WritesTheFileOrStandardOutput)
{
    testsupport::TempDir dir;
    const auto day = ledger::DayFromDate(2026, 1, 9);
    testsupport::WriteLedgerFiles(dir.Path(), {Account("1030", "Bank", 1, 1, 0, 500000), Account("3010", "Sales", 3, 1, 0)},
                                  {Transaction("Sale", "1", day, "1030", 10000), Transaction("Sale", "1", day, "3010", -10000)},
                                  {2}, 1);
    const std::string before = testsupport::ReadBytes(dir / "VOZE.CFG");
    const auto file = dir / "trial.csv";
    const Output written = Voze("--export trial --to '" + file.string() + "' '" + dir.Path().string() + "'");
    EXPECT_EQ(written.Status, 0);
    const std::string expected = "account,description,opening_balance,activity,closing_balance\r\n"
                                 "1030,Bank,50.00,1.00,51.00\r\n3010,Sales,0.00,-1.00,-1.00\r\n";
    EXPECT_EQ(testsupport::ReadBytes(file), expected);
    const Output out = Voze("--export trial --to - '" + dir.Path().string() + "'");
    EXPECT_EQ(out.Status, 0);
    EXPECT_EQ(out.Out, expected);
    EXPECT_EQ(testsupport::ReadBytes(dir / "VOZE.CFG"), before);

    EXPECT_EQ(Voze("--export trial --periods 2 --to - '" + dir.Path().string() + "'").Status, 2);
    EXPECT_EQ(Voze("--export trial '" + dir.Path().string() + "'").Status, 2);
    EXPECT_EQ(Voze("--export trial --to - --bogus '" + dir.Path().string() + "'").Status, 2);
}

TEST(ExportCommand, FolderWithoutBooksFailsAndCreatesNothing)
{
    testsupport::TempDir dir;
    const Output out = Voze("--export chart --to - '" + dir.Path().string() + "'");
    EXPECT_EQ(out.Status, 1);
    EXPECT_TRUE(out.Out.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
