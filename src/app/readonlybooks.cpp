#include "app/readonlybooks.h"

#include <cstdio>

#include "ledger/fileops.h"
#include "ledger/persistence.h"

namespace app {

std::expected<void, std::string> LoadBooksForReading(ledger::Ledger& ledger, const std::filesystem::path& dir)
{
    ledger.Dir = dir;
    for (const char* name : {ledger::kCfgFile, ledger::kCoaFile, ledger::kTrnFile})
        if (!ledger::fileops::Exists(ledger.File(name)))
            return std::unexpected(dir.string() + " holds no ledger (" + name + " is missing).");
    auto loaded = ledger::ReadData(ledger, nullptr);
    if (!loaded) return std::unexpected(ledger::ReadDataErrorText(loaded.error()));
    for (const auto& notice : loaded->Notices) std::fprintf(stderr, "VOZE: %s\n", notice.c_str());
    return {};
}

std::expected<void, std::string> WriteOutput(const std::string& path, const std::string& bytes)
{
    if (path == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            return std::unexpected(std::string("Cannot write to standard output."));
        return {};
    }
    if (auto s = ledger::fileops::WriteAtomically(path, bytes); !s)
        return std::unexpected(s.error().Message() + " writing " + path + ".");
    return {};
}

}  // namespace app
