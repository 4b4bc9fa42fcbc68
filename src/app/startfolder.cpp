#include "app/startfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/commandline.h"
#include "app/demo.h"
#include "app/firststartfrm.h"
#include "app/newclient.h"
#include "app/openfrm.h"
#include "ledger/datafiles.h"
#include "ledger/fileerror.h"
#include "platform/appicon.h"
#include "platform/settings.h"

namespace app {

namespace {

// A folder that cannot be entered, told before the main window is on the screen: the
// message carries the program's icon, which the main window draws only once it is shown.
void TellNotValid(OpenFrm& main, const QString& dir)
{
    QApplication::setWindowIcon(platform::AppIcon());
    main.Prompt().MsgFn(QFile::encodeName(QDir::toNativeSeparators(dir)).toStdString() + " is not a valid path.", false, 2);
}

}  // namespace

bool HoldsLedger(const QString& dir)
{
    if (dir.isEmpty()) return false;
    const QDir d(dir);
    for (const char* file : {ledger::kCfgFile, ledger::kCoaFile, ledger::kTrnFile})
        if (QFileInfo(d.filePath(QString::fromLatin1(file))).isFile()) return true;
    return false;
}

QString LastClient()
{
    const QString dir = platform::ProgramSettings()->value("Clients/Last").toString();
    return HoldsLedger(dir) ? dir : QString();
}

void RememberLastClient(const QString& dir)
{
    const auto s = platform::ProgramSettings();
    const QString absolute = QDir(dir).absolutePath();
    if (s->value("Clients/Last").toString() != absolute) s->setValue("Clients/Last", absolute);
}

StartFolder PickStartFolder(const QStringList& args)
{
    if (const QString given = DataDirectoryArgument(args); !given.isEmpty()) return {StartFolder::Kind::Given, given};
    if (HoldsLedger(QDir::currentPath())) return {StartFolder::Kind::Current, QDir::currentPath()};
    if (const QString last = LastClient(); !last.isEmpty()) return {StartFolder::Kind::Last, last};
    return {StartFolder::Kind::FirstStart, {}};
}

StartFolder EnterStartFolder(const QStringList& args, OpenFrm& main)
{
    StartFolder start = PickStartFolder(args);
    if (start.How == StartFolder::Kind::Given) {
        if (QDir::setCurrent(start.Dir)) return start;
        // A folder that cannot be entered is told, and the start goes on as without one
        // (the current folder might be the home folder, which must not get the books).
        TellNotValid(main, start.Dir);
        start = PickStartFolder({args.value(0)});
    }
    if (start.How != StartFolder::Kind::FirstStart) {
        QDir::setCurrent(start.Dir);
        return start;
    }
    // The first start: the books go where the user says, never loose into the home folder.
    for (;;) {
        FirstStartFrm first(&main);
        first.exec();
        switch (first.Chosen()) {
        case FirstStartFrm::Choice::Quit: return {StartFolder::Kind::Quit, {}};
        case FirstStartFrm::Choice::Demo: {
            const auto dir = DemoFolder();
            if (auto s = MakeDemoIfMissing(dir); !s) {
                main.Prompt().MsgFn(ledger::ErrorText(s.error(), dir.string()), false, 2);
                continue;
            }
            start = {StartFolder::Kind::Demo, QFile::decodeName(dir.c_str())};
            break;
        }
        case FirstStartFrm::Choice::NewClient: {
            ledger::Ledger seed;
            seed.SetSettings(ledger::ConfigRecord::Defaults());
            const auto dir = MakeNewClientFolder(main.Prompt(), seed);
            if (dir.empty()) continue;
            start = {StartFolder::Kind::NewClient, QFile::decodeName(dir.c_str())};
            break;
        }
        case FirstStartFrm::Choice::Folder: start = {StartFolder::Kind::Chosen, first.Folder()}; break;
        }
        if (QDir::setCurrent(start.Dir)) return start;
        TellNotValid(main, start.Dir);
    }
}

}  // namespace app
