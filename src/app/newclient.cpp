#include "app/newclient.h"

#include <QCoreApplication>
#include <QFile>

#include "app/clientcore.h"
#include "config/cfgfrm.h"
#include "platform/desktopentry.h"
#include "platform/programfile.h"

namespace app {

std::filesystem::path MakeNewClientFolder(ledger::Prompter& prompt, const ledger::Ledger& seed)
{
    const std::filesystem::path dir = clients::AskClientFolder(prompt, clients::ClientsFolder());
    if (dir.empty()) return {};
    const std::string name = dir.filename().string();
    prompt.Hourglass(true);
    if (auto s = clients::SeedClientFolder(seed, dir, name); !s) {
        prompt.Hourglass(false);
        prompt.MsgFn(ledger::ErrorText(s.error(), dir.string()), false, 2);
        return {};
    }
    // Without its menu entry the client still works (it is reached through the data
    // path), so a failure here is not reported.
    (void)platform::WriteDesktopEntry(
        QString::fromStdString(clients::DesktopEntryFileName(name)),
        clients::DesktopEntryText(QFile::encodeName(platform::ProgramFile()).toStdString(), name,
                                  dir));
    prompt.Hourglass(false);
    return dir;
}

void ShowNewClientConfiguration(services::MainServices& services)
{
    services.RunCommand(services::Command::Configure);
    if (auto* cfg = qobject_cast<CfgFrm*>(services.ChildWindow())) cfg->SelectCompanyName();
}

void NewClientCommand(services::MainServices& services)
{
    ledger::Prompter& prompt = services.Prompt();
    prompt.Hourglass(true);
    services.CloseChildForm();
    prompt.Hourglass(false);

    services.SetBusy(true);
    // The chart and settings come from the ledger in memory, which is what the save
    // below writes for the current client.
    const std::filesystem::path dir = MakeNewClientFolder(prompt, services.Data());
    if (dir.empty()) {
        services.SetBusy(false);
        return;
    }
    prompt.Hourglass(true);
    if (!services.SwitchDataDirectory(QFile::decodeName(dir.c_str()))) {
        prompt.Hourglass(false);
        services.SetBusy(false);
        return;
    }
    prompt.LetEventsRun();
    services.SetBusy(false);

    ShowNewClientConfiguration(services);
    prompt.Hourglass(false);
}

}  // namespace app
