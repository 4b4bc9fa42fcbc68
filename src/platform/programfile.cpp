/*
 * Answers with the path or folder in VOZE_STARTED_AS when that variable is set and not empty,
 * otherwise with those of the running program.
 */
#include "platform/programfile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

QString ProgramFile()
{
    const QString started = qEnvironmentVariable("VOZE_STARTED_AS");
    return started.isEmpty() ? QCoreApplication::applicationFilePath() : started;
}

QString ProgramFolder()
{
    const QString started = qEnvironmentVariable("VOZE_STARTED_AS");
    return started.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(started).absolutePath();
}

}  // namespace platform
