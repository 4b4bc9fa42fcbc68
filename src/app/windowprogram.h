#pragma once

namespace app {

// The window program (the windows, and the print runs the commands' program leaves to it)
// started in this process's place with the same arguments, found beside this program (the
// build tree, and libexec/voze when installed). Returns only when it cannot be started: then it has said
// why on standard error, and the value is the exit status.
int StartWindowProgram(char* argv[]);

}  // namespace app
