/*
 * Sets up a new client: AskClientFolder repeats PrepareClientFolder until a name yields a usable
 * folder, SeedClientFolder writes the starting chart and configuration there, and DesktopEntryText
 * composes the menu entry that opens it. The configuration file is what marks a folder as taken.
 * It is committed together with the chart, so a folder whose seeding did not finish can be chosen
 * again under the same name. Nothing is kept between calls; the folder on disk carries the state.
 */
#include "app/clientcore.h"

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "ledger/changeunit.h"
#include "ledger/chart.h"
#include "ledger/fileops.h"
#include "ledger/periodtable.h"
#include "ledger/persistence.h"

namespace app::clients {
namespace {

// Plain ranges rather than std::isalnum, whose answer depends on the locale; each byte of a UTF-8
// "é" fails here.
bool IsAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A desktop-entry string value: backslash and control characters escaped.
std::string EntryString(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// One argument of an Exec line: quoted, with the characters the quoting reserves
// escaped, and "%" doubled so that it is not taken for a field code. The whole line is a
// string value, so its backslashes are escaped once more.
std::string ExecArgument(const std::string& arg)
{
    // Traced for a$b: the quoting gives "a\$b" and EntryString then doubles the backslash,
    // "a\\$b". The order matters, since a reader undoes the string escapes first and the quoting
    // after. A name with 50% in it comes out as 50%%.
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EntryString(quoted);
}

}  // namespace

bool IsValidClientName(std::string_view name)
{
    // The size is in bytes, which equals characters for a name that passes the loop below.
    if (name.empty() || name.size() > kMaxClientName) return false;
    for (char c : name)
        if (!IsAsciiAlnum(c)) return false;
    return true;
}

std::filesystem::path ClientsFolder()
{
    // A variable that is set but empty counts as unset. Without HOME the result is ./VOZE,
    // relative to the current directory.
    if (const char* dir = std::getenv(kClientsFolderVariable); dir && *dir) return dir;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "VOZE";
}

std::string ClientPrompt(const std::filesystem::path& clientsFolder)
{
    return "Enter a name for the new client (Maximum of 8 characters).\n\nVOZE will create a new icon and data path in " +
           clientsFolder.string() + ".";
}

std::expected<std::filesystem::path, std::string> PrepareClientFolder(const std::filesystem::path& clientsFolder,
                                                                      const std::string& name)
{
    // Must come before the name is joined to a path: "../x" is refused here and never reaches the
    // disk.
    if (!IsValidClientName(name)) return std::unexpected(kInvalidName);
    std::error_code ec;
    std::filesystem::create_directories(clientsFolder, ec);
    if (ec) return std::unexpected(ledger::ErrorText(ledger::FileError::FromErrno(ec.value()), clientsFolder.string()));

    const std::filesystem::path dir = clientsFolder / name;
    // True only when the folder was newly made. False with ec clear means that it existed already,
    // and the configuration file then decides whether it is free.
    if (std::filesystem::create_directory(dir, ec)) return dir;
    if (ec) {
        // A file of that name is in the way: the name cannot be used as a folder.
        if (ec.value() == EEXIST) return std::unexpected(kInvalidName);
        return std::unexpected(ledger::ErrorText(ledger::FileError::FromErrno(ec.value()), dir.string()));
    }
    if (ledger::fileops::Exists(dir / ledger::kCfgFile)) return std::unexpected(kPathUsed);
    return dir;
}

std::filesystem::path AskClientFolder(ledger::Prompter& prompter, const std::filesystem::path& clientsFolder)
{
    for (;;) {
        const std::string name = prompter.InputBoxFn(ClientPrompt(clientsFolder), "", false, kMaxClientName);
        // The only way out without a folder, so a caller has to test for the empty path before
        // seeding.
        if (name.empty()) return {};
        auto dir = PrepareClientFolder(clientsFolder, name);
        if (dir) return *dir;
        prompter.Beep();
        prompter.MsgFn(dir.error(), false, 2);
    }
}

ledger::Status SeedClientFolder(const ledger::Ledger& current, const std::filesystem::path& dir,
                                const std::string& name)
{
    namespace fo = ledger::fileops;
    // One change unit: the folder gets both files or neither.
    ledger::ChangeUnit unit(dir);
    // A chart already in the folder stays as it is, balances included; only the configuration is
    // then written.
    if (!fo::Exists(dir / ledger::kCoaFile)) {
        // Coa[0] is unused; a ledger never loaded (a first start) has no chart at all.
        std::vector<ledger::AccountRecord> chart(static_cast<std::size_t>(current.AcctCount()) + 1);
        // With three accounts the vector has four elements and 1 to 3 are copied. With none the
        // loop does not run, so the chart of a ledger never loaded is not indexed.
        for (int i = 1; i <= current.AcctCount(); ++i) chart[static_cast<std::size_t>(i)] = current.Coa()[static_cast<std::size_t>(i)];
        for (int i = 1; i <= current.AcctCount(); ++i) {
            chart[static_cast<std::size_t>(i)].SetBeginBalance(0);
            chart[static_cast<std::size_t>(i)].SetPriorPctSales(0);
        }
        unit.Replace(ledger::kCoaFile, ledger::ChartImage(chart, current.AcctCount()));
    }
    // Works on a copy: the current client's own configuration keeps its periods and name.
    ledger::ConfigRecord cfg = ledger::EmptyPeriodTable(current.Cfg());
    cfg.SetCompanyName(name);
    // Replaced without a test for an existing file, unlike the chart; PrepareClientFolder is what
    // turns away a folder that has one.
    unit.Replace(ledger::kCfgFile, ledger::ConfigImage(cfg));
    unit.Record({"Started the new client " + name});
    return unit.Commit();
}

std::string DesktopEntryText(const std::string& executable, const std::string& name,
                             const std::filesystem::path& clientDir)
{
    // The program and the folder are quoted separately, so a blank inside either path does not
    // split it into two arguments.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=VOZE - " + EntryString(name) + "\n"
           "Comment=General Ledger of " + EntryString(name) + "\n"
           "Exec=" + ExecArgument(executable) + " " + ExecArgument(clientDir.string()) + "\n"
           "Path=" + EntryString(clientDir.string()) + "\n"
           "Terminal=false\n"
           "Categories=Office;Finance;X-Corvel-Windows-Accounting;\n";
}

std::string DesktopEntryFileName(const std::string& name)
{
    std::string lower;
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char can hold.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "voze-" + lower + ".desktop";
}

}  // namespace app::clients
