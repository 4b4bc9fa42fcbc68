/*
 * Validates a configuration record's period table and computes the tables that result from moving
 * between periods, splitting, combining or removing them, and closing a year. Break p is the last
 * record of period p, so equal neighbouring breaks mean an empty period. The table-building
 * functions return a changed copy and leave their input alone; they rely on the caller for period
 * and record numbers in range.
 */
#include "periodtable.h"

#include "ledger.h"

namespace ledger {

std::expected<void, std::string> ValidatePeriodTable(const ConfigRecord& cfg, int trnCount)
{
    auto fault = [](std::string text) { return std::unexpected(std::move(text) + "."); };
    if (cfg.PeriodBreak(0) != 0)
        return fault("The period table does not start at record 0 (it starts at " + std::to_string(cfg.PeriodBreak(0)) + ")");
    int defined = 0;  // periods 1 .. defined exist
    int previous = 0;
    int hole = 0;  // the first break of 0 after one that is not
    // Runs one entry past kMaxPeriods so that a break stored there is reported as too many
    // periods.
    for (int p = 1; p <= kMaxPeriods + 1; ++p) {
        const int b = cfg.PeriodBreak(p);
        if (b < 0) return fault("The period table has a negative record number at period " + std::to_string(p));
        if (b == 0) {
            // Zeros before the first nonzero break are empty opening periods, not a gap: 0, 40, 90
            // passes, while 40, 0, 90 fails at period 3 and names period 2.
            if (previous > 0 && hole == 0) hole = p;
            continue;
        }
        if (p == kMaxPeriods + 1) return fault("The period table has more than 15 periods");
        if (hole != 0)
            return fault("The period table has a gap: period " + std::to_string(hole) + " does not exist but period " +
                         std::to_string(p) + " does");
        if (b < previous) return fault("The period table runs backwards at period " + std::to_string(p));
        if (b > trnCount)
            return fault("The period table points past the last transaction (period " + std::to_string(p) + " ends at record " +
                         std::to_string(b) + " of " + std::to_string(trnCount) + ")");
        defined = p;
        previous = b;
    }
    const int cp = cfg.CurrentPeriod();
    // A table without breaks still counts as one period, so current period 1 is valid in it.
    const int periods = defined == 0 ? 1 : defined;
    if (cp < 1 || cp > periods)
        return fault("The current period is " + std::to_string(cp) + ", but the year has " + std::to_string(periods) +
                     (periods == 1 ? " period" : " periods"));
    return {};
}

}  // namespace ledger

namespace ledger {
namespace {
// Breaks are stored in 16 bits; record numbers up to kMaxTransactions (32760) fit.
std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }
}  // namespace

// Scans every period instead of stopping at a 0, because empty opening periods also have break 0.
int LastDefinedPeriod(const ConfigRecord& cfg)
{
    int last = 0;
    for (int p = 1; p <= kMaxPeriods; ++p)
        if (cfg.PeriodBreak(p) > 0) last = p;
    return last;
}

// The first break at or after the record wins, so with breaks 40, 40, 90 record 41 is in period 3.
// A record past the last break gives 0.
int PeriodOfRecord(const ConfigRecord& cfg, int record)
{
    const int last = LastDefinedPeriod(cfg);
    for (int p = 1; p <= last; ++p)
        if (record <= cfg.PeriodBreak(p)) return p;
    return 0;
}

ConfigRecord NextPeriodTable(const ConfigRecord& cfg, int trnCount, int appended)
{
    ConfigRecord out = cfg;
    const int cp = cfg.CurrentPeriod();
    // Stepping into a period that already exists keeps its break; only a new one gets its end
    // written.
    if (cp + 1 > LastDefinedPeriod(cfg)) out.SetPeriodBreak(cp + 1, I16(trnCount + appended));
    out.SetCurrentPeriod(I16(cp + 1));
    return out;
}

ConfigRecord PriorPeriodTable(const ConfigRecord& cfg)
{
    ConfigRecord out = cfg;
    const int cp = cfg.CurrentPeriod();
    out.SetCurrentPeriod(I16(cp - 1));
    const bool empty = cfg.PeriodBreak(cp) == cfg.PeriodBreak(cp - 1);
    const bool last = cp >= LastDefinedPeriod(cfg);
    // Clearing an empty period that has others after it would leave a gap.
    if (empty && last) out.SetPeriodBreak(cp, 0);
    return out;
}

