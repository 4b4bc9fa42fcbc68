#pragma once
#include <QListWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "grid/gridengine.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class QFrame;

namespace grid {

// Where the parts of a grid window sit, in twips of the window (the grid's own
// coordinates for the field columns).
struct GridGeometry {
    int Left = 0, Top = 0, Width = 0;                                // the grid (Picture1)
    int ScrollLeft = 0, ScrollTop = 0, ScrollWidth = 260, ScrollHeight = 4085;  // VScroll1
    int PromptLeft = 0, PromptTop = 0, PromptWidth = 0, PromptHeight = 550;     // OptLbl
    struct Column {
        int Field = 1;  // 1 .. 6
        int Left = 0, Width = 0;
        int MaxLength = 0;  // 0 = no limit
        const char* Name = nullptr;  // what a screen reader calls the box (its column)
    };
    std::vector<Column> Fields;
    // The painted column headings as a screen reader reads them: each from the left edge,
    // in twips, of the printed cells under it (a cell belongs to the last heading at or
    // left of its x).
    struct Heading {
        int X = 0;
        const char* Text = "";
    };
    std::vector<Heading> Headings;
};

// Where a choice list appears: in the window (inGrid false) or inside the grid, with its
// left edge, size and the two tops (below / above the current row), all in twips.
struct ListPlace {
    bool InGrid = false;
    int Left = 0, Width = 0, Height = 0;
    int LowerTop = 0, UpperTop = 0;
};

// The painted grid of a record editor (Picture1) and the controls that go with it: the
// scroll bar whose value is the current record, its frame, the prompt line, the six edit
// boxes laid over a row, and the choice lists. It implements GridView for a GridEngine
// and forwards the user's keys, clicks, focus changes and scroll-bar moves to it.
//
// Painting: rows are drawn from the engine's state (RecordAtRow) through the editor's
// DrawRow; the cells of every painted row are kept, so that a one-row move scrolls the
// pixels (QWidget::scroll) and reads and draws only the row that came into view.
class GridWidget : public QWidget, public GridView {
    Q_OBJECT
public:
    // Creates the grid and its controls as children of form.
    GridWidget(QWidget* form, const GridGeometry& geometry);

    void Attach(GridEngine& engine, GridEditor& editor);

    QLineEdit* Box(int field) const { return boxes_[static_cast<std::size_t>(field)]; }
    QScrollBar* ScrollBar() const { return scroll_; }
    QLabel* PromptLabel() const { return prompt_; }
    // A list box for list, placed as described; hidden until its field has the focus.
    QListWidget* AddList(ChoiceList& list, const ListPlace& place);
    QListWidget* ListWidget(const ChoiceList& list) const;
    // Prompt texts 1 .. 7 (index 0 unused), Windows-1252 bytes.
    void SetPromptTexts(const std::vector<std::string>& texts);

    int RowPixels() const { return rowPixels_; }

    // For the screen reader's view of the grid (grid/gridaccessible.h).
    GridEngine* Engine() const { return engine_; }
    GridEditor* Editor() const { return editor_; }
    const std::vector<GridGeometry::Heading>& Headings() const { return geometry_.Headings; }
    // The last record the scroll bar reaches (the empty row after the last record where
    // the editor has one).
    int LastReachableRecord() const;
    // The browsing prompt as one line.
    QString BrowsePromptText() const;

    // Copies a list's entries and selection into its list box (after the logic changed it).
    void SyncList(const ChoiceList& list);
    // Shows a box that does not take part in the engine's field order (a lookup box) on the
    // current row at the left edge of another field.
    void ShowLookupBox(int field, int atFieldLeft);
    void HideBox(int field);
    // Sets a box's text without reporting it as the user's change.
    void SetBoxText(int field, const std::string& text);
    // Rows painted from the file since the last reset (for checking the one-row scroll).
    int RowsDrawn() const { return rowsDrawn_; }
    // The cells row `row` shows as last painted (empty for an empty row or the gap; nothing
    // while the row waits to be painted).
    std::optional<RowCells> PaintedRow(int row) const
    {
        if (row < 0 || row >= kRows) return std::nullopt;
        return cache_[static_cast<std::size_t>(row)];
    }
    void ResetRowsDrawn() { rowsDrawn_ = 0; }

    // Editor hooks: a key in a field (true = handled, the engine does not see it), a text
    // changed by the user (after the engine has it), a key on the scroll bar in Browse mode
    // (true = handled), a click on a list entry.
    std::function<bool(int field, QKeyEvent* event)> FieldKeyHook;
    std::function<void(int field)> FieldChangedHook;
    std::function<bool(QKeyEvent* event)> BrowseKeyHook;
    std::function<void(ChoiceList& list, int index)> ListClickHook;
    // After a field got the focus and its text was selected whole (other selections).
    std::function<void(int field)> FieldFocusHook;

    // A text printed centred in the cleared grid instead of the rows ("" = the rows).
    void SetMessage(const std::string& text);

    // ---- GridView
    void RepaintAll() override;
    void ScrollRows(int delta, int fromRow) override;
    void RedrawRow(int row) override;
    void ShowFields(int row, const std::vector<int>& fields) override;
    void HideFields() override;
    void RefreshFields() override;
    void FocusField(int field) override;
    void FocusScrollBar() override;
    void SetScroll(int minimum, int maximum, int value) override;
    void ShowPrompt(int n) override;
    void ModeChanged(Mode mode) override;
    void ShowList(ChoiceList& list, bool lower) override;
    void HideList(ChoiceList& list) override;
    void Beep() override;

    // Called with the new mode after every mode change (the window's buttons follow).
    std::function<void(Mode)> ModeHook;

signals:
    // A screen reader was told that the child `child` of the grid's table (the current
    // record's first cell) has the focus.
    void ReaderFocusTold(int child);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FieldOf(QObject* o) const;
    QRect RowRect(int row) const;
    void PlaceBox(int field, int row);
    // Tells a screen reader, once the events of this move have run, that the current
    // record's first cell has the focus (when the scroll bar has the keyboard).
    void NotifyCurrentCell();
    void SendCurrentCellFocus();
    // The frame around the scroll bar: dark and two pixels wide while it has the focus.
    void MarkScrollFocus(bool focused);

    GridGeometry geometry_;
    GridEngine* engine_ = nullptr;
    GridEditor* editor_ = nullptr;
    std::array<QLineEdit*, kFieldCount + 2> boxes_{};
    QScrollBar* scroll_ = nullptr;
    QFrame* shape_ = nullptr;
    QLabel* prompt_ = nullptr;
    struct ListBox {
        ChoiceList* List;
        QListWidget* Widget;
        ListPlace Place;
    };
    std::vector<ListBox> lists_;
    std::vector<std::string> prompts_;
    std::array<std::optional<RowCells>, kRows> cache_;
    int rowPixels_ = 16;
    int rowsDrawn_ = 0;
    std::string message_;
    bool painting_ = false;  // programmatic changes: no change / scroll handling
    bool notifyPending_ = false;
};

}  // namespace grid
