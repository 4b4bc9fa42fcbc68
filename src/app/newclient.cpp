#include "app/newclient.h"

#include <QCoreApplication>
#include <QFile>

#include "app/clientcore.h"
#include "config/cfgfrm.h"
#include "platform/desktopentry.h"
#include "platform/programfile.h"

namespace app {

void NewClientCommand(MainServices& services)
{
    ledger::Prompter& prompt = services.Prompt();
    prompt.Hourglass(true);
    services.CloseChildForm();
    prompt.Hourglass(false);

    const std::filesystem::path dir = clients::AskClientFolder(prompt, clients::ClientsFolder());
    if (dir.empty()) return;
    const std::string name = dir.filename().string();

    services.SetBusy(true);
    prompt.Hourglass(true);
    // The chart and settings come from the ledger in memory, which is what the save
    // below writes for the current client.
    if (auto s = clients::SeedClientFolder(services.Data(), dir, name); !s) {
        prompt.Hourglass(false);
        prompt.MsgFn(ledger::ErrorText(s.error(), dir.string()), false, 2);
        services.SetBusy(false);
        return;
    }
    // Without its menu entry the client still works (it is reached through the data
    // path), so a failure here is not reported.
    (void)platform::WriteDesktopEntry(
        QString::fromStdString(clients::DesktopEntryFileName(name)),
        clients::DesktopEntryText(QFile::encodeName(platform::ProgramFile()).toStdString(), name,
                                  dir));
    if (!services.SwitchDataDirectory(QFile::decodeName(dir.c_str()))) {
        prompt.Hourglass(false);
        services.SetBusy(false);
        return;
    }
    prompt.LetEventsRun();
    services.SetBusy(false);

    // The configuration window opens with the client's name selected, to be typed over
    // with the full company name.
    services.RunCommand(Command::Configure);
    if (auto* cfg = qobject_cast<CfgFrm*>(services.ChildWindow())) cfg->SelectCompanyName();
    prompt.Hourglass(false);
}

}  // namespace app
