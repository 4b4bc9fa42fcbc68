// The lock of a client folder between real processes: a second writer told who holds the
// books, a killed holder's lock free at once, lock files left behind that keep nobody
// out, a commit from stale memory refused with every file as it was, a folder open
// read-only refusing every change, a file system that refuses locks, and a reader that
// meets a commit stopped half way by another process.
#include "ledger/folderlock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <thread>
#include <unistd.h>

#include "ledger/books.h"
#include "ledger/day.h"
#include "ledger/persistence.h"
#include "ledger/readingload.h"
#include "support/childprocess.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace testsupport;

namespace {

using Files = std::map<std::string, std::string>;

// Reads each file of the folder whole and keys it by its bare name, so comparing two results with
// == catches a file added, a file removed and a single changed byte. The lock file counts too once
// it exists. Subfolders are not descended into.
Files Snapshot(const std::filesystem::path& dir)
{
    Files out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

// The two records cancel out: an amount of 2500 puts 2500 on account 1030 and -2500 on 3010, both
// of which the fixture's chart holds. One call therefore adds two to the transaction count.
std::vector<ledger::TransactionRecord> Pair(const std::string& what, ledger::Money amount)
{
    const auto day = ledger::DayFromDate(2026, 1, 12);
    return {Transaction(what, "", day, "1030", amount), Transaction(what, "", day, "3010", -amount)};
}

// A process is stopped (SIGSTOP) when /proc says so.
bool Stopped(pid_t pid)
{
    // If the process is gone the file cannot be opened, the line stays empty and the answer is
    // false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter follows the command name, which stands in parentheses and may itself hold
    // spaces or a ')'. Searching from the end finds the bracket that really closes it. In "412
    // (holder) T 1" that bracket is at index 11 and the letter two further on, at 13.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

// Gives each test its own folder with two accounts and one balanced pair of transactions, so the
// tests count from 2 records. The second process comes from Holder, while the test's own process
// plays the other program.
class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteLedgerFiles(dir_.Path(), {Account("1030", "Bank", 1, 1, 0, 500000), Account("3010", "Sales", 3, 1, 0)},
                         Pair("Sale", 10000), {2}, 1);
    }
    // Both settings belong to the whole process and not to a ledger. Left in place, the simulated
    // lock error would reach the next test, and the StaleMemory callback would write to a local
    // vector that no longer exists.
    void TearDown() override
    {
        ledger::SetLockCallError(0);
        ledger::OnBooksChangedElsewhere({});
    }
    // Starts the helper program and blocks until its first line. Both "held" and "loaded" are
    // printed after the lock was taken, so on return the child holds it. In the commit mode the
    // change itself may not have begun yet, and a caller that needs it half done must still wait
    // for the stop.
    std::unique_ptr<ChildProcess> Holder(const std::string& mode)
    {
        auto child = std::make_unique<ChildProcess>(std::vector<std::string>{VOZE_LOCK_HOLDER, mode, dir_.Path().string()},
                                                    std::vector<std::string>{"ASAN_OPTIONS=detect_leaks=0"});
        const std::string first = child->ReadLine();
        EXPECT_EQ(first, mode == "hold" ? "held" : "loaded") << child->Errors();
        return child;
    }
    TempDir dir_;
};

TEST_F(FolderLockTest, ASecondWriterIsToldWhoHoldsTheBooksUntilTheyAreLetGo)
{
    auto holder = Holder("hold");
    auto second = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write);
    ASSERT_FALSE(second);
    const auto& r = second.error();
    EXPECT_EQ(r.What, ledger::LockRefusal::Kind::Held);
    // The buffer is zeroed and one byte is kept back, because gethostname need not terminate a
    // name that it had to cut.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(r.Holder.Host, host);
    // The number in the lock file must be that of the child, not of the test process that is
    // asking.
    EXPECT_EQ(r.Holder.Pid, holder->Pid());
    EXPECT_FALSE(r.Holder.User.empty());
    EXPECT_TRUE(std::regex_match(r.Holder.Since, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"))) << r.Holder.Since;
    EXPECT_EQ(r.Text, "The books in " + dir_.Path().string() + " are open by " + r.Holder.User + " on " + host + " since " +
                          r.Holder.Since + ".");
    // Looking without taking tells the same.
    ASSERT_TRUE(ledger::HolderOf(dir_.Path()));
    EXPECT_EQ(ledger::HolderOf(dir_.Path())->Pid, holder->Pid());
    // A reader is not kept out by a writer that is not committing.
    ledger::Ledger l;
    l.Dir = dir_.Path();
    ASSERT_TRUE(ledger::LoadForReading(l));
    EXPECT_EQ(l.TrnCount(), 2);

    // End of input ends the helper's read loop and it exits with 0. Waiting for that exit first
    // keeps the checks below from running while the lock is still held.
    holder->CloseInput();
    EXPECT_EQ(holder->Wait(), 0);
    EXPECT_FALSE(ledger::HolderOf(dir_.Path()));
    // The lock taken here is a temporary and is let go again at the end of the statement.
    EXPECT_TRUE(ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write));
}

// The lock file is another program's text: what it says of its holder reaches the
// message only without control characters and cut short.
TEST_F(FolderLockTest, AHolderTextFullOfControlsIsToldCleanAndShort)
{
    auto holder = Holder("hold");
    ASSERT_TRUE(ledger::HolderOf(dir_.Path()));
    {
        // Opening for both reading and writing neither truncates the file nor puts a new one in
        // its place, so the holder keeps its lock on the very file whose text changes.
        std::ofstream f(dir_ / ledger::kFolderLockFile, std::ios::binary | std::ios::in | std::ios::out);
        const std::string text = "VOZE folder lock\nuser \x1b[31mEVE\x07\tX\nhost " + std::string(300, 'h') +
                                 "\nsince 2026-12-26 07:00\n";
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    auto second = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write);
    ASSERT_FALSE(second);
    // The escape byte at the front leaves nothing, the bell and the tab together leave one space,
    // and the printable "[31m" stays as ordinary text.
    EXPECT_EQ(second.error().Holder.User, "[31mEVE X");
    // The 300 letters come back as 64.
    EXPECT_EQ(second.error().Holder.Host, std::string(64, 'h'));
    for (const char c : second.error().Text) EXPECT_GE(static_cast<unsigned char>(c), 32) << second.error().Text;
    holder->CloseInput();
    EXPECT_EQ(holder->Wait(), 0);
}

// SIGKILL lets no code of the holder run, so nothing in the helper can clean up. The lock has to
// go with the process itself.
TEST_F(FolderLockTest, AHolderKilledWithSigkillLeavesTheLockFreeAtOnce)
{
    auto holder = Holder("hold");
    // Shows that the lock was really held, without which the later success would prove nothing.
    ASSERT_FALSE(ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write));
    holder->Signal(SIGKILL);
    // Here -1 stands for a child ended by a signal and not by an exit code. The wait also makes
    // sure the process is gone before the lock is tried again.
    EXPECT_EQ(holder->Wait(), -1);
    // The file still names the dead process; the lock is what counts.
    EXPECT_NE(ReadBytes(dir_ / ledger::kFolderLockFile).find("pid " + std::to_string(holder->Pid())), std::string::npos);
    auto taken = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write);
    ASSERT_TRUE(taken) << taken.error().Text;
    // The line end is part of the search, so that pid 12 is not found in "pid 123". The new
    // holder's number has replaced the dead one's.
    EXPECT_NE(ReadBytes(dir_ / ledger::kFolderLockFile).find("pid " + std::to_string(::getpid()) + "\n"), std::string::npos);
}

