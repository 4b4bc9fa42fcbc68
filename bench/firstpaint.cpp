// Loaded into a program with LD_PRELOAD by bench/window-start, and so into every program the
// one started starts in its place: in a program that runs on Qt (its core library is
// loaded) it loads the first-paint watcher (firstpaintqt.cpp, libvoze_firstpaint_qt.so,
// beside this library). A program without Qt, like VOZE's launcher, loads nothing more, so
// that the figures of a start through it are those of the start itself.
#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstring>

namespace {

int FindQtCore(dl_phdr_info* info, size_t, void* found)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "libQt6Core.so")) *static_cast<bool*>(found) = true;
    return 0;
}

__attribute__((constructor)) void LoadWatcher()
{
    bool qt = false;
    dl_iterate_phdr(FindQtCore, &qt);
    if (!qt) return;
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&LoadWatcher), &self) || !self.dli_fname) return;
    // The C library only: a program without Qt loads nothing for it.
    char path[PATH_MAX];
    const char* slash = std::strrchr(self.dli_fname, '/');
    const size_t folder = slash ? static_cast<size_t>(slash - self.dli_fname + 1) : 0;
    const char name[] = "libvoze_firstpaint_qt.so";
    if (folder + sizeof name > sizeof path) return;
    std::memcpy(path, self.dli_fname, folder);
    std::memcpy(path + folder, name, sizeof name);
    dlopen(path, RTLD_NOW | RTLD_GLOBAL);
}

}  // namespace
