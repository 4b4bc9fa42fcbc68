#pragma once

namespace app {

// The window program (the windows, and the print run, which measures with the printer's
// fonts) started in this process's place with the same arguments, found beside this
// program or in ../libexec/voze. Returns only when it cannot be started: then it has said
// why on standard error, and the value is the exit status.
int StartWindowProgram(char* argv[]);

}  // namespace app
