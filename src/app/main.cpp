#include <QApplication>
#include <QFileInfo>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <QGuiApplication>

#include "app/checkcommand.h"
#include "app/commandline.h"
#include "app/demo.h"
#include "app/exportcommand.h"
#include "app/historycommand.h"
#include "app/importrun.h"
#include "app/newclient.h"
#include "app/openfrm.h"
#include "app/openscre.h"
#include "app/programstart.h"
#include "app/startfolder.h"
#include "dialogs/msgfrm.h"
#include "platform/appicon.h"
#include "platform/fontwarmup.h"
#include "platform/instancelock.h"
#include "platform/programstyle.h"
#include "reports/batchprint.h"

// The window program, voze-gui: VOZE (commandmain.cpp) runs the commands that need no
// fonts itself and starts this program in its place for the rest, the print run and the
// windows above all. Started directly, it runs every command as before.

namespace {

// The windows: when the display cannot be reached after all, one line and exit status 1
// instead of Qt's abort.
QtMessageHandler qtMessages = nullptr;
void WindowMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg && text.contains("platform plugin")) {
        std::fprintf(stderr, "VOZE: the windows cannot reach the display (%s). To print reports without one: "
                             "VOZE --print REPORTS --screen - [DATA_DIR] (VOZE --help tells more).\n",
                     qgetenv("DISPLAY").constData());
        std::_Exit(1);
    }
    if (qtMessages) qtMessages(type, context, text);
    else std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[])
{
    const QStringList args = app::StartProgram(argc, argv);
    if (app::IsMakeDemoCommand(args)) {
        QCoreApplication command(argc, argv);
        return app::RunMakeDemoCommand(args);
    }
    if (app::IsCheckCommand(args)) {
        QCoreApplication command(argc, argv);
        return app::RunCheckCommand(args);
    }
    // The commands without windows tell the user only their own messages.
    const bool command = app::IsImportRun(args) || app::IsCheckCommand(args) || app::IsExportCommand(args) ||
                         reports::IsBatchPrint(args) || app::IsHistoryRun(args);
    if (command) qInstallMessageHandler(app::BatchMessages);
    if (app::IsHistoryRun(args)) {
        QCoreApplication command(argc, argv);
        return app::RunHistory(args);
    }
    if (app::IsImportRun(args)) {
        QCoreApplication command(argc, argv);
        return app::RunImport(args);
    }
    if (app::IsExportCommand(args)) {
        QCoreApplication command(argc, argv);
        return app::RunExportCommand(args);
    }
    if (reports::IsBatchPrint(args)) {
        // A print run without windows: no display and no widgets, only fonts and pages.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication batch(argc, argv);
        return reports::RunBatchPrint(args);
    }

    if (const auto noDisplay = app::NoDisplayText()) {
        std::fprintf(stderr, "%s\n", noDisplay->toLocal8Bit().constData());
        return 1;
    }
    qtMessages = qInstallMessageHandler(WindowMessages);
    // The locale QApplication takes from the environment, taken before fontconfig reads
    // its files on the thread beside it (its numbers are read in the locale's notation).
    std::setlocale(LC_ALL, "");
    platform::FontWarmUp fontConfiguration(platform::ReadFontConfiguration);
    QApplication qapp(argc, argv);
    fontConfiguration.Wait();
    // The menu's and the splash's fonts, looked up while the main window is built.
    platform::FontWarmUp fontLookUp([fonts = QList<QFont>{QApplication::font("QMenuBar"), OpenScreen::TextFont()}] {
        platform::LookUpFonts(fonts);
    });
    QApplication::setStyle(new platform::ProgramStyle(QApplication::style(), platform::AppIcon()));
    QApplication::setApplicationName("VOZE");
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).baseName();
    platform::InstanceLock lock(program.isEmpty() ? "VOZE" : program);
    if (!lock.TryLock()) {
        QApplication::setWindowIcon(platform::AppIcon());
        dialogs::MsgFn(nullptr, (program.isEmpty() ? "VOZE" : program) + " already open.", false, 0);
        return 1;
    }
    OpenFrm main;
    const app::StartFolder start = app::EnterStartFolder(args, main);
    if (start.How == app::StartFolder::Kind::Quit) return 0;
    if (!main.StartUp()) return 1;
    if (start.How == app::StartFolder::Kind::NewClient) app::ShowNewClientConfiguration(main);
    return QApplication::exec();
}
