#include "check/bookcheck.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "ledger/fileops.h"
#include "ledger/ledger.h"
#include "ledger/ledgerdecode.h"
#include "ledger/periodtable.h"
#include "ledger/persistence.h"
#include "ledger/records.h"
#include "ledger/text.h"
#include "ledger/yearrecovery.h"
#include "reports/csvexport.h"
#include "reports/exportamount.h"

namespace bookcheck {

namespace {

using ledger::Money;
namespace fs = std::filesystem;

// A date further than this from the middle of its period's dates is reported.
constexpr int kFarDays = 62;

struct Folder {
    fs::path Dir;
    std::vector<std::string> Findings;

    void Add(std::string s) { Findings.push_back(std::move(s)); }

    // The bytes of a file, or nothing when it is missing (unreadable: a finding).
    std::optional<std::string> Read(const char* name)
    {
        const fs::path p = Dir / name;
        if (!ledger::fileops::Exists(p)) return std::nullopt;
        auto bytes = ledger::fileops::ReadAll(p);
        if (!bytes) {
            Add(std::string(name) + " cannot be read: " + bytes.error().Message() + ".");
            return std::nullopt;
        }
        return std::move(*bytes);
    }

    // A record file's bytes; a length that is not whole records is a finding, and only
    // the whole records are kept.
    std::optional<std::string> Records(const char* name, std::size_t length)
    {
        auto bytes = Read(name);
        if (bytes && bytes->size() % length != 0) {
            Add(std::string(name) + ": " + std::to_string(bytes->size()) + " bytes is not a whole number of " +
                std::to_string(length) + "-byte records.");
            bytes->resize(bytes->size() / length * length);
        }
        return bytes;
    }
};

const std::uint8_t* At(const std::string& bytes, std::size_t record, std::size_t length)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.data()) + record * length;
}

// The period table: true when it can be used to place records in periods.
bool CheckPeriodTable(Folder& f, const ledger::ConfigRecord& cfg, int trnRecords)
{
    bool sound = true;
    if (cfg.PeriodBreak(0) != 0)
        f.Add(std::string(ledger::kCfgFile) + ": period table: the first period does not start at record 0 (it reads " +
              std::to_string(cfg.PeriodBreak(0)) + ").");
    int previous = 0, emptyAt = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p) {
        const int b = cfg.PeriodBreak(p);
        const std::string where = std::string(ledger::kCfgFile) + ": period table: period " + std::to_string(p);
        if (b < 0) {
            f.Add(where + " ends at record " + std::to_string(b) + ".");
            sound = false;
            continue;
        }
        if (b == 0) {
            // Empty periods at the start of the year end at record 0.
            if (!emptyAt && previous > 0) emptyAt = p;
            continue;
        }
        if (emptyAt) {
            f.Add(std::string(ledger::kCfgFile) + ": period table: period " + std::to_string(emptyAt) + " has no break (0) but period " +
                  std::to_string(p) + " ends at record " + std::to_string(b) + ".");
            sound = false;
            emptyAt = 0;
        } else if (b < previous) {
            f.Add(where + " ends at record " + std::to_string(b) + ", before period " + std::to_string(p - 1) +
                  " (record " + std::to_string(previous) + ").");
            sound = false;
        }
        if (b > trnRecords) {
            f.Add(where + " ends at record " + std::to_string(b) + ", past the end of VOZE.TRN (" +
                  std::to_string(trnRecords) + " records).");
            sound = false;
        }
        previous = std::max(previous, b);
    }
    const int cp = cfg.CurrentPeriod();
    int defined = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p)
        if (cfg.PeriodBreak(p) > 0) defined = p;
    if (cp < 1 || cp > ledger::kMaxPeriods) {
        f.Add(std::string(ledger::kCfgFile) + ": the current period is " + std::to_string(cp) + ", outside 1 to 15.");
    } else if (defined > 0 && cp > defined) {
        f.Add(std::string(ledger::kCfgFile) + ": the current period is " + std::to_string(cp) + ", but only periods 1 to " +
              std::to_string(defined) + " are defined.");
    }
    return sound;
}

