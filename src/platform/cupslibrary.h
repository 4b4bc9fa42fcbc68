#pragma once
#include <cups/cups.h>

#include <expected>
#include <string>

// libcups, loaded when the print system is first asked (a printer looked up, a job handed
// over) rather than when the program starts: it brings GnuTLS, Kerberos, Avahi and more,
// whose relocations the dynamic loader would otherwise resolve in every start of the
// window program, although most never print. The program does not link libcups; its
// header still gives the types and the functions' signatures.
namespace platform {

// The file name the program loads libcups by (its SONAME, as the build found it).
extern const char* const kCupsLibraryName;

// The parts of libcups the print queues use, found in the loaded library.
struct CupsLibrary {
    decltype(&cupsLastErrorString) LastErrorString = nullptr;
    decltype(&cupsServer) Server = nullptr;
    decltype(&cupsEncryption) Encryption = nullptr;
    decltype(&ippPort) Port = nullptr;
    decltype(&httpConnect2) Connect2 = nullptr;
    decltype(&httpClose) Close = nullptr;
    decltype(&httpAssembleURIf) AssembleURIf = nullptr;
    decltype(&ippNewRequest) NewRequest = nullptr;
    decltype(&ippAddString) AddString = nullptr;
    decltype(&cupsDoRequest) DoRequest = nullptr;
    decltype(&ippFindAttribute) FindAttribute = nullptr;
    decltype(&ippGetString) GetString = nullptr;
    decltype(&ippDelete) Delete = nullptr;
    decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
    decltype(&cupsFreeDests) FreeDests = nullptr;
    decltype(&cupsGetOption) GetOption = nullptr;
    decltype(&cupsAddOption) AddOption = nullptr;
    decltype(&cupsFreeOptions) FreeOptions = nullptr;
    decltype(&cupsPrintFile2) PrintFile2 = nullptr;
    decltype(&cupsGetJobs2) GetJobs2 = nullptr;
    decltype(&cupsFreeJobs) FreeJobs = nullptr;
};

// Loads the library of that file name (a SONAME or a path) and finds its parts. A library
// that cannot be loaded, or that lacks one of them, gives why, in words that follow "the
// print system does not answer": "the print system's library libcups.so.2 cannot be
// loaded: <the loader's reason>". A library that was loaded stays loaded for the run.
std::expected<CupsLibrary, std::string> OpenCupsLibrary(const std::string& fileName);

// The program's libcups (kCupsLibraryName), loaded at the first call; every later call
// gives the same library, or the same reason.
std::expected<const CupsLibrary*, std::string> PrintSystem();

}  // namespace platform
