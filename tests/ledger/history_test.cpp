// The history of the books and undo: the words and the data each change records, undo
// and redo byte for byte, the refusals (nothing to undo, a file changed by hand, undo
// data no longer kept), "undo back to here", and a random run of operations undone to
// its start and redone to its end.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "app/clientcore.h"
#include "ledger/books.h"
#include "ledger/chart.h"
#include "ledger/datafiles.h"
#include "ledger/history.h"
#include "ledger/persistence.h"
#include "ledger/undo.h"
#include "periodfixture.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"
#include "support/ledgerstate.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace testsupport;
using ledger::Ledger;
using ledger::Status;
using periodtest::M;

namespace {

// The clock is set to this fixed second in SetUp, so a test can compare an entry's Time exactly.
constexpr std::int64_t kNow = 1767225600;

using Files = std::map<std::string, std::string>;

// Every file of the folder but the history itself.
Files Books(const std::filesystem::path& dir)
{
    // Keys are paths relative to the folder, so comparing two of these maps with == notices a file
    // added or removed as well as a changed byte. The history stays out because an undo appends to
    // it: with it, the books before a change and after its undo could never be equal.
    Files out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != ledger::kHistoryFile)
            out[std::filesystem::relative(e.path(), dir).string()] = ReadBytes(e.path());
    return out;
}

// Drops the value of a successful result and passes its error on, so operations with different
// return types all fit the Status the tests run.
template <typename R>
Status Done(const ledger::Result<R>& r)
{
    if (!r) return std::unexpected(r.error());
    return {};
}

// Closes the year with the answers queued beforehand, then saves everything. When the close does
// not finish, the last message the prompter showed becomes the error text, so a failing test tells
// the reason.
Status CloseYear(Ledger& l)
{
    ScriptedPrompter p;
    p.Type("290");
    p.AnswerYes();  // when it is not the last period: the rest moves to the new year
    if (periods::StartNewYear(l, p) != periods::Outcome::Done)
        return std::unexpected(ledger::FileError::Make(0, p.shown.empty() ? "close" : p.shown.back().Text));
    return ledger::SaveAll(l);
}

// The one question asked on the way back is answered yes. Unlike CloseYear, no SaveAll follows
// here.
Status GoBackYear(Ledger& l)
{
    ScriptedPrompter p;
    p.AnswerYes();
    if (periods::GoBackPriorYear(l, p) != periods::Outcome::Done) return std::unexpected(ledger::FileError::Make(0, "back"));
    return {};
}

// The overload for period operations, whose error is of two kinds: a refusal carries only a text
// and is wrapped in a FileError with number 0, anything else already holds a FileError and passes
// it on.
Status Done(const ledger::PeriodStatus& r)
{
    if (r) return {};
    if (r.error().What == ledger::PeriodError::Kind::Refused) return std::unexpected(ledger::FileError::Make(0, r.error().Refusal));
    return std::unexpected(r.error().File);
}

// Each test gets its own folder of eight records: 1-4 are period 1 (Jan 1 twice, Jan 2 twice) and
// 5-8 are period 2 (Feb 1 twice, Feb 2 twice). The record numbers and the expected words in the
// tests below follow from this layout.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two periods of two pairs each, the second current.
        WriteLedgerFiles(dir.Path(), periodtest::SmallChart(),
                         periodtest::Join(periodtest::Pairs(2, 1, "Jan"), periodtest::Pairs(2, 2, "Feb")), {4, 8}, 2);
        // Recording is off unless turned on, so without this call the operations would leave no
        // history to test.
        ledger::SetHistoryRecording(true);
        ledger::SetHistoryClock(kNow);
    }
    // The history settings are global and outlive the fixture. A test that lowers the number of
    // kept changes or the thinning threshold would otherwise change the outcome of the tests after
    // it.
    void TearDown() override
    {
        ledger::SetHistoryRecording(false);
        ledger::SetHistoryClock(0);
        ledger::SetHistoryKeepChanges(100);
        ledger::SetHistoryThinFrom(1 << 20);
    }
    // op on the books as they are on the disk now.
    Status Run(const std::function<Status(Ledger&)>& op)
    {
        // A new Ledger for each operation means nothing in memory survives from the one before. An
        // undo rewrites the files behind any loaded books, so a Ledger kept across it would work
        // on old data.
        Ledger l;
        Load(l, dir.Path());
        // The result is taken before the transaction file is closed. The close has to come before
        // the tests read, overwrite or undo that file themselves.
        const Status s = op(l);
        (void)testsupport::LedgerState::TrnFile(l).Close();
        return s;
    }
    // Pass true where a test looks at an entry's Files or RawLength; HasUndoData is told either
    // way. A failed read fails the test and gives an empty list, so the caller never dereferences
    // an error.
    std::vector<ledger::HistoryEntry> Entries(bool data = false)
    {
        auto e = ledger::ReadHistory(dir.Path(), data);
        EXPECT_TRUE(e.has_value());
        return e ? *e : std::vector<ledger::HistoryEntry>{};
    }
    // Undo and Redo are what the next call of either kind would act on, empty when there is none.
    // Undoable lists entry numbers with the newest first, so its back() is the oldest change that
    // can still be undone.
    ledger::UndoState State()
    {
        auto s = ledger::ReadUndoState(dir.Path());
        EXPECT_TRUE(s.has_value());
        return s ? *s : ledger::UndoState{};
    }
    TempDir dir;
};

