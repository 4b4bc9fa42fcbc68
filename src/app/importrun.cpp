#include "app/importrun.h"

#include <clocale>
#include <cstdio>
#include <sstream>

#include "import/importcommand.h"
#include "platform/localetext.h"
#include "platform/regionalsettings.h"

namespace app {
namespace {

std::vector<std::string> Words(const QStringList& args)
{
    std::vector<std::string> words;
    for (const QString& a : args) words.push_back(a.toLocal8Bit().toStdString());
    return words;
}

}  // namespace

bool IsImportRun(const QStringList& args) { return bankimport::IsImportCommand(Words(args)); }

int RunImport(const QStringList& args)
{
    std::setlocale(LC_ALL, "");
    platform::UseSystemRegionalSettings();
    std::ostringstream out, err;
    const int status = bankimport::RunImportCommand(Words(args), out, err);
    const std::string o = platform::AnsiToLocale(out.str()), e = platform::AnsiToLocale(err.str());
    std::fwrite(o.data(), 1, o.size(), stdout);
    std::fwrite(e.data(), 1, e.size(), stderr);
    return status;
}

}  // namespace app