ConfigRecord SplitPeriodTable(const ConfigRecord& cfg, int record)
{
    ConfigRecord out = cfg;
    const int count = LastDefinedPeriod(cfg) + 1;
    const int p = PeriodOfRecord(cfg, record) + 1;  // the new period
    out.SetCurrentPeriod(I16(count));
    // Runs downwards so each break is read before it is overwritten: 40, 90 split at record 61
    // becomes 40, 60, 90.
    for (int i = count; i >= p; --i) out.SetPeriodBreak(i, out.PeriodBreak(i - 1));
    out.SetPeriodBreak(p - 1, I16(record - 1));
    return out;
}

ConfigRecord CombinePeriodTable(const ConfigRecord& cfg, int p)
{
    ConfigRecord out = cfg;
    const int count = LastDefinedPeriod(cfg) - 1;
    if (out.CurrentPeriod() > count) out.SetCurrentPeriod(I16(count));
    // Overwriting break p merges period p with the next: 40, 60, 90 with p = 1 becomes 60, 90.
    for (int i = p; i <= count; ++i) out.SetPeriodBreak(i, out.PeriodBreak(i + 1));
    out.SetPeriodBreak(count + 1, 0);
    return out;
}

ConfigRecord WithoutEmptyPeriodTable(const ConfigRecord& cfg, int p)
{
    ConfigRecord out = cfg;
    for (int i = p; i < kMaxPeriods; ++i) out.SetPeriodBreak(i, out.PeriodBreak(i + 1));
    out.SetPeriodBreak(kMaxPeriods, 0);
    // The period before the removed one becomes current, so p must be at least 2.
    out.SetCurrentPeriod(I16(p - 1));
    return out;
}

ConfigRecord ClosedYearTable(const ConfigRecord& cfg, int closed, int periods)
{
    ConfigRecord out = cfg;
    for (int i = closed + 1; i <= periods; ++i) out.SetPeriodBreak(i, 0);
    return out;
}

ConfigRecord NewYearTable(const ConfigRecord& cfg, int closed, int periods, const ConfigRecord* next, int nextPeriods,
                          int nextRecords, int appended)
{
    ConfigRecord out = cfg;
    const int base = cfg.PeriodBreak(closed);
    for (int i = closed + 1; i <= periods; ++i) {
        // Reads cfg because out is already being overwritten: breaks 40, 90, 120 with period 1
        // closed become 50, 80.
        out.SetPeriodBreak(i - closed, I16(cfg.PeriodBreak(i) - base));
        out.SetPeriodBreak(i, 0);
    }
    int current = periods - closed;
    // Closing 3 of 4 periods leaves old breaks in entries 2 and 3, which are cleared here.
    for (int i = current + 1; i <= kMaxPeriods; ++i) out.SetPeriodBreak(i, 0);
    int records = periods > closed ? cfg.PeriodBreak(periods) - base : 0;
    if (next) {
        // Each of the later year's periods ends where its own break falls; its empty
        // periods at the start end where this year's last one does.
        int p = 1;
        for (; p <= nextPeriods && next->PeriodBreak(p) == 0; ++p) out.SetPeriodBreak(++current, I16(records));
        for (int i = 1; i <= nextRecords; ++i) {
            ++records;
            // A loop, since several periods can end at the same record and each needs its own
            // entry.
            while (p <= nextPeriods && next->PeriodBreak(p) == i) {
                ++current;
                out.SetPeriodBreak(current, I16(records));
                ++p;
            }
        }
    }
    // Empty periods at the end, with nothing after them, cannot be told from periods
    // that do not exist: the year ends with the last one that holds records.
    while (current > 1 && out.PeriodBreak(current) == 0) --current;
    if (current == 0) current = 1;
    // Appended records extend the last remaining period, so this follows the trimming.
    if (appended > 0) out.SetPeriodBreak(current, I16(records + appended));
    out.SetCurrentPeriod(I16(current));
    return out;
}

ConfigRecord EmptyPeriodTable(const ConfigRecord& cfg)
{
    ConfigRecord out = cfg;
    for (int p = 0; p < ConfigRecord::kPeriodEntries; ++p) out.SetPeriodBreak(p, 0);
    out.SetCurrentPeriod(1);
    return out;
}

}  // namespace ledger