void CheckTransactions(Folder& f, const ledger::ConfigRecord& cfg, bool tableSound, const std::string& trn,
                       const std::vector<ledger::AccountRecord>& chart)
{
    const int records = static_cast<int>(trn.size() / ledger::TransactionRecord::kSize);
    int inUse = 0;
    for (int p = 1; p <= ledger::kMaxPeriods; ++p) inUse = std::max<int>(inUse, cfg.PeriodBreak(p));
    inUse = std::min(inUse, records);

    std::unordered_map<std::string, const ledger::AccountRecord*> byNo;
    for (const auto& a : chart) byNo.emplace(a.AcctNoPadded(), &a);
    auto periodOf = [&](int r) {
        for (int p = 1; p <= ledger::kMaxPeriods; ++p)
            if (cfg.PeriodBreak(p) >= r) return p;
        return 0;
    };
    auto where = [&](int r) {
        std::string s = std::string(ledger::kTrnFile) + " record " + std::to_string(r);
        if (tableSound) s += " (period " + std::to_string(periodOf(r)) + ")";
        return s + ": ";
    };

    std::vector<ledger::TransactionRecord> t;
    t.reserve(static_cast<std::size_t>(inUse));
    for (int r = 1; r <= inUse; ++r) {
        t.push_back(ledger::TransactionRecord::Decode(At(trn, static_cast<std::size_t>(r - 1), ledger::TransactionRecord::kSize)));
        const auto& rec = t.back();
        const auto found = byNo.find(rec.AcctNoPadded());
        if (found == byNo.end())
            f.Add(where(r) + "account " + ledger::Trim(rec.AcctNo()) + " is not in the chart.");
        else if (!found->second->IsEntryAccount())
            f.Add(where(r) + "account " + ledger::Trim(rec.AcctNo()) + " is a title account.");
        if (tableSound && rec.YtdEntry() && periodOf(r) != 1) f.Add(where(r) + "a year-to-date entry outside period 1.");
    }
    if (!tableSound) return;

    for (int p = 1; p <= ledger::kMaxPeriods; ++p) {
        const int first = ledger::PeriodFirst(cfg, p), last = std::min<int>(ledger::PeriodLast(cfg, p), inUse);
        if (first > last) continue;
        ledger::MoneySum sum;  // exact, so that it is told as it is
        std::vector<ledger::Day> days;
        for (int r = first; r <= last; ++r) {
            const auto& rec = t[static_cast<std::size_t>(r - 1)];
            sum += rec.Amount();
            days.push_back(rec.TrnDate());
        }
        std::nth_element(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(days.size() / 2), days.end());
        const ledger::Day middle = days[days.size() / 2];
        for (int r = first; r <= last; ++r) {
            const ledger::Day d = t[static_cast<std::size_t>(r - 1)].TrnDate();
            if (std::abs(static_cast<long long>(d) - middle) > kFarDays)
                f.Add(where(r) + "the date " + reports::IsoDateText(d) + " is far from the period's other dates (around " +
                      reports::IsoDateText(middle) + ").");
        }
        if (sum != 0)
            f.Add(std::string(ledger::kTrnFile) + " period " + std::to_string(p) + " (records " + std::to_string(first) + "-" +
                  std::to_string(last) + ") does not add up to zero: " + reports::ExportAmountText(sum) + ".");
    }
}

void CheckYearSets(Folder& f)
{
    struct Set {
        const char* Files[3];
        const char* What;
    };
    for (const Set& s : {Set{{ledger::kPriorCoaFile, ledger::kPriorTrnFile, ledger::kPriorCfgFile}, "prior-year"},
                         Set{{ledger::kNextCoaFile, ledger::kNextTrnFile, ledger::kNextCfgFile}, "next-year"}}) {
        int present = 0;
        for (const char* name : s.Files) present += ledger::fileops::Exists(f.Dir / name) ? 1 : 0;
        if (present == 0 || present == 3) continue;
        for (const char* name : s.Files)
            if (!ledger::fileops::Exists(f.Dir / name))
                f.Add(std::string(name) + " is missing: the " + s.What + " set is incomplete.");
    }
    for (const char* name : {ledger::kPriorCoaFile, ledger::kNextCoaFile}) (void)f.Records(name, ledger::AccountRecord::kSize);
    for (const char* name : {ledger::kPriorTrnFile, ledger::kNextTrnFile}) (void)f.Records(name, ledger::TransactionRecord::kSize);
    for (const char* name : {ledger::kPriorCfgFile, ledger::kNextCfgFile}) (void)f.Records(name, ledger::ConfigRecord::kSize);
}

