// Every operation of the books on a full disk, full at each point of its run in turn: the
// data folder lies on a small tmpfs (mounted by the test; it runs as root), and a filler
// file beside the folder takes all the room but k pages, for k = 0, 1, ... until the
// operation succeeds. Each failing run must report the program's "61 - Disk full" naming
// a file, and leave the folder byte for byte as before. Where no tmpfs can be mounted, the
// same sweep runs with a limit on the file size (RLIMIT_FSIZE, SIGXFSZ ignored) in a
// child process, which fails each write that reaches past the limit the same way.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bookoperations.h"
#include "ledger/persistence.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace bookops;

namespace {

constexpr long kPage = 4096;

// A tmpfs mounted on a fresh folder for the life of the object, unmounted whatever the
// test's outcome.
class SmallDisk {
public:
    SmallDisk()
    {
        // VOZE_TEST_NO_TMPFS=1 runs the sweep of the file-size limit instead.
        if (const char* no = std::getenv("VOZE_TEST_NO_TMPFS"); no && std::string(no) == "1") {
            error_ = EPERM;
            return;
        }
        mounted_ = ::mount("tmpfs", tmp_.Path().c_str(), "tmpfs", 0, "size=1m") == 0;
        error_ = mounted_ ? 0 : errno;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(tmp_.Path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    int Error() const { return error_; }
    const std::filesystem::path& Path() const { return tmp_.Path(); }

private:
    testsupport::TempDir tmp_;
    bool mounted_ = false;
    int error_ = 0;
};

// Fills the disk of the folder with the file: everything but `pages` pages.
bool Fill(const std::filesystem::path& filler, long pages)
{
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    static const std::string chunk(64 * 1024, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, chunk.data(), chunk.size());
        if (n > 0) {
            size += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    const bool ok = errno == ENOSPC && ::ftruncate(fd, std::max<off_t>(0, size - pages * kPage)) == 0;
    ::close(fd);
    return ok;
}

struct Attempt {
    bool ok = false;
    std::string message, where;
};

Attempt RunOn(const Operation& op, const std::filesystem::path& dir)
{
    ledger::Ledger l;
    testsupport::Load(l, dir);
    const auto r = op.run(l);
    (void)testsupport::LedgerState::TrnFile(l).Close();
    if (r) return {true, {}, {}};
    return {false, r.error().Message(), r.error().Where};
}

class DiskFullTest : public ::testing::TestWithParam<Operation> {
protected:
    void SetUp() override
    {
        // The after state, on an ordinary disk.
        testsupport::TempDir scratch;
        Fixture(scratch.Path(), GetParam());
        before = Snapshot(scratch.Path());
        ASSERT_TRUE(RunOn(GetParam(), scratch.Path()).ok);
        after = Snapshot(scratch.Path());
        ASSERT_NE(before, after);
    }
    Snap before, after;
};

TEST_P(DiskFullTest, FullAtEveryPointTellsAndLeavesTheFolderAsBefore)
{
    SmallDisk disk;
    int failures = 0;
    if (disk.Mounted()) {
        const auto dir = disk.Path() / "books";
        const auto filler = disk.Path() / "filler";
        std::filesystem::create_directory(dir);
        for (long pages = 0;; ++pages) {
            ASSERT_LT(pages, 200) << "the operation never succeeded";
            std::filesystem::remove(filler);
            Restore(dir, before);
            ASSERT_TRUE(Fill(filler, pages));
            const Attempt a = RunOn(GetParam(), dir);
            std::filesystem::remove(filler);
            const Snap now = Snapshot(dir);
            if (a.ok) {
                EXPECT_EQ(now, after) << pages << " pages free";
                break;
            }
            ++failures;
            EXPECT_EQ(a.message, "61 - Disk full") << pages << " pages free: " << a.where;
            EXPECT_FALSE(a.where.empty()) << pages << " pages free";
            EXPECT_EQ(now, before) << pages << " pages free, failed at " << a.where << ": " << Describe(now);
        }
    } else {
        // No tmpfs here (error disk.Error()): the largest file size the process may write.
        testsupport::TempDir tmp;
        const auto dir = tmp.Path();
        for (long limit = 0;; limit += 512) {
            ASSERT_LT(limit, 1 << 20) << "the operation never succeeded";
            Restore(dir, before);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::signal(SIGXFSZ, SIG_IGN);
                ledger::Ledger l;
                testsupport::Load(l, dir);
                const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
                ::setrlimit(RLIMIT_FSIZE, &lim);
                const auto r = GetParam().run(l);
                (void)testsupport::LedgerState::TrnFile(l).Close();
                ::_exit(r ? 0 : r.error().Message() == "61 - Disk full" && !r.error().Where.empty() ? 2 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            const Snap now = Snapshot(dir);
            if (WEXITSTATUS(status) == 0) {
                EXPECT_EQ(now, after) << limit;
                break;
            }
            ++failures;
            EXPECT_EQ(WEXITSTATUS(status), 2) << "the failure at limit " << limit << " was not told as a full disk";
            EXPECT_EQ(now, before) << "limit " << limit << ": " << Describe(now);
        }
    }
    RecordProperty("failed_runs", failures);
    RecordProperty("tmpfs", disk.Mounted() ? "mounted" : "not mounted, errno " + std::to_string(disk.Error()));
    EXPECT_GE(failures, 1);
}

INSTANTIATE_TEST_SUITE_P(Books, DiskFullTest, ::testing::ValuesIn(Operations()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
