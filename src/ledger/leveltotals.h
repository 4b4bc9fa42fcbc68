#pragma once
#include <algorithm>
#include <array>

#include "money.h"

// The statements' level rule, for the Balance Sheet, the Income Statement and the year
// close's retained earnings alike. Neither statement has a fixed structure: every line is
// an account of the chart, and its level chooses the subtotal it adds into and prints.
// Ten accumulators T(0..9) are kept; an amount added at level L joins T(L) .. T(9), and a
// line at level L takes T(L) and then clears T(0) .. T(L). So a level-2 title shows the
// sum of the level-1 lines since the previous level-2 line, and T(9) runs on through the
// whole statement.
namespace ledger {

class LevelTotals {
public:
    static constexpr int kLevels = 10;

    // Levels outside 0..9 count as the nearest.
    static int Clamp(int level) { return std::clamp(level, 0, kLevels - 1); }

    void Add(int level, MoneySum amount)
    {
        for (int k = Clamp(level); k < kLevels; ++k) t_[static_cast<std::size_t>(k)] += amount;
    }
    MoneySum At(int k) const { return t_[static_cast<std::size_t>(Clamp(k))]; }
    void Set(int k, MoneySum v) { t_[static_cast<std::size_t>(Clamp(k))] = v; }
    // T(0) .. T(level) start again, after the line at that level.
    void ClearThrough(int level)
    {
        for (int k = 0; k <= Clamp(level); ++k) t_[static_cast<std::size_t>(k)] = {};
    }

private:
    std::array<MoneySum, kLevels> t_{};
};

}  // namespace ledger
