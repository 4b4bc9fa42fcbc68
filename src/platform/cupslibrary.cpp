/*
 * Loads the CUPS client library at run time and collects its functions in a table of pointers, so
 * a machine without it gets an error text instead of a program that cannot start. OpenCupsLibrary
 * does the loading for a given file name; PrintSystem keeps one shared result for the default
 * name.
 */
#include "platform/cupslibrary.h"

#include "ledger/sharedlibrary.h"

#ifndef VOZE_CUPS_SONAME
// A build can define another file name beforehand.
#define VOZE_CUPS_SONAME "libcups.so.2"
#endif

namespace platform {

const char* const kCupsLibraryName = VOZE_CUPS_SONAME;

namespace {

std::string LoadError(const std::string& fileName, const std::string& reason)
{
    return "the print system's library " + fileName + " cannot be loaded: " + reason;
}

}  // namespace

std::expected<CupsLibrary, std::string> OpenCupsLibrary(const std::string& fileName)
{
    auto opened = ledger::SharedLibrary::Open(fileName);
    if (!opened) return std::unexpected(LoadError(fileName, opened.error()));
    ledger::SharedLibrary& library = *opened;
    CupsLibrary lib;
    // All or nothing: the chain stops at the first function not found, so a returned table has
    // every pointer filled in.
    const bool ok =
        library.Find("cupsLastErrorString", lib.LastErrorString) &&
        library.Find("cupsServer", lib.Server) &&
        library.Find("cupsEncryption", lib.Encryption) &&
        library.Find("ippPort", lib.Port) &&
        library.Find("httpConnect2", lib.Connect2) &&
        library.Find("httpClose", lib.Close) &&
        library.Find("httpAssembleURIf", lib.AssembleURIf) &&
        library.Find("ippNewRequest", lib.NewRequest) &&
        library.Find("ippAddString", lib.AddString) &&
        library.Find("cupsDoRequest", lib.DoRequest) &&
        library.Find("ippFindAttribute", lib.FindAttribute) &&
        library.Find("ippGetString", lib.GetString) &&
        library.Find("ippDelete", lib.Delete) &&
        library.Find("cupsGetNamedDest", lib.GetNamedDest) &&
        library.Find("cupsFreeDests", lib.FreeDests) &&
        library.Find("cupsGetOption", lib.GetOption) &&
        library.Find("cupsAddOption", lib.AddOption) &&
        library.Find("cupsFreeOptions", lib.FreeOptions) &&
        library.Find("cupsPrintFile2", lib.PrintFile2) &&
        library.Find("cupsGetJobs2", lib.GetJobs2) &&
        library.Find("cupsFreeJobs", lib.FreeJobs);
    if (!ok) {
        library.Close();
        return std::unexpected(LoadError(fileName, library.Reason()));
    }
    // There is no Close() on this path, since the pointers work only while the library stays
    // loaded.
    return lib;
}

std::expected<const CupsLibrary*, std::string> PrintSystem()
{
    // Runs on the first call only, and a failure is kept too: later calls return the same error
    // without trying again.
    static const std::expected<CupsLibrary, std::string> loaded = OpenCupsLibrary(kCupsLibraryName);
    if (!loaded) return std::unexpected(loaded.error());
    // Points into the static, so callers must not delete it.
    return &*loaded;
}

}  // namespace platform
