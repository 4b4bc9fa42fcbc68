#pragma once
#include "services/mainservices.h"

namespace app {
void BackupCommand(MainServices& services);
}
