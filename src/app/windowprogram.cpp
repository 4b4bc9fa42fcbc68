#include "app/windowprogram.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace app {

namespace {

constexpr const char* kWindowProgram = "voze-gui";

}  // namespace

int StartWindowProgram(char* argv[])
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "VOZE: cannot find the program's own folder (%s).\n", ec.message().c_str());
        return 1;
    }
    // The windows' new-client entries, help book and titles name the program the user
    // started (VOZE, which started this one and said so), not the window program.
    ::setenv("VOZE_STARTED_AS", self.c_str(), 0);
    // The commands' program and the window program are installed side by side.
    const fs::path program = self.parent_path() / kWindowProgram;
    if (::access(program.c_str(), X_OK) == 0) {
        ::execv(program.c_str(), argv);
        std::fprintf(stderr, "VOZE: cannot start %s: %s.\n", program.c_str(), std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "VOZE: the window program %s is not installed beside %s.\n", kWindowProgram, self.c_str());
    return 1;
}

}  // namespace app
