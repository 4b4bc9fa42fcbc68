/*
 * Runs the grid as a state machine with three modes: Browse, Insert for a new row and EditField
 * for one field of a stored record. Keys, clicks and scroll bar moves come in as method calls; the
 * engine asks the editor for records and field rules and tells the view what to draw and focus.
 * EndEntry is where entries are saved or cancelled, and most moves go through it first and stop
 * when it returns false. In Browse mode currentRecord_ is the record on the anchor row kTopRows,
 * and fields_ holds the values being entered.
 */
#include "grid/gridengine.h"

#include <algorithm>
#include <cstdlib>

namespace grid {

GridEngine::GridEngine(GridEditor& editor, GridView& view) : editor_(editor), view_(view) {}

// The upper limit is the append row, not the last record, so the empty place after the records can
// be current. std::clamp needs AppendRow() to be no lower than FirstRecord().
int GridEngine::Clamp(int record) const
{
    return std::clamp(record, editor_.FirstRecord(), AppendRow());
}

int GridEngine::StoredRecord(int typedAt)
{
    // Anything outside the range (an editor that lost track) keeps the typed place.
    const int q = editor_.StoredAt(typedAt);
    return q >= editor_.FirstRecord() && q <= editor_.LastRecord() ? q : typedAt;
}

// Returns 0 for the gap of a new row and -1 where no record is shown. In Insert mode with record
// 10 current and the gap on row r, row r - 1 shows 9 and row r + 1 shows 10, since record 10 was
// pushed down. In Browse mode row kTopRows + 1 would show 11.
int GridEngine::RecordAtRow(int row) const
{
    if (row < 0 || row >= kRows) return -1;
    int r = 0;
    if (mode_ == Mode::Insert) {
        if (row == currentRow_) return 0;
        // Below the gap the rows are one lower than in Browse mode.
        r = currentRecord_ + row - currentRow_ - (row > currentRow_ ? 1 : 0);
    } else {
        r = currentRecord_ + row - kTopRows;
    }
    if (r < editor_.FirstRecord() || r > editor_.LastRecord()) return -1;
    return r;
}

void GridEngine::Open(int remembered)
{
    mode_ = Mode::Browse;
    currentRow_ = kTopRows;
    shown_.clear();
    // A remembered record outside the present range, for example 30 when the records run from 1 to
    // 12, opens the grid on the append row.
    currentRecord_ =
        (remembered >= editor_.FirstRecord() && remembered <= editor_.LastRecord()) ? remembered : AppendRow();
    view_.ModeChanged(mode_);
    view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
    view_.RepaintAll();
    editor_.Moved();
}

void GridEngine::Activate()
{
    if (IsEmpty()) {
        StartInsert();
        return;
    }
    view_.FocusScrollBar();
    view_.ShowPrompt(kBrowsePrompt);
}

// Changes position and repaints without ending an entry and without telling the editor through
// Moved(), unlike ScrollTo.
void GridEngine::PaintRows(int n)
{
    currentRecord_ = Clamp(n);
    view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
    view_.RepaintAll();
}

void GridEngine::ScrollBarFocused()
{
    CloseList();
    // When the save is refused the mode stays EditField, and the Browse prompt is not shown over
    // whatever the editor reported.
    if (mode_ == Mode::EditField && !EndEntry(true)) return;
    view_.ShowPrompt(kBrowsePrompt);
}

void GridEngine::ScrollTo(int value)
{
    value = Clamp(value);
    if (mode_ != Mode::Browse) {
        // Moving the scroll bar leaves the entry first (a new row is dropped, a single
        // field is saved), then the move happens in Browse mode.
        if (mode_ == Mode::Insert) {
            // An empty range cannot leave Insert mode, so the scroll bar is just put back where it
            // was.
            if (IsEmpty()) {
                view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
                return;
            }
            LeaveInsert();
        } else if (!EndEntry(true)) {
            view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
            return;
        }
        ScrollBarFocused();
        view_.FocusScrollBar();
        if (mode_ != Mode::Browse) return;
    }
    // Computed after the entry has ended, because saving can change currentRecord_. Going from 20
    // to 21 gives -1, which moves the painted rows up by one; a jump of more than one row repaints
    // everything.
    const int delta = currentRecord_ - value;
    if (delta == 0) {
        view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
        return;
    }
    currentRecord_ = value;
    if (std::abs(delta) > 1)
        view_.RepaintAll();
    else
        view_.ScrollRows(delta, 0);
    view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
    editor_.Moved();
}

void GridEngine::ToggleInsert()
{
    if (mode_ == Mode::Insert)
        LeaveInsert();
    else
        StartInsert();
}

void GridEngine::StartInsert()
{
    if (mode_ == Mode::EditField && !EndEntry(true)) return;
    if (!editor_.CanStartInsert()) return;
    currentRow_ = kTopRows;
    if (currentRecord_ < editor_.FirstRecord()) currentRecord_ = editor_.FirstRecord();
    const int p = RecordAtCurrentRow();
    mode_ = Mode::Insert;
    view_.ModeChanged(mode_);
    if (GapOpen()) view_.ScrollRows(+1, currentRow_);
    editor_.NewRowDefaults(p, fields_);
    typed_ = false;
    shown_.clear();
    // Field numbers are added in rising order. NextField and PreviousField search shown_ by binary
    // search and depend on that.
    for (int f = 1; f <= kFieldCount; ++f)
        if (editor_.TakesPart(f)) shown_.push_back(f);
    view_.ShowFields(currentRow_, shown_);
    view_.RedrawRow(currentRow_);
    editor_.Moved();
    FocusFirstField();
}

// May return with the mode still Insert when the range is empty, so callers that need Browse mode
// must check, as Click does.
void GridEngine::LeaveInsert()
{
    if (IsEmpty()) {
        // An empty range cannot be browsed: stay on the new row.
        FocusFirstField();
        return;
    }
    CloseList();
    mode_ = Mode::Browse;
    shown_.clear();
    view_.HideFields();
    currentRow_ = kTopRows;
    view_.ModeChanged(mode_);
    view_.RepaintAll();
    editor_.Moved();
    view_.FocusScrollBar();
    view_.ShowPrompt(kBrowsePrompt);
}

void GridEngine::Add()
{
    if (mode_ == Mode::EditField && !EndEntry(true)) return;
    if (mode_ == Mode::Insert) return;
    // Goes to the append row first, so the new row comes after the last record and not before the
    // current one, as with StartInsert alone.
    if (currentRecord_ != AppendRow()) {
        currentRecord_ = AppendRow();
        view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
        view_.RepaintAll();
    }
    currentRow_ = kTopRows;
    StartInsert();
}

void GridEngine::Delete()
{
    if (mode_ == Mode::Insert) return;
    // Read before EndEntry, which sets currentRow_ back to the anchor row, so that the record
    // being edited is the one deleted. With records 1 to 12, a position of 13 is then clamped to
    // 12.
    int p = RecordAtCurrentRow();
    if (mode_ == Mode::EditField && !EndEntry(true)) return;
    if (IsEmpty()) return;
    // On the append row Delete takes the last record.
    p = std::clamp(p, editor_.FirstRecord(), editor_.LastRecord());
    if (p != currentRecord_) ScrollTo(p);
    view_.FocusScrollBar();
    editor_.LoadFields(p, fields_);
    if (!editor_.DeleteRecord(p, fields_)) return;
    // The range has shrunk by now, so the position may lie past the new append row. If nothing is
    // left, the grid goes straight to a new row.
    currentRecord_ = Clamp(currentRecord_);
    view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
    view_.RepaintAll();
    editor_.Moved();
    if (IsEmpty()) StartInsert();
}

void GridEngine::Click(int row, int xTwips)
{
    if (mode_ == Mode::Insert) {
        LeaveInsert();
        if (IsEmpty()) return;
    } else if (mode_ == Mode::EditField && !EndEntry(true)) {
        return;
    }
    const int p = currentRecord_ + row - kTopRows;
    if (row < 0 || row >= kRows || p < editor_.FirstRecord() || p > editor_.LastRecord()) {
        mode_ = Mode::Browse;
        currentRow_ = kTopRows;
        view_.FocusScrollBar();
        view_.ShowPrompt(kBrowsePrompt);
        return;
    }
    // Picks the highest field that starts left of the click. With fields starting at 100, 900 and
    // 2000, a click at 950 gives field 2. A click at 50 gives none, so the last used field is
    // taken, or else the lowest that takes part, which the downward loop reaches last.
    int field = 0;
    for (int f = 1; f <= kFieldCount; ++f)
        if (editor_.TakesPart(f) && editor_.FieldLeft(f) < xTwips) field = f;
    // Left of the first field the previously used field is kept.
    if (field == 0) field = editor_.TakesPart(currentField_) ? currentField_ : 0;
    if (field == 0)
        for (int f = kFieldCount; f >= 1; --f)
            if (editor_.TakesPart(f)) field = f;
    walking_ = false;
    EditFieldAt(row, field);
}

bool GridEngine::EditCurrentRow()
{
    if (mode_ != Mode::Browse) return false;
    const int p = RecordAtCurrentRow();
    if (p < editor_.FirstRecord() || p > editor_.LastRecord()) return false;
    for (int f = 1; f <= kFieldCount; ++f) {
        if (!editor_.TakesPart(f)) continue;
        // Makes NextField go on to the record's next field after each save. Click clears it, so an
        // edit begun with the mouse ends after one field.
        walking_ = true;
        EditFieldAt(kTopRows, f);
        return true;
    }
    return false;
}

// The edited row may lie away from the anchor row: currentRecord_ stays put so the grid does not
// scroll, and editRecord_ remembers which record to save.
void GridEngine::EditFieldAt(int row, int field)
{
    const int p = currentRecord_ + row - kTopRows;
    CloseList();
    currentRow_ = row;
    editRecord_ = p;
    mode_ = Mode::EditField;
    view_.ModeChanged(mode_);
    editor_.LoadFields(p, fields_);
    shown_ = {field};
    view_.ShowFields(currentRow_, shown_);
    view_.FocusField(field);
    EnterField(field);
}

// Returns false just when the editor refuses the save; mode and fields then stay as they are so
// the user can correct them. A saved new row leads to another new row, while a finished field edit
// returns to Browse mode. In that case the caller sets the focus.
bool GridEngine::EndEntry(bool save)
{
    if (mode_ == Mode::Insert) {
        if (!save) {
            LeaveInsert();
            return true;
        }
        editor_.FieldLeaving(currentField_, 0, fields_);
        // Must come before the save, because closing the list copies its selection into fields_.
        CloseList();
        const int p = RecordAtCurrentRow();
        if (!editor_.SaveInsert(p, fields_)) return false;
        view_.HideFields();
        const int q = StoredRecord(p);
        if (q == p) {
            // The gap row now holds the stored record; the grid moves up by one row and a
            // new gap opens below it when records follow.
            view_.RedrawRow(currentRow_);
            if (p > editor_.FirstRecord()) view_.RedrawRow(currentRow_ - 1);
            currentRecord_ = p + 1;
            view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
            view_.ScrollRows(-1, 0);
            if (GapOpen()) view_.ScrollRows(+1, currentRow_);
        } else {
            // The record went elsewhere: the grid is drawn again around it, with the stored
            // record just above the anchor row and the next row's gap after it.
            currentRecord_ = q + 1;
            view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
            view_.RepaintAll();
        }
        editor_.NextRowDefaults(currentRecord_, fields_);
        typed_ = false;
        view_.ShowFields(currentRow_, shown_);
        view_.RedrawRow(currentRow_);
        editor_.Moved();
        FocusFirstField();
        // The record is already stored at this point; the editor decides only whether the offered
        // next row stays open.
        if (!editor_.ContinueInsert()) LeaveInsert();
        return true;
    }
    if (mode_ == Mode::EditField) {
        if (save) {
            editor_.FieldLeaving(currentField_, 0, fields_);
            CloseList();
            if (!editor_.SaveEdit(editRecord_, currentField_, fields_)) return false;
            // An edit that moved the record brings it to the anchor row.
            if (const int q = StoredRecord(editRecord_); q != editRecord_) currentRecord_ = q;
        } else {
            CloseList();
            editor_.CancelEdit(editRecord_, currentField_, fields_);
        }
        view_.HideFields();
        view_.RedrawRow(currentRow_);
        shown_.clear();
        currentRow_ = kTopRows;
        mode_ = Mode::Browse;
        view_.SetScroll(editor_.FirstRecord(), AppendRow(), currentRecord_);
        view_.ModeChanged(mode_);
        view_.RepaintAll();
        editor_.Moved();
        return true;
    }
    return true;
}

UnsavedEntry AskToSaveEntry(ledger::Prompter& prompt)
{
    switch (prompt.YesNoCancel(kSaveEntryQuestion)) {
    case ledger::Prompter::Answer::Yes: return UnsavedEntry::Save;
    case ledger::Prompter::Answer::No: return UnsavedEntry::Drop;
    default: return UnsavedEntry::Stay;
    }
}

// Returns the record to remember, or 0 when the grid stands on the append row. A refused close
// also returns 0, so the caller has to look at refused, which may be null. Without an ask
// function, a typed new row is dropped without a question.
int GridEngine::Close(bool* refused, const std::function<UnsavedEntry()>& ask)
{
    if (refused) *refused = false;
    if (mode_ == Mode::EditField && !EndEntry(true)) {
        if (refused) *refused = true;
        return 0;
    }
    if (TypedInNewRow() && ask) {
        const UnsavedEntry answer = ask();
        // Stay, or a save the editor refused (it said why and points at the field).
        if (answer == UnsavedEntry::Stay || (answer == UnsavedEntry::Save && !EndEntry(true))) {
            if (refused) *refused = true;
            return 0;
        }
    }
    // Also reached after a successful save, when EndEntry has opened a further new row that nobody
    // asked for.
    if (mode_ == Mode::Insert) {
        // The row being inserted is dropped.
        CloseList();
        mode_ = Mode::Browse;
        shown_.clear();
        currentRow_ = kTopRows;
    }
    const int r = RecordAtCurrentRow();
    return r < AppendRow() ? r : 0;
}

void GridEngine::NextField()
{
    if (mode_ == Mode::Browse) return;
    // In EditField mode shown_ holds one field, so this finds nothing and the step saves. While
    // walking, if fields 1, 2 and 4 take part, leaving 2 skips 3 and opens 4.
    auto it = std::upper_bound(shown_.begin(), shown_.end(), currentField_);
    if (it == shown_.end()) {
        // Past the last field: the sentinel after the fields saves the entry.
        const Mode was = mode_;
        const int edited = currentField_;
        if (EndEntry(true) && was == Mode::EditField) {
            // From the keyboard the record's next field follows; the edited record is
            // on the anchor row now (where it was, or where the editor moved it).
            if (walking_)
                for (int f = edited + 1; f <= kFieldCount; ++f)
                    if (editor_.TakesPart(f)) {
                        EditFieldAt(kTopRows, f);
                        return;
                    }
            walking_ = false;
            view_.FocusScrollBar();
            view_.ShowPrompt(kBrowsePrompt);
        }
        return;
    }
    view_.FocusField(*it);
    EnterField(*it);
}

void GridEngine::PreviousField()
{
    if (mode_ == Mode::Browse) return;
    auto it = std::lower_bound(shown_.begin(), shown_.end(), currentField_);
    if (it == shown_.begin()) {
        // Before the first field: the sentinel in front cancels the entry.
        const Mode was = mode_;
        walking_ = false;
        // A field edit is cancelled even while walking: it does not go back to the record's
        // previous field, which was saved when it was left. In Insert mode the new row is dropped
        // through LeaveInsert.
        EndEntry(false);
        if (was == Mode::EditField) {
            view_.FocusScrollBar();
            view_.ShowPrompt(kBrowsePrompt);
        }
        return;
    }
    --it;
    view_.FocusField(*it);
    EnterField(*it);
}

void GridEngine::FieldFocused(int field)
{
    if (mode_ == Mode::Browse || field == currentField_) return;
    EnterField(field);
}

void GridEngine::GoToField(int field)
{
    if (mode_ == Mode::Browse) return;
    view_.FocusField(field);
    EnterField(field);
}

void GridEngine::EnterField(int field)
{
    // Entering the current field again, as GoToField may do, does not run the leaving step. The
    // current field is changed after that step, so the editor is told both the old field and the
    // new one.
    if (field != currentField_) editor_.FieldLeaving(currentField_, field, fields_);
    if (visibleList_ && visibleList_->Field() != field) CloseList();
    currentField_ = field;
    view_.ShowPrompt(field);
    if (ChoiceList* list = editor_.ListOf(field); list && !list->Visible()) {
        visibleList_ = list;
        list->SetVisible(true);
        view_.ShowList(*list, currentRow_ < kTopRows + 1);
    }
    editor_.FieldEntered(field, fields_);
}

void GridEngine::FocusFirstField()
{
    if (shown_.empty()) {
        view_.FocusScrollBar();
        return;
    }
    // Cleared so that EnterField treats the first field as newly entered, even if it was the
    // current one in the row before.
    currentField_ = 0;
    view_.FocusField(shown_.front());
    EnterField(shown_.front());
}

// Gives the keyboard back without EnterField, so no leaving or entering rules run and no list
// opens from here.
void GridEngine::RestoreFocus()
{
    if (mode_ != Mode::Browse && !shown_.empty()) {
        view_.FocusField(currentField_);
        return;
    }
    view_.FocusScrollBar();
}

void GridEngine::FocusScrollBar()
{
    view_.FocusScrollBar();
    ScrollBarFocused();
}

void GridEngine::CloseList()
{
    ChoiceList* list = visibleList_;
    if (!list) return;
    // Cleared before the view and the list are called, so a nested CloseList returns at once. A
    // list with nothing selected leaves the field's value as typed, and RefreshFields then shows
    // what fields_ holds.
    visibleList_ = nullptr;
    list->SetVisible(false);
    if (list->Selected() >= 0) fields_[static_cast<std::size_t>(list->Field())] = list->SelectedCopy();
    view_.HideList(*list);
    view_.RefreshFields();
}

}  // namespace grid
