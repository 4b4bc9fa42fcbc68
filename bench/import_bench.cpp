// The bank import on a full year: a statement of 10,000 lines (half of them already in
// the books) planned against 32,760 records, and the whole `VOZE --import --dry-run` of
// that statement as a CSV file, whole process. The target: the plan under 100 ms, the
// dry run under a tenth of hledger's `print` of the same CSV with a rules file
// (bench/import-vs-hledger measures the two side by side on the files made here).
//
// With VOZE_BENCH_IMPORT_DIR set, the ledger, the statement (december.csv), VOZE's rules
// and hledger's (december.csv.rules) are made in that folder and kept.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchdirs.h"
#include "import/importplan.h"
#include "import/importsession.h"
#include "ledger/day.h"
#include "ledger/persistence.h"
#include "ledgerbuilder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 10000;

const char* const kPayees[] = {"OFFICE DEPOT #", "SHELL OIL ", "HARDWARE WHOLESALE ", "CITY WATER ", "INTEREST ",
                               "CARD SETTLEMENT ", "COFFEE BAR ", "BOOKSHOP ", "PARKING ", "TELEPHONE CO "};

struct ImportFixture {
    std::unique_ptr<TempDir> own;
    fs::path dir;
    ledger::Ledger ledger;
    bankimport::Statement statement;
    bankimport::ImportRules rules;

    ImportFixture()
    {
        if (const char* keep = std::getenv("VOZE_BENCH_IMPORT_DIR")) {
            dir = keep;
            fs::create_directories(dir);
        } else {
            own = std::make_unique<TempDir>("import");
            dir = own->Path();
        }
        if (!ledgerbuilder::MakeSized(dir, ledger::kMaxTransactions, 7, 12)) std::abort();
        ledger.Dir = dir;
        if (!ledger::ReadData(ledger, nullptr)) std::abort();
        // Every other line repeats a record of the bank account; the others are new
        // December lines.
        const std::string bank = ledger.Cfg().BankAccount();
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(ledger.TrnCount()) * ledger::TransactionRecord::kSize);
        if (!ledger.TrnFile().ReadRecords(1, ledger.TrnCount(), buf.data())) std::abort();
        std::vector<ledger::TransactionRecord> onBank;
        for (int i = 0; i < ledger.TrnCount(); ++i) {
            auto r = ledger::TransactionRecord::Decode(&buf[static_cast<std::size_t>(i) * ledger::TransactionRecord::kSize]);
            if (r.AcctNo() == bank) onBank.push_back(r);
        }
        std::mt19937 rng(7);
        for (int n = 0; n < kLines; ++n) {
            bankimport::StatementLine line;
            line.LineNo = n + 2;
            if (n % 2 == 0 && !onBank.empty()) {
                const auto& r = onBank[static_cast<std::size_t>(n / 2) * onBank.size() / (kLines / 2)];
                line.Date = r.TrnDate();
                line.Description = r.Description();
                line.Amount = r.Amount();
            } else {
                line.Date = ledger::DayFromDate(2026, 12, 1 + static_cast<int>(rng() % 31));
                line.Description = kPayees[rng() % std::size(kPayees)] + std::to_string(rng() % 1000);
                line.Amount = -static_cast<ledger::Money>(100 + rng() % 50000) * 100;
            }
            statement.Lines.push_back(line);
        }
        const char* accounts[] = {"6040", "6070", "4010", "6070", "7010", "6020", "6010", "6040", "6030", "6060"};
        for (std::size_t i = 0; i < std::size(kPayees); ++i)
            rules.Rules.push_back({std::string(kPayees[i]) + "*", std::nullopt, std::nullopt, accounts[i], ""});
        WriteFiles(bank);
    }

    // The same statement as a bank's CSV, and the rules for VOZE and for hledger.
    void WriteFiles(const std::string& bank) const
    {
        std::ofstream csv(dir / "december.csv");
        csv << "Date,Description,Amount\n";
        for (const auto& l : statement.Lines) {
            const auto ymd = ledger::DateOfDay(l.Date);
            char date[16], amount[32];
            std::snprintf(date, sizeof date, "%02d/%02d/%04d", ymd.Month, ymd.DayOfMonth, ymd.Year);
            const long long cents = l.Amount / 100;
            std::snprintf(amount, sizeof amount, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
                          std::llabs(cents) % 100);
            csv << date << ",\"" << l.Description << "\"," << amount << "\n";
        }
        std::ofstream(dir / "VOZEBANK.RUL") << rules.Encode();
        std::ofstream hl(dir / "december.csv.rules");
        hl << "skip 1\nfields date, description, amount\ndate-format %m/%d/%Y\naccount1 assets:" << bank
           << "\naccount2 expenses:unknown\n";
        for (const auto& r : rules.Rules)
            hl << "if " << r.Pattern.substr(0, r.Pattern.size() - 1) << "\n  account2 expenses:" << r.Account << "\n";
    }
};

ImportFixture& Fixture()
{
    static ImportFixture f;
    return f;
}

// 10,000 lines against the 32,760 records of a full year: rules, duplicates, the period.
void BM_ImportPlan10000(benchmark::State& state)
{
    auto& f = Fixture();
    for (auto _ : state) {
        auto plan = bankimport::PlanImport(f.ledger, f.statement, f.rules, "6020", "--account 6020");
        if (!plan) std::abort();
        benchmark::DoNotOptimize(plan->Entries.data());
    }
    auto plan = bankimport::PlanImport(f.ledger, f.statement, f.rules, "6020", "--account 6020");
    int dup = 0;
    for (const auto& e : plan->Entries) dup += e.Matched == bankimport::Match::Duplicate;
    state.counters["duplicates"] = dup;
}
BENCHMARK(BM_ImportPlan10000)->Unit(benchmark::kMillisecond);

fs::path Voze()
{
    std::error_code ec;
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "src" / "app" / "VOZE";
}

// The program's own run, its listing and messages to /dev/null.
int RunQuiet(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `VOZE --import december.csv --account 6020 --dry-run DIR`, whole process. The full year
// cannot take 5,000 more entries, so the run lists every line and ends "would stop:
// Maximum capacity reached." (exit status 1), the whole work of a dry run done.
void BM_ImportDryRun10000(benchmark::State& state)
{
    auto& f = Fixture();
    const std::vector<std::string> args = {Voze().string(), "--import", (f.dir / "december.csv").string(), "--account",
                                           "6020", "--dry-run", f.dir.string()};
    for (auto _ : state)
        if (const int status = RunQuiet(args); status != 0 && status != 1) state.SkipWithError("the dry run failed");
}
BENCHMARK(BM_ImportDryRun10000)->Unit(benchmark::kMillisecond);

}  // namespace
