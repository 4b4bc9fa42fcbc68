#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string>
#include <vector>

#include "fileerror.h"
#include "history.h"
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
// Every whole record of the open VOZE.TRN, in use or freed, as the file holds them.
Result<std::string> ReadTrnFileBytes(const Ledger& ledger);

// Why a change of the period table was not made. Nothing was written, and the ledger in
// memory is as it was.
struct PeriodError {
    enum class Kind {
        Refused,  // the table it would write is unsound: Refusal is ValidatePeriodTable's sentence
        Read,     // the records it is computed from could not be read: File
        Write,    // writing failed and was taken back: File
    };
    Kind What = Kind::Refused;
    std::string Refusal;
    FileError File;
};
using PeriodStatus = std::expected<void, PeriodError>;

// The period table an Auto Reset would write: a break in front of the first record of a
// new month wherever the records before it sum to zero, at most 15 periods. Records
// freed at the end of the file ("dEL ", moved out by a year end) are not counted; Records
// is what is left (0: none, the table is cleared and period 1 is current).
struct PeriodReset {
    ConfigRecord Table;
    int Records = 0;
    int Periods = 0;
};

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
    // `verb` begins the words of the history entry ("Inserted", "Imported").
    Status InsertTransactions(int period, int position, const std::vector<TransactionRecord>& records,
                              const std::string& verb = "Inserted");
    // Rewrites record position (1..TrnCount) in place.
    Status RewriteTransaction(int position, const TransactionRecord& r);

    // ---- the period table (periodtable.h computes each new table). Each change checks
    // the table it would write with ValidatePeriodTable first and refuses an unsound one;
    // the configuration record, with the records appended when there are any, reaches
    // the disk as one change unit (flushed).

    // Enters the period after the current one. When it does not exist yet it is opened
    // after TrnCount with `copies` appended as its first records (the recurring copies);
    // an existing period (reached again after going back) is only entered.
    PeriodStatus OpenNextPeriod(const std::vector<TransactionRecord>& copies);
    // Goes back to the period before the current one (PriorPeriodTable).
    PeriodStatus GoBackPeriod();
    // A new period starting at record (SplitPeriodTable). This and the combine refuse a
    // table that is not sound as it stands.
    PeriodStatus SplitPeriod(int record);
    // Periods p and p+1 become one (CombinePeriodTable).
    PeriodStatus CombineWithNext(int p);
    // The empty current period taken out of the year (WithoutEmptyPeriodTable).
    PeriodStatus DropEmptyCurrentPeriod();
    // The table Auto Reset would write, from the records of VOZE.TRN (read only).
    std::expected<PeriodReset, PeriodError> PlanReset() const;
    // Writes a planned reset: TrnCount becomes its Records.
    PeriodStatus ApplyReset(const PeriodReset& reset);
    // Makes period p the current one.
    PeriodStatus SetCurrentPeriod(int p);

private:
    Status Commit(std::string trn, int firstRecord, const ConfigRecord* cfg, HistoryNote note);
    // Checks cfg over trnCount records and writes it (with `append` after TrnCount);
    // on success the ledger follows. words: the history's.
    PeriodStatus WriteTable(const ConfigRecord& cfg, int trnCount, std::string words,
                            const std::vector<TransactionRecord>& append = {});

    Ledger& l_;
};

}  // namespace ledger
