/*
 * Finds the help book's folder from the environment or by looking near the program.
 */
#include "platform/helpbook.h"

#include <QDir>
#include <QFileInfo>

#include "platform/programfile.h"

namespace platform {

QString HelpBookFolder()
{
    const QString named = qEnvironmentVariable("VOZE_HELP_DIR");
    // A folder named this way is returned without the test for contents.txt that the places below
    // must pass.
    if (!named.isEmpty()) return QDir(named).absolutePath();
    // bin/VOZE -> share/voze/help; libexec/voze/voze-gui started by itself -> share/voze/help
    for (const char* relative : {"../share/voze/help", "../../share/voze/help"}) {
        const QString beside = QDir(ProgramFolder()).absoluteFilePath(relative);
        if (QFileInfo::exists(beside + "/contents.txt")) return QDir::cleanPath(beside);
    }
    return {};
}

}  // namespace platform
