// libcups as the program loads it: by its SONAME when the print system is first asked,
// every part the print queues use found in it, and a library that cannot be loaded the
// reason the print system does not answer, never a crash.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cupslibrary.h"
#include "platform/printqueue.h"
#include "support/templedger.h"

using namespace platform;

namespace {

// Whether any libcups is mapped into the process, whatever its name or folder.
bool CupsInProcess()
{
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void*) {
                   const std::string name = info->dlpi_name ? info->dlpi_name : "";
                   return name.find("/libcups.so") != std::string::npos ? 1 : 0;
               },
               nullptr) != 0;
}

void Step(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::exit(1);
    }
}

// Run in a process of its own, as the window program starts: libcups is not there until
// the first printer is looked up. The scheduler named does not exist, so the look-up
// says why it got no answer.
void LookUpAPrinterAndExit()
{
    Step(!CupsInProcess(), "libcups is in the process at the start");
    testsupport::TempDir dir;
    setenv("CUPS_SERVER", (dir / "no-scheduler.sock").c_str(), 1);
    const QueueLookup found = FindQueue("Office");
    Step(CupsInProcess(), "libcups is not in the process after a printer was looked up");
    Step(found.Name.isEmpty(), "a queue was found without a scheduler");
    Step(!found.Unreachable.isEmpty(), "the look-up without a scheduler does not say why");
    Step(!found.Unreachable.contains("cannot be loaded"), "libcups was not loaded: " + found.Unreachable.toStdString());
    std::exit(0);
}

TEST(CupsLibrary, IsLoadedWhenAPrinterIsFirstLookedUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
    EXPECT_EXIT(LookUpAPrinterAndExit(), testing::ExitedWithCode(0), "");
}

// Run with a folder first in the loader's path that holds a libcups.so.2 lacking most of
// the parts: the print system counts as not answering, for the look-up and the job alike.
void PrintWithoutTheLibraryAndExit()
{
    const QueueLookup found = FindQueue("Office");
    Step(found.Name.isEmpty(), "a queue was found without libcups");
    const std::string want = std::string("the print system's library ") + kCupsLibraryName +
                             " cannot be loaded: " + VOZE_NOCUPS_DIR "/" + kCupsLibraryName +
                             ": undefined symbol: cupsServer";
    Step(found.Unreachable.toStdString() == want, "the look-up says: " + found.Unreachable.toStdString());
    const QString refused = SubmitJob("Office", "/tmp/report.pdf", "Balance Sheet", "Letter");
    Step(refused == "the print system does not answer (" + found.Unreachable + ")",
         "the job's refusal says: " + refused.toStdString());
    Step(!CupsInProcess(), "the library that lacks parts stays in the process");
    std::exit(0);
}

TEST(CupsLibrary, ThatCannotBeLoadedIsAPrintSystemThatDoesNotAnswer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* before = std::getenv("LD_LIBRARY_PATH");
    const std::string saved = before ? before : "";
    setenv("LD_LIBRARY_PATH", VOZE_NOCUPS_DIR, 1);  // read by the fresh process's loader
    EXPECT_EXIT(PrintWithoutTheLibraryAndExit(), testing::ExitedWithCode(0), "");
    if (before)
        setenv("LD_LIBRARY_PATH", saved.c_str(), 1);
    else
        unsetenv("LD_LIBRARY_PATH");
}

TEST(CupsLibrary, TheProgramsLibraryHasEveryPartThePrintQueuesUse)
{
    EXPECT_EQ(std::string(kCupsLibraryName).rfind("libcups.so.", 0), 0u) << kCupsLibraryName;
    const auto lib = PrintSystem();
    ASSERT_TRUE(lib) << lib.error();
    EXPECT_EQ(*PrintSystem(), *lib);  // loaded once
    const CupsLibrary& c = **lib;
    EXPECT_TRUE(c.LastErrorString && c.Server && c.Encryption && c.Port && c.Connect2 && c.Close && c.AssembleURIf &&
                c.NewRequest && c.AddString && c.DoRequest && c.FindAttribute && c.GetString && c.Delete &&
                c.GetNamedDest && c.FreeDests && c.GetOption && c.AddOption && c.FreeOptions && c.PrintFile2 &&
                c.GetJobs2 && c.FreeJobs);
    // The functions are libcups's own: an option added is found again.
    cups_option_t* options = nullptr;
    const int count = c.AddOption("media", "A4", 0, &options);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(c.GetOption("media", count, options), "A4");
    c.FreeOptions(count, options);
}

struct LoadFailure {
    const char* Name;
    std::string File;    // "" for a file of the test's own that is not a library
    std::string Reason;  // part of what the loader says
};

std::ostream& operator<<(std::ostream& os, const LoadFailure& c) { return os << c.Name; }

class CupsLibraryFailure : public testing::TestWithParam<LoadFailure> {};

TEST_P(CupsLibraryFailure, SaysWhichLibraryAndWhy)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    std::string file = c.File;
    if (file.empty()) {
        file = (dir / "libcups.so.2").string();
        testsupport::WriteBytes(file, std::string(200, 'x'));
    }
    const auto lib = OpenCupsLibrary(file);
    ASSERT_FALSE(lib);
    const std::string head = "the print system's library " + file + " cannot be loaded: ";
    EXPECT_EQ(lib.error().substr(0, head.size()), head) << lib.error();
    EXPECT_NE(lib.error().find(c.Reason, head.size()), std::string::npos) << lib.error();
}

INSTANTIATE_TEST_SUITE_P(
    Loader, CupsLibraryFailure,
    testing::Values(LoadFailure{"missing", "libvoze-no-printing.so.2",
                                "libvoze-no-printing.so.2: cannot open shared object file: No such file or directory"},
                    LoadFailure{"not_libcups", "libm.so.6", "undefined symbol: cupsLastErrorString"},
                    LoadFailure{"part_missing", VOZE_NOCUPS_DIR "/libcups.so.2", "undefined symbol: cupsServer"},
                    LoadFailure{"not_a_library", "", "invalid ELF header"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
