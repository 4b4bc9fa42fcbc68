// Whole-process batch print runs over a full year: 32,760 transactions and 500 accounts.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ledger/fileops.h"
#include "ledger/records.h"
#include "ledgerbuilder.h"

extern char** environ;

namespace {

std::filesystem::path Voze()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "src" / "app" / "VOZE";
}

// The sized ledger of the ledger tool, its chart filled up to 500 accounts.
const std::filesystem::path& YearLedger()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "voze-reports-bench";
        std::filesystem::remove_all(d);
        if (!ledgerbuilder::MakeSized(d, 32760, 42, 12, 2026)) std::abort();
        auto coa = ledger::fileops::ReadAll(d / "VOZE.COA");
        if (!coa) std::abort();
        std::string image = *coa;
        for (int i = static_cast<int>(image.size() / ledger::AccountRecord::kSize); i < 500; ++i) {
            ledger::AccountRecord a;
            a.SetAcctNo("X" + std::to_string(100 + i));  // after the digits in the sort order
            a.SetDescription("Spare expense " + std::to_string(i));
            a.SetAcctType(6);
            a.SetLevel(1);
            std::uint8_t buf[ledger::AccountRecord::kSize];
            a.Encode(buf);
            image.append(reinterpret_cast<const char*>(buf), sizeof buf);
        }
        if (!ledger::fileops::WriteAtomically(d / "VOZE.COA", image)) std::abort();
        return d;
    }();
    return dir;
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

void BM_AllSixToScreenText(benchmark::State& state)
{
    const auto dir = YearLedger();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto out = dir / "all.txt";
    for (auto _ : state) {
        if (Run({Voze().string(), "--print", "all", "--account", "1030", "--periods", "1-12", "--screen", out.string(),
                 dir.string()}) != 0)
            state.SkipWithError("the batch run failed");
    }
    std::ifstream text(out);
    state.counters["lines"] = static_cast<double>(std::count(std::istreambuf_iterator<char>(text), {}, '\n'));
}
BENCHMARK(BM_AllSixToScreenText)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StatementsToPdf(benchmark::State& state)
{
    const auto dir = YearLedger();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto out = dir / "statements.pdf";
    for (auto _ : state) {
        if (Run({Voze().string(), "--print", "balance,income", "--periods", "1-12", "--pdf", out.string(), dir.string()}) != 0)
            state.SkipWithError("the batch run failed");
    }
}
BENCHMARK(BM_StatementsToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
