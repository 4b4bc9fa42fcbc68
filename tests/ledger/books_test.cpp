// The transaction operations of the books leave exactly the bytes that the editor's own
// record moves and SaveCfg left before they went through the change unit: each case runs
// the old way in one directory and through Books in another, and the files must match.
#include "ledger/books.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ledger/changeunit.h"
#include "ledger/day.h"
#include "ledger/persistence.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace testsupport;
using ledger::TransactionRecord;

namespace {

// Every fixture record shares the date and account 101, the one account the fixtures write, so
// records differ only by description and amount. The amount passed on is cents * 100: T("t3", 3)
// hands 300 to Transaction.
TransactionRecord T(const std::string& d, int cents)
{
    return Transaction(d, "12", ledger::DayFromDate(2026, 5, 2), "101", cents * 100);
}

// Keyed by file name, so comparing two results catches a file that is missing or extra on one side
// as well as differing bytes. The iterator does not descend into folders.
std::map<std::string, std::string> Files(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

// ---- the editor's writes as they were: record moves on TrnFile, then SaveCfg.

void OldInsert(ledger::Ledger& l, int p, const TransactionRecord& r)
{
    // Moves from the end downwards, so each record is copied before its slot is overwritten; going
    // upwards would spread record p over all the rest. With 6 records and p = 4: 6 to 7, 5 to 6, 4
    // to 5, then the new record into 4. With p = TrnCount + 1 nothing moves.
    for (int i = l.TrnCount(); i >= p; --i) ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, i + 1, *l.ReadTrn(i)));
    ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, p, r));
    const int cp = l.CurrentPeriod();
    // The current period's break grows even when it is 0, which is how the first record gets into
    // an empty file. After it, the first 0 marks the end of the periods in use and stops the loop:
    // {2, 4, 6} in period 2 becomes {2, 5, 7}.
    for (int i = cp; i <= ledger::kMaxPeriods; ++i) {
        if (l.Cfg().PeriodBreak(i) > 0 || i == cp) testsupport::LedgerState::Cfg(l).SetPeriodBreak(i, static_cast<std::int16_t>(l.Cfg().PeriodBreak(i) + 1));
        else break;
    }
    // Raised only after the moves, because their loop starts from the old count.
    testsupport::LedgerState::TrnCount(l) += 1;
    ASSERT_TRUE(ledger::SaveCfg(l));
}

void OldDelete(ledger::Ledger& l, int p)
{
    // Starting from record p covers deleting the last record: the loop below does not run then,
    // and the freed slot is made from the deleted record itself.
    TransactionRecord last = *l.ReadTrn(p);
    // Upwards this time, since the gap is at p and each record moves down by one: with p = 4 of 6,
    // record 5 goes to 4 and 6 to 5.
    for (int r = p; r <= l.TrnCount() - 1; ++r) {
        last = *l.ReadTrn(r + 1);
        ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, r, last));
    }
    // The file does not shrink. The vacated last slot keeps the bytes of the record that was
    // there, with only the account number changed to mark it freed, so Books has to reproduce that
    // leftover content too.
    last.SetAcctNo(ledger::kDeletedAcct);
    ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, l.TrnCount(), last));
    testsupport::LedgerState::TrnCount(l) -= 1;
    // Unlike the insert, a 0 is skipped instead of ending the loop, and a 0 break never drops
    // below 0. {2, 4, 6} in period 2 becomes {2, 3, 5}; {1} becomes {0}.
    for (int i = l.CurrentPeriod(); i <= ledger::kMaxPeriods; ++i)
        if (l.Cfg().PeriodBreak(i) > 0) testsupport::LedgerState::Cfg(l).SetPeriodBreak(i, static_cast<std::int16_t>(l.Cfg().PeriodBreak(i) - 1));
    ASSERT_TRUE(ledger::SaveCfg(l));
}

void OldAppend(ledger::Ledger& l, const std::vector<TransactionRecord>& records)
{
    // The count stays fixed during the loop, so j alone advances the position. With a count of 4,
    // two records land in 5 and 6, over any freed records there.
    for (std::size_t j = 0; j < records.size(); ++j) ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, l.TrnCount() + 1 + static_cast<int>(j), records[j]));
    testsupport::LedgerState::TrnCount(l) += static_cast<int>(records.size());
    // The break is set to the new count, not raised by the number added, and later breaks are left
    // alone. This suits only a current period that is the last one in use.
    testsupport::LedgerState::Cfg(l).SetPeriodBreak(l.CurrentPeriod(), static_cast<std::int16_t>(l.TrnCount()));
    ASSERT_TRUE(ledger::SaveCfg(l));
}