class LeftoverLockFile : public FolderLockTest, public ::testing::WithParamInterface<std::string> {};

// Whatever the file says, taking the lock must succeed and write this process's own pid into it.
TEST_P(LeftoverLockFile, KeepsNobodyOut)
{
    WriteBytes(dir_ / ledger::kFolderLockFile, GetParam());
    auto taken = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write);
    ASSERT_TRUE(taken) << taken.error().Text;
    EXPECT_NE(ReadBytes(dir_ / ledger::kFolderLockFile).find("pid " + std::to_string(::getpid()) + "\n"), std::string::npos);
}

// The contents are an empty file, bytes that are no record, a record cut off in its second line,
// and a complete record of another host. The last names pid 1, which runs on any Linux system, so
// a live process of that number must not count as a holder.
INSTANTIATE_TEST_SUITE_P(Contents, LeftoverLockFile,
                         ::testing::Values(std::string(), std::string("\x01\xff garbage", 10), "VOZE books lock\nchan",
                                           "VOZE books lock\nchanges 00000000000000000009\nuser someone\nhost elsewhere\n"
                                           "pid 1\nsince 2020-01-01 00:00\n"));

// What another program that ignored the lock did to the books behind the writer's back.
struct ForeignChange {
    // Becomes part of what PrintTo shows for the parameter.
    const char* name;
    std::function<void(const std::filesystem::path&)> apply;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter. Without
// it, the raw bytes of the struct would be shown.
void PrintTo(const ForeignChange& c, std::ostream* os) { *os << c.name; }

class StaleMemory : public FolderLockTest, public ::testing::WithParamInterface<ForeignChange> {};

// The order matters: the ledger is loaded first, then the files change underneath it, and the
// snapshot is taken after that. The refused commit is thus compared with the other program's
// result and must leave that standing, not the state that was loaded. Holding the write lock
// throughout does not spare the ledger the check.
TEST_P(StaleMemory, IsNeverWrittenOverTheFiles)
{
    auto lock = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write);
    ASSERT_TRUE(lock);
    ledger::Ledger l;
    Load(l, dir_.Path());
    std::vector<std::filesystem::path> told;
    ledger::OnBooksChangedElsewhere([&told](const std::filesystem::path& d) { told.push_back(d); });
    GetParam().apply(dir_.Path());
    const Files changed = Snapshot(dir_.Path());

