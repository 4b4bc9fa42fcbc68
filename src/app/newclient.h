#pragma once
#include <filesystem>

#include "ledger/ledger.h"
#include "ledger/prompter.h"
#include "services/mainservices.h"

namespace app {
void NewClientCommand(services::MainServices& services);

// The first half of the command: asks the client's name, makes its folder under the
// clients folder with seed's chart and settings, and its desktop entry. The folder, or
// empty when the user cancelled or it failed (told).
std::filesystem::path MakeNewClientFolder(ledger::Prompter& prompt, const ledger::Ledger& seed);

// The second half, with the new client's books loaded: the configuration window opens
// with the client's name selected, to be typed over with the full company name.
void ShowNewClientConfiguration(services::MainServices& services);
}  // namespace app
