#pragma once
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/money.h"
#include "ledger/records.h"

namespace reports {

// The transactions of a range of records totalled per account, as every report reads
// them: records 1 .. LastRec are read once, in record order.
struct RangeFigures {
    int FirstRec = 1;
    int LastRec = 0;
    // Per account index (0 unused .. AcctCount); exact, so a balance beyond the Money
    // range shows as the overflow mark.
    std::vector<ledger::MoneySum> OpeningBal;      // BeginBalance, the records before the range, the range's YTD entries
    std::vector<ledger::MoneySum> PeriodActivity;  // the range's other entries
    std::vector<ledger::MoneySum> YtdInRange;      // the range's YTD entries
    std::vector<ledger::TransactionRecord> SelTrn;  // records FirstRec .. LastRec
};

struct RangeError {
    enum Kind { MissingAccount, FileFailed, Aborted } What = FileFailed;
    std::string AcctNo;  // MissingAccount: the record's account number, trimmed
    int Record = 0;      // MissingAccount: its record number
    ledger::FileError Error;
};

// Reads the records; every100(r) runs after each hundredth record and stops the read
// (Aborted) when it returns false. A record whose account is not in the chart stops it
// too: totals without it would be wrong.
std::expected<RangeFigures, RangeError> ReadRange(const ledger::Ledger& l, int firstRec, int lastRec,
                                                  const std::function<bool(int)>& every100 = {});

// The first and last record of periods first .. last (1-based), never past TrnCount.
RangeFigures EmptyRange(const ledger::Ledger& l, int firstPeriod, int lastPeriod);

}  // namespace reports
