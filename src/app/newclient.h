#pragma once
#include "services/mainservices.h"

namespace app {
void NewClientCommand(MainServices& services);
}
