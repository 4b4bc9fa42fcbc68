/*
 * Builds a ledger on disk, loads it, runs reports against it and compares the resulting text with
 * stored files. The constructor must write the files before loading them; Screen then builds a
 * request, runs it and reads back the screen file. Runs of one fixture share its ledger, printer,
 * prompter and progress list.
 */
#include "reportfixture.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "ledger/regional.h"

namespace reporttest {

Fixture::Fixture(const std::vector<ledger::AccountRecord>& chart, const std::vector<ledger::TransactionRecord>& trn,
                 const std::vector<int>& breaks, int currentPeriod, ledger::ConfigRecord cfg)
{
    auto& reg = ledger::regional();
    reg.DatePattern = "MM/DD/YY";
    reg.DateSeparator = '/';
    reg.DecimalPoint = '.';
    reg.LongDate = nullptr;
    testsupport::WriteLedgerFiles(dir.Path(), chart, trn, breaks, currentPeriod, cfg);
    testsupport::Load(ledger, dir.Path());
}

reports::RunRequest Fixture::Request(std::vector<int> reportIndices, int first, int last, bool toScreen) const
{
    reports::RunRequest r;
    for (int k : reportIndices) r.Reports[static_cast<std::size_t>(k)] = true;
    r.ToScreen = toScreen;
    // Periods come in 1-based and go out 0-based: 2 .. 3 becomes 1 .. 2.
    r.FirstSelIdx = first - 1;
    r.LastSelIdx = last - 1;
    r.ReportDate = "March 31, 2026";
    return r;
}

reports::RunOutcome Fixture::Run(const reports::RunRequest& request)
{
    reports::PrintRun run(ledger, printer, prompter);
    // Nothing clears progress between runs, so a second run appends to the first one's texts.
    run.ShowProgress = [this](const std::string& t) { progress.push_back(t); };
    return run.Run(request);
}

std::string Fixture::Screen(std::vector<int> reportIndices, int first, int last, const std::string& date)
{
    auto r = Request(std::move(reportIndices), first, last);
    r.ReportDate = date;
    const auto out = Run(r);
    // EXPECT rather than ASSERT, which needs a function returning void.
    EXPECT_FALSE(out.Aborted);
    EXPECT_FALSE(out.Stopped);
    return testsupport::ReadBytes(dir / reports::kScreenFile);
}

// Amounts count ten-thousandths and round to the nearest: 1.23456 gives 12346.
ledger::Money Units(double v) { return static_cast<ledger::Money>(std::llround(v * 10000.0)); }

namespace {
std::vector<std::string> Lines(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    // A final newline adds no empty element: "a\nb\n" and "a\nb" both give two lines.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
}  // namespace

::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& text)
{
    const std::filesystem::path file = std::filesystem::path(VOZE_GOLDEN_DIR) / (name + ".txt");
    // Update mode returns before any comparison, so such a run proves nothing about the text.
    if (const char* u = std::getenv("VOZE_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        testsupport::WriteBytes(file, text);
        return ::testing::AssertionSuccess();
    }
    const std::string expected = testsupport::ReadBytes(file);
    if (expected == text) return ::testing::AssertionSuccess();
    const auto want = Lines(expected), got = Lines(text);
    std::ostringstream diff;
    diff << "screen text differs from " << file.string() << " (- expected, + actual):\n";
    const std::size_t n = std::max(want.size(), got.size());
    int shown = 0;
    // Lines pair by number, so one inserted line shifts all that follow; the cap of 40 keeps that
    // readable.
    for (std::size_t i = 0; i < n && shown < 40; ++i) {
        // Null marks a side that has already ended.
        const std::string* w = i < want.size() ? &want[i] : nullptr;
        const std::string* g = i < got.size() ? &got[i] : nullptr;
        if (w && g && *w == *g) continue;
        diff << "line " << (i + 1) << ":\n";
        if (w) diff << "- |" << *w << "|\n";
        if (g) diff << "+ |" << *g << "|\n";
        ++shown;
    }
    if (expected.empty()) diff << "(the golden file is missing or empty)\n";
    return ::testing::AssertionFailure() << diff.str();
}

std::string PageImage(const testsupport::FixedPageDevice& printer, int page)
{
    std::ostringstream out;
    for (const auto& d : printer.drawn)
        if (d.Page == page) out << d.X << "," << d.Y << " " << d.Text << "\n";
    return out.str();
}

}  // namespace reporttest
