#pragma once
#include <optional>
#include <string>

#include "ledger/money.h"

// The keyboard calculator behind CalcFrm: a one-line adding machine. Digits build the
// entry, an operator key applies the operator pending before it (so "5 + 3 x" shows 8.
// ready for the multiplication), Enter or "=" shows the result, and a digit after a result
// starts a new calculation. Products and quotients are rounded to cents. Amounts are
// limited to 99,999,999.99 and two decimals; anything larger shows "Overflow" in red.
namespace dialogs {

enum class CalcColour { White, Yellow, LightGreen, LightRed };

class CalcState {
public:
    // "÷" as the display's Windows-1252 byte.
    static constexpr const char* kDivide = "\xF7";
    static constexpr char kEnter = 13;
    static constexpr char kEsc = 27;
    static constexpr char kBackspace = 8;

    CalcState() { Reset(); }

    // Back to the opening state: display "0.", nothing pending.
    void Reset();

    struct KeyResult {
        bool Beep = false;   // the key was refused (the entry would be too long) or overflowed
        bool Close = false;  // Esc: the window closes
    };
    // One typed character (Enter 13, Esc 27, Backspace 8, or a printable character).
    KeyResult Key(char key);

    // The display (LblDisplay) and the operator label (LblFunc: "", "+", "-", "x", "\xF7"
    // or "=") with their text colours.
    const std::string& Display() const { return display_; }
    const std::string& Func() const { return func_; }
    CalcColour DisplayColour() const { return displayColour_; }
    CalcColour FuncColour() const { return funcColour_; }
    bool ShowsError() const { return displayColour_ == CalcColour::LightRed; }

    // What the display's text means as an amount (its leading number).
    static ledger::Money ValueOf(const std::string& text);
    // "0.##;-0.##": 8 -> "8.", 2.5 -> "2.5", -0.25 -> "-0.25" (cents; "." as the point, the
    // one the amount boxes accept).
    static std::string ShortText(ledger::Money value);

private:
    enum class LastKind { Empty, None, Nums, Ops };

    bool TooLong(const std::string& text) const;

    std::string display_;
    std::string func_;
    CalcColour displayColour_ = CalcColour::White;
    CalcColour funcColour_ = CalcColour::Yellow;
    ledger::Money accumulator_ = 0;
    ledger::Money operand_ = 0;
    bool decimal_ = false;
    int stage_ = 0;
    LastKind last_ = LastKind::None;
    std::string pending_;
};

// What the focused field receives when the calculator closes showing `calcResult`: the
// amount in "0.00;-0.00", or nothing when the display holds no amount ("Overflow").
std::optional<std::string> CalcFieldText(const std::string& calcResult);

}  // namespace dialogs
