#pragma once
#include "app/mainservices.h"

namespace app {
void BackupCommand(MainServices& services);
}
