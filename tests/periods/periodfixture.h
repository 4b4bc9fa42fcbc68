#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "ledger/records.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

// Helpers shared by the period and year tests: byte images of records, a snapshot of
// every file of a data directory, and a small company whose year is easy to follow.
namespace periodtest {

template <typename R>
std::string Image(const std::vector<R>& records)
{
    std::string out;
    for (const auto& r : records) ledger::AppendImage(out, r);
    return out;
}

inline std::string Image(const ledger::ConfigRecord& cfg) { return Image(std::vector<ledger::ConfigRecord>{cfg}); }

// Every file in dir (directories are listed with the bytes "<dir>").
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out[e.path().filename().string()] = e.is_directory() ? std::string("<dir>") : testsupport::ReadBytes(e.path());
    return out;
}

inline std::vector<std::string> Names(const std::map<std::string, std::string>& snap)
{
    std::vector<std::string> out;
    for (const auto& [k, v] : snap) out.push_back(k);
    return out;
}

inline ledger::ConfigRecord CfgWith(const std::vector<int>& breaks, int current,
                                    ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults())
{
    for (int p = 1; p <= 16; ++p)
        cfg.SetPeriodBreak(p, static_cast<std::int16_t>(p <= static_cast<int>(breaks.size()) ? breaks[static_cast<std::size_t>(p - 1)] : 0));
    cfg.SetCurrentPeriod(static_cast<std::int16_t>(current));
    return cfg;
}

inline std::vector<int> Breaks(const ledger::ConfigRecord& cfg)
{
    std::vector<int> out;
    for (int p = 1; p <= 16; ++p) out.push_back(cfg.PeriodBreak(p));
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
}

inline ledger::Money M(double units) { return static_cast<ledger::Money>(units * 10000 + (units < 0 ? -0.5 : 0.5)); }

// The small company: assets, two equity accounts, two income accounts with their total,
// rent with its total, and the net profit line. Entries are level 1, totals level 2,
// the net profit level 3 (as the demo company).
inline std::vector<ledger::AccountRecord> SmallChart()
{
    using testsupport::Account;
    return {
        Account("100", "Cash", 1, 1, 0, M(500)),
        Account("200", "Loan", 2, 1, 0, M(-200)),
        Account("290", "  Retained Earnings", 2, 1, 0, M(-300)),
        Account("300", "Sales", 3, 1, 0),
        Account("310", "Services", 3, 1, 0),
        Account("390", "Total Income", 3, 2, 2),
        Account("500", "Rent", 6, 1, 0),
        Account("590", "Total Expenses", 6, 2, 2),
        Account("900", "NET PROFIT", 9, 3, 3),
    };
}

// n balanced pairs dated in month `month` of 2025, amounts 10, 20, ... (first leg cash).
inline std::vector<ledger::TransactionRecord> Pairs(int n, int month, const std::string& tag, const std::string& other = "500")
{
    std::vector<ledger::TransactionRecord> out;
    for (int i = 1; i <= n; ++i) {
        const auto day = ledger::DayFromDate(2025, month, i);
        out.push_back(testsupport::Transaction(tag + " " + std::to_string(i), std::to_string(i), day, other, M(10.0 * i)));
        out.push_back(testsupport::Transaction(tag + " " + std::to_string(i), std::to_string(i), day, "100", M(-10.0 * i)));
    }
    return out;
}

template <typename T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace periodtest