// One row of the table below: an operation, the exact words its entry must carry and the period it
// must name. The period is 0 where the change belongs to the accounts or the whole year.
struct Change {
    const char* name;
    std::function<Status(Ledger&)> run;
    const char* words;
    int period;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failing row, in
// place of the raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

const std::vector<Change>& Changes()
{
    using ledger::Books;
    // Account numbers looked up here are padded to four characters ("500 "), while new ones are
    // given without padding ("510").
    static const std::vector<Change> changes = {
        {"InsertTwo",
         [](Ledger& l) {
             // Record 7 lies inside period 2, so the old records 7 and 8 move to 9 and 10. The
             // entry's words quote the first transaction of the two.
             const auto day = ledger::DayFromDate(2025, 2, 9);
             return Books(l).InsertTransactions(2, 7, {Transaction("Acme Supplies", "1066", day, "500", M(1234.5)),
                                                       Transaction("Acme Supplies", "1066", day, "100", M(-1234.5))});
         },
         "Inserted 2 transactions at records 7-8 in period 2: Acme Supplies, check 1066, 1,234.50", 2},
        {"InsertAtTheFront",
         [](Ledger& l) {
             // Moves all eight existing records. The check number is empty, and the words then
             // leave out the "check" part instead of showing a blank one.
             return Books(l).InsertTransaction(1, 1, Transaction("Opening", "", ledger::DayFromDate(2025, 1, 1), "500", 0));
         },
         "Inserted transaction 1 in period 1: Opening, 0.00", 1},
        {"Delete", [](Ledger& l) { return Books(l).DeleteTransaction(1, 3); }, "Deleted transaction 3 in period 1: Jan 2, check 2, 20.00",
         1},
        {"Rewrite",
         [](Ledger& l) {
             // The amount is negative but the words show it without its sign: -10 is recorded as
             // "10.00".
             return Books(l).RewriteTransaction(6, Transaction("Fixed", "77", ledger::DayFromDate(2025, 2, 1), "100", M(-10)));
         },
         "Changed transaction 6 in period 2: Fixed, check 77, 10.00", 2},
        {"AddAccount", [](Ledger& l) { return Done(ledger::Chart(l).Add(Account("510", "Telephone", 6, 1))); },
         "Added account 510 Telephone", 0},
        {"Renumber", [](Ledger& l) { return Done(ledger::Chart(l).Renumber(l.FindAccount("500 "), "5050")); },
         "Renumbered account 500 to 5050 in VOZE.TRN", 0},
        {"DeleteAccount", [](Ledger& l) { return ledger::Chart(l).Delete(l.FindAccount("310 ")); },
         "Deleted account 310 Services", 0},
        {"OpenPeriod", [](Ledger& l) { return Done(Books(l).OpenNextPeriod({})); }, "Started period 3", 3},
        {"SplitPeriod", [](Ledger& l) { return Done(Books(l).SplitPeriod(2)); }, "Split period 1 at record 2", 3},
        {"Configuration",
         [](Ledger& l) {
             // The name has to differ from the one on the disk, since a save that changes no byte
             // records nothing.
             testsupport::LedgerState::Cfg(l).SetCompanyName("Renamed Ltd");
             return ledger::SaveCfg(l);
         },
         "Saved the configuration", 2},
        {"YearClose", CloseYear, "Closed the year", 0},
    };
    return changes;
}

// Every test of this class runs once for each row of Changes(), each time on a freshly written
// folder.
class ChangeHistoryTest : public HistoryTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangeHistoryTest, RecordsTheWordsWhoAndWhen)
{
    const std::size_t before = Entries().size();
    ASSERT_TRUE(Run(GetParam().run));
    const auto entries = Entries(true);
    // At least one entry more, not exactly one: a row may save in several steps, and each step
    // that changes a file adds its own entry.
    ASSERT_GE(entries.size(), before + 1);
    // The year close saves the chart and the configuration after it: its own entry is
    // the one before, when that save changed something.
    const auto& e = *std::find_if(entries.begin(), entries.end(), [&](const auto& x) { return x.Words == GetParam().words; });
    EXPECT_EQ(e.Words, GetParam().words);
    EXPECT_EQ(e.Period, GetParam().period);
    EXPECT_EQ(e.Kind, ledger::HistoryKind::Change);
    EXPECT_EQ(e.Time, kNow);
    EXPECT_EQ(e.User, ledger::HistoryUser());
    // The comparison above would also hold if both names were empty; this check rules that out.
    EXPECT_FALSE(e.User.empty());
    EXPECT_EQ(e.Host, ledger::HistoryHost());
    EXPECT_NE(e.Version, "unknown");
    EXPECT_TRUE(e.HasUndoData);
    // The distance of e from the start of the vector is its index, so this says that numbers run
    // on without gaps: the entry at index 1 has the first entry's number plus 1.
    EXPECT_EQ(e.Number, entries.front().Number + static_cast<std::uint64_t>(&e - entries.data()));
    EXPECT_FALSE(e.Files.empty());
}

