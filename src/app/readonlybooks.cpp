#include "app/readonlybooks.h"

#include <cstdio>

#include "ledger/fileops.h"
#include "ledger/persistence.h"

namespace app {
namespace {

std::expected<void, std::string> NothingUnfinished(const std::filesystem::path& dir)
{
    if (const auto unfinished = ledger::FindUnfinishedOperation(dir))
        return std::unexpected(dir.string() + " holds an unfinished operation: " + *unfinished +
                               ". Open the folder in VOZE first (it finishes or takes back the operation).");
    return {};
}

}  // namespace

std::expected<void, std::string> LoadBooksForReading(ledger::Ledger& ledger, const std::filesystem::path& dir)
{
    ledger.Dir = dir;
    if (auto s = NothingUnfinished(dir); !s) return s;
    for (const char* name : {ledger::kCfgFile, ledger::kCoaFile, ledger::kTrnFile})
        if (!ledger::fileops::Exists(ledger.File(name)))
            return std::unexpected(dir.string() + " holds no ledger (" + name + " is missing).");
    auto loaded = ledger::ReadData(ledger, nullptr, ledger::LoadMode::ReadOnly);
    if (!loaded) return std::unexpected(ledger::ReadDataErrorText(loaded.error()));
    for (const auto& notice : loaded->Notices) std::fprintf(stderr, "VOZE: %s\n", notice.c_str());
    // An operation that began while the files were read would mix two states.
    return NothingUnfinished(dir);
}

std::expected<void, reports::TargetError> WriteOutput(const std::string& path, const std::string& bytes,
                                                      const std::filesystem::path& dataDir)
{
    auto target = reports::OutputTarget::Resolve(path, dataDir);
    if (!target) return std::unexpected(target.error());
    return target->Write(bytes);
}

}  // namespace app
