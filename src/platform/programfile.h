#pragma once
#include <QString>

namespace platform {

// The program the user started: VOZE, which names itself in VOZE_STARTED_AS when it starts
// the window program in its place; otherwise the running program's own file. New-client
// menu entries start it, the help book lies beside its folder, window titles carry its name.
QString ProgramFile();
QString ProgramFolder();

}  // namespace platform
