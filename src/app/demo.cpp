/*
 * Provides the demo company in a folder, either for other code through MakeDemoIfMissing or as the
 * --make-demo command, which wraps it with messages and an exit status. Both rest on HoldsLedger,
 * so an existing ledger is not written over.
 */
#include "app/demo.h"

#include <QDir>
#include <QFile>
#include <cstdio>

#include "app/clientcore.h"
#include "app/startfolder.h"
#include "ledgerbuilder.h"

namespace app {

std::filesystem::path DemoFolder() { return clients::ClientsFolder() / "DEMO"; }

ledger::Status MakeDemoIfMissing(const std::filesystem::path& dir)
{
    // An existing ledger counts as success, and the test comes before the folder is created.
    if (HoldsLedger(QString::fromStdString(dir.string()))) return {};
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return std::unexpected(ledger::FileError::FromErrno(ec.value(), dir.string()));
    return ledgerbuilder::MakeDemo(dir);
}

bool IsMakeDemoCommand(const QStringList& args) { return args.size() > 1 && args[1] == "--make-demo"; }

int RunMakeDemoCommand(const QStringList& args)
{
    if (args.size() != 3 || args[2].isEmpty()) {
        std::fprintf(stderr, "usage: VOZE --make-demo DIR\n");
        return 2;
    }
    const QString dir = args[2];
    // Tested here as well because MakeDemoIfMissing would report success for a folder in use,
    // while the command has to refuse with 1.
    if (HoldsLedger(dir)) {
        std::fprintf(stderr, "VOZE: %s already holds a ledger; nothing was written.\n", qPrintable(dir));
        return 1;
    }
    if (auto s = MakeDemoIfMissing(QFile::encodeName(dir).toStdString()); !s) {
        std::fprintf(stderr, "VOZE: %s writing the demo company into %s.\n", s.error().Message().c_str(), qPrintable(dir));
        return 1;
    }
    std::printf("The demo company \"Riverside Hardware\" is in %s.\n", qPrintable(QDir(dir).absolutePath()));
    return 0;
}

}  // namespace app
