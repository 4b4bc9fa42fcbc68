/*
 * Runs the print run, the exports and the book check for the fuzz targets and discards their
 * results. Printing and exporting take a ledger already in memory, while the check reads a folder,
 * so its bytes are first written to a scratch folder. That folder and the discarding screen stream
 * are made on first use and shared by all later calls in the process.
 */
#include "fuzzledger.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "check/bookcheck.h"
#include "ledger/datafiles.h"
#include "reports/exportrun.h"
#include "reports/printrun.h"
#include "support/fixedpagedevice.h"
#include "support/scriptedprompter.h"

namespace fuzzledger {
namespace {

// A stream that keeps nothing: the screen text goes nowhere, without a file.
std::FILE* Discard()
{
    cookie_io_functions_t io{};
    // Reporting all n bytes as written keeps stdio from seeing a write error.
    io.write = [](void*, const char*, std::size_t n) -> ssize_t { return static_cast<ssize_t>(n); };
    return fopencookie(nullptr, "w", io);
}

// The process's scratch folder for the check, removed when the process ends.
struct ScratchFolder {
    std::filesystem::path Dir;
    ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        // The process id keeps fuzz processes running side by side out of each other's files.
        Dir = base / ("voze-fuzz-check-" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir, ec);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

const std::filesystem::path& Scratch()
{
    static const ScratchFolder folder;
    return folder.Dir;
}

void Put(const char* name, const std::optional<std::string>& bytes)
{
    const auto path = Scratch() / name;
    std::error_code ec;
    // No value means an absent file, so one left by an earlier input has to go; an empty string
    // still makes an empty file.
    if (!bytes) {
        std::filesystem::remove(path, ec);
        return;
    }
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before CheckBooks reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

}  // namespace

void PrintEverything(ledger::Ledger& l, bool toPrinter, int sort, int first, int last)
{
    static std::FILE* screen = Discard();
    static const char* const kSorts[] = {"0", "1", "2", "3", "4"};
    testsupport::FixedPageDevice printer;
    testsupport::ScriptedPrompter prompter;
    // A sort of 0 asks nothing; 1 to 5 give the answers "0" to "4", so 3 types "2". The answer
    // must be queued before the run starts.
    if (sort > 0) prompter.Type(kSorts[sort - 1]);
    reports::PrintRun run(l, printer, prompter);
    reports::RunRequest q;
    q.Reports.fill(true);
    q.ToScreen = !toPrinter;
    q.ScreenStream = screen;
    q.AskSort = sort > 0;
    q.FirstSelIdx = first;
    q.LastSelIdx = last;
    q.ReportDate = "01/31/2026";
    q.TwelvePoint = (first + last) % 2 == 0;
    q.SummaryAccount = l.AcctCount() > 0 ? l.Coa()[1].AcctNo() : std::string("1030");
    (void)run.Run(q);
}

void Export(const ledger::Ledger& l, int kind, int first, int last)
{
    using reports::ExportKind;
    // Kind 7 means all reports at once; other values are cast as they stand, so they must be valid
    // for ExportKind.
    if (kind == 7) {
        std::array<bool, reports::kReportCount> all{};
        all.fill(true);
        (void)reports::ReportExports(l, all, first, last, l.AcctCount() > 0 ? l.Coa()[1].AcctNo() : std::string());
        return;
    }
    reports::ExportOptions o;
    o.Kind = static_cast<ExportKind>(kind);
    o.FirstPeriod = first;
    o.LastPeriod = last;
    // Accounts count from 1, so index AcctCount is the last one; with an empty chart Account keeps
    // its default.
    if (l.AcctCount() > 0 && (o.Kind == ExportKind::Transactions || o.Kind == ExportKind::Ledger))
        o.Account = l.Coa()[static_cast<std::size_t>(l.AcctCount())].AcctNo();
    (void)reports::ExportText(l, o, 2026);
}

void CheckFiles(const ledger::LedgerBytes& files)
{
    Put(ledger::kCfgFile, files.Configuration);
    Put(ledger::kCoaFile, files.Chart);
    Put(ledger::kTrnFile, files.Transactions);
    (void)bookcheck::CheckBooks(Scratch());
}

}  // namespace fuzzledger
