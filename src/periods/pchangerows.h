#pragma once
#include <functional>

#include "grid/gridengine.h"
#include "ledger/ledger.h"

namespace periods {

// The rows of "Change Period Breaks" for the grid engine: every transaction of the year,
// read-only, with the columns of the transaction editor. Nothing is ever inserted or
// edited here.
class PChangeRows : public grid::GridEditor {
public:
    explicit PChangeRows(ledger::Ledger& l) : l_(l) {}

    // Called whenever the current record changes.
    std::function<void()> OnMoved;

    int FirstRecord() const override { return 1; }
    int LastRecord() const override { return l_.TrnCount(); }
    grid::RowCells DrawRow(int record) override;
    void LoadFields(int, grid::FieldTexts&) override {}
    void NewRowDefaults(int, grid::FieldTexts&) override {}
    bool TakesPart(int) const override { return false; }
    int FieldLeft(int) const override { return 0; }
    bool CanStartInsert() override { return false; }
    bool SaveInsert(int, grid::FieldTexts&) override { return false; }
    bool SaveEdit(int, int, grid::FieldTexts&) override { return false; }
    bool DeleteRecord(int, grid::FieldTexts&) override { return false; }
    void Moved() override
    {
        if (OnMoved) OnMoved();
    }

private:
    ledger::Ledger& l_;
};

}  // namespace periods
