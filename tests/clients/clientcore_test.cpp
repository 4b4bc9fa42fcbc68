/*
 * Exercises the client functions without opening a window: name checks, folder preparation, the
 * prompt loop, seeding and the desktop entry text. The folder tests run below a temporary root and
 * look both at the returned value and at what is on the disk afterwards. The seed tests write a
 * small ledger, load it, seed a second folder from it and compare the resulting files byte by
 * byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/clientcore.h"
#include "ledger/persistence.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace ledger;
using namespace testsupport;
namespace clients = app::clients;
namespace fs = std::filesystem;

namespace {

TEST(ClientName, OnlyLettersAndDigitsUpToEight)
{
    // The limits sit next to each other: ABCDEFGH has eight characters and passes, ABCDEFGHI has
    // nine and fails. The last name needs its explicit length of 3, because a plain literal would
    // end at the null character and be tested as the valid name "A".
    const std::pair<std::string, bool> cases[] = {
        {"SMITH", true},     {"A", true},       {"ABCDEFGH", true}, {"ABC123", true},  {"smith2", true},
        {"", false},         {"ABCDEFGHI", false}, {"SMI TH", false}, {" SMITH", false}, {"A/B", false},
        {"..", false},       {".", false},      {"A\\B", false},    {"A.B", false},    {"A-B", false},
        {"A_B", false},      {"\xC9T\xC9", false}, {std::string("A\0B", 3), false},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(clients::IsValidClientName(name), ok) << name;
}

class ClientFolderTest : public ::testing::Test {
protected:
    TempDir root;
    // The fixture does not create this folder, so the first case below also shows that missing
    // parent folders are made.
    fs::path Clients() const { return root / "VOZE"; }
};

TEST_F(ClientFolderTest, PreparesTheFolderOrSaysWhy)
{
    struct Case {
        const char* what;
        std::string name;
        std::function<void(const fs::path&)> setup;  // given the clients folder
        std::string message;                         // "" = the folder is used
    };
    // The cases run in order on one folder tree and nothing is removed between them, so a case
    // that creates a folder needs a name of its own.
    const Case cases[] = {
        {"a new name", "SMITH", [](const fs::path&) {}, ""},
        {"an existing empty folder", "JONES",
         [](const fs::path& c) {
             fs::create_directories(c / "JONES");
             // A chart without VOZE.CFG does not make a folder used. The contents are read again
             // after the loop to show that preparing left the file as it was.
             WriteBytes(c / "JONES" / "VOZE.COA", "kept");
         },
         ""},
        {"a folder with a ledger", "USED",
         [](const fs::path& c) {
             fs::create_directories(c / "USED");
             WriteBytes(c / "USED" / "VOZE.CFG", std::string(520, ' '));
         },
         "Path is already used."},
        {"a blank", "SMI TH", [](const fs::path&) {}, "Invalid entry. Use only numbers and letters."},
        {"a way out", "../OUT", [](const fs::path&) {}, "Invalid entry. Use only numbers and letters."},
        {"a separator", "A/B", [](const fs::path&) {}, "Invalid entry. Use only numbers and letters."},
        {"a file in the way", "FILE",
         [](const fs::path& c) {
             fs::create_directories(c);
             // FILE passes the character check, but a plain file already has that name and no
             // folder can be made. The answer is the same message as for a malformed name.
             WriteBytes(c / "FILE", "x");
         },
         "Invalid entry. Use only numbers and letters."},
    };
    for (const Case& c : cases) {
        c.setup(Clients());
        auto r = clients::PrepareClientFolder(Clients(), c.name);
        if (c.message.empty()) {
            // ASSERT rather than EXPECT, because the lines after it dereference the result.
            ASSERT_TRUE(r) << c.what << ": " << r.error();
            EXPECT_EQ(*r, Clients() / c.name) << c.what;
            EXPECT_TRUE(fs::is_directory(*r)) << c.what;
        } else {
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error(), c.message) << c.what;
        }
    }
    EXPECT_EQ(ReadBytes(Clients() / "JONES" / "VOZE.COA"), "kept");
    // Had "../OUT" been joined to the clients folder, it would have ended up here, one level
    // higher.
    EXPECT_FALSE(fs::exists(root / "OUT"));
    // "A/B" would have left a folder A behind if the separator had been taken as part of a path.
    EXPECT_FALSE(fs::exists(Clients() / "A"));
}

TEST_F(ClientFolderTest, AClientsFolderThatCannotBeMadeIsReportedInTheProgramsForm)
{
    // A plain file stands where a parent folder is needed. The error then names the clients
    // folder, without the client's own name.
    WriteBytes(root / "NOTADIR", "x");
    auto r = clients::PrepareClientFolder(root / "NOTADIR" / "VOZE", "SMITH");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "76 - Path not found in " + (root / "NOTADIR" / "VOZE").string() + ".");
}

TEST_F(ClientFolderTest, AsksAgainUntilTheNameIsUsable)
{
    fs::create_directories(Clients() / "USED");
    WriteBytes(Clients() / "USED" / "VOZE.CFG", std::string(520, ' '));
    ScriptedPrompter p;
    // The first answer fails the character check and the second meets the existing USED folder.
    // "used" and "smith" are typed in small letters but stand for USED and SMITH, so the capitals
    // must be in place before the folder is looked up.
    p.Type("two words");
    p.Type("used");
    p.Type("smith");
    EXPECT_EQ(clients::AskClientFolder(p, Clients()), Clients() / "SMITH");
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{clients::ClientPrompt(Clients()), clients::kInvalidName,
                                                   clients::ClientPrompt(Clients()), clients::kPathUsed,
                                                   clients::ClientPrompt(Clients())}));
    EXPECT_EQ(p.beeps, 2);
    // Each of the three prompts opens blank; a refused name is not offered again.
    EXPECT_EQ(p.defaults, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(p.shown[1].Size, 2);
    EXPECT_NE(clients::ClientPrompt(Clients()).find(Clients().string()), std::string::npos);

    // Nothing is queued for this prompter, so the prompt gets an empty answer, and the caller sees
    // that as an empty path.
    ScriptedPrompter cancel;
    EXPECT_EQ(clients::AskClientFolder(cancel, Clients()), fs::path());
}

TEST_F(ClientFolderTest, ClientsFolderComesFromTheEnvironment)
{
    ::setenv(clients::kClientsFolderVariable, "/srv/books", 1);
    // The variable's value is the clients folder itself; no VOZE is appended, unlike the fallback
    // below HOME.
    EXPECT_EQ(clients::ClientsFolder(), fs::path("/srv/books"));
    ::unsetenv(clients::kClientsFolderVariable);
    ::setenv("HOME", root.Path().c_str(), 1);
    EXPECT_EQ(clients::ClientsFolder(), root / "VOZE");
}

// Builds the bytes expected in a chart file: records of kSize bytes with nothing between them, so
// record i starts at i * kSize. An empty chart gives an empty string.
std::string Image(const std::vector<AccountRecord>& chart)
{
    std::string out(chart.size() * AccountRecord::kSize, '\0');
    for (std::size_t i = 0; i < chart.size(); ++i)
        chart[i].Encode(reinterpret_cast<std::uint8_t*>(out.data()) + i * AccountRecord::kSize);
    return out;
}

class SeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chart needs figures that are not already zero, otherwise the check that seeding
        // clears them would prove nothing.
        AccountRecord cash = Account("1000", "Cash", 1, 1, 0, 1234500);
        cash.SetPriorPctSales(55000);
        chart = {Account("100", "ASSETS", 1, 0, 1), cash, Account("4000", "Sales", 3, 1, 0, -990000)};
        ConfigRecord cfg = ConfigRecord::Defaults();
        cfg.SetCompanyName("Old Company");
        cfg.SetIncFooter("Unaudited");
        cfg.SetBankAccount("1000");
        cfg.SetFontName("Courier New");
        WriteLedgerFiles(current.Path(),  chart,
                         {Transaction("Sale", "", 46000, "4000", -10000), Transaction("Cash", "", 46000, "1000", 10000),
                          Transaction("Later", "", 46040, "1000", 500)},
                         {2, 3}, 2, cfg);
        Load(l, current.Path());
        // Seeding expects its folder to exist, as the test with MISSING shows, so it is made here.
        fs::create_directory(target.Path() / "NEW");
    }
    std::vector<AccountRecord> chart;
    TempDir current, target;
    Ledger l;
};

TEST_F(SeedTest, NewClientGetsTheChartWithoutBalancesAndClearedPeriods)
{
    const fs::path dir = target / "NEW";
    ASSERT_TRUE(clients::SeedClientFolder(l, dir, "NEW"));

    // Only two fields are changed in the copy, so the comparison of the whole file also catches a
    // change to any other field.
    std::vector<AccountRecord> expected = chart;
    for (AccountRecord& a : expected) {
        a.SetBeginBalance(0);
        a.SetPriorPctSales(0);
    }
    EXPECT_EQ(ReadBytes(dir / "VOZE.COA"), Image(expected));

    // Starting from the loaded configuration instead of the defaults makes the footer, bank
    // account and font part of what must be carried over.
    ConfigRecord cfg = l.Cfg();
    cfg.SetCompanyName("NEW");
    cfg.SetCurrentPeriod(1);
    // Breaks 0 to 16 are cleared, both ends included.
    for (int p = 0; p <= 16; ++p) cfg.SetPeriodBreak(p, 0);
    std::string cfgImage(ConfigRecord::kSize, '\0');
    cfg.Encode(reinterpret_cast<std::uint8_t*>(cfgImage.data()));
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG"), cfgImage);
    EXPECT_FALSE(fs::exists(dir / "VOZE.TRN"));
    // Nothing but the two files, no temporary left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    Ledger loaded;
    Load(loaded, dir);
    EXPECT_EQ(loaded.Cfg().CompanyName(), "NEW");
    EXPECT_EQ(loaded.TrnCount(), 0);
    EXPECT_EQ(loaded.AcctCount(), 3);
    // Accounts are numbered from 1, so the last valid index is AcctCount() itself.
    for (int i = 1; i <= loaded.AcctCount(); ++i) EXPECT_EQ(loaded.Coa()[static_cast<std::size_t>(i)].BeginBalance(), 0);
    EXPECT_EQ(loaded.Cfg().BankAccount(), "1000");
    EXPECT_EQ(loaded.Cfg().IncFooter(), "Unaudited");
}

TEST_F(SeedTest, AnExistingChartInTheFolderIsKept)
{
    const fs::path dir = target / "NEW";
    const std::string own = Image({Account("9000", "Own chart")});
    WriteBytes(dir / "VOZE.COA", own);
    ASSERT_TRUE(clients::SeedClientFolder(l, dir, "NEW"));
    EXPECT_EQ(ReadBytes(dir / "VOZE.COA"), own);
    // The name fills the first 32 bytes of the file: three letters and 29 blanks.
    EXPECT_EQ(ReadBytes(dir / "VOZE.CFG").substr(0, 32), "NEW" + std::string(29, ' '));
}

TEST_F(SeedTest, AFolderThatCannotBeWrittenIsAnError)
{
    EXPECT_FALSE(clients::SeedClientFolder(l, target / "MISSING", "MISSING"));
}

TEST(DesktopEntry, StartsTheProgramInTheClientsFolder)
{
    EXPECT_EQ(clients::DesktopEntryText("/opt/voze/VOZE", "SMITH", "/home/ann/VOZE/SMITH"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.0\n"
              "Name=VOZE - SMITH\n"
              "Comment=General Ledger of SMITH\n"
              "Exec=\"/opt/voze/VOZE\" \"/home/ann/VOZE/SMITH\"\n"
              "Path=/home/ann/VOZE/SMITH\n"
              "Terminal=false\n"
              "Categories=Office;Finance;X-Corvel-Windows-Accounting;\n");
    EXPECT_EQ(clients::DesktopEntryFileName("SMITH2"), "voze-smith2.desktop");
}

TEST(DesktopEntry, ReservedCharactersInPathsAreEscaped)
{
    // In Exec the path is escaped twice, once for the quoted argument and once for the entry's
    // string value. A single backslash therefore becomes four, a dollar sign gets two in front of
    // it, and a percent sign is doubled. Path is not quoted, so there one backslash becomes only
    // two.
    const std::string text = clients::DesktopEntryText("/my apps/$V\"Z`E\\100%", "A1", "/data/a\\b");
    EXPECT_NE(text.find("Exec=\"/my apps/\\\\$V\\\\\"Z\\\\`E\\\\\\\\100%%\" \"/data/a\\\\\\\\b\"\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Path=/data/a\\\\b\n"), std::string::npos) << text;
}

}  // namespace
