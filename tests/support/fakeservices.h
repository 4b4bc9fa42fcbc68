#pragma once
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/mainservices.h"
#include "support/fixedpagedevice.h"
#include "support/scriptedprompter.h"

namespace testsupport {

// The main window as the working windows see it, for Qt tests: a plain 640 x 480 window
// that hosts one child form, a scripted prompter, a fixed-metric printer, and a ledger
// loaded from a directory.
class FakeServices : public services::MainServices {
public:
    FakeServices();
    ~FakeServices() override;

    // ReadData on dir (the test fails on error).
    void LoadFrom(const std::filesystem::path& dir);

    ledger::Ledger& Data() override { return ledger; }
    ledger::Prompter& Prompt() override { return prompter; }
    ledger::PageDevice& Printer() override { return printer; }
    QWidget* MainWindow() override { return main.get(); }
    bool Busy() const override { return busy; }
    void SetBusy(bool b) override { busy = b; }
    void SetCommandEnabled(services::Command c, bool enabled) override { enabledState[c] = enabled; }
    bool CommandEnabled(services::Command c) const override;
    QString Tag(services::Command c) const override;
    void SetTag(services::Command c, const QString& tag) override { tags[c] = tag; }
    void ShowChildForm(QWidget* form) override;
    void CloseChildForm() override;
    QWidget* ChildWindow() const override { return child; }
    bool IsPayablesRunning() override;
    void ShowWhereAmI() override { ++whereAmICalls; }
    bool SaveAndReload() override;
    bool SwitchDataDirectory(const QString& dir) override;
    void RunCommand(services::Command c) override { commandsRun.push_back(c); }
    void SetMainCaption(const std::string& companyName) override { caption = companyName; }
    void ShowHelp(int context) override { helpShown.push_back(context); }
    void Fatal(const std::string& message) override { fatal.push_back(message); }

    ledger::Ledger ledger;
    ScriptedPrompter prompter;
    FixedPageDevice printer;
    std::unique_ptr<QWidget> main;
    bool busy = false;
    bool payablesRunning = false;
    std::map<services::Command, bool> enabledState;
    std::map<services::Command, QString> tags;
    QPointer<QWidget> child;
    int whereAmICalls = 0;
    std::string caption;
    std::vector<int> helpShown;
    std::vector<std::string> fatal;
    std::vector<services::Command> commandsRun;
};

}  // namespace testsupport
