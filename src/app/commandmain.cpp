#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/checkcommand.h"
#include "app/exportcommand.h"
#include "app/historycommand.h"
#include "app/importrun.h"
#include "app/programstart.h"
#include "app/textprint.h"
#include "app/windowprogram.h"
#include "reports/batchoptions.h"
#include "reports/batchrun.h"

// voze-cmd, the commands' program, which VOZE (launcher.cpp) starts for every command line
// with options: the commands that need no windows run here, in a program that loads Qt's
// core library and nothing of the desktop, so that they start like any command-line tool;
// a print run to text measures the printer font with FreeType and HarfBuzz (printfont).
// Everything else (a print run to PDF, a text run whose font only the printer can measure,
// and what this program does not know) is the window program (main.cpp), started in this
// one's place.

namespace {

// VOZE --help (or --print ... --help): the print run's usage, which needs no fonts.
bool IsPrintHelp(const QStringList& args)
{
    const auto words = app::LocalWords(args.mid(1));
    if (!reports::HasBatchOptions(words)) return false;
    const auto parsed = reports::ParseBatchOptions(words);
    return parsed && parsed->Help;
}

int PrintHelp(const QStringList&)
{
    std::fputs(reports::BatchUsage().c_str(), stdout);
    return 0;
}

// The batch commands, looked at in order; the first that knows the command line runs it.
struct Command {
    bool (*Is)(const QStringList& args);
    int (*Run)(const QStringList& args);  // the exit status
    bool quiet;                           // Qt's own notices are not shown
};
constexpr Command kCommands[] = {
    {app::IsCheckCommand, app::RunCheckCommand, false},
    {app::IsImportRun, app::RunImport, true},
    {app::IsExportCommand, app::RunExportCommand, true},
    {app::IsHistoryRun, app::RunHistory, true},
    {IsPrintHelp, PrintHelp, true},
    {app::IsTextPrint, app::RunTextPrint, true},
};

}  // namespace

int main(int argc, char* argv[])
{
    const QStringList args = app::StartProgram(argc, argv);
    for (const Command& command : kCommands) {
        if (!command.Is(args)) continue;
        if (command.quiet) qInstallMessageHandler(app::BatchMessages);
        QCoreApplication core(argc, argv);
        const int status = command.Run(args);
        // A print run whose fonts only the printer can measure is the window program's.
        if (status == reports::kPrinterNotExact) return app::StartWindowProgram(argv);
        return status;
    }
    return app::StartWindowProgram(argv);
}
