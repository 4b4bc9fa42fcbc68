/*
 * Answers accessibility queries about the painted grid from its live engine, editor and headings.
 * InstallFor registers Factory, through which Qt builds a GridAccessible when it is asked about a
 * GridWidget. The table creates GridCell objects on demand, registers them with Qt and keeps their
 * ids in cells_. A cell stores just its row and column and goes back through Table() for text,
 * state and position, so it follows edits and scrolling without being updated. Table rows are
 * offsets from the editor's first record, while screen rows are worked out separately in
 * RowRectOnScreen.
 */
#include "grid/gridaccessible.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "grid/gridwidget.h"
#include "platform/text1252.h"
#include "platform/twips.h"

namespace grid {

namespace {

// One cell of the grid, or a column heading (row -1). It holds no text of its own: every
// question is answered from the grid as it is now.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCell(GridWidget* grid, int row, int column) : grid_(grid), row_(row), column_(column) {}

    // Looks the table up again on each call instead of keeping a pointer, because the interface
    // can be dropped and remade while the widget lives. The result is null once the widget is gone
    // or when Qt holds a plain interface for it, so callers must test it.
    GridAccessible* Table() const
    {
        return grid_ ? dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid_.data())) : nullptr;
    }

    // A cell outlives the record it was made for: when the range shrinks, the cell stays
    // registered but reports itself invalid, and it becomes valid again if the range grows back. A
    // heading, at row -1, passes the row test even with no rows.
    bool isValid() const override
    {
        const GridAccessible* t = Table();
        return t && row_ < t->rowCount() && column_ < t->columnCount();
    }
    // With no QObject behind it, a cell is known to Qt by its registered id alone, and its
    // lifetime has to be managed by the table.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return Table(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        const GridAccessible* table = Table();
        if (!table) return {};
        if (t == QAccessible::Name) return row_ < 0 ? table->columnDescription(column_) : table->CellText(row_, column_);
        // The row's other cells with their headings, for a reader that speaks one cell.
        if (t == QAccessible::Description && row_ >= 0) return table->rowDescription(row_);
        return {};
    }
    QAccessible::Role role() const override { return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const GridAccessible* table = Table();
        if (!table || !grid_) {
            s.invalid = true;
            return s;
        }
        s.readOnly = true;
        if (row_ < 0) return s;
        s.focusable = true;
        s.selectable = true;
        const bool current = row_ == table->CurrentRow();
        s.selected = current;
        // Must agree with GridAccessible::focusChild, which names column 0 of the current row. The
        // whole row is selected, but one cell at most carries the focus.
        s.focused = current && column_ == 0 && table->ReadingRows();
        if (RowRect().isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

    QRect rect() const override
    {
        const GridAccessible* table = Table();
        if (!table || !grid_) return {};
        if (row_ < 0) return {};
        const QRect r = RowRect();
        if (r.isEmpty()) return {};
        const auto& headings = grid_->Headings();
        const int left = platform::Px(headings[static_cast<std::size_t>(column_)].X);
        // A column reaches to the start of the next heading, and the last one to the grid's right
        // edge. With headings at pixels 0, 80 and 200 in a grid 500 wide, column 1 spans 80 to 200
        // and column 2 spans 200 to 500.
        const int right = column_ + 1 < static_cast<int>(headings.size())
                              ? platform::Px(headings[static_cast<std::size_t>(column_ + 1)].X)
                              : grid_->width();
        return QRect(r.left() + left, r.top(), std::max(1, right - left), r.height());
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        const GridAccessible* table = Table();
        return table && row_ >= 0 && row_ == table->CurrentRow();
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        const GridAccessible* table = Table();
        if (!table || row_ < 0) return {};
        return {table->child(table->CellIndex(-1, column_))};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return Table(); }

private:
    QRect RowRect() const
    {
        const GridAccessible* table = Table();
        return table ? table->RowRectOnScreen(row_) : QRect();
    }

    QPointer<GridWidget> grid_;
    int row_, column_;
};

// Hash key for cells_. Adding 1 to the row keeps headings at 0 and up: (-1, 3) gives 3, (0, 0)
// gives 64 and (2, 5) gives 197. Keys are distinct as long as columns stay below 64. Unlike
// CellIndex, the key does not depend on the number of headings.
qint64 Key(int row, int column) { return (static_cast<qint64>(row) + 1) * 64 + column; }

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("grid::GridWidget"))
        if (auto* g = qobject_cast<GridWidget*>(object)) return new GridAccessible(g);
    return nullptr;
}

}  // namespace

