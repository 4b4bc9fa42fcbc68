#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "grid/choicelist.h"
#include "ledger/prompter.h"

// The grid editing engine shared by the record editors (transactions, chart of accounts,
// period breaks). It is a plain class without any toolkit: the mode machine (Browse,
// Insert, EditField), the current record and row, the gap of a row being inserted, the
// order of the edit fields with their two sentinels, and which choice list belongs to
// which field. Two interfaces connect it:
//
//   GridEditor  - implemented by each editor's logic: what the records are, how a row
//                 is printed, how the fields are filled from a record and stored back,
//                 what a new row starts with, and the commit steps.
//   GridView    - implemented by the Qt widget (grid/gridwidget.h) and by recording fakes
//                 in tests: painting rows, moving pixels by one row, showing the edit
//                 boxes and lists, focus, scroll bar and prompt line.
//
// Layout of the 15 rows: row kTopRows (9) is the anchor row and shows CurrentRecord().
// In Browse and EditField mode row r shows record CurrentRecord() + r - 9. While a row is
// inserted in front of an existing record, row 9 is the gap (the new row, covered by the
// edit boxes) and the rows below it show the records from CurrentRecord() on, one row
// lower: row r > 9 shows CurrentRecord() + r - 10. The record number LastRecord() + 1 is
// the append row: an empty row after the last record; inserting there appends.
//
// Using it from a new editor:
//   1. Derive the editor logic from GridEditor (std only) and implement its operations;
//      bind choice lists (grid::ChoiceList) to fields through ListOf.
//   2. In the window, create grid::GridWidget(form, geometry) (the painted grid with its
//      scroll bar, prompt line, edit boxes laid over a row, and lists added with AddList),
//      then GridEngine engine(editor, widget); widget.Attach(engine, editor);
//      engine.Open(remembered) in the constructor and engine.Activate() once shown.
//   3. Wire the buttons to ToggleInsert / Add / Delete and the editor's own commands; the
//      widget forwards keys (Enter, Tab, "+" forward; Esc, Shift+Tab back; list keys),
//      clicks, focus and scroll-bar moves to the engine. Editor-specific keys and change
//      handling go into the widget's hooks (BrowseKeyHook, FieldKeyHook, FieldChangedHook,
//      FieldFocusHook, ListClickHook, ModeHook).
//   4. On closing, engine.Close() saves a single-field edit; a new row the user typed in
//      is saved or dropped as the user answers kSaveEntryQuestion (or the window stays
//      open); it returns the record to remember in the menu item's tag.
// The sentinels before the first and after the last field are positions of the field
// order here, not widgets: moving past the last shown field saves, before the first
// cancels.
namespace grid {

// Asked when a window closes over a new row the user has typed in.
inline constexpr const char* kSaveEntryQuestion = "Save the entry you are typing?";
// The answer: save the row, drop it, or keep the window open on it.
enum class UnsavedEntry { Save, Drop, Stay };
// Asks kSaveEntryQuestion: Yes saves, No drops, Cancel stays.
UnsavedEntry AskToSaveEntry(ledger::Prompter& prompt);

inline constexpr int kTopRows = 9;
inline constexpr int kBottomRows = 5;
inline constexpr int kRows = kTopRows + kBottomRows + 1;  // rows 0 .. 14
inline constexpr int kFieldCount = 6;                     // fields 1 .. 6
inline constexpr int kPageStep = 14;                      // PgUp / PgDn
inline constexpr int kBrowsePrompt = kFieldCount + 1;     // prompt text 7

enum class Mode { Browse, Insert, EditField };

// One printed column of a row: x in twips from the grid's left edge, the text as bytes
// of the data files (Windows-1252).
struct Cell {
    int X = 0;
    std::string Text;
    bool operator==(const Cell&) const = default;
};
using RowCells = std::vector<Cell>;

// Texts of the edit boxes: [0] and [7] are the sentinels (never shown), [1] .. [6] the
// fields. The engine owns them; the view copies them into its boxes and reports every
// change the user makes.
using FieldTexts = std::array<std::string, kFieldCount + 2>;

class GridEngine;

// What an editor supplies. Record numbers are those of the editor's range
// FirstRecord() .. LastRecord(); an empty range has LastRecord() == FirstRecord() - 1.
class GridEditor {
public:
    virtual ~GridEditor() = default;

    virtual int FirstRecord() const = 0;
    virtual int LastRecord() const = 0;

