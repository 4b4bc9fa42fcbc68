/*
 * Writes a menu entry file into the user's applications folder, replacing the file as a whole
 * through ledger::fileops::WriteAtomically.
 */
#include "platform/desktopentry.h"

#include <QDir>
#include <QFile>

#include "ledger/fileops.h"

namespace platform {

QString ApplicationsFolder()
{
    // Relative values are to be ignored, as the base-directory rules say.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data)) data = QDir::homePath() + "/.local/share";
    return data + "/applications";
}

bool WriteDesktopEntry(const QString& fileName, const std::string& text)
{
    const QString folder = ApplicationsFolder();
    // mkpath also succeeds when the folder is already there, so only a folder that cannot be made
    // ends here.
    if (!QDir().mkpath(folder)) return false;
    const std::filesystem::path file = QFile::encodeName(folder + "/" + fileName).toStdString();
    return ledger::fileops::WriteAtomically(file, text).has_value();
}

}  // namespace platform
