/*
 * Loads a ledger as one fixed state: the folder is checked, ReadData decodes it in read-only mode,
 * and the ledger's transaction file is then swapped for a copy in memory. The lock is taken before
 * the first check, so that checks and reads fall under the same hold.
 */
#include "readingload.h"

#include "books.h"
#include "ledgerdecode.h"
#include "fileops.h"
#include "folderlock.h"

namespace ledger {
namespace {

// `then` goes in before the full stop: ", then print" ends the sentence "... takes back the
// operation), then print."
std::expected<void, std::string> NothingUnfinished(const std::filesystem::path& dir, std::string_view then)
{
    if (const auto unfinished = FindUnfinishedOperation(dir))
        return std::unexpected(dir.string() + " holds an unfinished operation: " + *unfinished +
                               ". Open the folder in VOZE first (it finishes or takes back the operation)" +
                               std::string(then) + ".");
    return {};
}

}  // namespace

std::expected<LoadResult, std::string> LoadForReading(Ledger& l, std::string_view then)
{
    auto lock = FolderLock::Take(l.Dir, FolderLock::Mode::Read);
    if (!lock) return std::unexpected(lock.error().Text);
    if (auto s = NothingUnfinished(l.Dir, then); !s) return std::unexpected(s.error());
    // ReadData would refuse a missing file too, but with a numbered file error; checking here
    // gives a sentence naming the folder.
    for (const char* name : {kCfgFile, kCoaFile, kTrnFile})
        if (!fileops::Exists(l.File(name)))
            return std::unexpected(l.Dir.string() + " holds no ledger (" + name + " is missing).");
    auto loaded = ReadData(l, nullptr, LoadMode::ReadOnly);
    if (!loaded) return std::unexpected(ReadDataErrorText(loaded.error()));
    auto bytes = ReadTrnFileBytes(l);
    if (!bytes) return std::unexpected(ReadDataErrorText(InReadData(bytes.error())));
    (void)l.trnFile_.Close();
    l.trnFile_ = RecordFile::InMemory(std::move(*bytes), TransactionRecord::kSize, l.File(kTrnFile));
    if (!lock->Holds())
        // Read without the lock: an operation that began while the files were read would
        // mix two states.
        if (auto s = NothingUnfinished(l.Dir, then); !s) return std::unexpected(s.error());
    return std::move(*loaded);
}

}  // namespace ledger
