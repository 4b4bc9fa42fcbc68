#pragma once
#include <compare>
#include <cstdint>
#include <optional>

namespace ledger {

// Every amount, balance and percentage: the value times 10000 (four decimals).
// Debits are positive, credits negative.
using Money = std::int64_t;
inline constexpr Money kMoneyScale = 10000;

constexpr Money MoneyFromCents(std::int64_t cents) { return cents * 100; }
constexpr Money MoneyFromUnits(std::int64_t units) { return units * kMoneyScale; }

// Sums of amounts never wrap: they are added in a MoneySum, and one that leaves the Money
// range is shown as the overflow mark (or refused where it would be stored), never cut down.
//
// A MoneySum counts exactly, 128 bits wide (no number of amounts a ledger can hold comes
// near its end), so taking an amount out again undoes adding it; Value() tells whether the
// result still fits an amount.
class MoneySum {
public:
    constexpr MoneySum() = default;
    constexpr MoneySum(Money v) : v_(v) {}  // NOLINT: an amount is a sum of one

    constexpr MoneySum& operator+=(MoneySum x) { v_ += x.v_; return *this; }
    constexpr MoneySum& operator-=(MoneySum x) { v_ -= x.v_; return *this; }
    friend constexpr MoneySum operator+(MoneySum a, MoneySum b) { return a += b; }
    friend constexpr MoneySum operator-(MoneySum a, MoneySum b) { return a -= b; }
    constexpr MoneySum operator-() const { return Wide(-v_); }
    friend constexpr bool operator==(MoneySum a, MoneySum b) { return a.v_ == b.v_; }
    friend constexpr std::strong_ordering operator<=>(MoneySum a, MoneySum b)
    {
        return a.v_ < b.v_ ? std::strong_ordering::less : a.v_ > b.v_ ? std::strong_ordering::greater
                                                                      : std::strong_ordering::equal;
    }

    // The sum as an amount; nullopt when it lies beyond the Money range.
    constexpr std::optional<Money> Value() const
    {
        if (!Fits()) return std::nullopt;
        return static_cast<Money>(v_);
    }
    constexpr bool Fits() const { return v_ >= kMin && v_ <= kMax; }
    constexpr bool Negative() const { return v_ < 0; }
    constexpr MoneySum Abs() const { return v_ < 0 ? Wide(-v_) : *this; }
    // The amount, or the nearest end of the Money range when it lies beyond it: whatever
    // shows it then shows the overflow mark.
    constexpr Money Clamped() const { return v_ > kMax ? kMaxMoney : v_ < kMin ? kMinMoney : static_cast<Money>(v_); }
    double ToDouble() const { return static_cast<double>(v_); }

    // The exact count, for arithmetic beyond adding (a percentage of a sum).
    __extension__ using Count = __int128;
    constexpr Count Exact() const { return v_; }
    static constexpr MoneySum FromExact(Count v) { return Wide(v); }

private:
    static constexpr Money kMaxMoney = INT64_MAX;
    static constexpr Money kMinMoney = INT64_MIN;
    static constexpr Count kMax = kMaxMoney;
    static constexpr Count kMin = kMinMoney;
    static constexpr MoneySum Wide(Count v)
    {
        MoneySum s;
        s.v_ = v;
        return s;
    }
    Count v_ = 0;
};

// One checked step of amount arithmetic: nullopt instead of a result beyond the range.
inline std::optional<Money> CheckedAdd(Money a, Money b)
{
    Money r;
    if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
    return r;
}
inline std::optional<Money> CheckedSub(Money a, Money b)
{
    Money r;
    if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
    return r;
}

}  // namespace ledger