    const auto refused = ledger::Books(l).AppendTransactions(Pair("Deposit", 2500));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text, ledger::kChangedElsewhereText);
    EXPECT_EQ(refused.error().Number, ledger::err::PermissionDenied);
    EXPECT_EQ(Snapshot(dir_.Path()), changed);
    // One refused commit gives one notice, with the folder as its argument.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], dir_.Path());

    // Read again, the books take the change.
    (void)testsupport::LedgerState::TrnFile(l).Close();
    ledger::Ledger again;
    Load(again, dir_.Path());
    // The count depends on the case: 3 after TransactionsAppended, which then ends with 5 records,
    // and 2 in the others, which end with 4.
    const int before = again.TrnCount();
    ASSERT_TRUE(ledger::Books(again).AppendTransactions(Pair("Deposit", 2500)));
    EXPECT_EQ(ReadTransactions(dir_ / ledger::kTrnFile).size(), static_cast<std::size_t>(before + 2));
    // The accepted commit must not give a notice of its own.
    EXPECT_EQ(told.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaleMemory,
    ::testing::Values(
        ForeignChange{"RecordRewrittenInPlace",
                      [](const std::filesystem::path& d) {
                          // One byte at the start is overwritten and the file keeps its length, so
                          // a comparison of sizes alone would miss this change.
                          std::fstream f(d / ledger::kTrnFile, std::ios::in | std::ios::out | std::ios::binary);
                          f.seekp(0);
                          f.write("X", 1);
                      }},
        ForeignChange{"TransactionsAppended",
                      [](const std::filesystem::path& d) {
                          std::ofstream f(d / ledger::kTrnFile, std::ios::app | std::ios::binary);
                          std::string rec(ledger::TransactionRecord::kSize, '\0');
                          // Only the first half of the pair is added, but as a whole record of
                          // kSize bytes, so the file still divides evenly into records.
                          Pair("Other", 100)[0].Encode(reinterpret_cast<std::uint8_t*>(rec.data()));
                          f.write(rec.data(), static_cast<std::streamsize>(rec.size()));
                      }},
        ForeignChange{"ConfigurationReplaced",
                      [](const std::filesystem::path& d) {
                          // The new file holds the same bytes as the old one and is renamed over
                          // it. The commit must be refused even though the contents are equal, and
                          // the rename leaves no extra name in the folder.
                          const std::string bytes = ReadBytes(d / ledger::kCfgFile);
                          WriteBytes(d / "new.cfg", bytes);
                          std::filesystem::rename(d / "new.cfg", d / ledger::kCfgFile);
                      }},
        ForeignChange{"AnotherWriterCounted",
                      [](const std::filesystem::path& d) {
                          std::string text = ReadBytes(d / ledger::kFolderLockFile);
                          // Skips the 8 characters of "changes " to reach the number. It is
                          // replaced by one of the same 20 digits, so the lines after it keep
                          // their places when the text is written back over the file.
                          const auto at = text.find("changes ") + 8;
                          text.replace(at, 20, "00000000000000000077");
                          std::fstream f(d / ledger::kFolderLockFile, std::ios::in | std::ios::out | std::ios::binary);
                          f.write(text.data(), static_cast<std::streamsize>(text.size()));
                      }}));

