#pragma once
#include <QAccessibleWidget>
#include <QHash>

namespace grid {

class GridWidget;

// The painted grid as a screen reader sees it: a table whose rows are the records of the
// editor's range (and the empty row after the last, where the editor has one), whose
// columns are the painted headings, and whose cells hold the text each row prints. The
// edit boxes and lists laid over the grid follow the cells as further children.
//
// Children: first one header cell per column, then the cells row by row, then the child
// widgets. The current record's first cell is the focused child while the grid's scroll
// bar has the keyboard (the grid itself never takes it); GridWidget sends the focus event
// for that cell after every move.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(GridWidget* grid);
    ~GridAccessible() override;

    // Makes queryAccessibleInterface give a GridAccessible for every GridWidget, and for
    // grid itself: an interface a reader's bridge had Qt make while the widget was still
    // being built (a plain one, of the base class) is dropped. The grid calls it.
    static void InstallFor(GridWidget* grid);

    // The index of the cell at (row, column) among the children.
    int CellIndex(int row, int column) const;
    // The table row of the current record, -1 when there is none.
    int CurrentRow() const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType t) override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return CurrentRow() >= 0 ? 1 : 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return row >= 0 && row == CurrentRow(); }
    // The selection is the current record, moved by the keys only.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // For the cells: the grid, the record of a row, the text of a cell, where a row is painted.
    GridWidget* Grid() const;
    int RecordOfRow(int row) const;
    QString CellText(int row, int column) const;
    QRect RowRectOnScreen(int row) const;
    bool ReadingRows() const;

private:
    QAccessibleInterface* Cell(int row, int column) const;
    QList<QWidget*> ChildWidgets() const;

    // row -1 is the heading row; the cell interfaces live as long as the table.
    mutable QHash<qint64, QAccessible::Id> cells_;
};

}  // namespace grid
