#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace app {
// The data directory named on the command line of the windows: the first word, or the
// word after "--" (a directory whose name begins with "-"); empty when none is given.
QString DataDirectoryArgument(const QStringList& args);

// Makes the data directory named on the command line current. A directory that cannot
// be entered is ignored and the current directory stays.
void EnterDataDirectory(const QStringList& args);

// The line that says why the windows cannot open (no display to show them on) and how
// to print without them; nothing when a display is there. Reads the environment.
std::optional<QString> NoDisplayText();
}  // namespace app