TEST_P(ChangeHistoryTest, UndoAndRedoPutBackEveryByte)
{
    const Files before = Books(dir.Path());
    ASSERT_TRUE(Run(GetParam().run));
    const Files after = Books(dir.Path());
    // Without a real difference, the comparisons after undo and redo would hold even if neither
    // did anything.
    ASSERT_NE(before, after);
    // One operation can leave more than one change, as the year close may, so the loops undo and
    // redo as many as the history reports.
    const auto changes = State().Undoable.size();

    for (std::size_t i = 0; i < changes; ++i) {
        auto undone = ledger::UndoLastChange(dir.Path());
        ASSERT_TRUE(undone) << undone.error().Text;
        EXPECT_TRUE(undone->starts_with("Undid: ")) << *undone;
    }
    EXPECT_EQ(Books(dir.Path()), before);
    EXPECT_FALSE(State().Undo);
    for (std::size_t i = 0; i < changes; ++i) {
        auto redone = ledger::RedoLastChange(dir.Path());
        ASSERT_TRUE(redone) << redone.error().Text;
        EXPECT_TRUE(redone->starts_with("Redid: ")) << *redone;
    }
    EXPECT_EQ(Books(dir.Path()), after);
    EXPECT_FALSE(State().Redo);
    // A redone change is undone like any other; the history only grew.
    ASSERT_TRUE(ledger::UndoLastChange(dir.Path()));
    // The original changes, their undos and their redos make three entries for each change, and
    // the last undo adds one: a single change ends with 4 entries.
    EXPECT_EQ(Entries().size(), 3 * changes + 1);
    EXPECT_EQ(Entries().back().Kind, ledger::HistoryKind::Undo);
    // The books undone load as any.
    Ledger l;
    Load(l, dir.Path());
    (void)testsupport::LedgerState::TrnFile(l).Close();
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Books, ChangeHistoryTest, ::testing::ValuesIn(Changes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, NothingToUndoOrRedoIsToldAndWritesNothing)
{
    const auto before = Books(dir.Path());
    auto u = ledger::UndoLastChange(dir.Path());
    ASSERT_FALSE(u);
    EXPECT_EQ(u.error().Text, "There is no change to undo.");
    auto r = ledger::RedoLastChange(dir.Path());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().Text, "There is no change to redo.");
    EXPECT_EQ(Books(dir.Path()), before);
    // A refused undo or redo must not even create the history file.
    EXPECT_FALSE(std::filesystem::exists(dir / ledger::kHistoryFile));
}

