#pragma once
#include <string>

#include "ledger/ledger.h"
#include "ledger/ledgerdecode.h"

// What the ledger fuzz targets do with a ledger once its files are chosen: print every
// report, make an export, run the book check.
namespace fuzzledger {

// Every report, to the screen text (a stream that keeps nothing) or to a printer with fixed
// metrics, over period list indices first .. last; sort 0 is no sort order, 1 to 5 the
// answers "0" to "4".
void PrintEverything(ledger::Ledger& l, bool toPrinter, int sort, int first, int last);

// The export `kind` (an ExportKind, or 7: the ticked reports as CSV files) over periods
// first .. last (1-based).
void Export(const ledger::Ledger& l, int kind, int first, int last);

// The book check on a folder holding these files (a scratch folder of the process, the
// files that are not given removed): it reads them as they lie, without the load.
void CheckFiles(const ledger::LedgerBytes& files);

}  // namespace fuzzledger
