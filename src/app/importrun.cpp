/*
 * Runs a statement import from the command line: RunImport collects the import's output and errors
 * in memory, converts both from Windows-1252 to the locale's character set, and returns the
 * import's own status.
 */
#include "app/importrun.h"

#include <clocale>
#include <cstdio>
#include <sstream>

#include "app/programstart.h"
#include "import/importcommand.h"
#include "platform/localetext.h"
#include "platform/regionalsettings.h"

namespace app {
namespace {

}  // namespace

bool IsImportRun(const QStringList& args) { return bankimport::IsImportCommand(LocalWords(args)); }

int RunImport(const QStringList& args)
{
    // Set first, so the conversions below follow the user's locale.
    std::setlocale(LC_ALL, "");
    platform::UseSystemRegionalSettings();
    std::ostringstream out, err;
    const int status = bankimport::RunImportCommand(LocalWords(args), out, err);
    const std::string o = platform::AnsiToLocale(out.str()), e = platform::AnsiToLocale(err.str());
    std::fwrite(o.data(), 1, o.size(), stdout);
    std::fwrite(e.data(), 1, e.size(), stderr);
    return status;
}

}  // namespace app
