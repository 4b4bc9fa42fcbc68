#pragma once
#include "app/mainservices.h"

namespace app {
void NewClientCommand(MainServices& services);
}
