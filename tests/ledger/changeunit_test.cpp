// The change unit of the books: every operation stopped after every one of its steps (in
// a forked child that _exits), every write-type call failed in turn, a crash that loses
// what was not yet flushed, and torn journals. After each, the directory must load as
// exactly the state before the operation or the state after it. The operations
// (bookoperations.h) are the transaction changes, the chart's (add, change in place,
// move, renumber across the payables and year files, delete, SaveCoa), the save on the
// way out, the configuration window's save, the backup and the new client (into folders
// of the data directory, whose files count as the directory's), the bank worksheet's
// save and the bank import.
#include "ledger/changeunit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "app/clientcorebackup.h"
#include "ledger/books.h"
#include "ledger/chart.h"
#include "ledger/day.h"
#include "ledger/persistence.h"
#include "support/ledgerstate.h"
#include "support/stopafterstep.h"
#include "support/templedger.h"
#include "bookoperations.h"

using namespace testsupport;
using ledger::TransactionRecord;

namespace {

using namespace bookops;

TransactionRecord T(const std::string& d, int cents)
{
    return Transaction(d, "7", ledger::DayFromDate(2026, 4, 1), cents > 0 ? "101" : "103", cents * 100);
}

// The operations' common fixture: six transactions in three periods, current period 2.
void Fixture(const std::filesystem::path& dir, bool spare)
{
    Operation plain{"plain", spare, true, {}};
    bookops::Fixture(dir, plain);
}

std::vector<int> Breaks(const ledger::ConfigRecord& cfg)
{
    std::vector<int> b;
    for (int i = 0; i <= 16; ++i) b.push_back(cfg.PeriodBreak(i));
    return b;
}

std::vector<Operation> InPlaceOperations()
{
    std::vector<Operation> out;
    for (const auto& op : Operations())
        if (op.inPlaceOnly) out.push_back(op);
    return out;
}

class ChangeUnitTest : public ::testing::TestWithParam<Operation> {
protected:
    void SetUp() override
    {
        bookops::Fixture(dir.Path(), GetParam());
        before = Snapshot(dir.Path());
        // The after state: the operation run to its end without hooks.
        ledger::Ledger l;
        Load(l, dir.Path());
        ASSERT_TRUE(GetParam().run(l));
        (void)testsupport::LedgerState::TrnFile(l).Close();
        after = Snapshot(dir.Path());
        ASSERT_NE(after, before);
        Restore(dir.Path(), before);
    }
    void TearDown() override { ledger::ClearChangeHooks(); }

    // Loads the directory (recovery first) and says which state it holds.
    std::string Outcome()
    {
        if (auto failed = LoadAndRecover(dir.Path()); !failed.empty()) return failed;
        const Snap now = Snapshot(dir.Path());
        if (now == before) return "before";
        if (now == after) return "after";
        return "neither: " + Describe(now);
    }

    TempDir dir;
    Snap before, after;
};

TEST_P(ChangeUnitTest, StoppedAfterEveryStepLoadsAsBeforeOrAfter)
{
    std::set<std::string> seen;
    int steps = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100) << "the operation never finished";
        Restore(dir.Path(), before);
        const int code = testsupport::RunStoppedAfterStep(n, [&] {
            ledger::Ledger l;
            l.Dir = dir.Path();
            return ledger::ReadData(l, nullptr) && GetParam().run(l).has_value();
        });
        ASSERT_TRUE(code == testsupport::kStoppedAtStep || code == 0) << "child exit " << code << " at step " << n;
        const std::string got = Outcome();
        EXPECT_TRUE(got == "before" || got == "after") << "stopped after step " << n << ": " << got;
        if (code == 0) {
            EXPECT_EQ(got, "after");
            break;
        }
        seen.insert(got);
        steps = n;
    }
    // Both sides of the commit were reached.
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"})) << steps << " steps";
}

TEST_P(ChangeUnitTest, FailedWriteLeavesTheDirectoryAsBefore)
{
    int failures = 0;
    for (int n = 1; n <= 60; ++n) {
        Restore(dir.Path(), before);
        ledger::Ledger l;
        Load(l, dir.Path());
        const int trnCount = l.TrnCount();
        const auto breaks = Breaks(l.Cfg());
        ledger::ChangeHooks hooks;
        hooks.FailCall = n;
        hooks.FailErrno = ENOSPC;
        ledger::SetChangeHooks(hooks);
        const auto r = GetParam().run(l);
        ledger::ClearChangeHooks();
        (void)testsupport::LedgerState::TrnFile(l).Close();
        const Snap now = Snapshot(dir.Path());
        if (!r) {
            ++failures;
            EXPECT_EQ(r.error().Message(), "61 - Disk full") << n;
            EXPECT_FALSE(r.error().Where.empty()) << n;
            EXPECT_EQ(now, before) << "write " << n << " failed (" << r.error().Where << "): " << Describe(now);
            EXPECT_EQ(l.TrnCount(), trnCount) << n;
            EXPECT_EQ(Breaks(l.Cfg()), breaks) << n;
        } else {
            // A failure after the commit is left to the next load; the change stands.
            EXPECT_TRUE(now == after || Outcome() == "after") << n;
        }
    }
    EXPECT_GE(failures, 4);
}

