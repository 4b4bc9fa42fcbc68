#pragma once
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>

#include "services/mainservices.h"
#include "dialogs/qtprompter.h"
#include "ledger/ledger.h"
#include "platform/printerdevice.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QKeyEvent;
class QMenu;

namespace platform { class HelpViewer; }
namespace app { class UndoMenu; }

// The main window: the MDI frame, the menu and its dispatch, the one-child-window rule,
// "Where am I?", saving and ending.
class OpenFrm : public QMainWindow, public app::MainServices {
    Q_OBJECT
public:
    OpenFrm();
    ~OpenFrm() override;

    // Start-up after the window exists: the splash, the date order, the ledger.
    // False when the ledger could not be loaded (the program then ends).
    bool StartUp();

    // MainServices
    ledger::Ledger& Data() override { return ledger_; }
    ledger::Prompter& Prompt() override { return *prompter_; }
    ledger::PageDevice& Printer() override { return printer_; }
    QWidget* MainWindow() override { return this; }
    bool Busy() const override { return busy_; }
    void SetBusy(bool busy) override { busy_ = busy; }
    void SetCommandEnabled(app::Command c, bool enabled) override;
    bool CommandEnabled(app::Command c) const override;
    QString Tag(app::Command c) const override;
    void SetTag(app::Command c, const QString& tag) override;
    void ShowChildForm(QWidget* form) override;
    void CloseChildForm() override;
    QWidget* ChildWindow() const override;
    bool IsPayablesRunning() override;
    void ShowWhereAmI() override;
    bool SaveAndReload() override;
    bool SwitchDataDirectory(const QString& dir) override;
    void RunCommand(app::Command c) override { Run(c); }
    void SetMainCaption(const std::string& companyName) override;
    void ShowHelp(int context) override;
    void Fatal(const std::string& message) override;

    QAction* Action(app::Command c) const { return actions_.at(c); }
    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* HelpMenu() const { return helpMenu_; }
    // Undo, redo and the history of changes (none while the program keeps no history).
    app::UndoMenu* Undo() const { return undo_; }
    platform::PrinterDevice& PrinterDeviceObject() { return printer_; }
    platform::HelpViewer& Help() { return *help_; }
    // Runs a command as the menu would.
    void Run(app::Command c);
    // The text "Where am I?" shows.
    QString WhereAmIText() const;
    void RefreshFileMenu();
    // Loads the ledger of the current directory; reports and ends on failure.
    bool LoadLedger();
    // Fatal() ends the process unless this is set (tests record the message instead).
    void SetFatalHandler(std::function<void(const std::string&)> handler) { fatalHandler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    QAction* AddItem(QMenu* menu, app::Command c, const QString& caption, int context,
                     const QKeySequence& shortcut = {});
    void OpenWindowCommand(app::Command c);
    void ShowSplash();
    bool ChildAccessKey(QObject* watched, QKeyEvent* key);

    ledger::Ledger ledger_;
    platform::PrinterDevice printer_;
    std::unique_ptr<dialogs::QtPrompter> prompter_;
    std::unique_ptr<platform::HelpViewer> help_;
    QMdiArea* mdi_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    app::UndoMenu* undo_ = nullptr;
    std::map<app::Command, QAction*> actions_;
    std::map<app::Command, QString> tags_;
    QPointer<QMdiSubWindow> child_;
    QString currentEditor_;
    bool busy_ = false;
    bool closing_ = false;
    int swallowKey_ = 0;  // the key of an access key just handled for the open window
    std::function<void(const std::string&)> fatalHandler_;
};
