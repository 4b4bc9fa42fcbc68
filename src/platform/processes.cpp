/*
 * Walks /proc and stops at the first process of the current user whose name matches the one asked
 * for. A process offers up to three names, its comm and the file names of its first two arguments,
 * and they are compared in upper case with and without ".EXE".
 */
#include "platform/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace platform {

bool IsProgramRunning(const QString& baseName)
{
    const QString want = baseName.toUpper();
    const QString wantExe = want + ".EXE";
    const uint me = ::getuid();
    const QDir proc("/proc");
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        // toInt fails on entries such as "sys", which are not processes.
        pid.toInt(&numeric);
        if (!numeric) continue;
        const QFileInfo info(proc.filePath(pid));
        if (info.ownerId() != me) continue;
        QFile comm(proc.filePath(pid) + "/comm");
        QStringList names;
        // A process that ends during the scan can no longer be opened and simply adds no names.
        if (comm.open(QIODevice::ReadOnly)) names << QString::fromLocal8Bit(comm.readAll()).trimmed();
        QFile cmdline(proc.filePath(pid) + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray all = cmdline.readAll();
            const QByteArray argv0 = all.left(all.indexOf('\0'));
            // Programs run through wine or a script carry their name in argv[0] or argv[1].
            for (const QByteArray& a : all.split('\0').mid(0, 2))
                names << QFileInfo(QString::fromLocal8Bit(a).replace('\\', '/')).fileName();
            (void)argv0;
        }
        for (const QString& n : names) {
            const QString u = n.toUpper();
            if (u == want || u == wantExe) return true;
        }
    }
    return false;
}

}  // namespace platform
