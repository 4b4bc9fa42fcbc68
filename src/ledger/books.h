#pragma once
#include <string>
#include <vector>

#include "fileerror.h"
#include "ledger.h"
#include "records.h"

// The transactions of the books as the features change them. Each change that moves
// records also moves the period table, and both reach the disk together as one change
// unit (changeunit.h): the records of VOZE.TRN and the configuration record of VOZE.CFG
// are written in place under one rollback journal, so an interruption leaves the file
// pair as it was before the change or as it is after it.
//
// The file bytes are those the transaction editor has always written: an insert moves
// records p .. TrnCount one record up and writes the new one at p; a delete moves
// p+1 .. TrnCount one record down and marks the freed last record "dEL ". On success
// the ledger in memory (TrnCount, the period table) follows; on an error it is left as
// it was, like the files.
namespace ledger {

// count records from record first (1-based) of VOZE.TRN.
Result<std::vector<TransactionRecord>> ReadTransactions(const Ledger& ledger, int first, int count);

class Books {
public:
    explicit Books(Ledger& ledger) : l_(ledger) {}

    // count records from record first (1-based) of VOZE.TRN.
    Result<std::vector<TransactionRecord>> ReadTransactions(int first, int count) const
    {
        return ledger::ReadTransactions(l_, first, count);
    }

    // Inserts r as record position of period (1..15): records position .. TrnCount move up
    // one, PeriodBreak(period) and each following break up to the first 0 grow by one.
    // position lies in the period or just after its last record.
    Status InsertTransaction(int period, int position, const TransactionRecord& r);
    // Deletes record position of period: the records after it move down one, the freed
    // last record keeps its bytes with the account "dEL ", every non-zero break from
    // period on shrinks by one.
    Status DeleteTransaction(int period, int position);
    // Appends records after TrnCount as the end of the current period, which is the last
    // one in use: TrnCount grows and PeriodBreak(CurrentPeriod) becomes TrnCount. The
    // configuration record is written with them (with whatever else changed in Cfg).
    Status AppendTransactions(const std::vector<TransactionRecord>& records);
    // Inserts records as records position .. position+k-1 of period, in one change: the
    // records from position on move up k, and the breaks as for k single inserts.
    Status InsertTransactions(int period, int position, const std::vector<TransactionRecord>& records);
    // Rewrites record position (1..TrnCount) in place.
    Status RewriteTransaction(int position, const TransactionRecord& r);

private:
    Status Commit(std::string trn, int firstRecord, const ConfigRecord* cfg);

    Ledger& l_;
};

}  // namespace ledger
