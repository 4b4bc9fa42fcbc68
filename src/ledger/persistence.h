#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datafiles.h"
#include "fileerror.h"
#include "ledger.h"
#include "pagedevice.h"

// Moving the ledger between the data files and memory.
namespace ledger {

struct LoadResult {
    // Things the user must be told although the ledger loaded: a damaged period table,
    // a change taken back or finished, a copy of the chart set aside. Each is one message.
    std::vector<std::string> Notices;
};

// How a load treats the data directory. Recover: an operation that was cut off is
// finished or taken back, and missing files are created. ReadOnly (printing without the
// windows): nothing in the directory is written or created, every file is opened for
// reading only, the three ledger files must exist, and a directory holding an unfinished
// operation is refused.
enum class LoadMode { Recover, ReadOnly };

// Loads the ledger from ledger.Dir (files that do not exist are created empty). A file
// that cannot be read, or is damaged, is an error whose Where is "ReadData"; in that case
// nothing has been written. printer may be null (no printer preparation). The files'
// contents are decoded and checked by DecodeLedger (ledgerdecode.h), which also loads a
// ledger from bytes in memory.
Result<LoadResult> ReadData(Ledger& ledger, PageDevice* printer, LoadMode mode = LoadMode::Recover);

// Without changing anything: the operation a Recover load would finish or take back first,
// named with the file that shows it ("a chart save (KVGLCOA.TMP)"); nothing when none.
std::optional<std::string> FindUnfinishedOperation(const std::filesystem::path& dir);

// "70 - Permission denied in ReadData."
std::string ReadDataErrorText(const FileError& e);

Status SaveCfg(Ledger& ledger);
// Rewrites the chart file from Coa as one change unit, the previous chart kept as the
// chart's temporary copy until the change is committed (Chart::Save). On failure the
// previous chart is the chart file and the error is returned; the caller shows
// SaveCoaErrorText and ends.
Status SaveCoa(Ledger& ledger);
std::string SaveCoaErrorText(const FileError& e);
// "61 - Disk full (VOZE.CFG) in RefreshFileMenu."
std::string SaveCfgErrorText(const FileError& e, const std::string& operation);
// SaveCfg, SaveCoa, then closes the transaction file.
Status SaveAll(Ledger& ledger);
// The message for a failed SaveAll, naming the file that failed: the chart's own
// message for VOZE.COA, "Error saving configuration file VOZE.CFG, exiting.  61 - Disk
// full" for the configuration, the same for the transaction file.
std::string SaveAllErrorText(const FileError& e);

// Sets the printer to the configured font (falls back to Arial, then the first font).
// An error means the printer does not answer at all. A fallback is stored in Cfg and
// saved at once; when that save fails the message for the user is added to notices.
Status SetupPrinterFont(Ledger& ledger, PageDevice& printer, std::vector<std::string>* notices = nullptr);
void GetPrinterOffsets(Ledger& ledger, PageDevice& printer);
std::string PrinterErrorText();
// The same failure during a print run, which the program survives.
std::string PrinterNotAnsweringText();

// "VI Razezid Avaded [Company Name]"
std::string MainCaptionText(const std::string& companyName);

}  // namespace ledger
