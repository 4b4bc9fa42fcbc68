#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ledger/persistence.h"
#include "support/templedger.h"

using namespace ledger;
using namespace testsupport;

namespace {

struct ChildResult {
    bool killedBySignal = false;
    int signal = 0;
    std::string output;  // what the child wrote to its pipe
};

// Saves a loaded ledger whose chart is larger than the file-size limit, in a child
// process (the limit and the signal setting must not reach the test itself). The child
// writes SaveAllErrorText of the failure, or "saved", to a pipe.
ChildResult SaveBeyondLimit(const std::filesystem::path& dir, bool ignoreSignal)
{
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (ignoreSignal) std::signal(SIGXFSZ, SIG_IGN);
        Ledger l;
        l.Dir = dir;
        std::string out = "load failed";
        if (ReadData(l, nullptr)) {
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            auto s = SaveAll(l);
            out = s ? "saved" : SaveAllErrorText(s.error());
        }
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.killedBySignal = WIFSIGNALED(status);
    r.signal = r.killedBySignal ? WTERMSIG(status) : 0;
    return r;
}

}  // namespace

// A chart of 100 accounts (6,700 bytes) does not fit under a limit of 4,096 bytes. Left
// to its default the signal ends the process without a word; ignored (as the program
// does from its start), the write fails with its error, which names the chart, and the
// previous chart is kept.
TEST(FileSizeLimitTest, WriteBeyondTheLimitFailsWithItsError)
{
    TempDir dir;
    std::vector<AccountRecord> chart;
    for (int i = 0; i < 100; ++i) chart.push_back(Account(std::to_string(1000 + i), "Account"));
    WriteLedgerFiles(dir.Path(), chart, {}, {}, 1);
    const std::string before = ReadBytes(dir / "VOZE.COA");

    const auto killed = SaveBeyondLimit(dir.Path(), false);
    EXPECT_TRUE(killed.killedBySignal);
    EXPECT_EQ(killed.signal, SIGXFSZ);
    // The killed save left the old chart as its temporary copy; put it back.
    if (!std::filesystem::exists(dir / "VOZE.COA") || ReadBytes(dir / "VOZE.COA") != before) {
        std::filesystem::remove(dir / "VOZE.COA");
        std::filesystem::rename(dir / "KVGLCOA.TMP", dir / "VOZE.COA");
    }
    ASSERT_EQ(ReadBytes(dir / "VOZE.COA"), before);

    const auto reported = SaveBeyondLimit(dir.Path(), true);
    EXPECT_FALSE(reported.killedBySignal);
    EXPECT_EQ(reported.output, "Error saving COA file, restoring previous COA and exiting.  61 - Disk full");
    EXPECT_EQ(ReadBytes(dir / "VOZE.COA"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "KVGLCOA.TMP"));
}
