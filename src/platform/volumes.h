#pragma once
#include <QList>
#include <QString>

// The mounted volumes, standing in for the drive letters of old: the data-path dialog
// lists them and a backup goes to the first removable one by default.
namespace platform {

struct Volume {
    QString RootPath;     // "/", "/media/usb"
    QString DisplayName;  // what the volume list shows
    bool Removable = false;
};

// Volumes that hold files the user can reach, root first; system and pseudo file
// systems are left out.
QList<Volume> MountedVolumes();
// The root of the first mounted, writable removable volume; "" when there is none.
QString FirstRemovableVolume();
// The volume that holds path (the one with the longest root path that contains it).
Volume VolumeOf(const QString& path, const QList<Volume>& volumes);
// True when the volume's root can be listed now (a medium is present).
bool IsReadable(const QString& rootPath);

}  // namespace platform
