#pragma once
#include <QStringList>

namespace app {
// True when the command line asks for the book check (--check ...).
bool IsCheckCommand(const QStringList& args);
// Lists the findings on standard output; 0 when there are none, 1 when there are, 2 for
// a usage error. Writes nothing.
int RunCheckCommand(const QStringList& args);
}  // namespace app
