#pragma once
#include <QSettings>
#include <memory>

namespace platform {

// The program's own settings (the printer chosen in Printer Setup, the client used
// last): one file, VOZE/VOZE.ini under the XDG configuration folder
// ($XDG_CONFIG_HOME, else ~/.config). Never in a client's folder with the ledger.
std::unique_ptr<QSettings> ProgramSettings();

}  // namespace platform
