/*
 * Lists the mounted volumes with the root in front and answers questions about them.
 * MountedVolumes drops system mounts and marks removable volumes; FirstRemovableVolume picks from
 * a fresh list, while VolumeOf searches the list its caller hands in. No list is kept between
 * calls, so a medium mounted later shows up in the next one.
 */
#include "platform/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace platform {
namespace {

// Mount points of the system itself, never a place for ledgers.
bool IsSystemMount(const QString& root)
{
    static const char* const kPrefixes[] = {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib"};
    // Tested before the prefixes, because "/run" would otherwise drop "/run/media/user/disk".
    if (root.startsWith("/run/media/")) return false;
    for (const char* p : kPrefixes)
        if (root == p || root.startsWith(QString(p) + "/")) return true;
    return false;
}

// Desktop automounters put removable media under /media and /run/media; the kernel also
// flags removable block devices (a partition's flag is on its disk).
bool IsRemovable(const QStorageInfo& v)
{
    const QString root = v.rootPath();
    if (root.startsWith("/media/") || root.startsWith("/run/media/")) return true;
    const QString device = QString::fromLocal8Bit(v.device());
    if (!device.startsWith("/dev/")) return false;
    // The sysfs entry is a link: "/dev/sdb1" leads to a folder ".../block/sdb/sdb1". The partition
    // has no flag file of its own, so the loop goes on to the parent, the disk "sdb".
    const QString block = QFileInfo("/sys/class/block/" + device.mid(5)).canonicalFilePath();
    if (block.isEmpty()) return false;
    for (const QString& dir : {block, QFileInfo(block).path()}) {
        QFile flag(dir + "/removable");
        if (flag.open(QIODevice::ReadOnly)) return flag.readAll().trimmed() == "1";
    }
    return false;
}

}  // namespace

QList<Volume> MountedVolumes()
{
    QList<Volume> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || IsSystemMount(v.rootPath())) continue;
        Volume vol;
        vol.RootPath = v.rootPath();
        vol.Removable = IsRemovable(v);
        const QString name = v.displayName();
        vol.DisplayName = name.isEmpty() || name == vol.RootPath ? QDir::toNativeSeparators(vol.RootPath)
                                                                 : QDir::toNativeSeparators(vol.RootPath) + " [" + name + "]";
        if (vol.RootPath == "/") out.prepend(vol);
        else out.append(vol);
    }
    // Callers can count on a first entry "/", even when the system reports no volumes.
    if (out.isEmpty() || out.front().RootPath != "/") out.prepend(Volume{"/", "/", false});
    return out;
}

QString FirstRemovableVolume()
{
    for (const Volume& v : MountedVolumes())
        if (v.Removable && QFileInfo(v.RootPath).isWritable() && IsReadable(v.RootPath)) return v.RootPath;
    return {};
}

Volume VolumeOf(const QString& path, const QList<Volume>& volumes)
{
    const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Volume best{"/", "/", false};
    int bestLength = -1;
    for (const Volume& v : volumes) {
        const QString root = v.RootPath;
        // The added slash keeps "/media/usb2/x" out of the volume "/media/usb".
        const bool inside = root == "/" || abs == root || abs.startsWith(root + "/");
        if (inside && root.size() > bestLength) {
            best = v;
            bestLength = static_cast<int>(root.size());
        }
    }
    return best;
}

bool IsReadable(const QString& rootPath)
{
    QDir d(rootPath);
    return d.exists() && d.isReadable();
}

}  // namespace platform
