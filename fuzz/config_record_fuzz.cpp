// The configuration record alone, whatever its bytes, beside a small sound chart and
// transaction file: the book check run on the three files as they lie, then the load with
// its own checks and, when it loads, every report over all the periods and an export. The
// period table and the current period are the parts every reader places records by, so a
// table the load does not take as it stands must reach none of them unchecked.
//
// The input is VOZE.CFG's bytes (a whole record is 520 bytes; shorter and longer files are
// inputs too). The current period's low bits choose the export.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzzledger.h"
#include "ledger/day.h"
#include "ledger/ledgerdecode.h"
#include "ledger/records.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

namespace {

template <typename R>
std::string Image(const std::vector<R>& records)
{
    std::string out;
    for (const auto& r : records) ledger::AppendImage(out, r);
    return out;
}

// A bank, equity, an income and an expense account with their totals and the net profit.
const std::string& Chart()
{
    using testsupport::Account;
    static const std::string bytes = Image(std::vector<ledger::AccountRecord>{
        Account("1000", "ASSETS", 1, 1, 1), Account("1030", "Checking Account", 1, 1, 0, 25000000),
        Account("2090", "Retained Earnings", 2, 1, 0, -25000000), Account("3010", "Sales", 3, 1, 0),
        Account("3990", "Total Income", 3, 2, 2), Account("6050", "Rent", 6, 1, 0),
        Account("6990", "Total Expenses", 6, 2, 2), Account("9000", "NET PROFIT", 9, 3, 3)});
    return bytes;
}

// Twelve records: a sale and a rent check in each of three months, each balanced.
const std::string& Transactions()
{
    static const std::string bytes = [] {
        std::vector<ledger::TransactionRecord> t;
        for (int month = 1; month <= 3; ++month) {
            const auto day = ledger::DayFromDate(2026, month, 5);
            const std::string m = std::to_string(month);
            t.push_back(testsupport::Transaction("Sale " + m, "S" + m, day, "1030", 1000000 * month));
            t.push_back(testsupport::Transaction("Sale " + m, "S" + m, day, "3010", -1000000 * month));
            t.push_back(testsupport::Transaction("Oak Street", "10" + m, day + 1, "6050", 185000000));
            t.push_back(testsupport::Transaction("Oak Street", "10" + m, day + 1, "1030", -185000000));
        }
        return Image(t);
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ledger::LedgerBytes files;
    files.Configuration = std::string(reinterpret_cast<const char*>(data), size);
    files.Chart = Chart();
    files.Transactions = Transactions();
    fuzzledger::CheckFiles(files);

    ledger::Ledger l;
    // Nothing is written there: the reports only read the ledger.
    l.Dir = "/nonexistent/voze-fuzz";
    auto loaded = ledger::LoadLedgerBytes(l, std::move(files));
    if (!loaded) return 0;
    testsupport::LedgerState::Cfg(l).SetFontName("Arial");
    const int periods = l.PeriodCount();
    fuzzledger::PrintEverything(l, false, 0, 0, periods - 1);
    fuzzledger::Export(l, l.Cfg().CurrentPeriod() % 8, 1, periods);
    return 0;
}
