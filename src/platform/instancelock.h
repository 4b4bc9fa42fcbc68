#pragma once
#include <QString>

namespace platform {
// The one-instance rule of a login session: a lock file in the user's runtime directory,
// held with an open-file-description lock for the run. The kernel lets the lock go when the
// process ends, however it ends, so a lock file left behind (empty, cut off, or naming a
// process long gone) never keeps the program from starting: only a running instance does.
// The books themselves are guarded by their folder's lock (ledger/folderlock.h).
class InstanceLock {
public:
    explicit InstanceLock(const QString& programName);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool TryLock();  // false when another instance of this session holds it
    QString Path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};
}  // namespace platform
