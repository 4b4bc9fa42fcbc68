// libofx as the program loads it: by its SONAME when the first OFX statement is read,
// every part the reader uses found in it, and a library that cannot be loaded an error in
// the import's own words.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "import/ofxlibrary.h"
#include "import/statementfile.h"
#include "support/templedger.h"

using namespace bankimport;

namespace {

const char* kOfx =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD"
    "<BANKACCTFROM><BANKID>021000021<ACCTID>100100<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><STMTTRN>"
    "<TRNTYPE>DEBIT<DTPOSTED>20261210<TRNAMT>-5.00<FITID>K1<NAME>FEE</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>"
    "</BANKMSGSRSV1></OFX>\r\n";

bool OfxInProcess()
{
    void* h = dlopen(kOfxLibraryName, RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// Run in a process of its own: libofx is not there when the program starts, nor after
// a CSV statement or a file that only looks like OFX; the first OFX statement loads it.
void ReadStatementsAndExit()
{
    auto step = [](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "%s\n", what);
            std::exit(1);
        }
    };
    step(!OfxInProcess(), "libofx is in the process at the start");
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "bank.csv", "Date,Description,Amount\n12/06/2026,RENT,-900.00\n");
    testsupport::WriteBytes(dir / "cut.ofx", std::string(kOfx).substr(0, 80));
    testsupport::WriteBytes(dir / "bank.ofx", kOfx);
    step(OpenStatementFile(dir / "bank.csv", ImportRules{}, DateOrder::Mdy).has_value(), "the CSV statement is not read");
    step(!OpenStatementFile(dir / "cut.ofx", ImportRules{}, DateOrder::Mdy).has_value(), "the cut-off file is read");
    step(!OfxInProcess(), "libofx is loaded before an OFX statement is read");
    const auto ofx = OpenStatementFile(dir / "bank.ofx", ImportRules{}, DateOrder::Mdy);
    step(ofx && ofx->St.Lines.size() == 1, "the OFX statement is not read");
    step(OfxInProcess(), "libofx is not in the process after an OFX statement");
    std::exit(0);
}

TEST(OfxLibrary, IsLoadedWhenTheFirstOfxStatementIsRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork of this one
    EXPECT_EXIT(ReadStatementsAndExit(), testing::ExitedWithCode(0), "");
}

TEST(OfxLibrary, TheProgramsLibraryHasEveryPartTheReaderUses)
{
    EXPECT_EQ(std::string(kOfxLibraryName).rfind("libofx.so.", 0), 0u) << kOfxLibraryName;
    const auto lib = OfxReader();
    ASSERT_TRUE(lib) << ImportErrorText(lib.error());
    EXPECT_EQ(*OfxReader(), *lib);  // loaded once
    const OfxLibrary& l = **lib;
    EXPECT_TRUE(l.GetNewContext && l.FreeContext && l.SetTransactionCb && l.SetStatementCb && l.ProcFile);
    const std::set<int*> switches(l.Messages.begin(), l.Messages.end());
    EXPECT_EQ(switches.size(), l.Messages.size());
    EXPECT_EQ(switches.count(nullptr), 0u);
    for (int* m : l.Messages) *m = 1;
    l.Quiet();
    for (int* m : l.Messages) EXPECT_EQ(*m, 0);
}

struct LoadFailure {
    const char* Name;
    std::string File;    // "" for a file of the test's own that is not a library
    std::string Reason;  // part of what the loader says
};

std::ostream& operator<<(std::ostream& os, const LoadFailure& c) { return os << c.Name; }

class OfxLibraryFailure : public testing::TestWithParam<LoadFailure> {};

TEST_P(OfxLibraryFailure, IsAnErrorInTheImportsWords)
{
    const auto& c = GetParam();
    testsupport::TempDir dir;
    std::string file = c.File;
    if (file.empty()) {
        file = (dir / "libofx.so.7").string();
        testsupport::WriteBytes(file, std::string(200, 'x'));
    }
    const auto lib = OpenOfxLibrary(file);
    ASSERT_FALSE(lib);
    const std::string text = ImportErrorText(lib.error());
    const std::string head = "The OFX reader (" + file + ") cannot be loaded: ";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_NE(text.find(c.Reason, head.size()), std::string::npos) << text;
    EXPECT_EQ(text.back(), '.');
}

INSTANTIATE_TEST_SUITE_P(
    Loader, OfxLibraryFailure,
    testing::Values(LoadFailure{"missing", "libvoze-no-ofx-reader.so.1",
                                "libvoze-no-ofx-reader.so.1: cannot open shared object file: No such file or directory"},
                    LoadFailure{"not_libofx", "libm.so.6", "undefined symbol: libofx_get_new_context"},
                    LoadFailure{"not_a_library", "", "invalid ELF header"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