    // The columns of record n; n == 0 is the record being edited (the editor's buffer).
    virtual RowCells DrawRow(int record) = 0;
    // Fills the fields from record n (and the editor's buffer).
    virtual void LoadFields(int record, FieldTexts& fields) = 0;
    // The fields of a new row that will be stored at position (the append row included).
    virtual void NewRowDefaults(int position, FieldTexts& fields) = 0;
    // The fields of the row that follows a stored insert (at position); the stored row's
    // fields are still in `fields`. By default the same as a new row.
    virtual void NextRowDefaults(int position, FieldTexts& fields) { NewRowDefaults(position, fields); }

    // Fields that take part in insertion and in editing by click (others are lookup
    // boxes the editor shows itself).
    virtual bool TakesPart(int field) const = 0;
    // Left edge of a field's box in twips from the grid's left edge (click -> field).
    virtual int FieldLeft(int field) const = 0;
    // The choice list bound to a field, or nullptr.
    virtual ChoiceList* ListOf(int /*field*/) { return nullptr; }

    // Asked before Insert mode starts (capacity limits). false keeps Browse mode.
    virtual bool CanStartInsert() { return true; }
    // Stores the new row at position (later records move). false refuses: the entry stays
    // open and the editor has put the focus where the user must correct it.
    virtual bool SaveInsert(int position, FieldTexts& fields) = 0;
    // Where the record stored by the last successful SaveInsert or SaveEdit is now. An
    // editor that keeps its records in order (the chart, by account number) may put a row
    // elsewhere than where it was typed or edited; the grid then moves to it: after an
    // insert the stored record shows above the new row's gap and the next row is typed
    // after it, after an edit it shows on the anchor row. By default where it was typed.
    virtual int StoredAt(int typedAt) { return typedAt; }
    // After a stored insert, with the next row's defaults applied: false ends Insert mode
    // (a capacity limit reached).
    virtual bool ContinueInsert() { return true; }
    // Stores the single edited field of record. false refuses (entry stays open).
    virtual bool SaveEdit(int record, int field, FieldTexts& fields) = 0;
    virtual void CancelEdit(int /*record*/, int /*field*/, FieldTexts& /*fields*/) {}
    // A field received the focus (after the engine's own handling).
    virtual void FieldEntered(int /*field*/, FieldTexts& /*fields*/) {}
    // The focus is about to leave field `from` for field `to` (0 = the scroll bar or a
    // sentinel); the editor takes over the bound list's choice into the fields here.
    virtual void FieldLeaving(int /*from*/, int /*to*/, FieldTexts& /*fields*/) {}
    // Asks and removes record; true when it was removed (the range is then one shorter).
    virtual bool DeleteRecord(int record, FieldTexts& fields) = 0;
    // The current record or mode changed (totals that follow the current row).
    virtual void Moved() {}
};

// What the engine asks of the screen.
class GridView {
public:
    virtual ~GridView() = default;
    // Forget every painted row and paint all rows again from the engine's state.
    virtual void RepaintAll() = 0;
    // Move the pixels of rows fromRow .. 14 by delta rows (+1 down, -1 up); only the row
    // that comes into view is drawn. The engine's state already describes the result.
    virtual void ScrollRows(int delta, int fromRow) = 0;
    // Row `row` shows something new (a stored record): draw it again.
    virtual void RedrawRow(int row) = 0;
    // Place the given fields on row, fill them from the engine's texts and show them.
    virtual void ShowFields(int row, const std::vector<int>& fields) = 0;
    virtual void HideFields() = 0;
    // Copy the engine's texts into the visible boxes.
    virtual void RefreshFields() = 0;
    virtual void FocusField(int field) = 0;
    virtual void FocusScrollBar() = 0;
    virtual void SetScroll(int minimum, int maximum, int value) = 0;
    // Prompt line: 1 .. 6 for the fields, kBrowsePrompt while browsing.
    virtual void ShowPrompt(int n) = 0;
    // Mode changed: button captions and states follow.
    virtual void ModeChanged(Mode mode) = 0;
    // A choice list is shown (lower: below the current row) or hidden.
    virtual void ShowList(ChoiceList& list, bool lower) = 0;
    virtual void HideList(ChoiceList& list) = 0;
    virtual void Beep() {}
};

class GridEngine {
public:
    GridEngine(GridEditor& editor, GridView& view);

    // Opening: remembered is the record to show (from the menu item's tag); anything
    // outside the range opens at the append row.
    void Open(int remembered);
    // The window became active: an empty editor starts Insert mode, others browse.
    void Activate();

    // ---- browsing
    // The scroll bar moved to value (the user's action: keys, clicks, drag).
    void ScrollTo(int value);
    // Home and End on the scroll bar (its other keys move it by ScrollTo).
    void Home() { ScrollTo(editor_.FirstRecord()); }
    void End() { ScrollTo(AppendRow()); }
    // The scroll bar received the focus: closes lists, finishes a single-field edit.
    void ScrollBarFocused();

