#include "platform/helpbook.h"

#include "platform/programfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString HelpBookFolder()
{
    const QString named = qEnvironmentVariable("VOZE_HELP_DIR");
    if (!named.isEmpty()) return QDir(named).absolutePath();
    // bin/VOZE -> share/voze/help
    const QString beside = QDir(ProgramFolder()).absoluteFilePath("../share/voze/help");
    if (QFileInfo::exists(beside + "/contents.txt")) return QDir::cleanPath(beside);
    return {};
}

}  // namespace platform