TEST_F(HistoryTest, SavingWhatIsThereRecordsNothing)
{
    // Both saves write back exactly what was just loaded. Entries are made from differences in the
    // files, not from calls to save.
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::SaveCfg(l); }));
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::SaveCoa(l); }));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(HistoryTest, OffUntilTheProgramTurnsItOn)
{
    // Takes back what SetUp turned on. The delete must still succeed, only without a trace in the
    // history.
    ledger::SetHistoryRecording(false);
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(1, 1); }));
    EXPECT_FALSE(std::filesystem::exists(dir / ledger::kHistoryFile));
}

TEST_F(HistoryTest, AFileChangedByHandIsRefusedAndNothingIsWritten)
{
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 5); }));
    // One byte of the records the delete moved, changed outside the program.
    std::string trn = ReadBytes(dir / ledger::kTrnFile);
    // Flipping one bit keeps the length of the file, so only a check of its contents can notice
    // the change. The same flip further down puts the byte back.
    trn[5 * ledger::TransactionRecord::kSize] ^= 1;
    WriteBytes(dir / ledger::kTrnFile, trn);
    const auto before = Books(dir.Path());
    const auto entries = Entries().size();
    auto u = ledger::UndoLastChange(dir.Path());
    ASSERT_FALSE(u);
    EXPECT_EQ(u.error().Text,
              "The change \"Deleted transaction 5 in period 2: Feb 1, check 1, 10.00\" cannot be undone: VOZE.TRN is no "
              "longer as the change left it (it was changed outside the program).");
    // Number 0 marks a refusal and not a failed file operation; what the user reads is in Text.
    EXPECT_EQ(u.error().File.Number, 0);
    EXPECT_EQ(Books(dir.Path()), before);
    EXPECT_EQ(Entries().size(), entries);

    // A file cut short, or one taken away, is refused the same way.
    trn[5 * ledger::TransactionRecord::kSize] ^= 1;
    // With the flipped bit restored, the missing last byte is the only thing wrong with the
    // transaction file.
    WriteBytes(dir / ledger::kTrnFile, trn.substr(0, trn.size() - 1));
    EXPECT_FALSE(ledger::UndoLastChange(dir.Path()));
    std::filesystem::remove(dir / ledger::kCfgFile);
    EXPECT_FALSE(ledger::UndoLastChange(dir.Path()));
}

TEST_F(HistoryTest, AnUnfinishedChangeIsRefused)
{
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(1, 1); }));
    // The contents are not a usable journal. That one is left in the folder is enough for undo to
    // refuse, though the history itself holds a change to undo.
    WriteBytes(dir / ledger::kChangeJournalFile, "torn");
    auto u = ledger::UndoLastChange(dir.Path());
    ASSERT_FALSE(u);
    EXPECT_TRUE(u.error().Text.starts_with("A change to the books was interrupted")) << u.error().Text;
}

TEST_F(HistoryTest, ANewChangeEndsWhatRedoCouldMakeAgain)
{
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(1, 1); }));
    ASSERT_TRUE(ledger::UndoLastChange(dir.Path()));
    ASSERT_TRUE(State().Redo);
    EXPECT_EQ(State().Redo->Words, "Deleted transaction 1 in period 1: Jan 1, check 1, 10.00");
    // Record 8 exists again only because the first delete was undone; with that delete still in
    // force the books would end at record 7.
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 8); }));
    EXPECT_FALSE(State().Redo);
    ASSERT_TRUE(State().Undo);
    EXPECT_EQ(State().Undo->Words, "Deleted transaction 8 in period 2: Feb 2, check 2, 20.00");
}

