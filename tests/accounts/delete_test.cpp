/*
 * Checks deletion of an account at three levels: the check that decides whether it may go, the
 * full deletion with its prompts, and the vendor file rewrite underneath. Each ledger test builds
 * real files in a temporary directory with Base, changes them to suit the case and only then loads
 * a Ledger, because the loaded state and the files on disk both matter to the outcome. Results are
 * judged by return value, by the texts shown and by comparing whole files byte for byte, so a
 * stray change to an unrelated field also fails.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "accounts/renumbercore.h"
#include "ledger/persistence.h"
#include "payablesfixture.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace ledger;
using namespace testsupport;
using namespace accountstest;
using namespace accounts;

namespace {

// A ledger where account 300 is unused and 103 is used (the payables fixture), with
// no newer year parked unless a case adds one.
void Base(const std::filesystem::path& dir)
{
    // The third and fourth options are off, so NKVGL.TRN and NKVGL.COA do not exist here; the
    // prior year and payables files do.
    WriteFixture(dir, "103", {true, true, false, false, true});
    auto chart = FixtureChart("103");
    // Appending keeps the chart sorted, since "300 " follows "200 ", and makes 300 the sixth and
    // last entry. Cases rely on this through c.back() and the expected index 6.
    chart.push_back(Account("300", "Spare", 2, 1));
    std::vector<TransactionRecord> t = ReadTransactions(dir / "VOZE.TRN");
    // Drops the two records the fixture leaves after TrnCount, so a case that wants a posting
    // there adds its own.
    t.resize(6);
    WriteLedgerFiles(dir, chart, t, {4, 6}, 2);
}

// Writes the records back to back in the order given, without sorting, and touches no other ledger
// file.
void PutCoa(const std::filesystem::path& file, const std::vector<AccountRecord>& c)
{
    std::string out;
    for (const auto& r : c) out.append(reinterpret_cast<const char*>(r.Bytes().data()), r.Bytes().size());
    WriteBytes(file, out);
}

struct CheckCase {
    const char* name;
    const char* account;
    // Runs after Base and before Load; null leaves the base ledger as it is.
    std::function<void(const std::filesystem::path&)> setup;
    DeleteCheck want;
};

// Each case runs in its own directory, so a file parked by one cannot influence another.
class DeleteCheckTest : public ::testing::TestWithParam<CheckCase> {};

}  // namespace

TEST_P(DeleteCheckTest, RefusesAnAccountInUse)
{
    const auto& c = GetParam();
    TempDir dir;
    Base(dir.Path());
    if (c.setup) c.setup(dir.Path());
    Ledger l;
    Load(l, dir.Path());
    std::vector<std::string> shown;
    // The account goes in as its position in the chart, looked up by the blank-padded number, and
    // progress texts are collected in order.
    const auto got = CheckAccountDelete(l, l.FindAccount(PadAcct(c.account)), [&](const std::string& t) { shown.push_back(t); });
    EXPECT_EQ(got, c.want);
    // The prior year refusal is exempt from the text checks. For the other results the first text
    // names the account unpadded and the last is empty, which ends the progress display.
    if (c.want != DeleteCheck::PriorYear) {
        // Must be an ASSERT: front() and back() on an empty vector are undefined.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), std::string(" Searching for existing entries to ... ") + c.account);
        EXPECT_EQ(shown.back(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteCheckTest,
    ::testing::Values(
        CheckCase{"unused", "300", nullptr, DeleteCheck::Allowed},
        CheckCase{"transactions", "103", nullptr, DeleteCheck::InUse},
        CheckCase{"newerYearParked", "300", [](const auto& d) { WriteBytes(d / "NKVGL.TRN", ""); }, DeleteCheck::PriorYear},
        CheckCase{"beginBalance", "300",
                  [](const auto& d) {
                      auto c = ReadChart(d / "VOZE.COA");
                      // The smallest nonzero amount, and negative, so a check for balances above
                      // zero would miss it.
                      c.back().SetBeginBalance(-1);
                      PutCoa(d / "VOZE.COA", c);
                  },
                  DeleteCheck::InUse},
        CheckCase{"balanceInNewerChart", "300",
                  [](const auto& d) { PutCoa(d / "NKVGL.COA", {Account("100", "Cash"), Account("300", "Spare", 2, 1, 0, 5000)}); },
                  DeleteCheck::InUse},
        CheckCase{"zeroInNewerChart", "300",
                  [](const auto& d) { PutCoa(d / "NKVGL.COA", {Account("300", "Spare", 2, 1, 0, 0)}); },
                  DeleteCheck::Allowed},
        CheckCase{"postedAfterTrnCount", "300",
                  [](const auto& d) {
                      auto t = ReadTransactions(d / "VOZE.TRN");
                      // Becomes the seventh record while the count written by Base stays at six,
                      // so a search that stops at TrnCount would not find it.
                      t.push_back(Transaction("Stale", "", 46040, "300", 100));
                      std::string out;
                      for (const auto& r : t) out.append(reinterpret_cast<const char*>(r.Bytes().data()), 52);
                      WriteBytes(d / "VOZE.TRN", out);
                  },
                  DeleteCheck::InUse},
        CheckCase{"invoice", "300",
                  [](const auto& d) { WriteBytes(d / "ZURI.INV", InvoiceRecord(1, "100") + InvoiceRecord(2, "300")); },
                  DeleteCheck::InUse},
        CheckCase{"onlyVendorAndPriorYear", "300",
                  [](const auto& d) {
                      // Vendor references do not block a deletion, because deleting blanks them;
                      // the next write shows that prior year postings do not block it either.
                      WriteBytes(d / "ZURI.VND", VendorRecord(1, "300", "300", "100"));
                      WriteBytes(d / "PRKVGL.TRN", std::string(reinterpret_cast<const char*>(
                                                                   Transaction("Old", "", 45000, "300", 1).Bytes().data()),
                                                               52));
                  },
                  DeleteCheck::Allowed}),
    [](const auto& info) { return std::string(info.param.name); });

class DeleteAccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The vendor file from Base is replaced before loading, so the ledger and the directory
        // agree when a test starts.
        Base(dir.Path());
        // Vendor 1 uses 300 as its account and first distribution; vendor 2 as its second
        // distribution; vendor 3 not at all.
        WriteBytes(dir / "ZURI.VND", VendorRecord(1, "300", "300", "100") + VendorRecord(2, "200", "104", "300") +
                                         VendorRecord(3, "200", "100", "104"));
        Load(l, dir.Path());
    }
    TempDir dir;
    Ledger l;
    ScriptedPrompter prompt;
};

TEST_F(DeleteAccountTest, YesBlanksVendorReferencesAndRemovesTheAccount)
{
    prompt.AnswerYes();
    // ASSERT stops here on any other outcome, as the later checks read prompt.shown[0] and the
    // rewritten files.
    ASSERT_EQ(DeleteAccount(l, prompt, l.FindAccount("300 "), nullptr), DeleteOutcome::Deleted);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].Text, "Delete this account?\nSpare");
    EXPECT_TRUE(prompt.shown[0].Ask);
    EXPECT_EQ(prompt.shown[0].Size, 2);

    // Expected vendor file: blanks for the number, zero amount and value for a blanked
    // distribution; the rest of each record as it was.
    std::string v1 = VendorRecord(1, "    ", "    ", "100", 0, 67800, 0, -3);
    // Vendor 2 loses only its second distribution: amount 67800 and value -3 become 0, while
    // 1234500 and 7 stay. Using the same record index reproduces the same filler, so the
    // comparison also covers the untouched bytes.
    std::string v2 = VendorRecord(2, "200", "104", "    ", 1234500, 0, 7, 0);
    std::string v3 = VendorRecord(3, "200", "100", "104");
    EXPECT_EQ(ReadBytes(dir / "ZURI.VND"), v1 + v2 + v3);

    std::vector<std::string> order;
    // Reads the chart back from disk; the two checks after it cover the copy in memory, where 0
    // means not found.
    for (const auto& a : ReadChart(dir / "VOZE.COA")) order.push_back(a.AcctNoPadded());
    EXPECT_EQ(order, (std::vector<std::string>{"100 ", "1029", "103 ", "104 ", "200 "}));
    EXPECT_EQ(l.AcctCount(), 5);
    EXPECT_EQ(l.FindAccount("300 "), 0);
}

TEST_F(DeleteAccountTest, NoKeepsEverything)
{
    // Snapshots taken before the call, so even a rewrite that changed one byte would show.
    const auto vnd = ReadBytes(dir / "ZURI.VND"), coa = ReadBytes(dir / "VOZE.COA");
    prompt.AnswerNo();
    EXPECT_EQ(DeleteAccount(l, prompt, l.FindAccount("300 "), nullptr), DeleteOutcome::Cancelled);
    EXPECT_EQ(ReadBytes(dir / "ZURI.VND"), vnd);
    EXPECT_EQ(ReadBytes(dir / "VOZE.COA"), coa);
    EXPECT_EQ(l.AcctCount(), 6);
}

TEST_F(DeleteAccountTest, RefusalsShowTheirMessagesAndAskNothing)
{
    EXPECT_EQ(DeleteAccount(l, prompt, l.FindAccount("103 "), nullptr), DeleteOutcome::Refused);
    // Written after Load, so the second refusal requires the check to look at the directory when
    // it is called. The file is empty: its presence alone is enough.
    WriteBytes(dir / "NKVGL.TRN", "");
    EXPECT_EQ(DeleteAccount(l, prompt, l.FindAccount("300 "), nullptr), DeleteOutcome::Refused);
    // Comparing the whole list also proves that no confirmation question was shown between the two
    // messages.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{
                                  "This account has a balance or current entries in VOZE or ZURI and cannot be deleted.",
                                  "Accounts cannot be deleted while VOZE is in the prior year."}));
    EXPECT_EQ(prompt.beeps, 2);
    EXPECT_EQ(l.AcctCount(), 6);
}

// A vendor file that cannot be rewritten keeps the account: nothing may refer to a
// number the chart no longer has.
TEST_F(DeleteAccountTest, VendorWriteFailureKeepsTheAccount)
{
    const auto vnd = ReadBytes(dir / "ZURI.VND"), coa = ReadBytes(dir / "VOZE.COA");
    prompt.AnswerYes();
    // Zero writes succeed, so the first one fails with a full disk. The answer is already yes,
    // which puts the failure after the confirmation.
    faults::FailWritesAfter(0, ENOSPC);
    EXPECT_EQ(DeleteAccount(l, prompt, l.FindAccount("300 "), nullptr), DeleteOutcome::Refused);
    // Lifts the fault before anything else is written, here or in a later test.
    faults::Clear();
    EXPECT_TRUE(prompt.Saw("61 - Disk full in ZURI.VND."));
    EXPECT_EQ(ReadBytes(dir / "ZURI.VND"), vnd);
    EXPECT_EQ(ReadBytes(dir / "VOZE.COA"), coa);
    EXPECT_EQ(l.FindAccount("300 "), 6);
}

TEST(VendorRenameTest, RenameKeepsAmountsAndValues)
{
    TempDir dir;
    WriteBytes(dir / "ZURI.VND", VendorRecord(1, "300", "104", "300") + VendorRecord(2, "200", "100", "104"));
    Ledger l;
    // Only the directory is set and nothing is loaded: the vendor update works from the file
    // alone.
    l.Dir = dir.Path();
    auto n = UpdateVendorAccounts(l, true, "300", "301");
    ASSERT_TRUE(n);
    // Counts records, not fields: vendor 1 holds 300 twice, as its account and second
    // distribution, yet adds one.
    EXPECT_EQ(*n, 1);
    EXPECT_EQ(ReadBytes(dir / "ZURI.VND"), VendorRecord(1, "301", "104", "301") + VendorRecord(2, "200", "100", "104"));
    std::filesystem::remove(dir / "ZURI.VND");
    // A missing vendor file is success with nothing changed; the fallback of -1 makes a failure
    // distinguishable from 0.
    EXPECT_EQ(UpdateVendorAccounts(l, true, "300", "301").value_or(-1), 0);
}
