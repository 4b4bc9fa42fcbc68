#pragma once
#include <QStringList>

namespace app {
// VOZE --import ...: true when the command line asks for a statement import.
bool IsImportRun(const QStringList& args);
// Runs it without windows (a QCoreApplication must exist): refused while another program
// (a window, another import) holds the books of the folder; the text in the locale's
// character set.
int RunImport(const QStringList& args);
}  // namespace app
