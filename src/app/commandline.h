#pragma once
#include <QStringList>

namespace app {
// Makes the data directory named on the command line current. A directory that cannot
// be entered is ignored and the current directory stays.
void EnterDataDirectory(const QStringList& args);
}  // namespace app
