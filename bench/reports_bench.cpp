// Whole-process batch print runs: the VOZE binary itself, started as a bookkeeper starts
// it, on ledgers made by makeledger. These are the figures the README's targets quote.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "benchdirs.h"
#include "ledgerbuilder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path Voze()
{
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "src" / "app" / "VOZE";
}

// `makeledger DIR transactions 7 --accounts accounts` (0: the demo chart of 48), made once
// per size in a folder of its own.
const fs::path& Ledger(int transactions, int accounts)
{
    static std::map<std::pair<int, int>, std::unique_ptr<TempDir>> made;
    auto& slot = made[{transactions, accounts}];
    if (!slot) {
        slot = std::make_unique<TempDir>("reports");
        if (!ledgerbuilder::MakeSized(slot->Path(), transactions, 7, 12, 2026, accounts)) std::abort();
    }
    return slot->Path();
}

int Run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs VOZE with args, the ledger folder last, once per iteration.
void RunEach(benchmark::State& state, std::vector<std::string> args, const fs::path& dir)
{
    args.insert(args.begin(), Voze().string());
    args.push_back(dir.string());
    for (auto _ : state)
        if (Run(args) != 0) state.SkipWithError("the batch run failed");
}

std::string Slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Pages of a PDF written by Qt: one "/Type /Page" object each ("/Type /Pages" aside).
int PdfPages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

// All six reports for the whole year to one PDF: `VOZE --print all --account 1030
// --periods 1-12 --pdf F DIR` on `makeledger DIR 32760 7`. Target: at most 2 s, 1 ms a page.
void BM_AllSixToPdf(benchmark::State& state)
{
    const fs::path& dir = Ledger(32760, 0);
    const TempDir out("pdf");
    const fs::path pdf = out.Path() / "all.pdf";
    RunEach(state, {"--print", "all", "--account", "1030", "--periods", "1-12", "--pdf", pdf.string()}, dir);
    const int pages = PdfPages(Slurp(pdf));
    state.counters["pages"] = pages;
    // Seconds per iteration, shown per page.
    state.counters["per_page"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_AllSixToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same six reports as screen text.
void BM_AllSixToScreenText(benchmark::State& state)
{
    const fs::path& dir = Ledger(32760, 0);
    const TempDir out("screen");
    const fs::path text = out.Path() / "all.txt";
    RunEach(state, {"--print", "all", "--account", "1030", "--periods", "1-12", "--screen", text.string()}, dir);
    const std::string all = Slurp(text);
    state.counters["lines"] = static_cast<double>(std::count(all.begin(), all.end(), '\n'));
}
BENCHMARK(BM_AllSixToScreenText)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Balance Sheet and Income Statement, whole process, to the screen, on a ledger of
// state.range(0) transactions: `VOZE --print balance,income --periods 1-12 --screen F DIR`
// on `makeledger DIR N 7`. Targets: at most 25 ms at 1,000 and 30 ms at 32,760.
void BM_StatementsRun(benchmark::State& state)
{
    const fs::path& dir = Ledger(static_cast<int>(state.range(0)), 0);
    const TempDir out("statements");
    RunEach(state, {"--print", "balance,income", "--periods", "1-12", "--screen", (out.Path() / "s.txt").string()}, dir);
}
BENCHMARK(BM_StatementsRun)->Arg(1000)->Arg(32760)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// The same run to PDF.
void BM_StatementsToPdf(benchmark::State& state)
{
    const fs::path& dir = Ledger(static_cast<int>(state.range(0)), 0);
    const TempDir out("statements-pdf");
    RunEach(state, {"--print", "balance,income", "--periods", "1-12", "--pdf", (out.Path() / "s.pdf").string()}, dir);
}
BENCHMARK(BM_StatementsToPdf)->Arg(1000)->Arg(32760)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The statements on a full year as the chart grows: `makeledger DIR 32760 7 --accounts N`.
void BM_StatementsByChart(benchmark::State& state)
{
    const fs::path& dir = Ledger(32760, static_cast<int>(state.range(0)));
    const TempDir out("chart");
    const fs::path text = out.Path() / "s.txt";
    RunEach(state, {"--print", "balance,income", "--periods", "1-12", "--screen", text.string()}, dir);
    const std::string all = Slurp(text);
    state.counters["lines"] = static_cast<double>(std::count(all.begin(), all.end(), '\n'));
}
BENCHMARK(BM_StatementsByChart)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
