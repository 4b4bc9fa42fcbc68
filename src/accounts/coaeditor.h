#pragma once
#include <functional>
#include <string>

#include "grid/choicelist.h"
#include "grid/gridengine.h"
#include "dialogs/fieldinput.h"
#include "ledger/ledger.h"
#include "ledger/prompter.h"

// The chart of accounts as the grid engine edits it: Coa(1) .. Coa(AcctCount), six fields
// (number, type, level, title type, prior-year percent, description), the type and
// title-type lists, the number check on every commit, renumbering across the files when
// the number of an account is edited, and deletion with its checks.
namespace accounts {

class CoaEditor : public grid::GridEditor {
public:
    // What the editor needs of its window, all optional.
    struct Hooks {
        std::function<void(const std::string&)> Progress;  // the prompt line during long work
        std::function<void(int field)> Refocus;            // show the texts again, focus field
        std::function<void()> RefreshFields;               // show the texts again
        std::function<void(const std::string&)> Fatal;     // tell and end the program
    };

    CoaEditor(ledger::Ledger& ledger, ledger::Prompter& prompt, Hooks hooks);

    grid::ChoiceList& TypeList() { return typeList_; }
    grid::ChoiceList& TitleList() { return titleList_; }

    // ---- GridEditor
    int FirstRecord() const override { return 1; }
    int LastRecord() const override { return ledger_.AcctCount(); }
    grid::RowCells DrawRow(int record) override;
    void LoadFields(int record, grid::FieldTexts& fields) override;
    void NewRowDefaults(int position, grid::FieldTexts& fields) override;
    void NextRowDefaults(int position, grid::FieldTexts& fields) override;
    bool TakesPart(int field) const override { return field >= 1 && field <= grid::kFieldCount; }
    int FieldLeft(int field) const override;
    grid::ChoiceList* ListOf(int field) override;
    bool SaveInsert(int position, grid::FieldTexts& fields) override;
    bool SaveEdit(int record, int field, grid::FieldTexts& fields) override;
    // The chart is kept in number order: a new or renumbered account lands at its place.
    int StoredAt(int typedAt) override { return storedAt_ > 0 ? storedAt_ : typedAt; }
    void FieldEntered(int field, grid::FieldTexts& fields) override;
    bool DeleteRecord(int record, grid::FieldTexts& fields) override;

    // The user changed the text of a field (box holds the new text and selection). Applies
    // the field's rule and returns true when the box must beep. The caller shows box again.
    bool TextChanged(int field, dialogs::FieldState& box);

    // Total: asks for an account number (defaultNo proposed) and shows its balances.
    void ShowAccountBalance(const std::string& defaultNo);

    // Field layout in twips from the grid's left edge, and maximum lengths (0 = none).
    static int FieldWidth(int field);
    static int FieldMaxLength(int field);

private:
    void SelectListsFrom(const grid::FieldTexts& fields);
    void Refocus(int field);

    ledger::Ledger& ledger_;
    ledger::Prompter& prompt_;
    Hooks hooks_;
    grid::ChoiceList typeList_{2, 1};
    grid::ChoiceList titleList_{4, 1};
    int storedAt_ = 0;  // where the last stored account is in the sorted chart (0 = unknown)
};

}  // namespace accounts
