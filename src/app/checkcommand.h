#pragma once
#include <QStringList>

namespace app {
// True when the command line asks for the book check (--check ...).
bool IsCheckCommand(const QStringList& args);
// Lists the findings on standard output, each with its kind; 0 when there is no damage
// (notes alone; with --strict a note counts too), 1 when there is or the findings cannot
// be written, 2 for a usage error. Writes nothing in the folder.
int RunCheckCommand(const QStringList& args);
}  // namespace app
