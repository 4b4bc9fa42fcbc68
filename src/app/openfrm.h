#pragma once
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>

#include "services/mainservices.h"
#include "dialogs/qtprompter.h"
#include "ledger/folderlock.h"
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
class OpenFrm : public QMainWindow, public services::MainServices {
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
    ledger::PageDevice& Printer() override { return PrinterDeviceObject(); }
    QWidget* MainWindow() override { return this; }
    bool Busy() const override { return busy_; }
    void SetBusy(bool busy) override { busy_ = busy; }
    void SetCommandEnabled(services::Command c, bool enabled) override;
    bool CommandEnabled(services::Command c) const override;
    QString Tag(services::Command c) const override;
    void SetTag(services::Command c, const QString& tag) override;
    void ShowChildForm(QWidget* form) override;
    void CloseChildForm() override;
    QWidget* ChildWindow() const override;
    bool IsPayablesRunning() override;
    void ShowWhereAmI() override;
    bool SaveAndReload() override;
    bool SwitchDataDirectory(const QString& dir) override;
    void RunCommand(services::Command c) override { Run(c); }
    void SetMainCaption(const std::string& companyName) override;
    void ShowHelp(int context) override;
    void Fatal(const std::string& message) override;

    QAction* Action(services::Command c) const { return actions_.at(c); }
    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* HelpMenu() const { return helpMenu_; }
    // Undo, redo and the history of changes (none while the program keeps no history).
    app::UndoMenu* Undo() const { return undo_; }
    platform::PrinterDevice& PrinterDeviceObject();
    platform::HelpViewer& Help();
    // Runs a command as the menu would.
    void Run(services::Command c);
    // The text "Where am I?" shows.
    QString WhereAmIText() const;
    void RefreshFileMenu();
    // Loads the ledger of the current directory; reports and ends on failure.
    bool LoadLedger();
    // True while the books are open read-only: another program holds them (or the folder
    // cannot be locked and the user did not go on without the lock).
    bool ReadOnly() const { return readOnly_; }
    // Fatal() ends the process unless this is set (tests record the message instead).
    void SetFatalHandler(std::function<void(const std::string&)> handler) { fatalHandler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    QAction* AddItem(QMenu* menu, services::Command c, const QString& caption, int context,
                     const QKeySequence& shortcut = {});
    void OpenWindowCommand(services::Command c);
    void ShowSplash();
    // ShowChildForm without the wait cursor and the busy mark.
    void PlaceChildForm(QWidget* form);
    // The program's icon on the main window, its open window and every window to come.
    void ShowIcon();
    bool ChildAccessKey(QObject* watched, QKeyEvent* key);
    bool TakeBooks();
    void SetReadOnly(bool on);
    void ReadAgain();

    ledger::Ledger ledger_;
    std::unique_ptr<platform::PrinterDevice> printer_;  // looked for when first needed
    std::unique_ptr<dialogs::QtPrompter> prompter_;
    std::unique_ptr<platform::HelpViewer> help_;
    QMdiArea* mdi_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    app::UndoMenu* undo_ = nullptr;
    std::map<services::Command, QAction*> actions_;
    std::map<services::Command, QString> tags_;
    QPointer<QMdiSubWindow> child_;
    QString currentEditor_;
    bool busy_ = false;
    bool closing_ = false;
    int swallowKey_ = 0;  // the key of an access key just handled for the open window
    std::function<void(const std::string&)> fatalHandler_;
    // The lock of the folder whose books are open (folderlock.h), and that folder.
    ledger::FolderLock books_;
    std::filesystem::path booksDir_;
    bool readOnly_ = false;
    bool readAgainPending_ = false;
};
