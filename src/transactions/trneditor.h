#pragma once
#include <functional>
#include <optional>
#include <string>

#include "grid/gridengine.h"
#include "ledger/ledger.h"
#include "ledger/prompter.h"

// The logic of the transaction editor ("Enter or Change Transactions"): the current
// period's records of VOZE.TRN in the grid engine, inserting with the move of every
// later record, deleting with "dEL " on the freed record, the posting and check totals,
// the account lists, and the behaviours of the fields. Standard library only; TrnFrm
// paints it.
namespace transactions {

// Fields of a transaction row.
enum TrnField { kDescField = 1, kCheckField = 2, kDateField = 3, kAcctField = 4, kLookupField = 5, kAmountField = 6 };

// Column x (twips, grid coordinates) of the YTD mark.
inline constexpr int kYtdMarkX = 7870;

// What the editor asks of its window besides the grid.
class TrnScreen {
public:
    virtual ~TrnScreen() = default;
    // PostTotalLbl, Label2 and CkTotalLbl follow the editor's state.
    virtual void ShowTotals() = 0;
    // The legend "* YTD Entry" below the grid.
    virtual void ShowLegend() = 0;
    // The description lookup box Text(5) over the account number box (shown and focused),
    // or hidden.
    virtual void ShowLookupBox(bool show) = 0;
    // Grid cleared with the centred search text m; "" ends it.
    virtual void ShowSearching(const std::string& m) = 0;
    // Long work: Busy, hourglass, window disabled.
    virtual void SetBusy(bool busy) = 0;
    // The current row shows a changed buffer (the YTD mark).
    virtual void RedrawCurrentRow() = 0;
};

class TrnEditor : public grid::GridEditor {
public:
    TrnEditor(ledger::Ledger& ledger, ledger::Prompter& prompter, TrnScreen& screen);
    void Attach(grid::GridEngine& engine) { engine_ = &engine; }

    // Opening: the period's range, the posting total, the YTD legend flag and the lists.
    // Without any entry account the account "000!" is created, unless payablesRunning()
    // (which tells the user) reports the companion program: then false, and the program
    // must end. A chart that cannot be saved is reported and also gives false.
    bool Open(const std::function<bool()>& payablesRunning);

    // Today's date of new rows (tests fix it).
    std::function<ledger::Day()> Today;

    // ---- GridEditor
    int FirstRecord() const override { return first_; }
    int LastRecord() const override { return last_; }
    grid::RowCells DrawRow(int record) override;
    void LoadFields(int record, grid::FieldTexts& fields) override;
    void NewRowDefaults(int position, grid::FieldTexts& fields) override;
    void NextRowDefaults(int position, grid::FieldTexts& fields) override;
    bool TakesPart(int field) const override { return field >= 1 && field <= 6 && field != kLookupField; }
    int FieldLeft(int field) const override;
    grid::ChoiceList* ListOf(int field) override;
    bool CanStartInsert() override;
    bool SaveInsert(int position, grid::FieldTexts& fields) override;
    bool ContinueInsert() override;
    bool SaveEdit(int record, int field, grid::FieldTexts& fields) override;
    void CancelEdit(int record, int field, grid::FieldTexts& fields) override;
    void FieldEntered(int field, grid::FieldTexts& fields) override;
    void FieldLeaving(int from, int to, grid::FieldTexts& fields) override;
    bool DeleteRecord(int record, grid::FieldTexts& fields) override;
    void Moved() override;

    // ---- field behaviours (true: the key was used and must not reach the box)
    // "+" in the check number of a new entry: the next number when the text is still the
    // carried one. An edited record's number is left alone.
    void CheckNumberPlus(grid::FieldTexts& fields);
    // The date box holds a date that can be read (leaving the box needs one).
    static bool DateReadable(const grid::FieldTexts& fields) { return ParseDateText(fields[kDateField]).has_value(); }
    // Leaving the date box with a date more than a year from the period's dates (its last
    // record, the record before the period when it is empty, or today) asks once whether
    // that date is meant; true when the date may stand (near, asked before, or Yes).
    bool ConfirmFarDate(const grid::FieldTexts& fields);
    // Enter on a blank amount: the amount that brings the posting total to zero.
    void AmountEnter(grid::FieldTexts& fields);
    // "*" / "Y": toggles the YTD mark of the buffer.
    void ToggleYtd();
    // A letter typed in the account number box: the description lookup starts with it.
    void StartLookup(char letter, grid::FieldTexts& fields);
    // The lookup box's text changed (the user typed): shows DescLst on the first letter.
    dialogs::KeyOutcome LookupChanged(dialogs::FieldState& box);
    // The account number box's text changed.
    dialogs::KeyOutcome AccountChanged(dialogs::FieldState& box);
    // A click on a list entry.
    void ListClicked(grid::ChoiceList& list, int index, grid::FieldTexts& fields);

    // ---- state
    ledger::TransactionRecord TrnBuf;
    // The period's amounts added up; beyond the Money range PostTotalLbl shows ">>>>>>>>>".
    ledger::MoneySum PostTotal;
    bool HasYtdEntries = false;
    grid::ChoiceList CoaLst{kAcctField, 4};
    grid::ChoiceList DescLst{kLookupField, 17, 16};
    bool LookupShown = false;  // Text(5) is shown
    int DateSegment = 0;
    // Check total of the run around the current row.
    std::string CheckLabel = "Check Total";
    ledger::MoneySum CheckTotal;
    void ShowCheckTotal();

    ledger::Ledger& Data() { return ledger_; }
    ledger::Prompter& Prompt() { return prompter_; }
    TrnScreen& Screen() { return screen_; }
    grid::GridEngine& Engine() { return *engine_; }

    // Date text of the boxes -> day number (dialogs::ReadDateText: two-digit years are
    // 19yy; before 1980 moves forward a century); nullopt when the text is no date.
    static std::optional<ledger::Day> ParseDateText(const std::string& text);

private:
    void Report(const ledger::FileError& e);
    std::optional<ledger::TransactionRecord> Read(int n);
    // The boxes into the buffer (fields that cannot be read keep the buffer's value).
    void SaveFields(const grid::FieldTexts& fields);
    void SelectAccount(const std::string& acct);
    // An unreadable date refuses the save: beep, focus back on the date box.
    bool RefuseUnreadableDate(const grid::FieldTexts& fields);
    void FillLists();
    void TakeLookupChoice(grid::FieldTexts& fields);
    void UpdateRange();

    ledger::Ledger& ledger_;
    ledger::Prompter& prompter_;
    TrnScreen& screen_;
    grid::GridEngine* engine_ = nullptr;
    int first_ = 1;
    int last_ = 0;
    std::string confirmedDate_;  // the far date the user said Yes to
};

}  // namespace transactions
