#include "periods/periodcommands.h"

namespace periods {
void NewPeriodCommand(app::MainServices&) {}
void PriorPeriodCommand(app::MainServices&) {}
void NewYearCommand(app::MainServices&) {}
void PriorYearCommand(app::MainServices&) {}
}  // namespace periods
