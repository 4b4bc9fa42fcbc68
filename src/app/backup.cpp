#include "app/backup.h"

namespace app {
void BackupCommand(MainServices&) {}
}
