#include "app/backup.h"

#include <QFile>

#include "app/clientcorebackup.h"
#include "platform/volumes.h"

namespace app {

void BackupCommand(services::MainServices& services)
{
    // A removable disk when one is mounted, else the program's own backup folder.
    const QString removable = platform::FirstRemovableVolume();
    const std::string target = clients::WithSeparator(
        removable.isEmpty() ? clients::DefaultBackupFolder().string() : QFile::encodeName(removable).toStdString());
    clients::BackupContext context{
        services.Prompt(),
        services.Data().Dir,
        target,
        [&services] { return services.SaveAndReload(); },
        [&services](bool busy) { services.SetBusy(busy); },
        [&services] { return services.SaveAndReload(); },
    };
    clients::BackupData(context);
}

}  // namespace app
