#pragma once
#include <QStringList>

namespace app {

// A print run to text (VOZE --print REPORTS --screen FILE ...): run by VOZE itself, which
// measures the printer font without a window system (printfont). When that measure may
// not be the printer's, RunTextPrint answers reports::kPrinterNotExact, having written and
// said nothing, and the window program does the run.
bool IsTextPrint(const QStringList& args);
int RunTextPrint(const QStringList& args);

}  // namespace app