// One edit described twice. The old way works on the ledger's current period, so the period given
// to Books in an insert or delete must equal the period field.
struct Case {
    const char* name;
    int records;              // in the file (records after TrnCount are freed ones)
    // Each break is the number of the period's last record: {2, 4, 6} puts records 1-2, 3-4 and
    // 5-6 in periods 1 to 3. A break equal to the one before means an empty period, as period 3 in
    // {2, 4, 4}.
    std::vector<int> breaks;  // PeriodBreak(1) ...
    int period;
    // Returns nothing because the ASSERT macros inside need a void function; they report the
    // failures themselves.
    std::function<void(ledger::Ledger&)> old;
    std::function<ledger::Status(ledger::Ledger&)> books;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BooksBytesTest : public ::testing::TestWithParam<Case> {};

TEST_P(BooksBytesTest, SameFilesAsTheRecordMoves)
{
    const Case& c = GetParam();
    std::vector<TransactionRecord> trn;
    // Descriptions and amounts are all different (1, -2, 3, -4 before scaling), so a record moved
    // to the wrong slot shows up in the bytes.
    for (int i = 1; i <= c.records; ++i) trn.push_back(T("t" + std::to_string(i), i * (i % 2 ? 1 : -1)));
    TempDir oldDir, newDir;
    for (const auto* d : {&oldDir, &newDir})
        WriteLedgerFiles(d->Path(), {Account("101", "Petty Cash")}, trn, c.breaks, c.period);

    ledger::Ledger oldL, newL;
    Load(oldL, oldDir.Path());
    Load(newL, newDir.Path());
    c.old(oldL);
    ASSERT_TRUE(c.books(newL));
    EXPECT_EQ(newL.TrnCount(), oldL.TrnCount());
    EXPECT_EQ(newL.Cfg().Bytes(), oldL.Cfg().Bytes());
    (void)testsupport::LedgerState::TrnFile(oldL).Close();
    (void)testsupport::LedgerState::TrnFile(newL).Close();
    // Read after both transaction files are closed, so the comparison sees their final contents.
    const auto want = Files(oldDir.Path()), got = Files(newDir.Path());
    EXPECT_EQ(got, want);
    // Needed besides the comparison, which would pass if both directories held a journal.
    EXPECT_FALSE(got.contains(ledger::kChangeJournalFile));
}

const TransactionRecord kNew = T("entered", 77);

// Inserting several is checked against single inserts at successive positions: three records from
// 5 in period 2 turn {2, 4, 6} into {2, 7, 9}. Case names become test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Transactions, BooksBytesTest,
    ::testing::Values(
        Case{"InsertBeforeRecord1", 6, {2, 4, 6}, 1, [](auto& l) { OldInsert(l, 1, kNew); },
             [](auto& l) { return ledger::Books(l).InsertTransaction(1, 1, kNew); }},
        Case{"InsertMiddleMovesLaterPeriods", 6, {2, 4, 6}, 2, [](auto& l) { OldInsert(l, 4, kNew); },
             [](auto& l) { return ledger::Books(l).InsertTransaction(2, 4, kNew); }},
        Case{"InsertAtEndGrowsFile", 6, {2, 4, 6}, 3, [](auto& l) { OldInsert(l, 7, kNew); },
             [](auto& l) { return ledger::Books(l).InsertTransaction(3, 7, kNew); }},
        Case{"InsertOverFreedRecords", 9, {2, 4, 6}, 2, [](auto& l) { OldInsert(l, 3, kNew); },
             [](auto& l) { return ledger::Books(l).InsertTransaction(2, 3, kNew); }},
        Case{"InsertIntoEmptyPeriodWithZerosAfter", 6, {6, 6}, 2, [](auto& l) { OldInsert(l, 7, kNew); },
             [](auto& l) { return ledger::Books(l).InsertTransaction(2, 7, kNew); }},
        Case{"InsertIntoEmptyFile", 0, {}, 1, [](auto& l) { OldInsert(l, 1, kNew); },
             [](auto& l) { return ledger::Books(l).InsertTransaction(1, 1, kNew); }},
        Case{"DeleteRecord1", 6, {2, 4, 6}, 1, [](auto& l) { OldDelete(l, 1); },
             [](auto& l) { return ledger::Books(l).DeleteTransaction(1, 1); }},
        Case{"DeleteMiddle", 8, {2, 4, 6}, 2, [](auto& l) { OldDelete(l, 4); },
             [](auto& l) { return ledger::Books(l).DeleteTransaction(2, 4); }},
        Case{"DeleteLast", 6, {2, 4, 6}, 3, [](auto& l) { OldDelete(l, 6); },
             [](auto& l) { return ledger::Books(l).DeleteTransaction(3, 6); }},
        Case{"DeleteOnlyRecord", 1, {1}, 1, [](auto& l) { OldDelete(l, 1); },
             [](auto& l) { return ledger::Books(l).DeleteTransaction(1, 1); }},
        Case{"AppendRecurringCopies", 7, {2, 4, 4}, 3, [](auto& l) { OldAppend(l, {kNew, T("r", -77)}); },
             [](auto& l) { return ledger::Books(l).AppendTransactions({kNew, T("r", -77)}); }},
        Case{"InsertSeveralAtPeriodEndMovesLaterPeriods", 6, {2, 4, 6}, 2,
             [](auto& l) { OldInsert(l, 5, kNew); OldInsert(l, 6, T("second", -77)); OldInsert(l, 7, T("third", 5)); },
             [](auto& l) { return ledger::Books(l).InsertTransactions(2, 5, {kNew, T("second", -77), T("third", 5)}); }},
        Case{"InsertSeveralIntoEmptyFile", 0, {}, 1,
             [](auto& l) { OldInsert(l, 1, kNew); OldInsert(l, 2, T("second", -77)); },
             [](auto& l) { return ledger::Books(l).InsertTransactions(1, 1, {kNew, T("second", -77)}); }},
        Case{"Rewrite", 6, {2, 4, 6}, 2, [](auto& l) { ASSERT_TRUE(testsupport::LedgerState::WriteTrn(l, 3, kNew)); },
             [](auto& l) { return ledger::Books(l).RewriteTransaction(3, kNew); }}),
    [](const auto& info) { return std::string(info.param.name); });

