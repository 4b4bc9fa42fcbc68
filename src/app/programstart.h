#pragma once
#include <QStringList>
#include <QtGlobal>
#include <string>
#include <vector>

#include "reports/batchrun.h"

// What both Qt programs, the commands' program voze-cmd and the window program voze-gui,
// do first.
namespace app {

// A write past the file-size limit fails with its error instead of ending the program;
// every change the program makes is kept in the history of the books (its keep setting
// read from the environment). Returns the command line.
QStringList StartProgram(int argc, char* argv[]);

// The arguments in the locale's bytes, as the commands' option readers take them.
using reports::LocalWords;

// A command without windows tells the user only its own messages: Qt's notices about the
// desktop (no runtime directory, a font substituted) mean nothing for a report on
// standard output. For qInstallMessageHandler.
void BatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text);

}  // namespace app
