// Runs one operation of bookoperations.h on a data folder that holds its fixture:
//   bookoperation_child NAME DIR
// Exit 0: done; 1: the operation reported an error; 2: bad arguments; 3: the lock or the
// load failed.
#include <cstdio>

#include "bookoperations.h"
#include "ledger/folderlock.h"
#include "ledger/persistence.h"
#include "support/ledgerstate.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const bookops::Operation* op = bookops::Find(argv[1]);
    if (!op) return 2;
    // As the program does: the folder's writer lock first, so that every commit runs with
    // its check and its change counter.
    auto lock = ledger::FolderLock::Take(argv[2], ledger::FolderLock::Mode::Write);
    if (!lock) return 3;
    ledger::Ledger l;
    l.Dir = argv[2];
    if (!ledger::ReadData(l, nullptr)) return 3;
    const auto r = op->run(l);
    (void)testsupport::LedgerState::TrnFile(l).Close();
    if (!r) {
        std::fprintf(stderr, "%s: %s (%s)\n", argv[1], r.error().Message().c_str(), r.error().Where.c_str());
        return 1;
    }
    return 0;
}