    // ---- commands
    void ToggleInsert();  // Insert <-> Browse
    void Add();           // Insert at the append row
    void Delete();        // delete the record at the current row (the last one on the append row)
    // A click on the grid at row, x twips from the left edge: edit one field.
    void Click(int row, int xTwips);
    // F2 or Enter in Browse mode: the record on the anchor row opens its first field, as
    // a click on it does; then Enter and Tab save the field and open the next one of the
    // same record (the last one goes back to browsing), Esc and Shift+Tab leave the field
    // unsaved. False (nothing happens) when the row holds no record or no field edits.
    bool EditCurrentRow();
    // Finish the insert or single-field edit; false when the editor refused to save.
    bool EndEntry(bool save);
    // Closing: saves a single-field edit. A row being inserted that the user typed in
    // (TypedInNewRow) is saved or dropped as ask answers (without ask it is dropped), one
    // not typed in is dropped. Returns the record to remember (0 at the append row); true
    // in refused when the window stays open: a refused save, or the answer Stay.
    int Close(bool* refused = nullptr, const std::function<UnsavedEntry()>& ask = {});
    // The user changed a field of the new row since it opened (the proposed texts do
    // not count).
    bool TypedInNewRow() const { return mode_ == Mode::Insert && typed_; }

    // ---- fields
    // Enter, Tab, "+" (forward) and Esc, Shift+Tab (back) in a field. Moving past the
    // last shown field saves the entry, before the first cancels it.
    void NextField();
    void PreviousField();
    // The user put the focus on a shown field (mouse), or the engine did.
    void FieldFocused(int field);
    // Puts the focus on a field (an editor that refused a save points at the field to
    // correct; a lookup box the editor showed itself).
    void GoToField(int field);
    // The user changed a field's text (the view reports every change).
    void SetText(int field, const std::string& text)
    {
        auto& f = fields_[static_cast<std::size_t>(field)];
        if (mode_ == Mode::Insert && f != text) typed_ = true;
        f = text;
    }
    const std::string& Text(int field) const { return fields_[static_cast<std::size_t>(field)]; }
    FieldTexts& Fields() { return fields_; }

    // ---- state
    Mode EditMode() const { return mode_; }
    int CurrentRecord() const { return currentRecord_; }
    int CurrentRow() const { return currentRow_; }
    int CurrentField() const { return currentField_; }
    // The record at the current row (CurrentRecord + CurrentRow - 9).
    int RecordAtCurrentRow() const { return currentRecord_ + currentRow_ - kTopRows; }
    // The record printed on row r (with the gap while inserting), or -1 for an empty row
    // and 0 for the gap of the row being inserted.
    int RecordAtRow(int row) const;
    int AppendRow() const { return editor_.LastRecord() + 1; }
    bool IsEmpty() const { return editor_.LastRecord() < editor_.FirstRecord(); }
    // The fields shown now (Insert: all that take part; EditField: the edited one).
    const std::vector<int>& ShownFields() const { return shown_; }

    // Paints the range around n with n on the anchor row (clear the grid first where
    // old rows must disappear: the view's RepaintAll does both).
    void PaintRows(int n);

    // Focus back after a dialog: the field being edited or inserted, else the scroll bar.
    void RestoreFocus();
    // Focus to the scroll bar as the user's Tab to it would (lists close, an edit is saved).
    void FocusScrollBar();

    // Lists: the one shown with a field (nullptr when none is visible).
    ChoiceList* VisibleList() const { return visibleList_; }
    // Hides the visible list (the scroll bar or another field took the focus).
    void CloseList();

private:
    int Clamp(int record) const;
    int StoredRecord(int typedAt);
    void StartInsert();
    void LeaveInsert();
    void EnterField(int field);
    void FocusFirstField();
    void EditFieldAt(int row, int field);
    bool GapOpen() const { return mode_ == Mode::Insert && currentRecord_ <= editor_.LastRecord(); }

    GridEditor& editor_;
    GridView& view_;
    FieldTexts fields_{};
    Mode mode_ = Mode::Browse;
    bool typed_ = false;  // the new row's fields were changed by the user
    int currentRecord_ = 0;
    int currentRow_ = kTopRows;
    int currentField_ = 1;
    int editRecord_ = 0;  // EditField: the record being edited
    bool walking_ = false;  // EditField from the keyboard: Enter and Tab go on to the next field
    std::vector<int> shown_;
    ChoiceList* visibleList_ = nullptr;
};

}  // namespace grid
