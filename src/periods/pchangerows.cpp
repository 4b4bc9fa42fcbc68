/*
 * Reads the transaction anew for each row drawn and sets its fields at the window's heading
 * offsets; a failed read shows its message under Description.
 */
#include "periods/pchangerows.h"

#include "ledger/format.h"

namespace periods {

grid::RowCells PChangeRows::DrawRow(int record)
{
    auto r = l_.ReadTrn(record);
    if (!r) return {{180, r.error().Message()}};
    return {
        {180, r->Description()},
        {3420, r->CheckNo()},
        {4500, ledger::DateText(r->TrnDate())},
        {5580, r->AcctNo()},
        {6300, ledger::FormatAmount(r->Amount())},
        {7870, r->YtdEntry() ? "*" : "  "},
    };
}

}  // namespace periods
