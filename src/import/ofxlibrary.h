#pragma once
#include <libofx/libofx.h>

#include <array>
#include <string>

#include "ledger/fileerror.h"

// libofx, loaded when the first OFX statement is read rather than when the program starts:
// it brings OpenSP, a large C++ library whose relocations the dynamic loader would
// otherwise resolve in every run, although only an OFX import uses it. The program does
// not link libofx; its header still gives the types and the functions' signatures.
namespace bankimport {

// The file name the program loads libofx by (its SONAME, as the build found it).
extern const char* const kOfxLibraryName;

// The parts of libofx the statement reader uses, found in the loaded library.
struct OfxLibrary {
    decltype(&libofx_get_new_context) GetNewContext = nullptr;
    decltype(&libofx_free_context) FreeContext = nullptr;
    decltype(&ofx_set_transaction_cb) SetTransactionCb = nullptr;
    decltype(&ofx_set_statement_cb) SetStatementCb = nullptr;
    decltype(&libofx_proc_file) ProcFile = nullptr;
    // The library's switches of its console messages (ofx_PARSER_msg to ofx_ERROR_msg).
    std::array<int*, 11> Messages{};

    // Turns every console message of the library off.
    void Quiet() const;
};

// Loads the library of that file name (a SONAME or a path) and finds its parts. A library
// that cannot be loaded, or that lacks one of them, is an error in the import's form:
// "The OFX reader (libofx.so.7) cannot be loaded: <the loader's reason>". A library that
// was loaded stays loaded for the rest of the run.
ledger::Result<OfxLibrary> OpenOfxLibrary(const std::string& fileName);

// The program's libofx (kOfxLibraryName), loaded at the first call; every later call
// gives the same library, or the same error.
ledger::Result<const OfxLibrary*> OfxReader();

}  // namespace bankimport
