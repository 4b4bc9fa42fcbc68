#pragma once
#include <QStringList>

namespace reports {
// True when the command line asks for a print run without windows (--print ...).
bool IsBatchPrint(const QStringList& args);
// Runs it; the process exit code.
int RunBatchPrint(const QStringList& args);
}  // namespace reports
