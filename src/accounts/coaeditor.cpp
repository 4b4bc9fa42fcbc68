/*
 * Connects the grid's six text fields to the chart records: it fills the fields from a record,
 * applies each field's rule while the user types, and stores the result through the chart or the
 * renumbering code. The two choice lists follow the texts of fields 2 and 4, so code that changes
 * those texts also has to move the lists. A save first clears storedAt_ and sets it again only
 * when an account may have moved; StoredAt then reports that place to the grid. Window work such
 * as focus and redrawing goes through hooks that may be unset.
 */
#include "accounts/coaeditor.h"

#include "accounts/coacore.h"
#include "accounts/renumbercore.h"
#include "ledger/chart.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/text.h"

namespace accounts {

using ledger::PadAcct;

namespace {

// Fields are numbered from 1, so element 0 of these tables is only a filler. Lefts and widths are
// in twips.
constexpr int kLefts[] = {0, 120, 1080, 1680, 2280, 2640, 4440};
constexpr int kWidths[] = {0, 615, 255, 255, 255, 1575, 3495};
constexpr int kMaxLengths[] = {0, 4, 1, 1, 1, 0, 27};

}  // namespace

CoaEditor::CoaEditor(ledger::Ledger& ledger, ledger::Prompter& prompt, Hooks hooks)
    : ledger_(ledger), prompt_(prompt), hooks_(std::move(hooks))
{
    // The lists are filled from the same entries that FindPrefix searches, and before the first
    // entry is selected.
    for (const auto& e : TypeEntries()) typeList_.Add(e);
    for (const auto& e : TitleEntries()) titleList_.Add(e);
    typeList_.Select(0);
    titleList_.Select(0);
}

int CoaEditor::FieldLeft(int field) const { return field >= 1 && field <= 6 ? kLefts[field] : 0; }
int CoaEditor::FieldWidth(int field) { return field >= 1 && field <= 6 ? kWidths[field] : 615; }
int CoaEditor::FieldMaxLength(int field) { return field >= 1 && field <= 6 ? kMaxLengths[field] : 4; }

grid::ChoiceList* CoaEditor::ListOf(int field)
{
    if (field == 2) return &typeList_;
    if (field == 4) return &titleList_;
    return nullptr;
}

// A record outside the chart gives no cells, so a row past the last account stays blank.
grid::RowCells CoaEditor::DrawRow(int record)
{
    grid::RowCells cells;
    if (record < 1 || record > ledger_.AcctCount()) return cells;
    for (auto& c : RowColumns(ledger_.Coa()[static_cast<std::size_t>(record)])) cells.push_back({c.X, std::move(c.Text)});
    return cells;
}

// A code without a matching entry falls back to the first entry, so that a list is never left
// without a selection.
void CoaEditor::SelectListsFrom(const grid::FieldTexts& f)
{
    const int t = typeList_.FindPrefix(f[2]);
    typeList_.Select(t >= 0 ? t : 0);
    const int k = titleList_.FindPrefix(f[4]);
    titleList_.Select(k >= 0 ? k : 0);
}

// The record has to be within 1 to AcctCount, since it is not checked here. The percent is
// formatted for display and may show fewer decimals than are stored, which is why SaveEdit does
// not write back every field.
void CoaEditor::LoadFields(int record, grid::FieldTexts& f)
{
    const auto& a = ledger_.Coa()[static_cast<std::size_t>(record)];
    f[1] = a.AcctNo();
    f[2] = std::to_string(a.AcctType());
    f[3] = std::to_string(a.Level());
    f[4] = std::to_string(a.TitleType());
    f[5] = ledger::FormatAmount(a.PriorPctSales());
    f[6] = a.Description();
    SelectListsFrom(f);
}

void CoaEditor::NewRowDefaults(int position, grid::FieldTexts& f)
{
    // A new account takes type and level from the account above the insertion point.
    if (position > 1 && position - 1 <= ledger_.AcctCount()) {
        // At position 5 this loads account 4 whole; the lines below then empty everything but type
        // and level.
        LoadFields(position - 1, f);
    } else {
        f[2] = "";
        f[3] = "";
        typeList_.Select(0);
        titleList_.Select(0);
    }
    f[1] = f[4] = f[5] = f[6] = "";
    f[2] = ledger::TrimRight(f[2]);
    f[3] = ledger::TrimRight(f[3]);
}

// Type and level are left alone, so a run of similar accounts can be entered without typing them
// again.
void CoaEditor::NextRowDefaults(int, grid::FieldTexts& f) { f[1] = f[4] = f[5] = f[6] = ""; }

void CoaEditor::Refocus(int field)
{
    if (hooks_.Refocus) hooks_.Refocus(field);
}

bool CoaEditor::SaveInsert(int position, grid::FieldTexts& f)
{
    // Cleared before the check, so that a refused entry does not leave the place of an earlier
    // account behind.
    storedAt_ = 0;
    // Index 0 means no account is being edited, so any existing account with this number refuses
    // the entry.
    if (!ValidateAccountNumber(ledger_, prompt_, f[1], 0)) {
        f[1] = "";
        Refocus(1);
        return false;
    }
    ledger::AccountRecord rec;
    rec.SetAcctNo(PadAcct(f[1]));
    rec.SetAcctType(static_cast<std::int16_t>(IntValue(f[2])));
    rec.SetLevel(static_cast<std::int16_t>(IntValue(f[3])));
    rec.SetTitleType(static_cast<std::int16_t>(IntValue(f[4])));
    rec.SetPriorPctSales(ledger::RoundCents(ledger::ParseMoney(f[5])));
    rec.SetDescription(f[6]);
    rec.SetBeginBalance(0);
    (void)position;  // the account goes to its sorted place, wherever it was typed
    auto pos = ledger::Chart(ledger_).Add(rec);
    // The hook is expected to end the program. Without one, the false result is the only sign that
    // the account was not stored.
    if (!pos) {
        if (hooks_.Fatal) hooks_.Fatal(ledger::SaveCoaErrorText(pos.error()));
        return false;
    }
    storedAt_ = *pos;
    return true;
}

// Returns false only for a refused account number, which is put back to the stored one. A failed
// renumbering or chart write is reported in a message and still returns true. For fields 2 to 6
// storedAt_ stays 0, as such an edit does not move the account.
bool CoaEditor::SaveEdit(int record, int field, grid::FieldTexts& f)
{
    storedAt_ = 0;
    // This is a copy, so the chart stays unchanged until Change is given the edited record.
    ledger::AccountRecord a = ledger_.Coa()[static_cast<std::size_t>(record)];
    if (field == 1) {
        if (!ValidateAccountNumber(ledger_, prompt_, f[1], record)) {
            f[1] = a.AcctNo();
            Refocus(1);
            return false;
        }
        const std::string oldNo = a.AcctNoPadded(), newNo = PadAcct(f[1]);
        // Transactions and other data refer to accounts by number, so a new number goes through
        // the renumbering across the files instead of a plain chart change.
        auto r = ChangeAccountNumber(ledger_, record, newNo, hooks_.Progress);
        if (!r.Ok) {
            // Every file is as it was: the account keeps its number.
            prompt_.Beep();
            prompt_.MsgFn(RenumberFailureText(r, oldNo, newNo), false, 2);
        }
        storedAt_ = r.Position;
        return true;
    }
    // Only the edited field changes: the others keep their stored values exactly (the
    // prior-year percent may carry four decimals that its box does not show).
    switch (field) {
    case 2: a.SetAcctType(static_cast<std::int16_t>(IntValue(f[2]))); break;
    case 3: a.SetLevel(static_cast<std::int16_t>(IntValue(f[3]))); break;
    case 4: a.SetTitleType(static_cast<std::int16_t>(IntValue(f[4]))); break;
    case 5: a.SetPriorPctSales(ledger::RoundCents(ledger::ParseMoney(f[5]))); break;
    case 6: a.SetDescription(f[6]); break;
    default: return true;
    }
    if (auto s = ledger::Chart(ledger_).Change(record, a); !s)
        prompt_.MsgFn(ledger::ErrorText(s.error(), ledger::kCoaFile), false, 2);
    return true;
}

// Puts a usable code into a coded box as it is entered and moves its list to match: a new row's
// empty title type becomes "0" and selects the first title entry. Fields 1, 5 and 6 have no such
// rule.
void CoaEditor::FieldEntered(int field, grid::FieldTexts& f)
{
    const std::string before = f[static_cast<std::size_t>(field)];
    if (field == 2) f[2] = TypeOnFocus(f[2]);
    else if (field == 3) f[3] = LevelOnFocus(f[3]);
    else if (field == 4) f[4] = TitleOnFocus(f[4]);
    else return;
    if (field != 3) {
        grid::ChoiceList& list = field == 2 ? typeList_ : titleList_;
        const int i = list.FindPrefix(f[static_cast<std::size_t>(field)]);
        list.Select(i >= 0 ? i : 0);
    }
    // The window is asked to show the fields again only if the text really changed.
    if (f[static_cast<std::size_t>(field)] != before && hooks_.RefreshFields) hooks_.RefreshFields();
}

bool CoaEditor::TextChanged(int field, dialogs::FieldState& box)
{
    bool beep = false;
    if (field == 2 || field == 4) {
        grid::ChoiceList& list = field == 2 ? typeList_ : titleList_;
        const int i = list.FindPrefix(box.Text);
        if (i >= 0) list.Select(i);
        else if (list.Visible() && !box.Text.empty()) {
            // No entry begins with it: the typed character is taken back.
            beep = true;
            // The caret stands just after the typed character: with "1x" and SelStart 2, index 1
            // is erased and "1" remains. If the caret is reported at 0, the last character goes
            // instead. The text is not empty here, so at is at least 1.
            const int at = box.SelStart > 0 ? box.SelStart : static_cast<int>(box.Text.size());
            box.Text.erase(static_cast<std::size_t>(at - 1), 1);
            const int j = list.FindPrefix(box.Text);
            list.Select(j >= 0 ? j : 0);
        } else {
            // With the list hidden, an unmatched text is left in the box and only the selection
            // returns to the first entry.
            list.Select(0);
        }
    } else if (field == 3) {
        box.Text = LevelAfterChange(box.Text);
    } else if (field == 5) {
        // The amount rule sets the text and selection itself, so this returns before the
        // select-all below, which would make the next key replace the whole amount.
        return dialogs::AmountChange(box);
    } else {
        return false;
    }
    // The whole text is selected, so the next key replaces the digit.
    box.SelStart = 0;
    box.SelLength = static_cast<int>(box.Text.size());
    return beep;
}

// Returns true when the account is gone or the chart could not be saved; in the second case the
// error filled in by DeleteAccount goes to the fatal hook first. Every other outcome counts as an
// account that was kept.
bool CoaEditor::DeleteRecord(int record, grid::FieldTexts&)
{
    ledger::FileError e;
    switch (DeleteAccount(ledger_, prompt_, record, hooks_.Progress, &e)) {
    case DeleteOutcome::Deleted: return true;
    case DeleteOutcome::ChartFailed:
        if (hooks_.Fatal) hooks_.Fatal(ledger::SaveCoaErrorText(e));
        return true;
    default: return false;
    }
}

void CoaEditor::ShowAccountBalance(const std::string& defaultNo)
{
    const std::string a = prompt_.InputBoxFn(kTotalPrompt, ledger::TrimRight(defaultNo), false, 4);
    // A blank answer ends the request without a message.
    if (ledger::Trim(a).empty()) return;
    auto r = AccountBalance(ledger_, a);
    // Only a failed read of the transaction file ends here. An unknown number goes on to
    // TotalText, which words that message.
    if (!r) {
        prompt_.MsgFn(ledger::ErrorText(r.error(), ledger::kTrnFile), false, 2);
        return;
    }
    const auto m = TotalText(ledger_, a, *r);
    prompt_.MsgFn(m.Text, false, m.Size);
}

}  // namespace accounts