// A crash that loses writes not yet flushed, in any mix: each file holds either what it
// held at its last flush (or before the operation) or what it holds now, and the
// directory the names of its last flush or its present names. Stopped after each step,
// every mix must load as before or after; once the operation has reported success, the
// mix that keeps only flushed data must load as after.
class LostWritesTest : public ChangeUnitTest {};

TEST_P(LostWritesTest, LostUnflushedWritesLoadAsBeforeOrAfter)
{
    std::set<std::string> seen;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 100);
        Restore(dir.Path(), before);
        Snap flushed;
        std::set<std::string> flushedNames;
        for (const auto& [name, bytes] : before) flushedNames.insert(name);
        ledger::Ledger l;
        Load(l, dir.Path());
        bool stopped = false;
        ledger::ChangeHooks hooks;
        hooks.AfterStep = [&](int step, const std::string&) {
            stopped = step == n;
            return !stopped;
        };
        hooks.Flushed = [&](const std::filesystem::path& p) {
            if (std::filesystem::is_directory(p)) {
                flushedNames.clear();
                for (const auto& e : std::filesystem::directory_iterator(p)) flushedNames.insert(e.path().filename().string());
            } else {
                flushed[p.filename().string()] = ReadBytes(p);
            }
        };
        ledger::SetChangeHooks(hooks);
        const auto r = GetParam().run(l);
        ledger::ClearChangeHooks();
        (void)testsupport::LedgerState::TrnFile(l).Close();
        const Snap now = Snapshot(dir.Path());
        std::set<std::string> nowNames;
        for (const auto& [name, bytes] : now) nowNames.insert(name);
        std::set<std::string> all = nowNames;
        all.insert(flushedNames.begin(), flushedNames.end());
        const std::vector<std::string> files(all.begin(), all.end());
        auto durable = [&](const std::string& name) {
            return flushed.contains(name) ? flushed[name] : before.contains(name) ? before.at(name) : std::string();
        };
        // Bit i of mask: file i keeps its present bytes; the top bit: the present names.
        const unsigned mixes = 1u << (files.size() + 1);
        for (unsigned mask = 0; mask < (stopped ? mixes : 1u); ++mask) {
            const auto& names = (mask >> files.size()) & 1 ? nowNames : flushedNames;
            Snap crashed;
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (!names.contains(files[i])) continue;
                crashed[files[i]] = (mask >> i) & 1 && now.contains(files[i]) ? now.at(files[i]) : durable(files[i]);
            }
            Restore(dir.Path(), crashed);
            const std::string got = Outcome();
            if (!stopped) {
                ASSERT_TRUE(r);
                EXPECT_EQ(got, "after") << "a change reported done did not survive the crash";
            } else {
                EXPECT_TRUE(got == "before" || got == "after") << "after step " << n << ", mix " << mask << ": " << got;
                seen.insert(got);
            }
        }
        if (!stopped) break;
        ASSERT_FALSE(r);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"}));
}

INSTANTIATE_TEST_SUITE_P(Books, ChangeUnitTest, ::testing::ValuesIn(Operations()),
                         [](const auto& info) { return std::string(info.param.name); });
// File images cannot follow a rename, so only the in-place operations are crashed this way.
INSTANTIATE_TEST_SUITE_P(Books, LostWritesTest, ::testing::ValuesIn(InPlaceOperations()),
                         [](const auto& info) { return std::string(info.param.name); });

// A journal cut off while it was being written: nothing was applied, so it is discarded
// and the directory is as before.
TEST(ChangeJournal, TornJournalIsDiscarded)
{
    TempDir dir;
    Fixture(dir.Path(), false);
    const Snap before = Snapshot(dir.Path());
    // A complete journal, as the unit leaves it when stopped right after writing it.
    std::string journal;
    {
        ledger::Ledger l;
        Load(l, dir.Path());
        ledger::ChangeHooks hooks;
        hooks.AfterStep = [](int step, const std::string&) { return step < 1; };
        ledger::SetChangeHooks(hooks);
        EXPECT_FALSE(ledger::Books(l).InsertTransaction(2, 3, T("new", 5)));
        ledger::ClearChangeHooks();
        journal = ReadBytes(dir / ledger::kChangeJournalFile);
        ASSERT_GT(journal.size(), 52u);
    }
    EXPECT_EQ(Snapshot(dir.Path()).size(), before.size() + 1);
    std::string flipped = journal;
    flipped[journal.size() / 2] ^= 0x20;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Empty", ""},
        {"Magic", journal.substr(0, 8)},
        {"Half", journal.substr(0, journal.size() / 2)},
        {"OneShort", journal.substr(0, journal.size() - 1)},
        {"Flipped", flipped},
        {"Longer", journal + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore(dir.Path(), before);
        WriteBytes(dir / ledger::kChangeJournalFile, c.bytes);
        WriteBytes(dir / "VOZE.COA.chg", "a staged file that was never used");
        auto r = ledger::RecoverChanges(dir.Path());
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->empty());
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    // The complete journal itself is taken back (nothing had been applied) and told.
    Restore(dir.Path(), before);
    WriteBytes(dir / ledger::kChangeJournalFile, journal);
    auto r = ledger::RecoverChanges(dir.Path());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_NE(r->front().find("VOZE.TRN, VOZE.CFG"), std::string::npos) << r->front();
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST(ChangeJournal, UnitRefusesWhileAJournalWaitsForRecovery)
{
    TempDir dir;
    Fixture(dir.Path(), false);
    WriteBytes(dir / ledger::kChangeJournalFile, "left by an earlier run");
    const Snap before = Snapshot(dir.Path());
    ledger::ChangeUnit u(dir.Path());
    u.Write("VOZE.TRN", 0, "x");
    auto r = u.Commit();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().Where, ledger::kChangeJournalFile);
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

}  // namespace

