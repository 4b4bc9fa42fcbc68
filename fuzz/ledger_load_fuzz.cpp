// The ledger's three data files, whatever their bytes: the book check run on them as they
// lie, and loaded from memory with the loader's own checks and, when they load, every
// report printed to the screen text or to a printer with fixed metrics, and an export made.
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

#include "fuzzledger.h"
#include "ledger/ledgerdecode.h"
#include "support/ledgerstate.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ledger::Ledger l;
    // Nothing is written there: the reports only read the ledger, and the printer knows
    // the configured font (below), so no fallback font is saved.
    l.Dir = "/nonexistent/voze-fuzz";
    Input in = Split({reinterpret_cast<const char*>(data), size});
    fuzzledger::CheckFiles(in.Files);
    auto loaded = ledger::LoadLedgerBytes(l, std::move(in.Files));
    if (!loaded) return 0;
    testsupport::LedgerState::Cfg(l).SetFontName("Arial");
    // The periods as the window offers them: opened ones, the first not after the last.
    const int periods = l.PeriodCount();
    const int last = std::min(in.LastPeriod, periods - 1);
    const int first = std::min(in.FirstPeriod, last);
    fuzzledger::PrintEverything(l, in.ToPrinter, in.Sort, first, last);
    fuzzledger::Export(l, in.Export, first + 1, last + 1);
    return 0;
}
