/*
 * Wraps dlopen, dlsym and dlclose, turning the loader's error text into a returned or stored
 * reason.
 */
#include "ledger/sharedlibrary.h"

#include <dlfcn.h>

namespace ledger {

std::expected<SharedLibrary, std::string> SharedLibrary::Open(const std::string& fileName)
{
    void* handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = ::dlerror();
        return std::unexpected(std::string(e ? e : "unknown reason"));
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::Symbol(const char* name)
{
    ::dlerror();
    void* p = handle_ ? ::dlsym(handle_, name) : nullptr;
    if (!p) {
        // With no open library dlsym is not called and dlerror has nothing to report, so the
        // reason becomes the name followed by " is missing".
        const char* e = ::dlerror();
        reason_ = e ? e : std::string(name) + " is missing";
    }
    return p;
}

void SharedLibrary::Close()
{
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace ledger
