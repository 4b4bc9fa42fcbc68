#pragma once
#include <cstdint>

namespace ledger {

// Every amount, balance and percentage: the value times 10000 (four decimals).
// Debits are positive, credits negative.
using Money = std::int64_t;
inline constexpr Money kMoneyScale = 10000;

constexpr Money MoneyFromCents(std::int64_t cents) { return cents * 100; }
constexpr Money MoneyFromUnits(std::int64_t units) { return units * kMoneyScale; }

}  // namespace ledger