// Covers two separate switches: the folder's, which makes a commit fail with its own sentence, and
// the ledger's flag, under which the saves report success but write nothing.
TEST_F(FolderLockTest, AFolderOpenReadOnlyRefusesEveryChange)
{
    ledger::Ledger l;
    Load(l, dir_.Path());
    const Files before = Snapshot(dir_.Path());
    auto readOnly = ledger::FolderLock::ReadOnly(dir_.Path());
    const auto refused = ledger::Books(l).AppendTransactions(Pair("Deposit", 2500));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Text, ledger::kReadOnlyText);
    l.SetReadOnly(true);
    // Gives the saves something to write. Without a difference in memory, unchanged files would
    // prove nothing.
    testsupport::LedgerState::Cfg(l).SetCompanyName("Changed");
    EXPECT_TRUE(ledger::SaveCfg(l));
    EXPECT_TRUE(ledger::SaveAll(l));
    EXPECT_EQ(Snapshot(dir_.Path()), before);
    readOnly.Release();
    l.SetReadOnly(false);
    // Loads afresh because the first ledger still carries the changed company name in memory.
    ledger::Ledger again;
    Load(again, dir_.Path());
    EXPECT_TRUE(ledger::Books(again).AppendTransactions(Pair("Deposit", 2500)));
}

TEST_F(FolderLockTest, AFileSystemThatRefusesLocksIsToldAndStillFailsSafe)
{
    // Stays in force until TearDown, so the commits further down also run with locking refused.
    ledger::SetLockCallError(ENOLCK);
    auto refused = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().What, ledger::LockRefusal::Kind::Unsupported);
    EXPECT_NE(refused.error().Text.find("cannot be locked against other programs"), std::string::npos) << refused.error().Text;
    // Readers read as before the lock existed.
    auto reading = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Read);
    ASSERT_TRUE(reading);
    // The reader is let through, but the object it gets says that no lock stands behind it.
    EXPECT_FALSE(reading->Holds());

    // Going on without the lock, the books are still checked before each commit.
    auto unlocked = ledger::FolderLock::Unlocked(dir_.Path());
    ledger::Ledger l;
    Load(l, dir_.Path());
    // The first commit passes and the second one below is refused, so the check accepts what this
    // ledger wrote itself and stops only at the foreign byte.
    ASSERT_TRUE(ledger::Books(l).AppendTransactions(Pair("Deposit", 2500)));
    // The stream is a temporary, closed at the end of the statement, so the byte is in the file
    // before the snapshot is taken.
    std::ofstream(dir_ / ledger::kTrnFile, std::ios::app | std::ios::binary).write("x", 1);
    const Files changed = Snapshot(dir_.Path());
    const auto stale = ledger::Books(l).AppendTransactions(Pair("Deposit", 2500));
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().Text, ledger::kChangedElsewhereText);
    EXPECT_EQ(Snapshot(dir_.Path()), changed);
}

