/*
 * Runs ValidatePeriodTable over hand-made period tables and checks either that the table is
 * accepted or that the exact text of the reported fault matches. Each case supplies the breaks,
 * the current period and the transaction count, which the test puts into a default configuration
 * before validating. No ledger files are involved.
 */
#include <gtest/gtest.h>

#include "ledger/periodtable.h"

using ledger::ConfigRecord;

namespace {

struct TableCase {
    const char* name;
    std::vector<int> breaks;  // PeriodBreak(1) .. ; PeriodBreak(16) when 16 are given
    int current;
    int trnCount;
    int first;         // PeriodBreak(0)
    const char* want;  // "" = sound
};

class ValidatePeriodTableTest : public ::testing::TestWithParam<TableCase> {};

// Entries a case does not give keep their defaults. The breaks shift by one, as entry 0 comes from
// first: {4, 8} sets PeriodBreak(1) to 4 and PeriodBreak(2) to 8.
TEST_P(ValidatePeriodTableTest, SoundOrTheFirstFault)
{
    const auto& c = GetParam();
    ConfigRecord cfg = ConfigRecord::Defaults();
    cfg.SetPeriodBreak(0, static_cast<std::int16_t>(c.first));
    for (std::size_t i = 0; i < c.breaks.size(); ++i)
        cfg.SetPeriodBreak(static_cast<int>(i) + 1, static_cast<std::int16_t>(c.breaks[i]));
    cfg.SetCurrentPeriod(static_cast<std::int16_t>(c.current));
    const auto r = ledger::ValidatePeriodTable(cfg, c.trnCount);
    if (std::string(c.want).empty()) {
        // The streamed error is evaluated only if the expectation fails, so a sound result never
        // has its error read.
        EXPECT_TRUE(r) << r.error();
    } else {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.want);
    }
}

// Fifteen periods of one transaction each, ending at records 1 to 15. A nonzero extra becomes the
// sixteenth break; 0 means none.
std::vector<int> Fifteen(int extra)
{
    std::vector<int> b;
    for (int p = 1; p <= 15; ++p) b.push_back(p);
    if (extra) b.push_back(extra);
    return b;
}

// A zero break counts as an empty period only before the first nonzero one: {0, 6} is two periods,
// while in {4, 8, 0, 10} the zero is a gap. With {0, 0} there is just one period, so current
// period 2 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidatePeriodTableTest,
    ::testing::Values(
        TableCase{"EmptyLedger", {}, 1, 0, 0, ""},
        TableCase{"EmptyMiddlePeriodKept", {4, 8, 8, 10}, 2, 10, 0, ""},
        TableCase{"EmptyCurrentLastPeriod", {4, 8, 8}, 3, 8, 0, ""},
        TableCase{"FifteenPeriods", Fifteen(0), 15, 15, 0, ""},
        TableCase{"FirstBreakNotZero", {4, 8}, 1, 8, 3, "The period table does not start at record 0 (it starts at 3)."},
        TableCase{"Gap", {4, 8, 0, 10}, 2, 10, 0, "The period table has a gap: period 3 does not exist but period 4 does."},
        // Empty periods at the start of the year end at record 0: periods, not a gap.
        TableCase{"EmptyFirstPeriod", {0, 6}, 1, 6, 0, ""},
        TableCase{"EmptyPeriodsAtTheStart", {0, 0, 6, 6, 8}, 4, 8, 0, ""},
        TableCase{"GapAfterEmptyFirst", {0, 4, 0, 6}, 2, 6, 0, "The period table has a gap: period 3 does not exist but period 4 does."},
        TableCase{"CurrentPastEmptyPeriodsOnly", {0, 0}, 2, 0, 0, "The current period is 2, but the year has 1 period."},
        TableCase{"Backwards", {4, 8, 6}, 1, 8, 0, "The period table runs backwards at period 3."},
        TableCase{"Negative", {4, -2}, 1, 8, 0, "The period table has a negative record number at period 2."},
        TableCase{"PastTheLastTransaction", {4, 12}, 2, 10, 0,
                  "The period table points past the last transaction (period 2 ends at record 12 of 10)."},
        TableCase{"SixteenPeriods", Fifteen(16), 15, 16, 0, "The period table has more than 15 periods."},
        TableCase{"CurrentPastTheLastPeriod", {4, 8}, 3, 8, 0, "The current period is 3, but the year has 2 periods."},
        TableCase{"CurrentZero", {4}, 0, 8, 0, "The current period is 0, but the year has 1 period."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
