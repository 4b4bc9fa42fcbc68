#include "ofxlibrary.h"

#include <dlfcn.h>

#ifndef VOZE_OFX_SONAME
#define VOZE_OFX_SONAME "libofx.so.7"
#endif

namespace bankimport {

const char* const kOfxLibraryName = VOZE_OFX_SONAME;

namespace {

constexpr std::array<const char*, 11> kMessageSwitches = {
    "ofx_PARSER_msg", "ofx_DEBUG_msg",  "ofx_DEBUG1_msg", "ofx_DEBUG2_msg",  "ofx_DEBUG3_msg", "ofx_DEBUG4_msg",
    "ofx_DEBUG5_msg", "ofx_STATUS_msg", "ofx_INFO_msg",   "ofx_WARNING_msg", "ofx_ERROR_msg"};

ledger::FileError LoadError(const std::string& fileName, const char* reason)
{
    return ledger::FileError::Make(0, "The OFX reader (" + fileName + ") cannot be loaded: " +
                                          (reason ? reason : "unknown reason"));
}

// The address of a symbol of the library, or null with the loader's reason.
void* Find(void* handle, const char* name, std::string& reason)
{
    dlerror();
    void* p = dlsym(handle, name);
    if (!p) {
        const char* e = dlerror();
        reason = e ? e : std::string(name) + " is missing";
    }
    return p;
}

template <typename F>
bool FindFunction(void* handle, const char* name, F& out, std::string& reason)
{
    void* p = Find(handle, name, reason);
    // POSIX guarantees that a function's address from dlsym converts back to its type.
    out = reinterpret_cast<F>(p);
    return p != nullptr;
}

}  // namespace

void OfxLibrary::Quiet() const
{
    for (int* m : Messages)
        if (m) *m = 0;
}

ledger::Result<OfxLibrary> OpenOfxLibrary(const std::string& fileName)
{
    void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::unexpected(LoadError(fileName, dlerror()));
    OfxLibrary lib;
    std::string reason;
    bool ok = FindFunction(handle, "libofx_get_new_context", lib.GetNewContext, reason) &&
              FindFunction(handle, "libofx_free_context", lib.FreeContext, reason) &&
              FindFunction(handle, "ofx_set_transaction_cb", lib.SetTransactionCb, reason) &&
              FindFunction(handle, "ofx_set_statement_cb", lib.SetStatementCb, reason) &&
              FindFunction(handle, "libofx_proc_file", lib.ProcFile, reason);
    for (std::size_t k = 0; ok && k < kMessageSwitches.size(); ++k) {
        lib.Messages[k] = static_cast<int*>(Find(handle, kMessageSwitches[k], reason));
        ok = lib.Messages[k] != nullptr;
    }
    if (!ok) {
        dlclose(handle);
        return std::unexpected(LoadError(fileName, reason.c_str()));
    }
    return lib;
}

ledger::Result<const OfxLibrary*> OfxReader()
{
    static const ledger::Result<OfxLibrary> loaded = OpenOfxLibrary(kOfxLibraryName);
    if (!loaded) return std::unexpected(loaded.error());
    return &*loaded;
}

}  // namespace bankimport
