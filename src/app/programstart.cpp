/*
 * Sets the process-wide signal and history state, converts the arguments to Qt strings, and
 * filters Qt's messages down to the critical and fatal ones.
 */
#include "app/programstart.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "ledger/history.h"

namespace app {

QStringList StartProgram(int argc, char* argv[])
{
    std::signal(SIGXFSZ, SIG_IGN);
    ledger::SetHistoryRecording(true);
    if (!ledger::UseHistoryKeepSetting(std::getenv(ledger::kHistoryKeepVariable)))
        std::fprintf(stderr, "VOZE: %s is not a whole number of changes; the last 100 keep what undo needs.\n",
                     ledger::kHistoryKeepVariable);
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

void BatchMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    std::fprintf(stderr, "VOZE: %s\n", text.toLocal8Bit().constData());
    // Leaves with status 1 before Qt would abort, running no atexit handlers or static
    // destructors.
    if (type == QtFatalMsg) std::_Exit(1);
}

}  // namespace app
