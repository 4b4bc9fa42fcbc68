// The font configuration's answers kept between print runs: they read back as written,
// a file that is not whole reads as none, and they stop holding when anything they
// depend on changes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "printfont/fontanswers.h"
#include "support/templedger.h"

namespace fs = std::filesystem;
using printfont::FaceFile;
using printfont::FontAnswers;
using printfont::StateOf;

namespace {

void Write(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

FontAnswers Sample(const fs::path& dir)
{
    FontAnswers a;
    a.Environment = printfont::FontEnvironment();
    a.Depends = {StateOf((dir / "fonts.conf").string()), StateOf((dir / "fonts").string()), StateOf((dir / "not yet").string())};
    a.Families = std::vector<std::string>{"DejaVu Sans", "Liberation Sans", "URW Gothic"};
    a.FamilyOf["Arial"] = std::nullopt;
    a.FamilyOf["liberation sans"] = "Liberation Sans";
    a.AbsentOf["Arial"] = true;
    a.AbsentOf["Sans Serif"] = false;
    a.FaceOf[FontAnswers::FaceKey("Liberation Sans", false, false, 167)] = FaceFile{"/f/LiberationSans-Regular.ttf", 0};
    a.FaceOf[FontAnswers::FaceKey("Liberation Sans", true, true, 200)] = FaceFile{"/f/collection.ttc", 3};
    a.FaceOf[FontAnswers::FaceKey("DejaVu Sans", false, true, 167)] = std::nullopt;
    return a;
}

void ExpectSame(const FontAnswers& a, const FontAnswers& b)
{
    EXPECT_EQ(a.Environment, b.Environment);
    EXPECT_EQ(a.Depends, b.Depends);
    EXPECT_EQ(a.Families, b.Families);
    EXPECT_EQ(a.FamilyOf, b.FamilyOf);
    EXPECT_EQ(a.AbsentOf, b.AbsentOf);
    EXPECT_EQ(a.FaceOf, b.FaceOf);
}

}  // namespace

TEST(FontAnswers, ReadBackAsWritten)
{
    testsupport::TempDir t;
    Write(t / "fonts.conf", "<fontconfig/>");
    fs::create_directory(t / "fonts");
    const FontAnswers a = Sample(t.Path());
    ASSERT_TRUE(a.Depends[0].Exists);
    ASSERT_FALSE(a.Depends[2].Exists);
    const auto parsed = FontAnswers::Parse(a.Text());
    ASSERT_TRUE(parsed);
    ExpectSame(*parsed, a);

    const fs::path file = t / "cache" / "voze" / "printer-fonts";
    ASSERT_TRUE(printfont::WriteAnswers(file, a));
    const auto read = printfont::ReadAnswers(file);
    ASSERT_TRUE(read);
    ExpectSame(*read, a);
    EXPECT_TRUE(read->Current());
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// A file cut off anywhere, or with anything it does not know, is no answers at all.
TEST(FontAnswers, OnlyAWholeFileReads)
{
    testsupport::TempDir t;
    const std::string text = Sample(t.Path()).Text();
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(FontAnswers::Parse(text.substr(0, cut))) << "cut at " << cut;
    const std::string bad[] = {
        "voze printer fonts 2\nend\n",
        text + "end\n",                                                       // more after the end
        "voze printer fonts 1\nsomething\tnew\nend\n",                       // a kind it does not know
        "voze printer fonts 1\npath\t/x\t1\tsoon\t0\t0\nend\n",              // not a number
        "voze printer fonts 1\nface\tLiberation Sans\t0\t0\t167\t1\t/f\tx\nend\n",
    };
    for (const std::string& b : bad) EXPECT_FALSE(FontAnswers::Parse(b)) << b;
    EXPECT_FALSE(printfont::ReadAnswers(t / "none"));
}

// Names the file could not hold are not written, and the old file stays.
TEST(FontAnswers, NamesWithTabsAreNotKept)
{
    testsupport::TempDir t;
    const fs::path file = t / "printer-fonts";
    FontAnswers a = Sample(t.Path());
    ASSERT_TRUE(printfont::WriteAnswers(file, a));
    a.FamilyOf["Odd\tName"] = std::nullopt;
    EXPECT_FALSE(printfont::WriteAnswers(file, a));
    const auto kept = printfont::ReadAnswers(file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->FamilyOf.count("Odd\tName"), 0u);
}

// Every change to what the answers depend on makes them stale.
TEST(FontAnswers, StaleWhenAnythingChanges)
{
    struct Change {
        const char* what;
        std::function<void(const fs::path&)> apply;
    };
    const Change changes[] = {
        {"a configuration file rewritten", [](const fs::path& d) { Write(d / "fonts.conf", "<fontconfig><dir>/x</dir></fontconfig>"); }},
        {"a font added to a font folder", [](const fs::path& d) { Write(d / "fonts" / "New.ttf", "x"); }},
        {"a configuration where there was none", [](const fs::path& d) { Write(d / "not yet", ""); }},
        {"the font folder taken away", [](const fs::path& d) { fs::remove_all(d / "fonts"); }},
        {"the language", [](const fs::path&) { ::setenv("LC_ALL", "de_DE.UTF-8", 1); }},
        {"the configuration named in the environment", [](const fs::path&) { ::setenv("FONTCONFIG_FILE", "/etc/fonts/other.conf", 1); }},
    };
    for (const Change& c : changes) {
        testsupport::TempDir t;
        Write(t / "fonts.conf", "<fontconfig/>");
        fs::create_directory(t / "fonts");
        // An hour ago: a change now is a change however coarse the file system's clock.
        const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::last_write_time(t / "fonts.conf", hourAgo);
        fs::last_write_time(t / "fonts", hourAgo);
        const char* lcAll = std::getenv("LC_ALL");
        const std::string savedLcAll = lcAll ? lcAll : "";
        const FontAnswers a = Sample(t.Path());
        ASSERT_TRUE(a.Current()) << c.what;
        c.apply(t.Path());
        EXPECT_FALSE(a.Current()) << c.what;
        if (lcAll) ::setenv("LC_ALL", savedLcAll.c_str(), 1);
        else ::unsetenv("LC_ALL");
        ::unsetenv("FONTCONFIG_FILE");
    }
}
