#pragma once
#include <QStringList>

namespace app {
// VOZE --history ... and VOZE --undo ...: true when the command line asks for one.
bool IsHistoryRun(const QStringList& args);
// Runs it without windows (a QCoreApplication must exist). --history only reads;
// --undo is refused while the program has the books open, since both would write them.
int RunHistory(const QStringList& args);
}  // namespace app
