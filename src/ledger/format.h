#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "day.h"
#include "money.h"
#include "records.h"

// The small text helpers every window and report uses.
namespace ledger {

// Right-aligned amount of lists and labels: two blanks per character short of 13,
// nine ">" above 99,999,999.99.
std::string FormatAmount(Money x);
// A sum: beyond the Money range it is the nine ">" as well.
inline std::string FormatAmount(const MoneySum& x) { return FormatAmount(x.Clamped()); }
// Rounds to whole cents, halves towards positive infinity.
Money RoundCents(Money x);
// "January 31, 1994": the end of the month the transaction belongs to (a day of month
// below 5 belongs to the month before), in the long date form without the weekday.
std::string PeriodEndText(const TransactionRecord& trn);
std::string PeriodEndText(Day date);
// "0099" -> "0100": the number at the start of the text plus one, leading zeros kept.
std::string NextNumberText(std::string_view s);
// DatePattern and DateSeparator from the probe date 11 October 3344 formatted in the
// system's short date format. Unknown orders (a month name first) fall back to MM/DD/YY.
std::pair<std::string, char> DeriveDatePattern(std::string_view formattedProbe);
inline constexpr Day kDatePatternProbe = 527696;  // 11 October 3344

// A date in the program's date form (DatePattern, two-digit parts), e.g. "01/31/94".
std::string DateText(Day d);
// An amount as "0.00" with the system's decimal point and a leading "-" when negative.
std::string PlainAmountText(Money x);
// Cents in the shortest form, "." as the point: 1250 -> "12.5", 1200 -> "12", -5 -> "-0.05".
std::string ShortestCentsText(std::int64_t cents);
// Report form "#,##0.00;(#,##0.00)".
std::string ReportAmountText(Money x);
// Numeric value of a text the way the amount boxes read it (blanks ignored, stops at the
// first character that cannot continue a number); no number gives 0.
double LeadingNumber(std::string_view s);
// Text -> Money with four decimals (rounded half away from zero); no number gives 0.
Money ParseMoney(std::string_view s);

}  // namespace ledger
