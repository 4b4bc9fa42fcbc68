#include "platform/instancelock.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

InstanceLock::InstanceLock(const QString& programName)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    lock_ = std::make_unique<QLockFile>(QDir(dir).filePath(programName + ".lock"));
    lock_->setStaleLockTime(0);
}

bool InstanceLock::TryLock() { return lock_->tryLock(0); }

}  // namespace platform