TEST_F(HistoryTest, UndoBackToHereUndoesEveryLaterChangeInOrder)
{
    const auto start = Books(dir.Path());
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(1, 1); }));
    // UndoBackTo takes the number of the oldest change to undo, and that change is undone too.
    const auto first = Entries().back().Number;
    ASSERT_TRUE(Run([](Ledger& l) { return Done(ledger::Chart(l).Add(Account("510", "Telephone", 6, 1))); }));
    ASSERT_TRUE(Run([](Ledger& l) { return Done(ledger::Books(l).OpenNextPeriod({})); }));
    auto done = ledger::UndoBackTo(dir.Path(), first);
    ASSERT_TRUE(done) << done.error().Text;
    // Newest first, since each undo needs the files exactly as its change left them, and the later
    // changes have to be gone for that.
    EXPECT_EQ(*done, (std::vector<std::string>{"Undid: Started period 3", "Undid: Added account 510 Telephone",
                                               "Undid: Deleted transaction 1 in period 1: Jan 1, check 1, 10.00"}));
    EXPECT_EQ(Books(dir.Path()), start);
    EXPECT_FALSE(State().Undo);
    // The change with this number is already undone, so asking again is refused and does not undo
    // anything older.
    EXPECT_FALSE(ledger::UndoBackTo(dir.Path(), first));
}

TEST_F(HistoryTest, UndoDataOutsideWhatIsKeptGoesButTheWordsStay)
{
    // Two changes are to keep their data, and the threshold of 1 lets the thinning happen with a
    // history as short as this one.
    ledger::SetHistoryKeepChanges(2);
    ledger::SetHistoryThinFrom(1);
    // Each delete moves the rest of period 2 up, so record 5 is a different record every time: the
    // two of Feb 1, then the two of Feb 2, until the period is empty.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 5); }));
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 4u);
    // Thinned as the fourth was appended: the three before it, of which the last two are kept.
    EXPECT_FALSE(entries[0].HasUndoData);
    EXPECT_TRUE(entries[1].HasUndoData && entries[2].HasUndoData && entries[3].HasUndoData);
    for (const auto& e : entries) EXPECT_TRUE(e.Words.starts_with("Deleted transaction 5 in period 2")) << e.Words;
    EXPECT_EQ(State().Undoable.size(), 3u);
    // The undos add entries of their own, and these must not push out the data the next undo still
    // needs.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ledger::UndoLastChange(dir.Path()));
    auto u = ledger::UndoLastChange(dir.Path());
    ASSERT_FALSE(u);
    EXPECT_EQ(u.error().Text, "The change \"Deleted transaction 5 in period 2: Feb 1, check 1, 10.00\" can no longer be "
                              "undone: what it replaced was not kept.");
}

TEST_F(HistoryTest, EverythingSinceTheYearCloseIsKept)
{
    // With only one change to keep, the three inserts after the close exceed the limit. What lets
    // the close and the inserts before the last one keep their data is the close itself.
    ledger::SetHistoryKeepChanges(1);
    ledger::SetHistoryThinFrom(1);
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 5); }));
    const auto start = Books(dir.Path());
    ASSERT_TRUE(Run(CloseYear));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Run([](Ledger& l) {
            return ledger::Books(l).InsertTransaction(1, 1, Transaction("New year", "", ledger::DayFromDate(2026, 1, 2), "100", 0));
        }));
    const auto entries = Entries();
    EXPECT_FALSE(entries.front().HasUndoData);
    // Back to before the close, through every change since.
    auto state = State();
    ASSERT_FALSE(state.Undoable.empty());
    // The oldest change that can still be undone belongs to the close, as the delete before it has
    // lost its data. Undoing back to it must therefore end at the books copied just before the
    // close.
    ASSERT_TRUE(ledger::UndoBackTo(dir.Path(), state.Undoable.back()));
    EXPECT_EQ(Books(dir.Path()), start);
}