GridAccessible::GridAccessible(GridWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

GridAccessible::~GridAccessible()
{
    // The cells have no QObject whose destruction would make Qt drop them, so the table removes
    // them by id.
    for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
}

void GridAccessible::InstallFor(GridWidget* grid)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(Factory);
    }
    if (!QAccessible::isActive()) return;
    // The query itself creates an interface if there is none, and by now that goes through
    // Factory. An interface of another class was made earlier; once it is deleted, the next query
    // builds a GridAccessible.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(grid);
    if (made && !dynamic_cast<GridAccessible*>(made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

GridWidget* GridAccessible::Grid() const { return static_cast<GridWidget*>(widget()); }

void* GridAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters: the table interface is a second base class, so its address differs from
    // that of the object, and a void pointer carries no type to correct it later.
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString GridAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description && Grid()->accessibleDescription().isEmpty()) return Grid()->BrowsePromptText();
    return QAccessibleWidget::text(t);
}

int GridAccessible::columnCount() const { return static_cast<int>(Grid()->Headings().size()); }

int GridAccessible::rowCount() const
{
    const GridEngine* engine = Grid()->Engine();
    const GridEditor* editor = Grid()->Editor();
    if (!engine || !editor) return 0;
    return Grid()->LastReachableRecord() - editor->FirstRecord() + 1;
}

// Row 0 is the editor's first record: with a first record of 5, row 3 is record 8. The row is not
// checked against the range, so callers test the result.
int GridAccessible::RecordOfRow(int row) const
{
    const GridEditor* editor = Grid()->Editor();
    return editor ? editor->FirstRecord() + row : -1;
}

int GridAccessible::CurrentRow() const
{
    const GridEngine* engine = Grid()->Engine();
    const GridEditor* editor = Grid()->Editor();
    // While a row is being inserted no stored record counts as current, so selection and cell
    // focus are both empty in that mode.
    if (!engine || !editor || engine->EditMode() == Mode::Insert) return -1;
    const int row = engine->CurrentRecord() - editor->FirstRecord();
    return row >= 0 && row < rowCount() ? row : -1;
}

bool GridAccessible::ReadingRows() const
{
    return Grid()->ScrollBar()->hasFocus();
}

// Collects what DrawRow prints under one heading, joining several pieces with a space. With
// headings at 0, 1000 and 2500, a piece at 1200 goes to column 1; a piece left of the first
// heading belongs to no column. The search keeps the last match, so headings must be ordered from
// left to right. The empty row after the last record yields an empty text.
QString GridAccessible::CellText(int row, int column) const
{
    GridEditor* editor = Grid()->Editor();
    const int record = RecordOfRow(row);
    if (!editor || record < editor->FirstRecord() || record > editor->LastRecord()) return {};
    const auto& headings = Grid()->Headings();
    QString text;
    for (const grid::Cell& cell : editor->DrawRow(record)) {
        // A cell belongs to the last heading that starts at or left of it.
        int at = -1;
        for (std::size_t h = 0; h < headings.size(); ++h)
            if (headings[h].X <= cell.X) at = static_cast<int>(h);
        if (at != column) continue;
        const QString part = platform::FromAnsi(cell.Text).trimmed();
        if (part.isEmpty()) continue;
        if (!text.isEmpty()) text += ' ';
        text += part;
    }
    return text;
}

QString GridAccessible::columnDescription(int column) const
{
    const auto& headings = Grid()->Headings();
    if (column < 0 || column >= static_cast<int>(headings.size())) return {};
    return QString::fromLatin1(headings[static_cast<std::size_t>(column)].Text);
}

QString GridAccessible::rowDescription(int row) const
{
    QStringList parts;
    for (int c = 0; c < columnCount(); ++c) {
        const QString t = CellText(row, c);
        if (!t.isEmpty()) parts << columnDescription(c) + " " + t;
    }
    return parts.join(", ");
}

