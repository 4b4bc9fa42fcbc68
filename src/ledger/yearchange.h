#pragma once
#include <string>
#include <vector>

#include "fileerror.h"
#include "ledger.h"
#include "records.h"

// The two changes of the year's file sets, each made as one change unit (changeunit.h):
// an interruption at any point leaves the data directory as it was before or as it is
// after, and a failure takes every file back. The names are those of datafiles.h.
namespace ledger {

// What a year-end close puts in place, complete.
struct YearCloseRecords {
    // The closed year, the prior-year set: every record of VOZE.TRN as it is kept (those
    // moved into the new year marked "dEL ") and its period table. Its chart is the
    // ledger's chart as it is before the close.
    std::vector<TransactionRecord> PriorTrn;
    ConfigRecord PriorCfg;
    // The new year, the current set: the chart (the same accounts in the same places, with
    // their new balances), the transactions and the configuration record.
    std::vector<AccountRecord> NewChart;
    std::vector<TransactionRecord> NewTrn;
    ConfigRecord NewCfg;
};

// The close: the prior-year set (PRKVGL.*) and the current set (VOZE.*) replaced by the
// files of year, and the parked later year (NKVGL.*) removed when dropNext (it is now part
// of the new year). The transaction file is closed first and opened again after. On
// success the ledger in memory is the new year; on an error it is as it was, with the old
// VOZE.TRN open again.
Status CommitYearClose(Ledger& l, const YearCloseRecords& year, bool dropNext);

// Going back to the prior year: the current set is parked as NKVGL.* (the same bytes),
// the prior set becomes VOZE.* with priorChart (the prior chart with the later year's
// new accounts) as VOZE.COA, and PRKVGL.* go. The ledger must be saved and its
// transaction file closed; the caller loads it again.
Status CommitGoBackYear(const Ledger& l, std::string priorChart);
// Takes a go-back that was made back, as one change unit too: the parked later year
// becomes VOZE.* again, the current set PRKVGL.* with priorChart (the prior chart as it
// was before the merge) as PRKVGL.COA, and NKVGL.* go.
Status UndoGoBackYear(const Ledger& l, std::string priorChart);

}  // namespace ledger