TEST_F(HistoryTest, EverythingSinceTheLastBackupIsKept)
{
    ledger::SetHistoryKeepChanges(1);
    ledger::SetHistoryThinFrom(1);
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 5); }));
    const auto atBackup = Books(dir.Path());
    // A mark is an entry of its own that changes no file of the books. It is never undone itself,
    // but it holds on to the data of what follows it.
    ASSERT_TRUE(ledger::RecordHistoryMark(dir.Path(), "Backed up the books to /media/usb/"));
    EXPECT_EQ(Books(dir.Path()), atBackup);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 5); }));
    const auto entries = Entries();
    // The delete before the backup, the mark and the three deletes after it.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_FALSE(entries[0].HasUndoData);
    EXPECT_EQ(entries[1].Kind, ledger::HistoryKind::Mark);
    EXPECT_EQ(entries[1].Words, "Backed up the books to /media/usb/");
    // The three changes since the backup, and not one more.
    EXPECT_EQ(State().Undoable.size(), 3u);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ledger::UndoLastChange(dir.Path()));
    EXPECT_EQ(Books(dir.Path()), atBackup);
    EXPECT_FALSE(ledger::UndoLastChange(dir.Path()));
}

// An insert or a delete near the front moves every later record; those are read back
// from the file on undo (checked first), not kept: the entry stays small.
TEST_F(HistoryTest, MovedRecordsAreReadBackNotKept)
{
    // The records come in pairs that cancel: record i = 2 has 2.00 on account 500 and i = 3 has
    // -2.00 on account 100. The day, 1 + i % 28, stays between 1 and 28 and so within January.
    std::vector<ledger::TransactionRecord> many;
    for (int i = 0; i < 200; ++i)
        many.push_back(Transaction("Line " + std::to_string(i), std::to_string(i), ledger::DayFromDate(2025, 1, 1 + i % 28),
                                   i % 2 ? "100" : "500", i % 2 ? -M(i - 1) : M(i)));
    // Replaces the small books of SetUp with 200 records, enough for the moved part to be far
    // larger than the limit checked below.
    WriteLedgerFiles(dir.Path(), periodtest::SmallChart(), many, {100, 200}, 2);
    const auto start = Books(dir.Path());
    ASSERT_TRUE(Run([](Ledger& l) {
        return ledger::Books(l).InsertTransaction(1, 2, Transaction("Front", "1", ledger::DayFromDate(2025, 1, 2), "100", 0));
    }));
    const auto inserted = Books(dir.Path());
    ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(1, 1); }));
    const auto deleted = Books(dir.Path());
    for (const auto& e : Entries(true)) {
        // The configuration record and at most the one record that left the range.
        EXPECT_LE(e.RawLength, ledger::ConfigRecord::kSize + ledger::TransactionRecord::kSize) << e.Words;
        ASSERT_EQ(e.Files.front().Name, "VOZE.TRN");
        // The insert at record 2 moves 199 records and the delete at record 1 moves 200, so both
        // entries must describe the move as one long stretch to copy.
        EXPECT_GE(e.Files.front().Ranges.front().CopyLength, 198 * 52) << e.Words;
    }
    ASSERT_TRUE(ledger::UndoLastChange(dir.Path()));
    EXPECT_EQ(Books(dir.Path()), inserted);
    ASSERT_TRUE(ledger::UndoLastChange(dir.Path()));
    EXPECT_EQ(Books(dir.Path()), start);
    // Redo begins with the change undone last, which is the older one. The books are then as after
    // the insert, not as after the delete.
    ASSERT_TRUE(ledger::RedoLastChange(dir.Path()));
    EXPECT_EQ(Books(dir.Path()), inserted);
    // A moved record edited by hand is caught before anything is written.
    std::string trn = ReadBytes(dir / ledger::kTrnFile);
    trn[150 * ledger::TransactionRecord::kSize + 3] ^= 1;
    WriteBytes(dir / ledger::kTrnFile, trn);
    EXPECT_FALSE(ledger::UndoLastChange(dir.Path()));
    // The refusal must leave the edited file as it is, with no record moved before the difference
    // was found.
    EXPECT_EQ(ReadBytes(dir / ledger::kTrnFile), trn);
}

TEST_F(HistoryTest, ANewClientStartsItsOwnHistory)
{
    Ledger l;
    Load(l, dir.Path());
    const auto client = dir / "client";
    // The client's folder lies inside the folder of the open books, yet each has a history of its
    // own: at the end the outer one must still be empty.
    std::filesystem::create_directory(client);
    ASSERT_TRUE(app::clients::SeedClientFolder(l, client, "Harbour Cafe"));
    (void)testsupport::LedgerState::TrnFile(l).Close();
    auto entries = ledger::ReadHistory(client);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().Words, "Started the new client Harbour Cafe");
    EXPECT_EQ(entries->front().Number, 1u);
    // Undone, the folder is empty again but for the history.
    ASSERT_TRUE(ledger::UndoLastChange(client));
    EXPECT_TRUE(Books(client).empty());
    EXPECT_TRUE(Entries().empty());
}

