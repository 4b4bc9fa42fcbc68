#include "dialogs/calcstate.h"

#include <cstdio>

#include "dialogs/fieldinput.h"
#include "ledger/format.h"

namespace dialogs {
namespace {

constexpr const char* kOverflowText = "Overflow     ";
// What a failed multiplication or a division by zero produces: far above the limit, so
// that it shows as "Overflow".
constexpr ledger::Money kOverflowValue = ledger::MoneyFromUnits(999999999);

__int128 FloorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Products and quotients are rounded to cents: x * 100 + 0.5, floor, / 100.
ledger::Money Multiply(ledger::Money a, ledger::Money b)
{
    // a * b carries 8 decimals; cents = floor(a * b / 10^6 + 0.5).
    const __int128 x = static_cast<__int128>(a) * b;
    const __int128 cents = FloorDiv(x + 500000, 1000000);
    if (cents > INT64_MAX / 100 || cents < INT64_MIN / 100) return kOverflowValue;
    return static_cast<ledger::Money>(cents) * 100;
}

ledger::Money Divide(ledger::Money a, ledger::Money b)
{
    if (b == 0) return kOverflowValue;
    __int128 num = static_cast<__int128>(a) * 200;
    __int128 den = static_cast<__int128>(b) * 2;
    if (den < 0) num = -num, den = -den;
    // floor(a / b * 100 + 0.5) = floor((200a + b) / 2b) for a positive divisor.
    const __int128 cents = FloorDiv(num + den / 2, den);
    if (cents > INT64_MAX / 100 || cents < INT64_MIN / 100) return kOverflowValue;
    return static_cast<ledger::Money>(cents) * 100;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void CalcState::Reset()
{
    decimal_ = false;
    accumulator_ = 0;
    operand_ = 0;
    stage_ = 0;
    last_ = LastKind::None;
    pending_.clear();
    func_.clear();
    displayColour_ = CalcColour::White;
    display_ = "0.";
}

ledger::Money CalcState::ValueOf(const std::string& text) { return ledger::ParseMoney(text); }

std::string CalcState::ShortText(ledger::Money value)
{
    // The display keeps its point on a whole number: "8.".
    std::string s = ledger::ShortestCentsText(value / 100);
    if (s.find('.') == std::string::npos) s += '.';
    return s;
}

bool CalcState::TooLong(const std::string& text) const
{
    const std::size_t point = text.find('.');
    if (decimal_ && point != std::string::npos && text.size() - point - 1 > 2) return true;
    const ledger::Money v = ValueOf(text);
    return (v < 0 ? -v : v) > dialogs::kMaxFieldAmount;
}

CalcState::KeyResult CalcState::Key(char key)
{
    KeyResult result;
    // Esc closes before the error display would be cleared: an "Overflow" must not turn
    // into a result of 0.00 for the field the calculator was opened from.
    if (key == kEsc) {
        result.Close = true;
        return result;
    }
    if (ShowsError()) Reset();

    bool equals = false;
    const bool afterResult = func_ == "=";
    switch (key) {
    case kBackspace:
        if (afterResult) {
            Reset();
        } else {
            display_ = "0.";  // clears the entry
            decimal_ = false;
            last_ = LastKind::Nums;
        }
        return result;
    case '*':
    case 'X':
    case 'x':
    case '+':
    case '/':
        // An operator right after a result goes on calculating with that result.
        if (afterResult) {
            stage_ = 1;
            pending_.clear();
        }
        func_ = key == '+' ? "+" : (key == '/' ? kDivide : "x");
        break;
    case '-':
        if (afterResult) {
            stage_ = 1;
            pending_.clear();
            last_ = LastKind::Empty;
        }
        if (last_ == LastKind::None) {  // nothing typed yet: the sign of the entry
            display_ = display_.starts_with('-') ? display_.substr(1) : "-" + display_;
            return result;
        }
        if (last_ == LastKind::Ops) {  // after an operator: a negative number follows
            display_ = "-0.";
            func_.clear();
            displayColour_ = CalcColour::White;
            return result;
        }
        func_ = "-";
        break;
    case '.':
        decimal_ = true;
        return result;
    case kEnter:
    case '=':
        funcColour_ = CalcColour::LightGreen;
        func_ = "=";
        equals = true;
        break;
    case 'C':
    case 'c':
        Reset();
        return result;
    default: {
        if (!IsDigit(key)) return result;
        if (afterResult) Reset();
        if (!func_.empty()) {  // the first digit after an operator starts the next entry
            func_.clear();
            display_ = "0.";
            displayColour_ = CalcColour::White;
        }
        const std::string candidate = decimal_ ? display_ + key : display_.substr(0, display_.size() - 1) + key;
        if (TooLong(candidate)) {
            result.Beep = true;
        } else {
            display_ = decimal_ ? candidate : ShortText(ValueOf(candidate));
        }
        last_ = LastKind::Nums;
        return result;
    }
    }

    // An operator key or "=": apply what was pending before it.
    if (!equals) funcColour_ = CalcColour::Yellow;
    if (!func_.empty()) displayColour_ = funcColour_;
    if (last_ == LastKind::Nums) ++stage_;
    switch (stage_) {
    case 0:
        if (pending_ == "=") Reset();
        break;
    case 1:
        if (pending_ == "=" && last_ == LastKind::Ops) Reset();
        accumulator_ = ValueOf(display_);
        break;
    default: {
        operand_ = ValueOf(display_);
        if (pending_ == "+") accumulator_ += operand_;
        else if (pending_ == "-") accumulator_ -= operand_;
        else if (pending_ == "x") accumulator_ = Multiply(accumulator_, operand_);
        else if (pending_ == kDivide) accumulator_ = Divide(accumulator_, operand_);
        else accumulator_ = operand_;
        const std::string shown = ShortText(accumulator_);
        if ((accumulator_ < 0 ? -accumulator_ : accumulator_) > dialogs::kMaxFieldAmount) {
            result.Beep = true;
            display_ = kOverflowText;
            func_ = "=";
            displayColour_ = funcColour_ = CalcColour::LightRed;
            decimal_ = false;
            return result;
        }
        display_ = shown;
        stage_ = 1;
        break;
    }
    }
    last_ = LastKind::Ops;
    pending_ = func_;
    // The next digit begins a new entry, whole until "." is typed again.
    decimal_ = false;
    return result;
}

std::optional<std::string> CalcFieldText(const std::string& calcResult)
{
    const std::size_t first = calcResult.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const char c = calcResult[first];
    const char next = first + 1 < calcResult.size() ? calcResult[first + 1] : '\0';
    const bool number = IsDigit(c) || ((c == '-' || c == '.') && (IsDigit(next) || next == '.'));
    if (!number) return std::nullopt;
    const ledger::Money cents = ledger::RoundCents(CalcState::ValueOf(calcResult)) / 100;
    const bool neg = cents < 0;
    const ledger::Money m = neg ? -cents : cents;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", neg ? "-" : "", static_cast<long long>(m / 100),
                  static_cast<long long>(m % 100));
    return std::string(buf);
}

}  // namespace dialogs
