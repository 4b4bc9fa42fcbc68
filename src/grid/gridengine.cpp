#include "grid/gridengine.h"
