#pragma once
#include <filesystem>
#include <optional>
#include <string>

// Where an export may write: never over the books of any client. An export is read by
// people and programs that trust it; a wrong path must not cost a ledger its files.
namespace reports {

// Why the export may not write the file at path (as the user gave it), or nothing when it
// may. Refused:
// - a name of the data-file set (VOZE.TRN, PRKVGL.COA, VOZECHG.JNL, ... in any case, also
//   with a staged or kept suffix), in any folder;
// - any file in a folder that holds a ledger (a VOZE.CFG there), unless it is a file an
//   earlier export wrote (it begins as a CSV export or the journal does).
// Standard output, descriptors, devices and pipes are not files of a folder and pass;
// the output itself is checked as the print run checks it (OutputTarget).
std::optional<std::string> ExportTargetRefusal(const std::string& path);

}  // namespace reports