TEST_F(HistoryTest, ACutOffHistoryReadsAsTheEntriesBeforeTheCut)
{
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Run([](Ledger& l) { return ledger::Books(l).DeleteTransaction(2, 5); }));
    const std::string bytes = ReadBytes(dir / ledger::kHistoryFile);
    const auto whole = Entries();
    ASSERT_EQ(whole.size(), 3u);
    // The three missing bytes belong to the last entry, so that one is dropped and the two before
    // it still read.
    WriteBytes(dir / ledger::kHistoryFile, bytes.substr(0, bytes.size() - 3));
    EXPECT_EQ(Entries().size(), 2u);
    // Contents that are no history at all read as an empty list. Entries() would fail the test if
    // they were reported as an error.
    WriteBytes(dir / ledger::kHistoryFile, "not a history");
    EXPECT_TRUE(Entries().empty());
}

TEST(HistoryKeepSetting, AWholeNumberOfAtLeastOneSetsIt)
{
    struct Row {
        const char* text;
        bool ok;
        int keep;
    };
    // No setting (null or empty) is accepted and changes nothing. A refused one changes nothing
    // either: "12a" is not taken as 12, and 99999999999 does not fit a 32-bit int.
    for (const Row r : {Row{nullptr, true, 100}, Row{"", true, 100}, Row{"250", true, 250}, Row{"1", true, 1},
                        Row{"0", false, 100}, Row{"-5", false, 100}, Row{"12a", false, 100}, Row{"99999999999", false, 100}}) {
        // Puts every row back to 100; otherwise the row after "250" would start from 250 and the
        // rows that expect no change would fail.
        ledger::SetHistoryKeepChanges(100);
        EXPECT_EQ(ledger::UseHistoryKeepSetting(r.text), r.ok) << (r.text ? r.text : "null");
        EXPECT_EQ(ledger::HistoryKeepChanges(), r.keep) << (r.text ? r.text : "null");
    }
    ledger::SetHistoryKeepChanges(100);
}

TEST(HistoryMenuText, LongWordsAreCutToTheOperation)
{
    // Short words stay whole. Longer ones lose what follows the colon: "Deleted transaction 88 in
    // period 2" has 34 characters and fits. "Inserted 2 transactions at records 125-126 in period
    // 4" has 54 and is still too long, so it is cut to 37 characters and three dots.
    EXPECT_EQ(ledger::UndoMenuText("Undo", "Saved the configuration"), "Undo Saved the configuration");
    EXPECT_EQ(ledger::UndoMenuText("Undo", "Inserted 2 transactions at records 125-126 in period 4: Acme Supplies"),
              "Undo Inserted 2 transactions at records 12...");
    EXPECT_EQ(ledger::UndoMenuText("Redo", "Deleted transaction 88 in period 2: Acme Supplies, check 1066, 1,234.50"),
              "Redo Deleted transaction 88 in period 2");
}

