/*
 * Declares the command that backs up the current data directory.
 */
#pragma once
#include "services/mainservices.h"

namespace app {
void BackupCommand(services::MainServices& services);
}