namespace {

// A chart save that drops an account, stopped in the same process after the named step.
// Returns the notices of the next load and the accounts it found.
struct ChartLoad {
    std::vector<std::string> notices;
    int accounts = 0;
    bool tmpWhileStopped = false;  // KVGLCOA.TMP was there when the save stopped
};

ChartLoad SaveDroppingAnAccountStoppedAt(const std::filesystem::path& dir, const std::string& stopAt)
{
    ledger::Ledger l;
    Load(l, dir);
    testsupport::LedgerState::AcctCount(l) = 1;
    bool reached = false;
    ledger::ChangeHooks hooks;
    hooks.AfterStep = [&](int, const std::string& what) {
        if (what == stopAt) reached = true;
        return !reached;
    };
    ledger::SetChangeHooks(hooks);
    EXPECT_FALSE(ledger::SaveCoa(l));
    ledger::ClearChangeHooks();
    EXPECT_TRUE(reached) << stopAt;
    (void)testsupport::LedgerState::TrnFile(l).Close();
    const bool tmp = std::filesystem::exists(dir / ledger::kCoaTempFile);
    ledger::Ledger again;
    again.Dir = dir;
    auto r = ledger::ReadData(again, nullptr);
    EXPECT_TRUE(r);
    (void)testsupport::LedgerState::TrnFile(again).Close();
    return {r ? r->Notices : std::vector<std::string>{}, again.AcctCount(), tmp};
}

}  // namespace

// While the save runs, the previous chart is KVGLCOA.TMP, and the journal says so: a save
// stopped before its commit comes back as the previous chart from it; one stopped just
// after its commit, with KVGLCOA.TMP still there and larger than the new chart, keeps the
// new chart (the deleted account does not come back) and the copy goes with the journal.
TEST(ChartSave, TheJournalAloneDecidesWhetherKvglcoaTmpIsUsed)
{
    struct Case {
        const char* stopAt;
        bool tmpWhileStopped;
        int accounts;
    };
    const Case cases[] = {
        {"kept VOZE.COA", true, 2},
        {"replaced VOZE.COA", true, 2},
        {"directory flushed", true, 2},
        {"committed", true, 1},
        {"removed KVGLCOA.TMP", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        TempDir dir;
        Fixture(dir.Path(), false);
        const std::string chart = ReadBytes(dir / ledger::kCoaFile);
        const auto got = SaveDroppingAnAccountStoppedAt(dir.Path(), c.stopAt);
        EXPECT_EQ(got.tmpWhileStopped, c.tmpWhileStopped);
        EXPECT_EQ(got.accounts, c.accounts);
        EXPECT_FALSE(std::filesystem::exists(dir / ledger::kCoaTempFile));
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string(ledger::kCoaTempFile) + ledger::kSetAsideSuffix + "1")));
        if (c.accounts == 2) EXPECT_EQ(ReadBytes(dir / ledger::kCoaFile), chart);
        else EXPECT_EQ(ReadBytes(dir / ledger::kCoaFile), chart.substr(0, ledger::AccountRecord::kSize));
        ASSERT_EQ(got.notices.size(), 1u);
        EXPECT_NE(got.notices[0].find("VOZE.COA"), std::string::npos) << got.notices[0];
    }
}

// The chart's kept name is taken by a copy nobody knows of: the save sets it aside (never
// removes it) and goes on.
TEST(ChartSave, AKvglcoaTmpFoundAtASaveIsSetAside)
{
    TempDir dir;
    Fixture(dir.Path(), false);
    ledger::Ledger l;
    Load(l, dir.Path());
    WriteBytes(dir / ledger::kCoaTempFile, "appeared after the load");
    testsupport::LedgerState::AcctCount(l) = 1;
    ASSERT_TRUE(ledger::SaveCoa(l));
    EXPECT_EQ(ReadBytes(dir / (std::string(ledger::kCoaTempFile) + ledger::kSetAsideSuffix + "1")),
              "appeared after the load");
    EXPECT_FALSE(std::filesystem::exists(dir / ledger::kCoaTempFile));
    EXPECT_EQ(ReadChart(dir / ledger::kCoaFile).size(), 1u);
}
