/*
 * Settles two things for the windows from their surroundings: the folder to work in, taken from
 * the command line, and whether a display can be expected, judged from environment variables alone
 * without trying to connect.
 */
#include "app/commandline.h"

#include <QDir>

namespace app {

QString DataDirectoryArgument(const QStringList& args)
{
    bool optionsEnded = false;
    for (const QString& a : args.mid(1)) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && a.startsWith("-")) continue;
        // The first word ends the search even when it is blank; later words are then not looked
        // at.
        return a.trimmed().isEmpty() ? QString() : a;
    }
    return {};
}

void EnterDataDirectory(const QStringList& args)
{
    const QString dir = DataDirectoryArgument(args);
    if (!dir.isEmpty()) QDir::setCurrent(dir);
}

std::optional<QString> NoDisplayText()
{
    // Keeps the part before the first colon, so "xcb:name" counts as "xcb".
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(':', 0, 0).trimmed();
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    QString missing;
    // With no platform named, either display will do. Another named platform, such as "offscreen",
    // passes without one.
    if (platform.isEmpty() && !x11 && !wayland) missing = "DISPLAY is not set";
    else if (platform == "xcb" && !x11) missing = "DISPLAY is not set";
    else if (platform.startsWith("wayland") && !wayland) missing = "WAYLAND_DISPLAY is not set";
    if (missing.isEmpty()) return std::nullopt;
    return "VOZE: the windows need a display and none was found (" + missing +
           "). To print reports without one: VOZE --print REPORTS --screen - [DATA_DIR] (VOZE --help tells more).";
}

}  // namespace app