// With breaks {2, 4, 6}, period 2 holds records 3 and 4. Position 5 is still a valid insert, just
// after its last record, but not a valid delete, since record 5 belongs to period 3.
TEST(Books, RefusesPositionsOutsideThePeriodAndChangesNothing)
{
    TempDir dir;
    std::vector<TransactionRecord> trn;
    for (int i = 1; i <= 6; ++i) trn.push_back(T("t", i));
    WriteLedgerFiles(dir.Path(), {Account("101", "Petty Cash")}, trn, {2, 4, 6}, 2);
    // Taken before the load, so the final comparison also requires that loading leaves the files
    // unchanged.
    const auto before = Files(dir.Path());
    ledger::Ledger l;
    Load(l, dir.Path());
    const auto cfg = l.Cfg().Bytes();
    ledger::Books books(l);
    EXPECT_FALSE(books.InsertTransaction(2, 2, kNew));  // in period 1
    EXPECT_FALSE(books.InsertTransaction(2, 6, kNew));  // in period 3
    EXPECT_FALSE(books.DeleteTransaction(2, 5));
    EXPECT_FALSE(books.DeleteTransaction(2, 0));
    EXPECT_FALSE(books.RewriteTransaction(7, kNew));
    // Position 7 is right after the last record, which the byte tests accept for period 3; here it
    // is the period, 16, that does not fit the table.
    EXPECT_FALSE(books.InsertTransaction(16, 7, kNew));
    // More than the file holds: refused as a whole.
    EXPECT_FALSE(books.InsertTransactions(2, 5, std::vector<TransactionRecord>(ledger::kMaxTransactions, kNew)));
    EXPECT_EQ(l.TrnCount(), 6);
    EXPECT_EQ(l.Cfg().Bytes(), cfg);
    (void)testsupport::LedgerState::TrnFile(l).Close();
    EXPECT_EQ(Files(dir.Path()), before);
}

// The arguments are the first record and a count: (2, 3) gives t2 to t4. A count of 0 succeeds
// with an empty result, while a range running past the end, here records 4 to 6 of 5, is an error
// naming the file, not a shorter result.
TEST(Books, ReadTransactionsReadsTheRange)
{
    TempDir dir;
    std::vector<TransactionRecord> trn;
    for (int i = 1; i <= 5; ++i) trn.push_back(T("t" + std::to_string(i), i));
    WriteLedgerFiles(dir.Path(), {Account("101", "Petty Cash")}, trn, {5}, 1);
    ledger::Ledger l;
    Load(l, dir.Path());
    auto got = ledger::Books(l).ReadTransactions(2, 3);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 3u);
    EXPECT_EQ((*got)[0].Description(), "t2");
    EXPECT_EQ((*got)[2].Description(), "t4");
    EXPECT_TRUE(ledger::Books(l).ReadTransactions(1, 0)->empty());
    auto past = ledger::Books(l).ReadTransactions(4, 3);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().Where, "VOZE.TRN");
}

}  // namespace

