#pragma once
#include "services/mainservices.h"

namespace periods {
// The four period and year commands of the File menu.
void NewPeriodCommand(app::MainServices& services);
void PriorPeriodCommand(app::MainServices& services);
void NewYearCommand(app::MainServices& services);
void PriorYearCommand(app::MainServices& services);
}  // namespace periods