QRect GridAccessible::RowRectOnScreen(int row) const
{
    const GridEngine* engine = Grid()->Engine();
    if (!engine || !Grid()->isVisible()) return {};
    const int record = RecordOfRow(row);
    int at = -1;
    // The gap of a new row shifts the records below it, so the engine is asked row by row.
    // Otherwise the current record sits on screen row kTopRows and the others follow by
    // difference: with record 20 current, record 22 is at kTopRows + 2. This also holds during a
    // field edit, which leaves the current record in place.
    if (engine->EditMode() == Mode::Insert) {
        for (int r = 0; r < kRows && at < 0; ++r)
            if (engine->RecordAtRow(r) == record) at = r;
    } else {
        at = record - engine->CurrentRecord() + kTopRows;
    }
    if (at < 0 || at >= kRows) return {};
    return QRect(Grid()->mapToGlobal(QPoint(0, at * Grid()->RowPixels())), QSize(Grid()->width(), Grid()->RowPixels()));
}

// Inverse of the division in child(). With 3 columns, (-1, 1) is 1, (0, 0) is 3 and (2, 1) is 10;
// child(10) gets back row 10 / 3 - 1 = 2 and column 1.
int GridAccessible::CellIndex(int row, int column) const { return (row + 1) * columnCount() + column; }

QAccessibleInterface* GridAccessible::Cell(int row, int column) const
{
    if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount()) return nullptr;
    const qint64 key = Key(row, column);
    // The same position gives the same registered interface each time, so a reader can keep and
    // compare it. Registration hands the new cell to Qt, and the destructor releases it.
    if (auto it = cells_.constFind(key); it != cells_.constEnd()) return QAccessible::accessibleInterface(*it);
    auto* cell = new GridCell(Grid(), row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface* GridAccessible::cellAt(int row, int column) const
{
    return row >= 0 ? Cell(row, column) : nullptr;
}

// Direct children in the order Qt holds them, hidden ones included, leaving out separate windows.
// child() and indexOfChild() both number widgets from this list, so a filter added to one alone
// would break the match.
QList<QWidget*> GridAccessible::ChildWidgets() const
{
    QList<QWidget*> out;
    for (QObject* o : Grid()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) out << w;
    return out;
}

int GridAccessible::childCount() const
{
    return (rowCount() + 1) * columnCount() + static_cast<int>(ChildWidgets().size());
}

QAccessibleInterface* GridAccessible::child(int index) const
{
    const int cols = columnCount();
    const int cells = (rowCount() + 1) * cols;
    if (index < 0) return nullptr;
    // With no headings, cells is 0 and this test fails for every index that gets here, so there is
    // no division by zero.
    if (index < cells) return Cell(index / cols - 1, index % cols);
    const QList<QWidget*> widgets = ChildWidgets();
    if (index - cells < widgets.size()) return QAccessible::queryAccessibleInterface(widgets.at(index - cells));
    return nullptr;
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child) return -1;
    if (const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface()) {
        if (child->role() == QAccessible::ColumnHeader) return CellIndex(-1, cell->columnIndex());
        return CellIndex(cell->rowIndex(), cell->columnIndex());
    }
    const int at = static_cast<int>(ChildWidgets().indexOf(qobject_cast<QWidget*>(child->object())));
    return at < 0 ? -1 : (rowCount() + 1) * columnCount() + at;
}

QAccessibleInterface* GridAccessible::focusChild() const
{
    for (QWidget* w : ChildWidgets())
        if (w->hasFocus()) return QAccessible::queryAccessibleInterface(w);
    const int row = CurrentRow();
    if (ReadingRows() && row >= 0) return Cell(row, 0);
    return nullptr;
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const
{
    // Widgets are tested first because they lie over the painted cells.
    for (QWidget* w : ChildWidgets())
        if (w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(w);
    // Looks at a window of 2 * kRows table rows around the current one, which keeps a hit test
    // cheap on a long range.
    const int first = std::max(0, CurrentRow() - kRows);
    for (int row = first; row < rowCount() && row < first + 2 * kRows; ++row) {
        if (!RowRectOnScreen(row).contains(x, y)) continue;
        for (int c = 0; c < columnCount(); ++c)
            if (QAccessibleInterface* cell = Cell(row, c); cell->rect().contains(x, y)) return cell;
    }
    return nullptr;
}

int GridAccessible::selectedCellCount() const { return CurrentRow() >= 0 ? columnCount() : 0; }

QList<QAccessibleInterface*> GridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> out;
    const int row = CurrentRow();
    if (row < 0) return out;
    for (int c = 0; c < columnCount(); ++c) out << Cell(row, c);
    return out;
}

QList<int> GridAccessible::selectedRows() const
{
    const int row = CurrentRow();
    return row >= 0 ? QList<int>{row} : QList<int>{};
}

}  // namespace grid