namespace {

// Each change of the period table that would write an unsound table is refused with the
// check's sentence; the files and the ledger in memory stay as they were. A sound one
// writes exactly the table it computed.
struct TableCase {
    const char* name;
    // The fixture has eight records, so the last break in use is 8 in each case.
    std::vector<int> breaks;
    int current;
    std::function<ledger::PeriodStatus(ledger::Books&)> change;
    std::string refusal;          // empty: the change is made
    std::vector<int> wantBreaks;  // when made
    int wantCurrent = 0;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class BooksTableTest : public ::testing::TestWithParam<TableCase> {};

// Trailing zeros are dropped so that expected tables list only the periods in use; a 0 between
// used periods stays visible.
std::vector<int> BreaksOf(const ledger::ConfigRecord& cfg)
{
    std::vector<int> out;
    for (int p = 1; p <= 16; ++p) out.push_back(cfg.PeriodBreak(p));
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
}

TEST_P(BooksTableTest, RefusesAnUnsoundTableAndWritesASoundOne)
{
    const auto& c = GetParam();
    TempDir dir;
    std::vector<TransactionRecord> trn;
    // Amounts alternate between 5 and -5, so the running total is zero at each break of the
    // fixtures, all of which are even.
    for (int i = 0; i < 8; ++i) trn.push_back(T("t" + std::to_string(i), i % 2 ? -5 : 5));
    WriteLedgerFiles(dir.Path(), {Account("101", "Cash")}, trn, c.breaks, c.current);
    ledger::Ledger l;
    Load(l, dir.Path());
    const auto before = Files(dir.Path());
    const auto cfg = l.Cfg().Bytes();
    ledger::Books books(l);
    const auto r = c.change(books);
    if (!c.refusal.empty()) {
        ASSERT_FALSE(r);
        // Tells a refusal by the table check apart from a failed file operation, which the same
        // error type also carries.
        EXPECT_EQ(r.error().What, ledger::PeriodError::Kind::Refused);
        EXPECT_EQ(r.error().Refusal, c.refusal);
        EXPECT_EQ(l.Cfg().Bytes(), cfg);
        EXPECT_EQ(Files(dir.Path()), before);
        return;
    }
    // Prints both parts of the error, since either a refusal or a file failure may have stopped
    // the change.
    ASSERT_TRUE(r) << r.error().Refusal << r.error().File.Message();
    EXPECT_EQ(BreaksOf(l.Cfg()), c.wantBreaks);
    EXPECT_EQ(l.CurrentPeriod(), c.wantCurrent);
    // Encodes the table held in memory and compares it with the file, so a change made only in
    // memory fails here.
    std::string image(ledger::ConfigRecord::kSize, '\0');
    l.Cfg().Encode(reinterpret_cast<std::uint8_t*>(image.data()));
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"), image);
}

// SplitPeriod takes a record number: 3 in {4, 8} starts a new period at record 3, giving {2, 4,
// 8}. CombineWithNext takes a period: 2 in {2, 4, 8} gives {2, 8}. Opening with one copy appends
// it as record 9, the new period's break. Going back from {4, 8, 8} drops period 3 because it is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Books, BooksTableTest,
    ::testing::Values(
        TableCase{"CurrentPeriodPastTheYear", {4, 8}, 1, [](auto& b) { return b.SetCurrentPeriod(3); },
                  "The current period is 3, but the year has 2 periods.", {}},
        TableCase{"CurrentPeriodSet", {4, 8}, 1, [](auto& b) { return b.SetCurrentPeriod(2); }, "", {4, 8}, 2},
        TableCase{"SplitOverAGap", {4, 0, 8}, 1, [](auto& b) { return b.SplitPeriod(6); },
                  "The period table has a gap: period 2 does not exist but period 3 does.", {}},
        TableCase{"Split", {4, 8}, 1, [](auto& b) { return b.SplitPeriod(3); }, "", {2, 4, 8}, 3},
        TableCase{"CombineLastTwo", {2, 4, 8}, 3, [](auto& b) { return b.CombineWithNext(2); }, "", {2, 8}, 2},
        TableCase{"OpenIntoABackwardsRun", {4, 8, 6, 8}, 1, [](auto& b) { return b.OpenNextPeriod({}); },
                  "The period table runs backwards at period 3.", {}},
        TableCase{"OpenWithCopies", {4, 8}, 2, [](auto& b) { return b.OpenNextPeriod({T("copy", 7)}); }, "",
                  {4, 8, 9}, 3},
        TableCase{"BackDropsTheEmptyLast", {4, 8, 8}, 3, [](auto& b) { return b.GoBackPeriod(); }, "", {4, 8}, 2},
        TableCase{"DropEmptyCurrent", {4, 4, 8}, 2, [](auto& b) { return b.DropEmptyCurrentPeriod(); }, "", {4, 8}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
