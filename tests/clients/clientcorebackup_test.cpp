/*
 * Checks that a backup is all or nothing: it either replaces the whole set at the target or leaves
 * the older set untouched and returns the reason. Most tests fill a data folder, take a snapshot
 * of a folder as a map of names to contents, run the copy and compare the snapshots. Failures come
 * from injected write faults, a file size limit and a folder that refuses new files. The later
 * tests run the whole command through a context whose callbacks count saves, reloads and busy
 * changes, with a scripted prompter giving the answers.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/clientcorebackup.h"
#include "ledger/history.h"
#include "ledger/recordfile.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace testsupport;
namespace clients = app::clients;
namespace fs = std::filesystem;

namespace {

// A smaller set than kAll, so that a target can hold older files that the data directory does not
// have.
const std::vector<std::string> kCurrentYear = {"VOZE.COA", "VOZE.TRN", "VOZE.CFG", "VOZE.REC"};
const std::vector<std::string> kAll(clients::kBackupFiles.begin(), clients::kBackupFiles.end());

// Comparing two of these maps covers missing files, extra files and changed contents at once,
// which is also how a leftover temporary file is noticed.
std::map<std::string, std::string> Files(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

// A folder where creating a file fails although the folder exists: a folder without
// write permission, or, for a user that ignores permissions, a read-only system folder.
fs::path ReadOnlyFolder(const fs::path& tmp)
{
    const fs::path dir = tmp / "ro";
    fs::create_directory(dir);
    // The folder can still be listed and entered, but no entry can be added to it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    for (const fs::path& candidate : {dir, fs::path("/sys/kernel")}) {
        const fs::path probe = candidate / "probe";
        // Trying to create a file is the reliable question here, since a user that ignores
        // permissions would succeed whatever the permission bits say.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0) return candidate;
        ::close(fd);
        ::unlink(probe.c_str());
    }
    // An empty path means that every candidate accepted the file, and the caller skips its test.
    return {};
}

class BackupTest : public ::testing::Test {
public:
    void TearDown() override
    {
        // The faults outlive the test object, so they are cleared here too, in case a failed
        // ASSERT left a test before its own Clear.
        ledger::faults::Clear();
        std::error_code ec;
        // Gives the write permission back so that the temporary folder can be removed. The error
        // code absorbs the usual case, in which no test made "ro".
        fs::permissions(tmp / "ro", fs::perms::owner_all, ec);
    }
    // Each file gets distinct contents; the transaction file is larger than one copy
    // buffer so that it takes several writes.
    void Data(const std::vector<std::string>& names)
    {
        for (const std::string& n : names)
            WriteBytes(data / n, n == "VOZE.TRN" ? std::string(200000, 'T') : "new " + n);
    }
    // An older backup of every file at the target.
    void OlderBackup()
    {
        // The word "old" against the "new" and the run of T in Data makes it visible which of the
        // two sets a file came from.
        for (const std::string& n : kAll) WriteBytes(Target() / n, "old " + n);
    }
    // Not created by the fixture; each test that needs the folder makes it first.
    fs::path Target() const { return tmp / "target"; }
    // The messages repeat the target with its trailing separator, so expected texts are built from
    // this form.
    std::string TargetText() const { return clients::WithSeparator(Target().string()); }

    TempDir data, tmp;
};

TEST_F(BackupTest, CopiesTheFilesThatExist)
{
    // The third set has no VOZE.REC: a file that the data directory lacks is passed over and is
    // not an error.
    const std::vector<std::vector<std::string>> sets = {kCurrentYear, kAll, {"VOZE.COA", "VOZE.TRN", "VOZE.CFG"}};
    for (const auto& set : sets) {
        // Both folders are emptied for each set, otherwise files from the larger set would still
        // be there when the smaller one is compared.
        fs::remove_all(Target());
        fs::create_directory(Target());
        for (const auto& e : fs::directory_iterator(data.Path())) fs::remove(e.path());
        Data(set);
        // Present in the data directory but not in the list of backup files, so it is taken out of
        // the expected map below.
        WriteBytes(data / "ZURI.INV", "not part of a backup");
        EXPECT_EQ(clients::CopyBackup(data.Path(), TargetText()), std::nullopt);
        auto expected = Files(data.Path());
        expected.erase("ZURI.INV");
        EXPECT_EQ(Files(Target()), expected) << set.size() << " files";
    }
}

TEST_F(BackupTest, ReplacesTheOlderBackupWhole)
{
    fs::create_directory(Target());
    // The target starts with every backup file while the data directory gets only the current
    // year, so some older files have no successor.
    OlderBackup();
    Data(kCurrentYear);
    ASSERT_EQ(clients::CopyBackup(data.Path(), TargetText()), std::nullopt);
    // Older copies of the year files the data directory no longer has are gone too, so
    // the backup is one consistent set.
    EXPECT_EQ(Files(Target()), Files(data.Path()));
}

// A backup into the data directory itself copies nothing: replacing the files there
// would leave the open transaction file writing into a file that is no longer its name.
TEST_F(BackupTest, TheDataDirectoryItselfIsLeftAlone)
{
    Data(kCurrentYear);
    const auto before = Files(data.Path());
    struct stat st {};
    ASSERT_EQ(::stat((data / "VOZE.TRN").c_str(), &st), 0);
    // Equal contents alone would not reveal that a file had been replaced by an identical copy; an
    // unchanged inode number does.
    const ino_t inode = st.st_ino;
    const std::string target = clients::WithSeparator(data.Path().string());
    EXPECT_EQ(clients::CopyBackup(data.Path(), target), clients::SameFolderText(target));
    EXPECT_EQ(Files(data.Path()), before);
    ASSERT_EQ(::stat((data / "VOZE.TRN").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);
}

TEST_F(BackupTest, FailuresKeepTheOlderBackupAndSayWhy)
{
    struct Case {
        const char* what;
        std::function<std::string(BackupTest&)> target;  // prepares, returns the target text
        std::function<void()> fault;
        // Receives the target text that the case produced, because most messages contain it and
        // the temporary path is not known beforehand.
        std::function<std::string(const std::string&)> message;
    };
    const Case cases[] = {
        {"a missing folder", [](BackupTest& t) { return clients::WithSeparator((t.tmp / "nowhere").string()); },
         [] {}, [](const std::string& p) { return p + " is not a valid path."; }},
        {"a file, not a folder",
         [](BackupTest& t) {
             WriteBytes(t.tmp / "plain", "x");
             return clients::WithSeparator((t.tmp / "plain").string());
         },
         [] {}, [](const std::string& p) { return p + " is not a valid path."; }},
        {"a full disk after two writes", [](BackupTest& t) { return t.TargetText(); },
         [] { ledger::faults::FailWritesAfter(2, ENOSPC); }, [](const std::string& p) { return p + " is full."; }},
        {"no medium", [](BackupTest& t) { return t.TargetText(); },
         [] { ledger::faults::FailWritesAfter(0, ENOMEDIUM); },
         [](const std::string& p) { return "No disk in drive " + p; }},
        {"an input/output error", [](BackupTest& t) { return t.TargetText(); },
         [] { ledger::faults::FailWritesAfter(4, EIO); },
         [](const std::string&) { return std::string("There is a problem copying to the disk. 57 - Device I/O error"); }},
    };
    for (const Case& c : cases) {
        // Target and data are rebuilt for every case, so one failure cannot influence the next.
        fs::remove_all(Target());
        fs::create_directory(Target());
        OlderBackup();
        Data(kAll);
        const auto before = Files(Target());
        const std::string target = c.target(*this);
        // Set only after the files above are written and cleared right after the copy, which keeps
        // the fault to the call under test.
        c.fault();
        EXPECT_EQ(clients::CopyBackup(data.Path(), target), c.message(target)) << c.what;
        ledger::faults::Clear();
        EXPECT_EQ(Files(Target()), before) << c.what << ": the older backup is kept, no temporary is left";
    }
    // A missing folder is reported, not created on the way.
    EXPECT_FALSE(fs::exists(tmp / "nowhere"));
}

TEST_F(BackupTest, AFileSizeLimitReadsAsAFullDisk)
{
    fs::create_directory(Target());
    OlderBackup();
    Data(kAll);
    const auto before = Files(Target());
    // Writing past the limit fails with EFBIG instead of ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // The limit lies between the small files and the 200000 bytes of VOZE.TRN, so the copy fails
    // partway through that file. Only the soft limit is lowered, which lets the process raise it
    // again afterwards.
    small.rlim_cur = 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the normal limit and signal handler are back
    // before the test does anything else.
    const auto result = clients::CopyBackup(data.Path(), TargetText());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, TargetText() + " is full.");
    EXPECT_EQ(Files(Target()), before);
}

TEST_F(BackupTest, AReadOnlyTargetIsAProblemCopying)
{
    const fs::path ro = ReadOnlyFolder(tmp.Path());
    // An empty path means that this machine offers no such folder, and the test would have nothing
    // to show.
    if (ro.empty()) GTEST_SKIP() << "no folder here refuses new files";
    Data(kCurrentYear);
    EXPECT_EQ(clients::CopyBackup(data.Path(), clients::WithSeparator(ro.string())),
              "There is a problem copying to the disk. 70 - Permission denied");
}

TEST(BackupErrorText, MapsTheSystemsErrors)
{
    // Several system errors share one text: no medium, no room and a bad path each name the
    // target, while the remaining ones give a number and a description instead.
    const std::pair<int, std::string> cases[] = {
        {ENOMEDIUM, "No disk in drive /media/usb/"},
        {ENXIO, "No disk in drive /media/usb/"},
        {ENOSPC, "/media/usb/ is full."},
        {EDQUOT, "/media/usb/ is full."},
        {EFBIG, "/media/usb/ is full."},
        {ENOENT, "/media/usb/ is not a valid path."},
        {ENOTDIR, "/media/usb/ is not a valid path."},
        {EACCES, "There is a problem copying to the disk. 70 - Permission denied"},
        {EROFS, "There is a problem copying to the disk. 70 - Permission denied"},
        {EIO, "There is a problem copying to the disk. 57 - Device I/O error"},
    };
    for (const auto& [e, text] : cases) EXPECT_EQ(clients::BackupErrorText("/media/usb/", e), text) << e;
}

TEST(MatchCase, TakesTheCaseOnTheDisk)
{
    TempDir t;
    fs::create_directories(t / "Books" / "Backup");
    // Both spellings exist side by side, so the answer "/AB" must prefer the exact match over one
    // that differs in case.
    fs::create_directories(t / "ab");
    fs::create_directories(t / "AB");
    std::string root = t.Path().string();
    std::string upper = root;
    // The cast to unsigned char is required: toupper has no defined result for a negative char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Every part is matched in turn, including those of the temporary folder. In "/BOOKS/NEW/PART"
    // only BOOKS is found on the disk and becomes Books; from NEW on, the rest stays as typed. A
    // trailing separator is kept, and the relative "BOOKS" is looked up below the folder given as
    // third argument.
    const std::pair<std::string, std::string> cases[] = {
        {upper + "/BOOKS/BACKUP", root + "/Books/Backup"},
        {upper + "/BOOKS/BACKUP/", root + "/Books/Backup/"},
        {upper + "/BOOKS/NEW/PART", root + "/Books/NEW/PART"},
        {upper + "/AB", root + "/AB"},
        {"BOOKS", root + "/Books"},
    };
    for (const auto& [answer, expected] : cases) EXPECT_EQ(clients::MatchCaseOnDisk(answer, "", t.Path()), expected);
    // An answer that differs from the second argument only in case gives back that argument's own
    // spelling.
    EXPECT_EQ(clients::MatchCaseOnDisk("/HOME/ANN/VOZE-BACKUP/", "/home/ann/VOZE-Backup/", t.Path()),
              "/home/ann/VOZE-Backup/");
}

// The whole command: prompt, save, copy, message, and the prompt again after a failure.
TEST_F(BackupTest, CommandAsksAgainAfterAFailure)
{
    Data(kCurrentYear);
    ScriptedPrompter p;
    // A folder that does not exist keeps the case the input box gives it.
    const std::string missing = (tmp / "NOWHERE").string();
    p.Type(missing);
    fs::create_directory(Target());
    p.Type(Target().string());  // no trailing separator, and upper-cased by the input box
    int saves = 0, reloads = 0;
    std::vector<bool> busy;
    // The comma expressions count the call and then return true, so saving and reloading succeed
    // each time.
    clients::BackupContext c{p, data.Path(), "/media/usb/", [&] { return ++saves, true; },
                             [&](bool b) { busy.push_back(b); }, [&] { return ++reloads, true; }};
    clients::BackupData(c);
    // The second prompt carries the path that just failed, so it can be corrected instead of typed
    // again.
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{clients::BackupPrompt("/media/usb/"),
                                                   clients::WithSeparator(missing) + " is not a valid path.",
                                                   clients::BackupPrompt(clients::WithSeparator(missing)),
                                                   "Backup completed."}));
    EXPECT_EQ(p.shown[1].Size, 2);
    EXPECT_EQ(p.shown[3].Size, 0);
    EXPECT_EQ(p.defaults, (std::vector<std::string>{"/media/usb/", clients::WithSeparator(missing)}));
    // Saving comes before the copy is tried, so the attempt with the missing folder counts as
    // well.
    EXPECT_EQ(saves, 2);
    // The ledger is read again after each copy, the failed one and the completed one.
    EXPECT_EQ(reloads, 2);
    // The busy state is switched off after the failed attempt too, before the message and the next
    // prompt can wait for the user.
    EXPECT_EQ(busy, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(Files(Target()), Files(data.Path()));
}

// With the history kept, a completed backup is noted in it: the changes before it need
// keep no undo data beyond the last ones. The backup holds the history as it was.
TEST_F(BackupTest, TheHistoryNotesACompletedBackup)
{
    Data(kCurrentYear);
    fs::create_directory(Target());
    ScriptedPrompter p;
    p.Type(Target().string());
    clients::BackupContext c{p, data.Path(), "/media/usb/", [] { return true; }, [](bool) {}, [] { return true; }};
    // Recording is a global switch; it is on only for the command and off again before the checks,
    // so it cannot leak into other tests.
    ledger::SetHistoryRecording(true);
    clients::BackupData(c);
    ledger::SetHistoryRecording(false);
    auto entries = ledger::ReadHistory(data.Path());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().Kind, ledger::HistoryKind::Mark);
    EXPECT_EQ(entries->front().Words, "Backed up the books to " + TargetText());
    // The data directory has no history until the backup is noted, so there is none for the copy
    // to contain.
    EXPECT_FALSE(fs::exists(Target() / "VOZE.HST"));
    for (const auto& n : kCurrentYear) EXPECT_EQ(ReadBytes(Target() / n), ReadBytes(data / n)) << n;
}

TEST_F(BackupTest, AnEmptyAnswerSavesAndCopiesNothing)
{
    ScriptedPrompter p;
    int saves = 0;
    // Save and reload share one counter, so a single zero shows that neither was called.
    clients::BackupContext c{p, data.Path(), "/media/usb/", [&] { return ++saves, true; }, [](bool) {},
                             [&] { return ++saves, true; }};
    clients::BackupData(c);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(p.Texts().size(), 1u);
}

TEST_F(BackupTest, TheDefaultFolderIsCreatedWhenChosen)
{
    ::setenv("HOME", tmp.Path().c_str(), 1);
    Data(kCurrentYear);
    // The default folder depends on HOME, which is why the variable is set before this call.
    const std::string folder = clients::WithSeparator(clients::DefaultBackupFolder().string());
    EXPECT_EQ(folder, clients::WithSeparator((tmp / "VOZE-Backup").string()));
    ScriptedPrompter p;
    p.Type(folder);
    // The folder does not exist yet. Any other missing folder is refused, but this one is the
    // default target and is created.
    clients::BackupContext c{p, data.Path(), folder, [] { return true; }, [](bool) {}, [] { return true; }};
    clients::BackupData(c);
    EXPECT_TRUE(p.Saw("Backup completed."));
    EXPECT_EQ(Files(tmp / "VOZE-Backup"), Files(data.Path()));
}

// A backup into the data directory itself, however the path names it, is refused before
// anything is saved or copied, and the prompt comes back with that path.
TEST_F(BackupTest, TheDataDirectoryItselfIsRefused)
{
    Data(kAll);
    // Gives the data directory a second name that a comparison of path texts would not recognise.
    fs::create_symlink(data.Path(), tmp / "link");
    ::setenv("HOME", tmp.Path().c_str(), 1);
    struct Case {
        const char* what;
        std::string answer;        // typed into the input box
        std::string defaultTarget;
    };
    const std::string own = data.Path().string();
    // The dot is taken relative to the data directory, not to the folder the test runs in. The
    // last case makes the data directory the default target, which does not exempt it from the
    // refusal.
    const Case cases[] = {
        {"a dot", ".", "/media/usb/"},
        {"its own path", own, "/media/usb/"},
        {"its own path with a separator", own + "/", "/media/usb/"},
        {"a symbolic link to it", (tmp / "link").string(), "/media/usb/"},
        {"a path through its parent", (data.Path() / ".." / data.Path().filename()).string(), "/media/usb/"},
        {"the default target", own + "/", own + "/"},
    };
    const auto before = Files(data.Path());
    for (const Case& k : cases) {
        ScriptedPrompter p;
        p.Type(k.answer);
        int saves = 0, reloads = 0;
        clients::BackupContext c{p, data.Path(), k.defaultTarget, [&] { return ++saves, true; }, [](bool) {},
                                 [&] { return ++reloads, true; }};
        clients::BackupData(c);
        // The prompt, the refusal and the prompt again; the second prompt finds no answer queued
        // and ends the command.
        ASSERT_EQ(p.Texts().size(), 3u) << k.what;
        const std::string refused = p.Texts()[1];
        EXPECT_NE(refused.find(" is the data path. Type another path for the backup."), std::string::npos) << k.what;
        EXPECT_EQ(p.shown[1].Size, 2) << k.what;
        // The expected default is cut out of the message, up to the words about the data path,
        // because each case may spell the path differently.
        EXPECT_EQ(p.defaults.back(), refused.substr(0, refused.find(" is the data path."))) << k.what;
        EXPECT_EQ(saves + reloads, 0) << k.what << ": nothing saved";
        EXPECT_FALSE(p.Saw("Backup completed.")) << k.what;
        EXPECT_EQ(Files(data.Path()), before) << k.what << ": nothing copied, no temporary left";
        // The copy itself refuses it too.
        EXPECT_EQ(clients::CopyBackup(data.Path(), clients::WithSeparator(own)),
                  clients::SameFolderText(clients::WithSeparator(own)));
        EXPECT_EQ(Files(data.Path()), before) << k.what;
    }
    // Another folder is not the data directory.
    EXPECT_FALSE(clients::IsSameFolder(tmp.Path(), data.Path()));
    // The same name twice is still not the same folder when nothing exists there: the comparison
    // needs real folders.
    EXPECT_FALSE(clients::IsSameFolder(tmp / "nowhere", tmp / "nowhere"));
}

}  // namespace
