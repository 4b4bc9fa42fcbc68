#include "platform/settings.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

std::unique_ptr<QSettings> ProgramSettings()
{
    // The folder is asked for each time (Qt's own default for QSettings is fixed at its
    // first use), so that the configuration folder of the moment holds it.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(QDir(folder).filePath("VOZE/VOZE.ini"), QSettings::IniFormat);
}

}  // namespace platform