// A random run of operations, then undo of every one of them back to the start, then
// redo of every one to the end: byte for byte the books of the start and of the end.
class RandomRunTest : public HistoryTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomRunTest, UndoAllEndsAtTheStartAndRedoAllAtTheEnd)
{
    // The seed is the test's parameter, so a failing run can be repeated with the same build.
    // Another standard library may draw other numbers, since the distribution's algorithm is not
    // fixed by the standard.
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The lambdas hold this by reference and see it grow by one each step. It keeps new account
    // numbers and names distinct: step 0 would add account 400, step 13 account 413.
    int made = 0;
    auto day = [&] { return ledger::DayFromDate(2025, pick(1, 2), pick(1, 28)); };
    const std::vector<std::function<Status(Ledger&)>> ops = {
        [&](Ledger& l) {
            const int p = pick(1, l.CurrentPeriod());
            // One past the last record is allowed and appends to the period. For an empty period,
            // whose last record is one below its first, this leaves just the one position.
            const int at = pick(l.PeriodFirst(p), l.PeriodLast(p) + 1);
            const auto m = M(pick(1, 999));
            return ledger::Books(l).InsertTransactions(
                p, at, {Transaction("Entry", "9", day(), "500", m), Transaction("Entry", "9", day(), "100", -m)});
        },
        [&](Ledger& l) {
            const int p = pick(1, l.CurrentPeriod());
            // An empty period has nothing to delete, and pick must not be called with its lower
            // bound above the upper one. Doing nothing counts as success.
            if (l.PeriodLast(p) < l.PeriodFirst(p)) return Status{};
            return ledger::Books(l).DeleteTransaction(p, pick(l.PeriodFirst(p), l.PeriodLast(p)));
        },
        [&](Ledger& l) {
            if (l.TrnCount() < 1) return Status{};
            return ledger::Books(l).RewriteTransaction(pick(1, l.TrnCount()), Transaction("Edited", "1", day(), "300", M(pick(1, 99))));
        },
        [&](Ledger& l) {
            return Done(ledger::Chart(l).Add(Account(std::to_string(400 + made), "New " + std::to_string(made), 6, 1)));
        },
        [&](Ledger& l) {
            const int i = pick(1, l.AcctCount());
            // A copy is edited, so the chart in memory still holds the old account when Change is
            // given the new one.
            auto a = l.Coa()[static_cast<std::size_t>(i)];
            a.SetDescription("Renamed " + std::to_string(made));
            return ledger::Chart(l).Change(i, a);
        },
        [&](Ledger& l) {
            // Once renumbered, the account is no longer found under 300, and further picks of this
            // operation do nothing.
            const int i = l.FindAccount("300 ");
            return i > 0 ? Done(ledger::Chart(l).Renumber(i, "3000")) : Status{};
        },
        [&](Ledger& l) {
            // In period 1 there is no earlier period to return to, so the books can only go
            // forward.
            return pick(0, 1) == 0 || l.CurrentPeriod() == 1 ? Done(ledger::Books(l).OpenNextPeriod({}))
                                                               : Done(ledger::Books(l).GoBackPeriod());
        },
        [&](Ledger& l) {
            const int p = l.CurrentPeriod();
            return ledger::Books(l).InsertTransactions(p, l.PeriodLast(p) + 1,
                                                       {Transaction("Bank", "", day(), "100", M(5)),
                                                        Transaction("Bank", "", day(), "310", M(-5))},
                                                       "Imported");
        },
    };
    const Files start = Books(dir.Path());
    // The close and the return to the prior year have fixed places, so every seed covers both,
    // with steps 9 and 10 run in the new year. The other twelve steps are drawn at random and
    // their result is ignored, because a drawn operation may be refused.
    for (int step = 0; step < 14; ++step, ++made) {
        if (step == 8) {
            const auto closed = Run(CloseYear);
            ASSERT_TRUE(closed) << step << closed.error().Text;
        } else if (step == 11) {
            ASSERT_TRUE(Run(GoBackYear)) << step;
        } else {
            (void)Run(ops[static_cast<std::size_t>(pick(0, static_cast<int>(ops.size()) - 1))]);
        }
    }
    const Files end = Books(dir.Path());
    const auto changes = State().Undoable.size();
    // Refused and empty steps record nothing; this makes sure enough changes are left for the run
    // to mean something.
    ASSERT_GE(changes, 10u);
    for (std::size_t i = 0; i < changes; ++i) {
        auto u = ledger::UndoLastChange(dir.Path());
        ASSERT_TRUE(u) << i << ": " << u.error().Text;
    }
    EXPECT_FALSE(State().Undo);
    EXPECT_EQ(Books(dir.Path()), start);
    for (std::size_t i = 0; i < changes; ++i) {
        auto r = ledger::RedoLastChange(dir.Path());
        ASSERT_TRUE(r) << i << ": " << r.error().Text;
    }
    EXPECT_FALSE(State().Redo);
    EXPECT_EQ(Books(dir.Path()), end);
}

// Each seed is a test of its own with its own folder, so one failing sequence does not hide the
// others.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRunTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
