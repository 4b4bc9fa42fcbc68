#pragma once
#include <QString>
#include <QStringList>
#include <filesystem>

#include "ledger/fileerror.h"

namespace app {

// The demo company's folder: DEMO in the clients folder (~/VOZE/DEMO).
std::filesystem::path DemoFolder();

// Writes the demo company into dir unless dir holds a ledger already.
ledger::Status MakeDemoIfMissing(const std::filesystem::path& dir);

// VOZE --make-demo DIR: the demo company written into DIR (made when missing), for
// packages, scripts and the help. Exit status 0 done, 1 refused or failed, 2 usage.
bool IsMakeDemoCommand(const QStringList& args);
int RunMakeDemoCommand(const QStringList& args);

}  // namespace app
