#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/money.h"

// The reconciliation worksheet: the statement balance and adjustments as the boxes hold
// them, the period's checks and deposits with their outstanding marks, the list of all
// outstanding items (also those of earlier periods) and their total, and the arithmetic
// that compares the bank's figure with the general ledger.
namespace bankrec {

inline constexpr const char* kStatusBalanced = "Account is balanced.";
inline constexpr const char* kStatusOutOfBalance = "Out of balance by:";
inline constexpr const char* kStatusOverflow = "Overflow";

// What the window shows below the outstanding total.
struct Figures {
    std::string RecText;     // the balance per bank reconciliation
    std::string BalText;     // the difference from the general ledger
    std::string StatusText;  // balanced, out of balance, or overflow
};

// Statement balance plus the adjustments (amountTexts as the six boxes show them) less
// the outstanding total, compared with the general-ledger balance as its label shows it.
// The texts are FormatAmount texts; an amount beyond the formatter's range gives its ">"
// text and "Overflow".
Figures Reconcile(const std::array<std::string, 6>& amountTexts, const ledger::MoneySum& outstandingTotal,
                  std::string_view glText);

// One item of the period's list: its text and whether it is marked outstanding.
struct CheckEntry {
    std::string Text;
    bool Outstanding = false;
};

class Worksheet {
public:
    static constexpr int kAdjustments = 5;
    static constexpr int kAmounts = 6;  // statement balance, then the five adjustments

    std::array<std::string, kAdjustments> Descriptions;
    std::array<std::string, kAmounts> Amounts;

    // Both lists in the order they are shown (sorted by text).
    const std::vector<CheckEntry>& Checks() const { return checks_; }
    const std::vector<std::string>& Outstanding() const { return outstanding_; }
    const ledger::MoneySum& OutstandingTotal() const { return total_; }

    // A new list of the period's items (unmarked); the outstanding list is emptied and its
    // total set to 0. The descriptions and amounts stay.
    void SetChecks(std::vector<std::string> items);
    // An item kept from earlier: into the outstanding list at its sorted place, its
    // amount into the total.
    void AddOutstanding(std::string item);
    // Marks in the period's list every item that is in the outstanding list; each
    // outstanding item marks one period item of the same text.
    void MarkOutstandingChecks();

    // A click (or Space) on period item i: marked items go into the outstanding list,
    // unmarked ones come out of it. Out-of-range indices are ignored.
    void ToggleCheck(std::size_t i);
    // A click on outstanding item j: it is cleared, and unmarked in the period's list when
    // it is there.
    void ClearOutstanding(std::size_t j);

private:
    // First period item with this text, preferring one with the given mark; -1 if none.
    int FindCheck(std::string_view text, bool outstanding) const;
    void InsertOutstanding(std::string item);
    bool RemoveOutstanding(std::string_view text);

    std::vector<CheckEntry> checks_;
    std::vector<std::string> outstanding_;
    ledger::MoneySum total_;
};

}  // namespace bankrec