void CheckUnfinished(Folder& f)
{
    if (auto j = f.Read(ledger::kYearJournalFile)) {
        const auto journal = ledger::YearJournal::Parse(*j);
        if (!journal)
            f.Add(std::string(ledger::kYearJournalFile) + ": the journal of an interrupted year change is damaged.");
        else
            f.Add(std::string(ledger::kYearJournalFile) + ": " +
                  (journal->Op == ledger::YearJournal::Operation::Close ? "a year-end close" : "a return to the prior year") +
                  " was interrupted; opening the books finishes or takes it back.");
    }
    if (ledger::fileops::Exists(f.Dir / ledger::kCoaTempFile))
        f.Add(std::string(ledger::kCoaTempFile) + ": a chart save was interrupted (the previous chart is still there).");
}

void CheckWorksheet(Folder& f)
{
    const auto bytes = f.Read(ledger::kRecFile);
    if (!bytes) return;
    std::size_t start = 0;
    for (int line = 1; start < bytes->size(); ++line) {
        const auto nl = bytes->find('\n', start);
        std::string text = bytes->substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? bytes->size() : nl + 1;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.size() < 2 || text.front() != '"' || text.back() != '"' ||
            text.find('"', 1) != text.size() - 1) {
            f.Add(std::string(ledger::kRecFile) + " line " + std::to_string(line) +
                  " is not one value in quotation marks: the worksheet cannot be read.");
            return;
        }
    }
}

}  // namespace

std::expected<std::vector<std::string>, std::string> CheckBooks(const fs::path& dir)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return std::unexpected(dir.string() + " is not a folder.");
    Folder f{dir, {}};

    for (const char* name : {ledger::kCfgFile, ledger::kCoaFile, ledger::kTrnFile})
        if (!ledger::fileops::Exists(dir / name)) f.Add(std::string(name) + " is missing.");

    const auto cfgBytes = f.Records(ledger::kCfgFile, ledger::ConfigRecord::kSize);
    const auto coaBytes = f.Records(ledger::kCoaFile, ledger::AccountRecord::kSize);
    const auto trnBytes = f.Records(ledger::kTrnFile, ledger::TransactionRecord::kSize);
    std::vector<ledger::AccountRecord> chart;
    if (coaBytes)
        for (std::size_t i = 0; i < coaBytes->size() / ledger::AccountRecord::kSize; ++i)
            chart.push_back(ledger::AccountRecord::Decode(At(*coaBytes, i, ledger::AccountRecord::kSize)));

    if (cfgBytes && cfgBytes->empty()) f.Add(std::string(ledger::kCfgFile) + " holds no configuration record.");
    if (cfgBytes && !cfgBytes->empty()) {
        const auto read = ledger::ConfigRecord::Decode(At(*cfgBytes, 0, ledger::ConfigRecord::kSize));
        const std::string trn = trnBytes.value_or(std::string{});
        const int trnRecords = static_cast<int>(trn.size() / ledger::TransactionRecord::kSize);
        const bool sound = CheckPeriodTable(f, read, trnRecords);
        // Records are placed in periods by the table as the load takes it.
        const ledger::ConfigRecord cfg = ledger::LoadPeriodTable(read, trnRecords).Cfg;
        if (coaBytes) {
            CheckTransactions(f, cfg, sound, trn, chart);
            const std::string bank = cfg.BankAccount();
            if (!ledger::Trim(bank).empty()) {
                const auto it = std::find_if(chart.begin(), chart.end(),
                                             [&](const auto& a) { return a.AcctNoPadded() == cfg.BankAccountPadded(); });
                if (it == chart.end() || !it->IsEntryAccount())
                    f.Add(std::string(ledger::kCfgFile) + ": the bank account " + ledger::Trim(bank) + " is not an entry account of the chart.");
            }
        }
    }
    CheckUnfinished(f);
    CheckYearSets(f);
    CheckWorksheet(f);
    return std::move(f.Findings);
}

}  // namespace bookcheck
