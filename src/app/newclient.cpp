#include "app/newclient.h"

namespace app {
void NewClientCommand(MainServices&) {}
}
