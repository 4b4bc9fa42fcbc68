// A second program on a data folder for the tests of the folder's lock:
//   folderlock_holder hold DIR     takes the writer's lock, prints "held", and keeps it
//                                  until its standard input closes
//   folderlock_holder commit DIR   takes the lock, loads the books, prints "loaded", then
//                                  enters a pair of transactions whose commit stops itself
//                                  (SIGSTOP) once the records are written and before the
//                                  period table is; when continued it prints "committed"
//                                  and keeps the lock until its standard input closes
// Exit 0: done; 1: the lock was refused (its sentence on standard error) or the change
// failed; 2: bad arguments; 3: the load failed.
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "ledger/books.h"
#include "ledger/changeunit.h"
#include "ledger/day.h"
#include "ledger/folderlock.h"
#include "ledger/persistence.h"
#include "support/templedger.h"

namespace {

void WaitForInputToClose()
{
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const std::string mode = argv[1];
    if (mode != "hold" && mode != "commit") return 2;
    auto lock = ledger::FolderLock::Take(argv[2], ledger::FolderLock::Mode::Write);
    if (!lock) {
        std::fprintf(stderr, "%s\n", lock.error().Text.c_str());
        return 1;
    }
    if (mode == "hold") {
        std::printf("held\n");
        std::fflush(stdout);
        WaitForInputToClose();
        return 0;
    }
    ledger::Ledger l;
    l.Dir = argv[2];
    if (!ledger::ReadData(l, nullptr)) return 3;
    std::printf("loaded\n");
    std::fflush(stdout);
    ledger::ChangeHooks hooks;
    hooks.AfterStep = [](int, const std::string& what) {
        if (what == "wrote " + std::string(ledger::kTrnFile)) ::raise(SIGSTOP);
        return true;
    };
    ledger::SetChangeHooks(hooks);
    const auto day = ledger::DayFromDate(2026, 12, 20);
    const auto done = ledger::Books(l).AppendTransactions({testsupport::Transaction("Late deposit", "", day, "1030", 4200),
                                                           testsupport::Transaction("Late deposit", "", day, "3010", -4200)});
    if (!done) {
        std::fprintf(stderr, "%s\n", done.error().Message().c_str());
        return 1;
    }
    std::printf("committed\n");
    std::fflush(stdout);
    WaitForInputToClose();
    return 0;
}
