#pragma once
#include <QStringList>

namespace app {
// True when the command line asks for an export (--export ...).
bool IsExportCommand(const QStringList& args);
// Runs it; the process exit code (0 done, 1 failed, 2 usage).
int RunExportCommand(const QStringList& args);
}  // namespace app
