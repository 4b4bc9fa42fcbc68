#pragma once
#include <expected>
#include <string>

namespace ledger {

// A shared library the program opens when it is first needed (dlopen) instead of linking
// it, so that no run pays the dynamic loader for it until then, and the functions found
// in it. What cannot be opened or found says why, in the loader's words.
class SharedLibrary {
public:
    // Opens the library of that file name (a SONAME or a path), its symbols local to it.
    static std::expected<SharedLibrary, std::string> Open(const std::string& fileName);

    // The address of a symbol of the library; null, with Reason() saying why, when it
    // has none of that name.
    void* Symbol(const char* name);
    // A function of the library, as the type of the function pointer it is put in.
    template <typename F>
    bool Find(const char* name, F& out)
    {
        void* p = Symbol(name);
        // POSIX guarantees that a function's address from dlsym converts back to its type.
        out = reinterpret_cast<F>(p);
        return p != nullptr;
    }
    const std::string& Reason() const { return reason_; }
    // Closes a library none of whose parts are kept; a library in use stays open for the run.
    void Close();

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
    std::string reason_;
};

}  // namespace ledger
