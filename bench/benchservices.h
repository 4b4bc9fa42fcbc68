/*
 * Implements the services interface with fixed answers, so that a form can run without the real
 * main window. Ledger and prompter are handed through from the caller, commands and captions are
 * ignored, and a request for the printer or a fatal error ends the process.
 */
#pragma once
#include <QWidget>
#include <cstdlib>

#include "services/mainservices.h"

// Just enough of the main window to open a working window in a benchmark: a plain 640 x
// 480 window that hosts it, and the prompter the benchmark chooses.
class BenchServices : public services::MainServices {
public:
    // Both arguments are kept as references and must outlive this object. A QApplication must
    // exist already, since main_ is a widget.
    BenchServices(ledger::Ledger& l, ledger::Prompter& prompter) : ledger_(l), prompter_(prompter)
    {
        main_.resize(640, 480);
    }
    ledger::Ledger& Data() override { return ledger_; }
    ledger::Prompter& Prompt() override { return prompter_; }
    ledger::PageDevice& Printer() override { std::abort(); }
    QWidget* MainWindow() override { return &main_; }
    bool Busy() const override { return false; }
    void SetBusy(bool) override {}
    void SetCommandEnabled(services::Command, bool) override {}
    bool CommandEnabled(services::Command) const override { return true; }
    QString Tag(services::Command) const override { return {}; }
    void SetTag(services::Command, const QString&) override {}
    void ShowChildForm(QWidget* form) override
    {
        // setParent() hides a widget, so the form is shown after it. The form then belongs to
        // main_, which deletes it unless the caller does so first.
        form->setParent(&main_);
        main_.show();
        form->show();
    }
    void CloseChildForm() override {}
    QWidget* ChildWindow() const override { return nullptr; }
    bool IsPayablesRunning() override { return false; }
    void ShowWhereAmI() override {}
    bool SaveAndReload() override { return true; }
    bool SwitchDataDirectory(const QString&) override { return true; }
    void RunCommand(services::Command) override {}
    void SetMainCaption(const std::string&) override {}
    void ShowHelp(int) override {}
    void Fatal(const std::string&) override { std::abort(); }

private:
    ledger::Ledger& ledger_;
    ledger::Prompter& prompter_;
    QWidget main_;
};
