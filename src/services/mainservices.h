#pragma once
#include <QString>
#include <string>

#include "ledger/ledger.h"
#include "ledger/pagedevice.h"
#include "ledger/prompter.h"

class QWidget;

namespace services {

// The menu commands of the main window, by their item names.
enum class Command {
    ChangePath, Save, Backup, NewClient, NewPeriod, PriorPeriod, NewYear, PriorYr, PeriodChange, Where, Exit,
    ChartOfAcct, Transactions, Reports, BankRec, Configure,
    Contents, Index, Search, Description, Started, Version, CheckBooks, ImportStatement,
};

// What the main window offers the working windows and commands: the one open ledger,
// the prompter, the printer, the menu's states and tags, and the child-window rule.
// The main window implements it; tests use a fake (tests/support).
class MainServices {
public:
    virtual ~MainServices() = default;

    virtual ledger::Ledger& Data() = 0;
    virtual ledger::Prompter& Prompt() = 0;
    virtual ledger::PageDevice& Printer() = 0;
    virtual QWidget* MainWindow() = 0;

    virtual bool Busy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual void SetCommandEnabled(Command c, bool enabled) = 0;
    virtual bool CommandEnabled(Command c) const = 0;
    // Free-text memo of ChartOfAcct, Transactions and Reports (resume position, sort choice).
    virtual QString Tag(Command c) const = 0;
    virtual void SetTag(Command c, const QString& tag) = 0;

    // Closes the open child window (its close handling runs) and shows form in its place.
    virtual void ShowChildForm(QWidget* form) = 0;
    virtual void CloseChildForm() = 0;
    virtual QWidget* ChildWindow() const = 0;

    // True (after telling the user) while the companion payables program runs.
    virtual bool IsPayablesRunning() = 0;
    virtual void ShowWhereAmI() = 0;
    // SaveAll then ReadData. A failure has been reported and ends the program; false then.
    virtual bool SaveAndReload() = 0;
    // SaveAll, make dir the data directory (the process's current directory), ReadData.
    // False (after telling the user) when dir cannot be entered; the old ledger is then
    // loaded again.
    virtual bool SwitchDataDirectory(const QString& dir) = 0;
    // Runs a menu command as if the user chose it.
    virtual void RunCommand(Command c) = 0;
    virtual void SetMainCaption(const std::string& companyName) = 0;
    virtual void ShowHelp(int context) = 0;
    // Tells the user and ends the program (a failed chart save, a failed load).
    virtual void Fatal(const std::string& message) = 0;
};

}  // namespace services
