// One writer per client folder, between real processes in different login sessions (each
// its own XDG_RUNTIME_DIR): the window program holding the books while an import, a print,
// an export and the check run; a commit of another process stopped half way while they
// run; two imports at once. Each case checks the folder's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <thread>

#include "import/importrules.h"
#include "ledger/day.h"
#include "ledger/folderlock.h"
#include "ledger/money.h"
#include "support/childprocess.h"
#include "support/templedger.h"

using namespace testsupport;
using ledger::DayFromDate;
using ledger::MoneyFromCents;

namespace {

using Files = std::map<std::string, std::string>;

// The books' files; the lock file belongs to whoever runs.
Files Books(const std::filesystem::path& dir)
{
    Files out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        // The lock file counts the commits and the history holds their times: both are
        // compared by what they say, where it matters.
        if (e.path().filename() != ledger::kFolderLockFile && e.path().filename() != ledger::kHistoryFile)
            out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

const char* kStatement =
    "Date,Description,Amount,Check\n"
    "12/09/2026,OFFICE DEPOT #55,-19.99,\n"
    "12/10/2026,INTEREST,3.12,\n";

// November is period 1, December (current) period 2; bank 1010.
void Fixture(const std::filesystem::path& dir)
{
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetBankAccount("1010");
    WriteLedgerFiles(dir,
                     {Account("1010", "Checking"), Account("1030", "Bank", 1, 1, 0, 500000), Account("3010", "Sales", 3, 1, 0),
                      Account("6040", "Office supplies", 6), Account("6999", "Suspense", 6)},
                     {Transaction("FEE", "", DayFromDate(2026, 11, 30), "1010", -MoneyFromCents(500)),
                      Transaction("FEE", "", DayFromDate(2026, 11, 30), "6999", MoneyFromCents(500)),
                      Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "1010", -MoneyFromCents(90000)),
                      Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "6999", MoneyFromCents(90000))},
                     {2, 4}, 2, cfg);
    WriteBytes(dir / bankimport::kRulesFile, "rule \"OFFICE DEPOT*\" -> 6040 \"Office Depot\"\n");
}

// A login session of its own: its runtime folder.
class Session {
public:
    Session() { std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace); }
    std::vector<std::string> Env() const { return {"XDG_RUNTIME_DIR=" + dir_.Path().string(), "ASAN_OPTIONS=detect_leaks=0"}; }

private:
    TempDir dir_;
};

// Looked at without taking the lock: a probe that took it, however briefly, would make
// the window starting just then find its books held.
bool HeldElsewhere(const std::filesystem::path& dir) { return ledger::HolderOf(dir).has_value(); }

