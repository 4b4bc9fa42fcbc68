/*
 * Finds the functions and message switches of libofx at run time and hands them out as a table of
 * pointers. OpenOfxLibrary fills a table completely or returns an error, and OfxReader keeps the
 * result of a single attempt for the whole program.
 */
#include "ofxlibrary.h"

#include "ledger/sharedlibrary.h"

#ifndef VOZE_OFX_SONAME
// Used only when the build does not define the name itself.
#define VOZE_OFX_SONAME "libofx.so.7"
#endif

namespace bankimport {

const char* const kOfxLibraryName = VOZE_OFX_SONAME;

namespace {

// Position k here fills Messages[k], so the two arrays must keep the same length.
constexpr std::array<const char*, 11> kMessageSwitches = {
    "ofx_PARSER_msg", "ofx_DEBUG_msg",  "ofx_DEBUG1_msg", "ofx_DEBUG2_msg",  "ofx_DEBUG3_msg", "ofx_DEBUG4_msg",
    "ofx_DEBUG5_msg", "ofx_STATUS_msg", "ofx_INFO_msg",   "ofx_WARNING_msg", "ofx_ERROR_msg"};

ledger::FileError LoadError(const std::string& fileName, const std::string& reason)
{
    return ledger::FileError::Make(0, "The OFX reader (" + fileName + ") cannot be loaded: " + reason);
}

}  // namespace

void OfxLibrary::Quiet() const
{
    // A default-constructed table holds null pointers; one from OpenOfxLibrary has them all set.
    for (int* m : Messages)
        if (m) *m = 0;
}

ledger::Result<OfxLibrary> OpenOfxLibrary(const std::string& fileName)
{
    auto opened = ledger::SharedLibrary::Open(fileName);
    if (!opened) return std::unexpected(LoadError(fileName, opened.error()));
    ledger::SharedLibrary& library = *opened;
    OfxLibrary lib;
    // The chain stops at the first function not found, and the loop below then does not run.
    bool ok = library.Find("libofx_get_new_context", lib.GetNewContext) &&
              library.Find("libofx_free_context", lib.FreeContext) &&
              library.Find("ofx_set_transaction_cb", lib.SetTransactionCb) &&
              library.Find("ofx_set_statement_cb", lib.SetStatementCb) && library.Find("libofx_proc_file", lib.ProcFile);
    for (std::size_t k = 0; ok && k < kMessageSwitches.size(); ++k) {
        lib.Messages[k] = static_cast<int*>(library.Symbol(kMessageSwitches[k]));
        ok = lib.Messages[k] != nullptr;
    }
    if (!ok) {
        library.Close();
        return std::unexpected(LoadError(fileName, library.Reason()));
    }
    return lib;
}

ledger::Result<const OfxLibrary*> OfxReader()
{
    // Initialised once even if several threads arrive together. A failed load is kept too, so it
    // is not tried again in this run.
    static const ledger::Result<OfxLibrary> loaded = OpenOfxLibrary(kOfxLibraryName);
    if (!loaded) return std::unexpected(loaded.error());
    // Points into the static object, so callers may keep it but do not own it.
    return &*loaded;
}

}  // namespace bankimport
