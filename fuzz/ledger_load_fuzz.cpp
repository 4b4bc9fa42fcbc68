// The ledger's three data files, whatever their bytes: loaded from memory with the loader's
// own checks and, when they load, every report printed to the screen text or to a printer
// with fixed metrics, and an export made.
//
// The input is the three files one after the other behind a header of eleven bytes:
//   0     bits 0, 1, 2: the configuration, the chart, the transaction file exist;
//         bit 3: the reports go to the printer instead of the screen;
//         bits 4 to 6: the sort order (0 none, 1 to 5 the answer "0" to "4");
//   1     the first and the last period (period list indices, four bits each);
//   2     the export, by its remainder divided by eight: an export kind, or at 7 the
//         ticked reports as CSV files;
//   3-6   the length of the configuration, 7-10 the length of the chart (little endian,
//         cut to what is there); the transaction file is the rest.
// Every input prints once and exports once, so that a run stays short; the choices spread
// the destinations, periods, sort orders and exports over the inputs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledgerdecode.h"
#include "reports/exportrun.h"
#include "reports/printrun.h"
#include "support/fixedpagedevice.h"
#include "support/ledgerstate.h"
#include "support/scriptedprompter.h"

namespace {

struct Input {
    ledger::LedgerBytes Files;
    bool ToPrinter = false;
    int Sort = 0;
    int Export = 0;  // an ExportKind, or 7: the reports as CSV files  // 0: not sorted; 1 to 5: the answer "0" to "4"
    int FirstPeriod = 0, LastPeriod = 0;  // period list indices, before they are cut to the ledger's
};

Input Split(std::string_view in)
{
    std::uint8_t head[11] = {};
    for (std::size_t i = 0; i < 11 && i < in.size(); ++i) head[i] = static_cast<std::uint8_t>(in[i]);
    in.remove_prefix(std::min<std::size_t>(11, in.size()));
    auto take = [&](const std::uint8_t* len) {
        const std::uint32_t n = len[0] | len[1] << 8 | len[2] << 16 | static_cast<std::uint32_t>(len[3]) << 24;
        const std::string_view part = in.substr(0, n);
        in.remove_prefix(part.size());
        return std::string(part);
    };
    Input out;
    std::string cfg = take(head + 3), coa = take(head + 7);
    if (head[0] & 1) out.Files.Configuration = std::move(cfg);
    if (head[0] & 2) out.Files.Chart = std::move(coa);
    if (head[0] & 4) out.Files.Transactions = std::string(in);
    out.ToPrinter = (head[0] & 8) != 0;
    out.Sort = (head[0] >> 4 & 7) % 6;
    out.FirstPeriod = head[1] & 15;
    out.LastPeriod = head[1] >> 4;
    out.Export = head[2] % 8;
    return out;
}

// A stream that keeps nothing: the screen text goes nowhere, without a file.
std::FILE* Discard()
{
    cookie_io_functions_t io{};
    io.write = [](void*, const char*, std::size_t n) -> ssize_t { return static_cast<ssize_t>(n); };
    return fopencookie(nullptr, "w", io);
}

// Every report, to the screen text or to the printer, over periods first .. last.
void PrintEverything(ledger::Ledger& l, const Input& in, int first, int last, std::FILE* screen)
{
    static const char* const kSorts[] = {"0", "1", "2", "3", "4"};
    {
        const bool toScreen = !in.ToPrinter;
        testsupport::FixedPageDevice printer;
        testsupport::ScriptedPrompter prompter;
        if (in.Sort > 0) prompter.Type(kSorts[in.Sort - 1]);
        reports::PrintRun run(l, printer, prompter);
        reports::RunRequest q;
        q.Reports.fill(true);
        q.ToScreen = toScreen;
        q.ScreenStream = screen;
        q.AskSort = in.Sort > 0;
        q.FirstSelIdx = first;
        q.LastSelIdx = last;
        q.ReportDate = "01/31/2026";
        q.TwelvePoint = (first + last) % 2 == 0;
        q.SummaryAccount = l.AcctCount() > 0 ? l.Coa()[1].AcctNo() : std::string("1030");
        (void)run.Run(q);
    }
}

// The chosen export over periods first .. last (1-based).
void Export(const ledger::Ledger& l, const Input& in, int first, int last)
{
    using reports::ExportKind;
    if (in.Export == 7) {
        std::array<bool, reports::kReportCount> all{};
        all.fill(true);
        (void)reports::ReportExports(l, all, first, last, l.AcctCount() > 0 ? l.Coa()[1].AcctNo() : std::string());
        return;
    }
    reports::ExportOptions o;
    o.Kind = static_cast<ExportKind>(in.Export);
    o.FirstPeriod = first;
    o.LastPeriod = last;
    if (l.AcctCount() > 0 && (o.Kind == ExportKind::Transactions || o.Kind == ExportKind::Ledger))
        o.Account = l.Coa()[static_cast<std::size_t>(l.AcctCount())].AcctNo();
    (void)reports::ExportText(l, o, 2026);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::FILE* screen = Discard();
    ledger::Ledger l;
    // Nothing is written there: the reports only read the ledger, and the printer knows
    // the configured font (below), so no fallback font is saved.
    l.Dir = "/nonexistent/voze-fuzz";
    Input in = Split({reinterpret_cast<const char*>(data), size});
    auto loaded = ledger::LoadLedgerBytes(l, std::move(in.Files));
    if (!loaded) return 0;
    testsupport::LedgerState::Cfg(l).SetFontName("Arial");
    // The periods as the window offers them: opened ones, the first not after the last.
    const int periods = l.PeriodCount();
    const int last = std::min(in.LastPeriod, periods - 1);
    const int first = std::min(in.FirstPeriod, last);
    PrintEverything(l, in, first, last, screen);
    Export(l, in, first + 1, last + 1);
    return 0;
}
