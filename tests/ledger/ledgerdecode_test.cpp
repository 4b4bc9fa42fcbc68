/*
 * Checks that a ledger decoded from byte strings matches one loaded from files with the same
 * contents. Each case writes a folder, whose three files are copied into memory before the file
 * load runs; the two results are then compared, either as errors or record by record. A separate
 * test drives the in-memory record file directly, through a write past its end and a read past its
 * end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "ledger/fileops.h"
#include "ledger/ledgerdecode.h"
#include "ledger/persistence.h"
#include "support/templedger.h"

using namespace ledger;
using namespace testsupport;

namespace {

std::vector<AccountRecord> TwoAccounts() { return {Account("100", "Cash"), Account("200", "Sales", 3)}; }

// Makes records that all differ, so one read from the wrong position shows up. Odd numbers post to
// account 100 and even ones to 200: the third is T3, day 46003, account 100, amount 30000.
std::vector<TransactionRecord> Trns(int n)
{
    std::vector<TransactionRecord> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(Transaction("T" + std::to_string(i), "", 46000 + i, i % 2 ? "100" : "200", i * 10000));
    return out;
}

// Sets entry 0, where the period table should start at record 0. With 7 there and breaks 10, 5, 50
// over 20 transactions, the damaged-table case starts late, runs backwards and ends past the last
// record, all at once.
ConfigRecord WithFirstBreak(int first)
{
    ConfigRecord c = ConfigRecord::Defaults();
    c.SetPeriodBreak(0, static_cast<std::int16_t>(first));
    return c;
}

struct DecodeCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // writes the folder's files
};

// Keeps a missing file (nullopt) apart from an empty one (an empty string), a difference the cases
// for an empty folder and for empty files rely on.
std::optional<std::string> BytesOf(const std::filesystem::path& p)
{
    if (!fileops::Exists(p)) return std::nullopt;
    return ReadBytes(p);
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The load from bytes gives what the load from the files gives: the same error, or the
// same ledger (configuration, chart, transactions in use) and the same notices.
TEST_P(DecodeTest, BytesLoadLikeTheFiles)
{
    TempDir dir;
    GetParam().make(dir.Path());
    // Read before ReadData runs, so both loads start from the same contents even if the file load
    // changes something in the folder.
    LedgerBytes bytes{BytesOf(dir / "VOZE.COA"), BytesOf(dir / "VOZE.TRN"), BytesOf(dir / "VOZE.CFG")};

    Ledger fromFiles;
    fromFiles.Dir = dir.Path();
    auto onDisk = ReadData(fromFiles, nullptr);
    Ledger fromBytes;
    // This folder is never created; the check at the end confirms that the load from bytes did not
    // create it either.
    fromBytes.Dir = dir / "not-there";  // nothing is read from a folder
    auto inMemory = LoadLedgerBytes(fromBytes, bytes);

    // Must stop the test on a mismatch, because the code below dereferences both results or reads
    // both errors.
    ASSERT_EQ(onDisk.has_value(), inMemory.has_value());
    if (!onDisk) {
        EXPECT_EQ(ReadDataErrorText(inMemory.error()), ReadDataErrorText(onDisk.error()));
        // A failed load must also leave the ledger empty: no accounts and no open transaction
        // file.
        EXPECT_EQ(fromBytes.AcctCount(), 0);
        EXPECT_FALSE(fromBytes.TrnFile().IsOpen());
        return;
    }
    EXPECT_EQ(inMemory->Notices, onDisk->Notices);
    EXPECT_EQ(fromBytes.Cfg().Bytes(), fromFiles.Cfg().Bytes());
    EXPECT_EQ(fromBytes.TrnCount(), fromFiles.TrnCount());
    // An assertion, since the loop below indexes both charts up to this count. Accounts are
    // numbered from 1.
    ASSERT_EQ(fromBytes.AcctCount(), fromFiles.AcctCount());
    EXPECT_EQ(fromBytes.CoaCapacity(), fromFiles.CoaCapacity());
    for (int i = 1; i <= fromFiles.AcctCount(); ++i)
        EXPECT_EQ(fromBytes.Coa()[static_cast<std::size_t>(i)].Bytes(), fromFiles.Coa()[static_cast<std::size_t>(i)].Bytes());
    ASSERT_TRUE(fromBytes.TrnFile().IsOpen());
    // Compared apart from TrnCount, because a file can hold more records than the period table
    // covers: the last case has nine records and a final break at 5.
    EXPECT_EQ(*fromBytes.TrnFile().Records(), *fromFiles.TrnFile().Records());
    for (int r = 1; r <= fromFiles.TrnCount(); ++r) {
        auto a = fromBytes.ReadTrn(r), b = fromFiles.ReadTrn(r);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Bytes(), b->Bytes());
    }
    EXPECT_FALSE(fileops::Exists(dir / "not-there"));
    (void)SaveAll(fromFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    ::testing::Values(
        DecodeCase{"EmptyFolder", [](const auto&) {}},
        DecodeCase{"EmptyFiles",
                   [](const auto& d) {
                       // Zero-length files still exist, so the loader gets empty strings here, not
                       // nullopt.
                       for (const char* f : {"VOZE.CFG", "VOZE.COA", "VOZE.TRN"}) WriteBytes(d / f, "");
                   }},
        DecodeCase{"Healthy", [](const auto& d) { WriteLedgerFiles(d, TwoAccounts(), Trns(20), {12, 20}, 2); }},
        DecodeCase{"ChartAlone",
                   [](const auto& d) {
                       // Writes a complete ledger first, then removes two files so that only the
                       // chart remains.
                       WriteLedgerFiles(d, TwoAccounts(), {}, {}, 1);
                       std::filesystem::remove(d / "VOZE.CFG");
                       std::filesystem::remove(d / "VOZE.TRN");
                   }},
        DecodeCase{"ShortConfig",
                   [](const auto& d) {
                       WriteLedgerFiles(d, TwoAccounts(), Trns(3), {3}, 1);
                       WriteBytes(d / "VOZE.CFG", std::string(100, 'x'));
                   }},
        DecodeCase{"ConfigLongerThanARecord",
                   [](const auto& d) {
                       WriteLedgerFiles(d, TwoAccounts(), Trns(3), {3}, 1);
                       // A complete configuration followed by four surplus bytes.
                       WriteBytes(d / "VOZE.CFG", ReadBytes(d / "VOZE.CFG") + "tail");
                   }},
        DecodeCase{"ChartNotWholeRecords",
                   [](const auto& d) {
                       WriteLedgerFiles(d, TwoAccounts(), Trns(3), {3}, 1);
                       // 139 bytes: two full lengths of 67 and five left over.
                       WriteBytes(d / "VOZE.COA", std::string(67 * 2 + 5, 'x'));
                   }},
        DecodeCase{"ChartOverTheLimit",
                   [](const auto& d) {
                       WriteLedgerFiles(d, TwoAccounts(), {}, {}, 1);
                       // A whole multiple of 67, so the count of 32001 is what sets this case
                       // apart, not a broken length.
                       WriteBytes(d / "VOZE.COA", std::string(67 * 32001, ' '));
                   }},
        DecodeCase{"NoConfigBesideTransactions",
                   [](const auto& d) {
                       WriteLedgerFiles(d, TwoAccounts(), Trns(3), {3}, 1);
                       std::filesystem::remove(d / "VOZE.CFG");
                   }},
        DecodeCase{"EmptyConfigBesideTransactions",
                   [](const auto& d) {
                       WriteLedgerFiles(d, TwoAccounts(), Trns(1), {1}, 1);
                       WriteBytes(d / "VOZE.CFG", "");
                   }},
        DecodeCase{"PartialTransactionRecord",
                   [](const auto& d) {
                       WriteLedgerFiles(d, TwoAccounts(), Trns(5), {5}, 1);
                       // Five whole records, then four stray bytes.
                       WriteBytes(d / "VOZE.TRN", ReadBytes(d / "VOZE.TRN") + "half");
                   }},
        DecodeCase{"PeriodTableDamagedEveryWay",
                   [](const auto& d) { WriteLedgerFiles(d, TwoAccounts(), Trns(20), {10, 5, 50}, 16, WithFirstBreak(7)); }},
        DecodeCase{"TransactionsBeyondThePeriodTable",
                   [](const auto& d) { WriteLedgerFiles(d, TwoAccounts(), Trns(9), {5}, 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The transaction file of a ledger loaded from bytes lives in memory: it is written and
// grows there, and reads never go past its end.
TEST(InMemoryRecordFileTest, WritesGrowReadsStopAtTheEnd)
{
    // Four bytes at a record size of 4 make exactly one record. The name is what errors later
    // report in Where.
    RecordFile f = RecordFile::InMemory(std::string(4, 'a'), 4, "VOZE.TRN");
    ASSERT_TRUE(f.IsOpen());
    const std::uint8_t rec[4] = {'w', 'x', 'y', 'z'};
    // Skips record 2: record 3 occupies bytes 8 to 11, so the file grows from 4 to 12 bytes and
    // the gap reads back as zeros.
    ASSERT_TRUE(f.WriteRecords(3, 1, rec));
    EXPECT_EQ(*f.LengthBytes(), 12);
    std::uint8_t all[12];
    ASSERT_TRUE(f.ReadRecords(1, 3, all));
    // The explicit length is needed because the literal contains zero bytes, which would otherwise
    // end the string early.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(all), 12), std::string("aaaa\0\0\0\0wxyz", 12));
    // Asks for records 3 and 4 of a file with three; the read must fail although the first of them
    // exists.
    auto past = f.ReadRecords(3, 2, all);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().Number, err::PastEnd);
    EXPECT_EQ(past.error().Where, "VOZE.TRN");
    ASSERT_TRUE(f.Close());
    EXPECT_FALSE(f.IsOpen());
}

}  // namespace
