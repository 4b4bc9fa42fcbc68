#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace platform {
// The one-instance rule: a lock in the user's runtime directory, held for the run.
class InstanceLock {
public:
    explicit InstanceLock(const QString& programName);
    bool TryLock();  // false when another instance holds it
private:
    std::unique_ptr<QLockFile> lock_;
};
}  // namespace platform
