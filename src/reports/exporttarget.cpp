#include "reports/exporttarget.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

#include "ledger/datafiles.h"
#include "ledger/fileops.h"
#include "ledger/text.h"
#include "reports/csvexport.h"
#include "reports/journalexport.h"

namespace reports {

namespace {

namespace fs = std::filesystem;

// The data-file name the file name is (or begins with, before a suffix), or nothing.
std::optional<std::string> DataFileName(const std::string& fileName)
{
    const std::string upper = ledger::ToUpper(fileName);
    for (const char* name : ledger::kAllDataFiles) {
        const std::string n = ledger::ToUpper(name);
        if (upper == n || upper.rfind(n + ".", 0) == 0) return std::string(name);
    }
    return std::nullopt;
}

// True when the file begins as a file an export writes.
bool WrittenByAnExport(const fs::path& file)
{
    // The first line only, and a bounded part of it: the file may be anything.
    std::ifstream in(file, std::ios::binary);
    std::string line(4096, '\0');
    if (!in) return false;
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<std::size_t>(in.gcount()));
    const auto nl = line.find('\n');
    if (nl == std::string::npos) return false;
    line.resize(nl);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsJournalExportFirstLine(line)) return true;
    const auto headers = CsvHeaderLines();
    return std::find(headers.begin(), headers.end(), line) != headers.end();
}

}  // namespace

std::optional<std::string> ExportTargetRefusal(const std::string& path)
{
    if (path.empty() || path == "-") return std::nullopt;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return std::nullopt;  // a device, a pipe, a directory
    // The file a link names is the file written.
    std::error_code ec;
    fs::path file = exists ? fs::canonical(path, ec) : fs::weakly_canonical(fs::absolute(path), ec);
    if (ec) file = fs::absolute(path);
    for (const fs::path& name : {fs::path(path), file})
        if (const auto data = DataFileName(name.filename().string()))
            return path + " has the name of a ledger file (" + *data + "); an export never takes that name.";
    const fs::path folder = file.parent_path();
    if (!ledger::fileops::Exists(folder / ledger::kCfgFile)) return std::nullopt;
    if (exists && WrittenByAnExport(file)) return std::nullopt;
    return path + " is in " + folder.string() + ", a folder that holds a ledger (" + ledger::kCfgFile +
           "); an export goes to another folder" + (exists ? ", and this file is not one an export wrote." : ".");
}

}  // namespace reports
