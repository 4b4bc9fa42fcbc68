#include "platform/cupslibrary.h"

#include <dlfcn.h>

#ifndef VOZE_CUPS_SONAME
#define VOZE_CUPS_SONAME "libcups.so.2"
#endif

namespace platform {

const char* const kCupsLibraryName = VOZE_CUPS_SONAME;

namespace {

std::string LoadError(const std::string& fileName, const std::string& reason)
{
    const std::string why = reason.empty() ? "unknown reason" : reason;
    return "the print system's library " + fileName + " cannot be loaded: " + why;
}

// Finds the function of that name, or keeps the loader's reason why not.
template <typename F>
bool Find(void* handle, const char* name, F& out, std::string& reason)
{
    dlerror();
    void* p = dlsym(handle, name);
    if (!p) {
        const char* e = dlerror();
        reason = e ? e : std::string(name) + " is missing";
        return false;
    }
    // POSIX guarantees that a function's address from dlsym converts back to its type.
    out = reinterpret_cast<F>(p);
    return true;
}

}  // namespace

std::expected<CupsLibrary, std::string> OpenCupsLibrary(const std::string& fileName)
{
    void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        return std::unexpected(LoadError(fileName, e ? e : ""));
    }
    CupsLibrary lib;
    std::string reason;
    const bool ok =
        Find(handle, "cupsLastErrorString", lib.LastErrorString, reason) &&
        Find(handle, "cupsServer", lib.Server, reason) &&
        Find(handle, "cupsEncryption", lib.Encryption, reason) &&
        Find(handle, "ippPort", lib.Port, reason) &&
        Find(handle, "httpConnect2", lib.Connect2, reason) &&
        Find(handle, "httpClose", lib.Close, reason) &&
        Find(handle, "httpAssembleURIf", lib.AssembleURIf, reason) &&
        Find(handle, "ippNewRequest", lib.NewRequest, reason) &&
        Find(handle, "ippAddString", lib.AddString, reason) &&
        Find(handle, "cupsDoRequest", lib.DoRequest, reason) &&
        Find(handle, "ippFindAttribute", lib.FindAttribute, reason) &&
        Find(handle, "ippGetString", lib.GetString, reason) &&
        Find(handle, "ippDelete", lib.Delete, reason) &&
        Find(handle, "cupsGetNamedDest", lib.GetNamedDest, reason) &&
        Find(handle, "cupsFreeDests", lib.FreeDests, reason) &&
        Find(handle, "cupsGetOption", lib.GetOption, reason) &&
        Find(handle, "cupsAddOption", lib.AddOption, reason) &&
        Find(handle, "cupsFreeOptions", lib.FreeOptions, reason) &&
        Find(handle, "cupsPrintFile2", lib.PrintFile2, reason) &&
        Find(handle, "cupsGetJobs2", lib.GetJobs2, reason) &&
        Find(handle, "cupsFreeJobs", lib.FreeJobs, reason);
    if (!ok) {
        dlclose(handle);
        return std::unexpected(LoadError(fileName, reason));
    }
    return lib;
}

std::expected<const CupsLibrary*, std::string> PrintSystem()
{
    static const std::expected<CupsLibrary, std::string> loaded = OpenCupsLibrary(kCupsLibraryName);
    if (!loaded) return std::unexpected(loaded.error());
    return &*loaded;
}

}  // namespace platform
