/*
 * Passes ledger and target errors to the caller as values and prints only the load's notices,
 * which do not make it fail.
 */
#include "app/readonlybooks.h"

#include <cstdio>

#include "ledger/readingload.h"

namespace app {
std::expected<void, std::string> LoadBooksForReading(ledger::Ledger& ledger, const std::filesystem::path& dir)
{
    // Set first: LoadForReading is given only the ledger, so the folder must already be in it.
    ledger.Dir = dir;
    auto loaded = ledger::LoadForReading(ledger);
    if (!loaded) return std::unexpected(loaded.error());
    for (const auto& notice : loaded->Notices) std::fprintf(stderr, "VOZE: %s\n", notice.c_str());
    return {};
}

std::expected<void, reports::TargetError> WriteOutput(const std::string& path, const std::string& bytes,
                                                      const std::filesystem::path& dataDir)
{
    auto target = reports::OutputTarget::Resolve(path, dataDir);
    if (!target) return std::unexpected(target.error());
    return target->Write(bytes);
}

}  // namespace app
