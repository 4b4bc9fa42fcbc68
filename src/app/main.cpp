#include <QApplication>
#include <QFileInfo>
#include <csignal>

#include "app/commandline.h"
#include "app/openfrm.h"
#include "dialogs/msgfrm.h"
#include "platform/appicon.h"
#include "platform/instancelock.h"
#include "reports/batchprint.h"

int main(int argc, char* argv[])
{
    // A write past the file-size limit then fails with its error instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const QStringList args = [&] {
        QStringList a;
        for (int i = 0; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (reports::IsBatchPrint(args)) {
        // A print run without windows: no display needed.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication batch(argc, argv);
        return reports::RunBatchPrint(args);
    }

    QApplication qapp(argc, argv);
    QApplication::setApplicationName("VOZE");
    QApplication::setWindowIcon(platform::AppIcon());
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).baseName();
    platform::InstanceLock lock(program.isEmpty() ? "VOZE" : program);
    if (!lock.TryLock()) {
        dialogs::MsgFn(nullptr, (program.isEmpty() ? "VOZE" : program) + " already open.", false, 0);
        return 1;
    }
    OpenFrm main;
    app::EnterDataDirectory(args);
    if (!main.StartUp()) return 1;
    return QApplication::exec();
}
