#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "bankrec/worksheet.h"
#include "ledger/ledger.h"
#include "ledger/pagedevice.h"
#include "ledger/prompter.h"

// What the reconciliation window does, without the window: opening (the bank account
// from the configuration, the period's list, the worksheet file), marking and clearing,
// the bank account box, the amount boxes, printing and closing. The window copies its
// boxes in, calls, and shows the state. Every file error is told through the prompter.
namespace bankrec {

class BankRecLogic {
public:
    BankRecLogic(ledger::Ledger& ledger, ledger::Prompter& prompter);

    // Takes the configured bank account when it is an entry account of the chart (else
    // clears it from the configuration and saves that), builds the lists, reads
    // VOZE.REC, marks the outstanding items of the period and computes the ledger
    // balance.
    void Open();
    // Writes VOZE.REC from the worksheet. False (after telling the user) on failure.
    bool Close();

    // Builds the period's list anew for the account in use; the outstanding list and its
    // total are emptied (also the items of earlier periods). "&Reset" does just this.
    void BuildLists();

    // The bank account box lost the focus with this text. An entry account of the chart
    // gets its ledger balance shown; anything else returns the box to the account in use.
    // A different account empties the descriptions and amounts (one blank each) and
    // rebuilds the lists; the result is then true (the statement balance takes the focus).
    bool CommitBankAccount(std::string_view typed);

    void ToggleCheck(std::size_t i) { ws_.ToggleCheck(i); }
    void ClearOutstanding(std::size_t j) { ws_.ClearOutstanding(j); }
    void SetDescription(int k, std::string text) { ws_.Descriptions[static_cast<std::size_t>(k)] = std::move(text); }
    void SetAmount(int k, std::string text) { ws_.Amounts[static_cast<std::size_t>(k)] = std::move(text); }

    enum class PrintOutcome {
        Nothing,       // no transactions in the year so far
        Printed,
        Failed,        // told the user
        PrinterGone,   // the printer does not answer: nothing printed, the window tells
    };
    // The printout, on the printer prepared with the configured font.
    PrintOutcome Print(ledger::PageDevice& printer);

    const Worksheet& Sheet() const { return ws_; }
    // The account in use (the box shows it), trimmed.
    std::string BankText() const;
    const std::string& GlText() const { return glText_; }
    std::string OutstandingText() const;
    bankrec::Figures Figures() const { return Reconcile(ws_.Amounts, ws_.OutstandingTotal(), glText_); }
    int PeriodFirstRec() const { return first_; }
    int PeriodLastRec() const { return last_; }
    // The first visible item of the period's list: the last eight are in view.
    int CheckTopIndex() const;

private:
    void Tell(const ledger::FileError& e, std::string_view where);

    ledger::Ledger& l_;
    ledger::Prompter& prompter_;
    Worksheet ws_;
    std::string bank_;  // the account in use, padded to four characters (blank = none)
    std::string glText_;
    int first_ = 1, last_ = 0;
};

// What a box shows when it receives the focus: an empty box gets one blank.
std::string FocusedBoxText(std::string_view text);
// What an amount box shows when it loses the focus: FormatAmount of the value rounded to
// cents, or empty for zero.
std::string LeftAmountText(std::string_view text);

}  // namespace bankrec
