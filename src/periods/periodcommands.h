#pragma once
#include "services/mainservices.h"

namespace periods {
// The four period and year commands of the File menu.
void NewPeriodCommand(services::MainServices& services);
void PriorPeriodCommand(services::MainServices& services);
void NewYearCommand(services::MainServices& services);
void PriorYearCommand(services::MainServices& services);
}  // namespace periods
