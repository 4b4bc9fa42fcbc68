#pragma once
#include <optional>
#include <string>
#include <vector>

#include "fileerror.h"
#include "ledger.h"
#include "persistence.h"
#include "recordfile.h"
#include "records.h"

// The loader's decoding and checking of the three data files, apart from reading them:
// ReadData reads the files and hands them here; the same checks run on bytes in memory.
namespace ledger {

// The ledger as its data files hold it, decoded and checked: what a load makes the open
// ledger.
struct DecodedLedger {
    // The configuration record read, or the defaults of a new ledger (CfgIsNew). The
    // period table starts at record 0 and the current period is inside it, whatever the
    // file said.
    ConfigRecord Cfg;
    bool CfgIsNew = true;
    std::vector<AccountRecord> Accounts;  // the chart, in the file's order
    int TrnCount = 0;                      // last transaction record in use
    // What the user must be told about the period table although the ledger loads.
    std::vector<std::string> Notices;
};

// trn, cfg and coa are the transaction, configuration and chart files, open for reading,
// or not open when the file does not exist. A file that cannot be read or is damaged is an
// error whose Where is "ReadData", as ReadData reports it.
Result<DecodedLedger> DecodeLedger(const RecordFile& trn, const RecordFile& cfg, const RecordFile& coa);

// The period table as a load takes it from the configuration record read: the first
// period starts after record 0 and the current period is one of 1 to 15, whatever the
// file said, so that every record number taken from it lies inside the year. The notices
// say what is wrong with the table as read. Every reader of the books (the load, and the
// book check that reads the files as they lie) places records by this table.
struct LoadedPeriodTable {
    ConfigRecord Table;
    std::vector<std::string> Notices;
};
LoadedPeriodTable LoadPeriodTable(const ConfigRecord& read, std::int64_t trnRecords);

// Makes the decoded state the open ledger, trn its transaction file.
void InstallLedger(Ledger& l, DecodedLedger decoded, RecordFile trn);

// The three data files' bytes; nothing for a file that does not exist.
struct LedgerBytes {
    std::optional<std::string> Chart;
    std::optional<std::string> Transactions;
    std::optional<std::string> Configuration;
};

// The ledger loaded from bytes: the same checks, errors and notices as ReadData's on files
// holding these bytes (no unfinished operation, no printer). On success l is the open
// ledger, its transaction file held in memory; nothing on the disk is read or written, and
// a failed load leaves l as it was.
Result<LoadResult> LoadLedgerBytes(Ledger& l, LedgerBytes files);

// The error e as the load reports it: Where "ReadData", the file it was about in the text.
FileError InReadData(FileError e);

}  // namespace ledger
