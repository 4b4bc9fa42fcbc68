/*
 * Keeps the period's checks, the sorted outstanding list and its total in step, and works out the
 * figures that compare bank and ledger. Each change to the outstanding list goes with the same
 * change to the total, so neither may be touched alone. SetChecks empties the outstanding list, so
 * it comes before AddOutstanding, and MarkOutstandingChecks follows both. The two lists are linked
 * only by equal item text.
 */
#include "bankrec/worksheet.h"

#include <algorithm>

#include "bankrec/checklist.h"
#include "ledger/format.h"

namespace bankrec {
namespace {

bool IsOverflow(std::string_view formatted) { return formatted.find('>') != std::string_view::npos; }

}  // namespace

Figures Reconcile(const std::array<std::string, 6>& amountTexts, const ledger::MoneySum& outstandingTotal,
                  std::string_view glText)
{
    Figures f;
    ledger::MoneySum bank;
    for (const auto& t : amountTexts) bank += AmountOfText(t);
    f.RecText = ledger::FormatAmount(bank - outstandingTotal);
    // A figure the formatter cannot show (the reconciled balance, the ledger balance or
    // their difference) cannot be compared either: the status says so instead of claiming
    // a balance that the ">" texts read as zero would give.
    if (IsOverflow(f.RecText) || IsOverflow(glText)) {
        f.BalText = IsOverflow(f.RecText) ? f.RecText : std::string(glText);
        f.StatusText = kStatusOverflow;
        return f;
    }
    // The shown text is read back instead of using the exact sum, so the difference agrees with
    // the two figures on display: 100.00 against a ledger balance of 90.00 gives 10.00, positive
    // when the bank side is higher.
    const ledger::MoneySum difference = ledger::MoneySum(AmountOfText(f.RecText)) - AmountOfText(glText);
    f.BalText = ledger::FormatAmount(difference);
    if (IsOverflow(f.BalText)) {
        f.StatusText = kStatusOverflow;
        return f;
    }
    // The figures are whole cents, so any difference of a cent or more is real.
    f.StatusText = difference.Abs() >= ledger::MoneyFromCents(1) ? kStatusOutOfBalance : kStatusBalanced;
    return f;
}

void Worksheet::SetChecks(std::vector<std::string> items)
{
    SortItems(items);
    checks_.clear();
    checks_.reserve(items.size());
    for (auto& t : items) checks_.push_back({std::move(t), false});
    outstanding_.clear();
    total_ = {};
}

void Worksheet::AddOutstanding(std::string item)
{
    // The amount is read first, because the next line moves the text away.
    total_ += ItemAmount(item);
    InsertOutstanding(std::move(item));
}

void Worksheet::MarkOutstandingChecks()
{
    for (const auto& item : outstanding_) {
        // Asking for an unmarked check lets two outstanding items of the same text mark two
        // different checks. Items of earlier periods may find none.
        const int i = FindCheck(item, false);
        if (i >= 0) checks_[static_cast<std::size_t>(i)].Outstanding = true;
    }
}

void Worksheet::ToggleCheck(std::size_t i)
{
    if (i >= checks_.size()) return;
    auto& entry = checks_[i];
    entry.Outstanding = !entry.Outstanding;
    if (entry.Outstanding) {
        total_ += ItemAmount(entry.Text);
        InsertOutstanding(entry.Text);
    } else if (RemoveOutstanding(entry.Text)) {
        // The total drops only if an item really left the list.
        total_ -= ItemAmount(entry.Text);
    }
}

void Worksheet::ClearOutstanding(std::size_t j)
{
    if (j >= outstanding_.size()) return;
    const std::string item = outstanding_[j];
    // A marked check is preferred, so of two equal checks with one marked, the marked one is
    // cleared.
    const int i = FindCheck(item, true);
    if (i >= 0) checks_[static_cast<std::size_t>(i)].Outstanding = false;
    total_ -= ItemAmount(item);
    outstanding_.erase(outstanding_.begin() + static_cast<std::ptrdiff_t>(j));
}

int Worksheet::FindCheck(std::string_view text, bool outstanding) const
{
    int any = -1;
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        if (checks_[i].Text != text) continue;
        if (checks_[i].Outstanding == outstanding) return static_cast<int>(i);
        if (any < 0) any = static_cast<int>(i);
    }
    return any;
}

void Worksheet::InsertOutstanding(std::string item)
{
    // Equal items go after those already there; the search relies on the list being sorted.
    auto at = std::upper_bound(outstanding_.begin(), outstanding_.end(), item,
                               [](const std::string& a, const std::string& b) { return ItemLess(a, b); });
    outstanding_.insert(at, std::move(item));
}

bool Worksheet::RemoveOutstanding(std::string_view text)
{
    // Of several equal texts the first goes; they carry the same amount, so the total comes out
    // the same.
    auto it = std::find(outstanding_.begin(), outstanding_.end(), text);
    if (it == outstanding_.end()) return false;
    outstanding_.erase(it);
    return true;
}

}  // namespace bankrec
