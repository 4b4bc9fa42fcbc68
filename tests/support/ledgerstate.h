#pragma once
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "ledger/recordfile.h"
#include "ledger/records.h"

namespace testsupport {

// The tests' door to the open ledger's state. A fixture uses it to set up what no
// operation of the program makes (a ledger in memory ahead of its files, a chart with no
// room left, a period table out of step) and to close the transaction file before the
// files are read again; the program changes the state only through the core's operations.
struct LedgerState {
    static ledger::ConfigRecord& Cfg(ledger::Ledger& l) { return l.cfg_; }
    static std::vector<ledger::AccountRecord>& Coa(ledger::Ledger& l) { return l.coa_; }
    static int& AcctCount(ledger::Ledger& l) { return l.acctCount_; }
    static int& CoaCapacity(ledger::Ledger& l) { return l.coaCapacity_; }
    static ledger::RecordFile& TrnFile(ledger::Ledger& l) { return l.trnFile_; }
    static int& TrnCount(ledger::Ledger& l) { return l.trnCount_; }
    static std::string& RememberedFirstFont(ledger::Ledger& l) { return l.rememberedFirstFont_; }

    // Transaction record n (1-based) written in place, outside any change unit.
    static ledger::Status WriteTrn(ledger::Ledger& l, int n, const ledger::TransactionRecord& r)
    {
        return l.trnFile_.Write(n, r);
    }
};

}  // namespace testsupport