// A reader started while another process's commit is stopped half way (the records
// written, the period table not yet).
struct HalfWay {
    const char* name;
    bool resumed;  // the writer goes on (true) or is killed there
};
void PrintTo(const HalfWay& h, std::ostream* os) { *os << h.name; }

class ReaderDuringACommit : public FolderLockTest, public ::testing::WithParamInterface<HalfWay> {};

TEST_P(ReaderDuringACommit, SeesTheBooksBeforeOrAfterNeverBetween)
{
    const Files before = Snapshot(dir_.Path());
    auto writer = Holder("commit");
    // Holder returned at "loaded", before the commit reached its stop, so the state is polled for
    // up to 2000 times 5 ms, about 10 seconds.
    for (int i = 0; i < 2000 && !Stopped(writer->Pid()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Stopped(writer->Pid()));
    // The journal on disk shows that the stop fell inside the commit.
    ASSERT_TRUE(std::filesystem::exists(dir_ / ledger::kChangeJournalFile));

    // A short wait is not enough: the reader says who is changing the books.
    auto busy = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Read, std::chrono::milliseconds(100));
    ASSERT_FALSE(busy);
    // A reader gets Busy, where a second writer gets Held: only a commit under way keeps it out,
    // not a writer that is merely open.
    EXPECT_EQ(busy.error().What, ledger::LockRefusal::Kind::Busy);
    EXPECT_NE(busy.error().Text.find(" are being changed by "), std::string::npos) << busy.error().Text;

    // Lets go of the writer only after 300 ms, so that the load below normally meets the stopped
    // commit and has to wait for it.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (GetParam().resumed) writer->Signal(SIGCONT);
        else writer->Signal(SIGKILL);
    });
    ledger::Ledger l;
    l.Dir = dir_.Path();
    const auto read = ledger::LoadForReading(l);
    // Joined before any assertion can leave the test, since destroying a thread that is still
    // joinable ends the program. It also ends the other thread's use of the writer object.
    later.join();
    if (GetParam().resumed) {
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(l.TrnCount(), 4);
        // Records and period table must agree: the 2 records of the fixture and the 2 new ones
        // make 4, and so does the break. A view from between would show 4 records with the old
        // break.
        EXPECT_EQ(l.Cfg().PeriodBreak(1), 4);
        EXPECT_EQ(writer->ReadLine(), "committed");
        writer->CloseInput();
        EXPECT_EQ(writer->Wait(), 0);
        EXPECT_EQ(ReadTransactions(dir_ / ledger::kTrnFile).size(), 4u);
    } else {
        // Killed in the middle: only a writer's load takes the change back.
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().find("holds an unfinished operation"), std::string::npos) << read.error();
        // Collects the killed child first, so that its lock is gone when this process asks for it.
        writer->Wait();
        auto lock = ledger::FolderLock::Take(dir_.Path(), ledger::FolderLock::Mode::Write);
        ASSERT_TRUE(lock);
        ledger::Ledger w;
        Load(w, dir_.Path());
        (void)testsupport::LedgerState::TrnFile(w).Close();
        Files after = Snapshot(dir_.Path());
        // The first snapshot was taken before anyone had locked the folder, so it has no lock
        // file. All else must match, which also means that the journal is gone.
        after.erase(ledger::kFolderLockFile);
        Files expected = before;
        EXPECT_EQ(after, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, ReaderDuringACommit,
                         ::testing::Values(HalfWay{"Resumed", true}, HalfWay{"KilledThere", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
