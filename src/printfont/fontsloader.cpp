#include "printfont/fontsloader.h"

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>

#include "ledger/sharedlibrary.h"

namespace printfont {

namespace {

constexpr const char* kModule = "voze-printfont.so";

// Beside the commands' program, as the window program is (the build tree, and
// libexec/voze when installed).
Fonts* Load()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return nullptr;
    auto library = ledger::SharedLibrary::Open(self.parent_path() / kModule);
    if (!library) return nullptr;
    Fonts* (*open)() = nullptr;
    // The module stays loaded for the rest of the run, and the fonts with it.
    static std::unique_ptr<Fonts> kept;
    if (library->Find("VozeOpenFonts", open)) kept.reset(open());
    return kept && kept->Usable() ? kept.get() : nullptr;
}

std::once_flag started;
std::shared_future<Fonts*> loading;

// Whatever goes wrong on the way leaves the run to the printer.
Fonts* LoadSafely() noexcept
{
    try {
        return Load();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void StartLoadingFonts()
{
    std::call_once(started, [] {
        try {
            loading = std::async(std::launch::async, LoadSafely).share();
        } catch (const std::system_error&) {
            // No thread to be had: loaded when first asked for, on this one.
            loading = std::async(std::launch::deferred, LoadSafely).share();
        }
    });
}

Fonts* LoadedFonts()
{
    StartLoadingFonts();
    return loading.get();
}

}  // namespace printfont
