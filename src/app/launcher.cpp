// VOZE, the program's one entry: it loads nothing but the C library and starts, in its own
// place and with the same arguments, the program its command line is for: the window
// program voze-gui for the windows (a command line without options: the data folder
// alone), and voze-cmd for the rest, which runs the commands that need no windows itself
// and starts voze-gui for the others. Deciding here, before any library is loaded, is what
// makes the main window come up as soon as the window program can show it.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The windows take no option; a data folder whose name begins with "-" follows "--".
bool WindowRun(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return true;
        if (argv[i][0] == '-' && argv[i][1] != '\0') return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "VOZE: cannot find the program's own folder (%s).\n", std::strerror(errno));
        return 1;
    }
    self[length] = '\0';
    // The windows' new-client entries, help book and titles name this program, not the
    // program it starts.
    ::setenv("VOZE_STARTED_AS", self, 1);
    const char* program = WindowRun(argc, argv) ? "voze-gui" : "voze-cmd";
    char folder[PATH_MAX];
    std::memcpy(folder, self, static_cast<std::size_t>(length) + 1);
    if (char* slash = std::strrchr(folder, '/')) *slash = '\0';
    // Beside this program (the build tree), or in ../libexec/voze (installed).
    const char* const places[] = {"", "/../libexec/voze"};
    for (const char* place : places) {
        char path[PATH_MAX];
        if (std::snprintf(path, sizeof path, "%s%s/%s", folder, place, program) >= static_cast<int>(sizeof path)) continue;
        if (::access(path, X_OK) != 0) continue;
        ::execv(path, argv);
        std::fprintf(stderr, "VOZE: cannot start %s: %s.\n", path, std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "VOZE: the program %s is not installed beside %s.\n", program, self);
    return 1;
}
