#include "reports/viewfrm.h"
