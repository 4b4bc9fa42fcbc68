// A real SIGKILL at each write-type system call of an operation: the operation runs in a
// child process (bookoperation_child) under strace, which kills it at the Nth call of one
// system call, for every such call and N = 1, 2, ... until the operation completes. The
// next load (which recovers) must then find every file as before the operation or as
// after it, byte for byte. strace counts each system call on its own, so going through
// the calls one by one reaches every single write-type call of the run; openat is
// counted whatever its flags (strace cannot pick the O_CREAT ones), which only adds
// points at which nothing was written.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bookoperations.h"
#include "ledger/persistence.h"
#include "support/templedger.h"

using namespace bookops;

namespace {

constexpr const char* kWriteCalls[] = {"write",  "pwrite64", "fdatasync", "fsync",  "rename",    "renameat",
                                       "renameat2", "link",  "linkat",    "unlink", "unlinkat", "ftruncate",
                                       "openat"};

// Runs args as a command; the wait status.
int Spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

bool Killed(int status)
{
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL);
}

std::vector<std::string> StraceKillingAt(const std::string& call, int n)
{
    return {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
            "-e", "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)};
}

// Empty when strace can kill a traced child here; else why not.
std::string StraceUnavailable()
{
    auto args = StraceKillingAt("write", 1);
    for (const char* a : {"/bin/sh", "-c", "echo traced >/dev/null"}) args.push_back(a);
    const int status = Spawn(args);
    if (Killed(status)) return {};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "strace is not installed (scripts/install-deps)";
    return "strace could not trace a child here (ptrace refused?), wait status " + std::to_string(status);
}

const std::vector<std::string> kKilled = {"InsertAtTheFront", "ChartRenumberEveryFile", "SaveCoaAfterAccountsLeft",
                               "BackupOverAnOlderOne", "SaveAllChartAndConfiguration", "YearClose",
                               "GoBackToPriorYear", "HistoryInsert", "HistoryThinned", "UndoYearClose", "RedoInsert"};

class KillPointTest : public ::testing::TestWithParam<std::string> {};

TEST_P(KillPointTest, KilledAtEveryWriteTypeCallLoadsAsBeforeOrAfter)
{
    if (const auto why = StraceUnavailable(); !why.empty()) GTEST_SKIP() << why;
    const Operation* op = Find(GetParam());
    ASSERT_NE(op, nullptr);
    testsupport::TempDir dir;
    Fixture(dir.Path(), *op);
    const Snap before = Snapshot(dir.Path());
    ASSERT_EQ(Spawn({VOZE_BOOKOPERATION_CHILD, op->name, dir.Path().string()}), 0);
    const Snap after = Snapshot(dir.Path());
    ASSERT_NE(after, before);

    std::set<std::string> seen;
    int kills = 0;
    for (const char* call : kWriteCalls) {
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 400) << call << ": the operation never finished";
            Restore(dir.Path(), before);
            auto args = StraceKillingAt(call, n);
            args.insert(args.end(), {VOZE_BOOKOPERATION_CHILD, op->name, dir.Path().string()});
            const int status = Spawn(args);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                EXPECT_EQ(Snapshot(dir.Path()), after) << call << " " << n;
                break;
            }
            ASSERT_TRUE(Killed(status)) << call << " " << n << ": wait status " << status;
            ++kills;
            const std::string failed = LoadAndRecover(dir.Path());
            ASSERT_EQ(failed, "") << "killed at " << call << " " << n;
            const Snap now = Snapshot(dir.Path());
            const std::string got = now == before ? "before" : now == after ? "after" : "neither: " + Describe(now);
            EXPECT_TRUE(got == "before" || got == "after") << "killed at " << call << " " << n << ": " << got;
            seen.insert(got);
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"})) << kills << " kills";
}

INSTANTIATE_TEST_SUITE_P(Books, KillPointTest, ::testing::ValuesIn(kKilled),
                         [](const auto& info) { return info.param; });

}  // namespace