bool StoppedProcess(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

template <typename F>
bool Eventually(F f, int tries = 2000)
{
    for (int i = 0; i < tries; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Who holds the books while the second program runs.
enum class Holder { Window, CommitStoppedHalfWay };

struct Case {
    const char* name;
    Holder holder;
    std::vector<std::string> args;  // DIR, STATEMENT stand for the folder and the statement
    int status;
    const char* says;  // a part of its standard output, or of its standard error when status is 1
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SecondProgram : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        Fixture(dir_.Path());
        WriteBytes(stmtDir_ / "december.csv", kStatement);
    }
    std::vector<std::string> Args(const Case& c) const
    {
        std::vector<std::string> args{VOZE_PROGRAM};
        for (const auto& a : c.args)
            args.push_back(a == "DIR" ? dir_.Path().string() : a == "STATEMENT" ? (stmtDir_ / "december.csv").string() : a);
        return args;
    }
    TempDir dir_, stmtDir_;
    Session first_, second_;
};

TEST_P(SecondProgram, LeavesTheBooksToTheirHolder)
{
    const Case& c = GetParam();
    std::unique_ptr<ChildProcess> holder;
    if (c.holder == Holder::Window) {
        holder = std::make_unique<ChildProcess>(std::vector<std::string>{VOZE_PROGRAM, dir_.Path().string()}, first_.Env());
        ASSERT_TRUE(Eventually([&] { return HeldElsewhere(dir_.Path()) || !holder->Running(); }) && holder->Running())
            << holder->Errors();
        // The window has read the books once they stay as they are.
        Files last = Books(dir_.Path());
        ASSERT_TRUE(Eventually([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Files now = Books(dir_.Path());
            return std::exchange(last, now) == now;
        }, 30));
    } else {
        holder = std::make_unique<ChildProcess>(std::vector<std::string>{VOZE_LOCK_HOLDER, "commit", dir_.Path().string()},
                                                first_.Env());
        ASSERT_EQ(holder->ReadLine(), "loaded") << holder->Errors();
        ASSERT_TRUE(Eventually([&] { return StoppedProcess(holder->Pid()); }));
    }
    const Files before = Books(dir_.Path());

    ChildProcess second(Args(c), second_.Env());
    if (c.holder == Holder::CommitStoppedHalfWay) {
        // The reader waits for the change under way instead of calling it unfinished.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_TRUE(second.Running()) << second.Errors();
        holder->Signal(SIGCONT);
        EXPECT_EQ(holder->ReadLine(), "committed");
    }
    EXPECT_EQ(second.Wait(), c.status) << second.Errors();
    EXPECT_NE((c.status == 0 ? second.Output() : second.Errors()).find(c.says), std::string::npos)
        << second.Output() << second.Errors();
    if (c.holder == Holder::Window) {
        EXPECT_EQ(Books(dir_.Path()), before);
        if (c.status == 1) {
            EXPECT_NE(second.Errors().find("The books in " + dir_.Path().string() + " are open by "), std::string::npos);
        }
    } else {
        // The reader saw the books after the change: the same as a run now.
        ChildProcess again(Args(c), second_.Env());
        EXPECT_EQ(again.Wait(), c.status);
        EXPECT_EQ(again.Output(), second.Output());
        EXPECT_EQ(ReadTransactions(dir_ / ledger::kTrnFile).size(), 6u);
    }
    holder->CloseInput();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondProgram,
    ::testing::Values(
        Case{"WindowThenImport", Holder::Window, {"--import", "STATEMENT", "--account", "6999", "DIR"}, 1, " since "},
        Case{"WindowThenUndo", Holder::Window, {"--undo", "DIR"}, 1, " since "},
        Case{"WindowThenPrint", Holder::Window, {"--print", "transactions", "--periods", "2", "--screen", "-", "DIR"}, 0, "RENT"},
        Case{"WindowThenExport", Holder::Window, {"--export", "transactions", "--to", "-", "DIR"}, 0, "RENT"},
        Case{"WindowThenCheck", Holder::Window, {"--check", "DIR"}, 0, "No problems found"},
        Case{"CommitThenPrint", Holder::CommitStoppedHalfWay,
             {"--print", "transactions", "--periods", "2", "--screen", "-", "DIR"}, 0, "Late deposit"},
        Case{"CommitThenExport", Holder::CommitStoppedHalfWay, {"--export", "transactions", "--to", "-", "DIR"}, 0, "Late deposit"},
        Case{"CommitThenCheck", Holder::CommitStoppedHalfWay, {"--check", "DIR"}, 0, "No problems found"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two imports of one statement from two sessions at the same moment: one adds it, the
// other is refused or finds it in the books already; never both, never half.
TEST(TwoImports, AddTheStatementOnce)
{
    TempDir reference, stmtDir;
    WriteBytes(stmtDir / "december.csv", kStatement);
    const std::string statement = (stmtDir / "december.csv").string();
    Fixture(reference.Path());
    Session a, b;
    auto import = [&](const std::filesystem::path& dir, const Session& s) {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{VOZE_PROGRAM, "--import", statement, "--account", "6999", dir.string()}, s.Env());
    };
    ASSERT_EQ(import(reference.Path(), a)->Wait(), 0);
    const Files once = Books(reference.Path());
    ASSERT_EQ(ReadTransactions(reference / ledger::kTrnFile).size(), 8u);

    int refused = 0;
    for (int round = 0; round < 4; ++round) {
        TempDir dir;
        Fixture(dir.Path());
        auto first = import(dir.Path(), a);
        auto second = import(dir.Path(), b);
        const int s1 = first->Wait(), s2 = second->Wait();
        int imported = 0;
        for (auto* p : {first.get(), second.get()}) {
            if (p->Output().find("Imported 2 lines") != std::string::npos) ++imported;
            else if (p->Errors().find(" are open by ") != std::string::npos) ++refused;
            else EXPECT_NE(p->Output().find("0 lines to add"), std::string::npos) << p->Output() << p->Errors();
        }
        EXPECT_EQ(imported, 1) << first->Output() << first->Errors() << second->Output() << second->Errors();
        EXPECT_TRUE((s1 == 0 || s1 == 1) && (s2 == 0 || s2 == 1));
        EXPECT_EQ(Books(dir.Path()), once);
        // One change in the history: the import that went in.
        ChildProcess history({VOZE_PROGRAM, "--history", dir.Path().string()}, a.Env());
        EXPECT_EQ(history.Wait(), 0);
        EXPECT_EQ(std::count(history.Output().begin(), history.Output().end(), '\n'), 1) << history.Output();
        EXPECT_NE(history.Output().find("Imported "), std::string::npos) << history.Output();
        ChildProcess check({VOZE_PROGRAM, "--check", dir.Path().string()}, a.Env());
        EXPECT_EQ(check.Wait(), 0) << check.Output();
    }
    RecordProperty("refused", refused);
}

}  // namespace
