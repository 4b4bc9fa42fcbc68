#include "app/openfrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "accounts/coafrm.h"
#include "app/backup.h"
#include "app/changed.h"
#include "app/newclient.h"
#include "app/openscre.h"
#include "app/startfolder.h"
#include "app/undomenu.h"
#include "bankrec/bankrecfrm.h"
#include "check/checkfrm.h"
#include "config/cfgfrm.h"
#include "dialogs/msgfrm.h"
#include "import/importfrm.h"
#include "ledger/fileops.h"
#include "ledger/format.h"
#include "ledger/history.h"
#include "ledger/regional.h"
#include "ledger/persistence.h"
#include "ledger/readingload.h"
#include "periods/pchange.h"
#include "periods/periodcommands.h"
#include "platform/appicon.h"
#include "platform/firstframe.h"
#include "platform/helpviewer.h"
#include "platform/processes.h"
#include "platform/regionalsettings.h"
#include "platform/text1252.h"
#include "platform/twips.h"
#include "reports/reportfrm.h"
#include "transactions/trnfrm.h"

using services::Command;
using platform::FromAnsi;
using platform::Px;

OpenFrm::OpenFrm()
{
    setObjectName("OpenFrm");
    setWindowTitle("VI Razezid Avaded");
    mdi_ = new QMdiArea(this);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);
    prompter_ = std::make_unique<dialogs::QtPrompter>(this, [this] { return Tag(Command::Reports); });
    // The menu bar stays in the window, also on a desktop with a global menu: its F1 help
    // and its access keys are the program's own (eventFilter), which a menu exported to
    // the desktop would not carry. Nor does the window then wait at start for the session
    // bus to say whether the desktop has one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    BuildMenu();
    // The window opens at the top-left corner of the screen, 9600 x 7200 twips.
    move(0, 0);
    resize(Px(9600), Px(7200));
    ledger_.Dir = QDir::currentPath().toStdString();
    // A change refused because another program changed the books: they are read again
    // once the message about it is closed and the window that asked is done.
    ledger::OnBooksChangedElsewhere([this](const std::filesystem::path&) {
        if (readAgainPending_) return;
        readAgainPending_ = true;
        QTimer::singleShot(0, this, &OpenFrm::ReadAgain);
    });
}

OpenFrm::~OpenFrm() { ledger::OnBooksChangedElsewhere({}); }

QAction* OpenFrm::AddItem(QMenu* menu, Command c, const QString& caption, int context, const QKeySequence& shortcut)
{
    QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    a->setProperty("helpContext", context);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    connect(a, &QAction::triggered, this, [this, c] { Run(c); });
    actions_[c] = a;
    return a;
}

void OpenFrm::BuildMenu()
{
    fileMenu_ = menuBar()->addMenu("&File");
    fileMenu_->setObjectName("File");
    fileMenu_->menuAction()->setProperty("helpContext", 1013);
    AddItem(fileMenu_, Command::ChangePath, "Change &Data Path", 1005);
    AddItem(fileMenu_, Command::Save, "&Save Data", 1032, QKeySequence("Ctrl+S"));
    AddItem(fileMenu_, Command::Backup, "&Backup Data", 1001, QKeySequence("Ctrl+B"));
    AddItem(fileMenu_, Command::NewClient, "Add New &Client", 2223);
    AddItem(fileMenu_, Command::ImportStatement, QString("&Import Bank Statement\u2026"), 1060);
    fileMenu_->addSeparator();
    if (ledger::HistoryRecording()) {
        undo_ = new app::UndoMenu(*this, fileMenu_, [this] { return LoadLedger(); });
        fileMenu_->addSeparator();
    }
    AddItem(fileMenu_, Command::NewPeriod, "Start a &New Period", 1033);
    AddItem(fileMenu_, Command::PriorPeriod, "Go back to &Prior Period", 1016);
    AddItem(fileMenu_, Command::NewYear, "Start a New &Year", 1034);
    AddItem(fileMenu_, Command::PriorYr, "&Go back to Prior Year", 1023);
    AddItem(fileMenu_, Command::PeriodChange, "Change Period Brea&ks", 1041);
    AddItem(fileMenu_, Command::Where, "&Where am I?", 1010, QKeySequence("Ctrl+W"));
    fileMenu_->addSeparator();
    AddItem(fileMenu_, Command::Exit, "Save and E&xit", 1013);
    connect(fileMenu_, &QMenu::aboutToShow, this, &OpenFrm::RefreshFileMenu);

    AddItem(nullptr, Command::ChartOfAcct, "Chart of &Accounts", 1006);
    AddItem(nullptr, Command::Transactions, "&Transactions", 1040);
    AddItem(nullptr, Command::Reports, "&Reports", 1024);
    AddItem(nullptr, Command::BankRec, "&Bank Reconciliation", 1004);
    AddItem(nullptr, Command::Configure, "Co&nfigure", 1029);

    helpMenu_ = menuBar()->addMenu("&Help");
    helpMenu_->setObjectName("Help");
    helpMenu_->menuAction()->setProperty("helpContext", 1010);
    AddItem(helpMenu_, Command::Contents, "&Contents", 1010);
    AddItem(helpMenu_, Command::Index, "&Index", 1018);
    AddItem(helpMenu_, Command::Search, "&Search", 0);
    helpMenu_->addSeparator();
    AddItem(helpMenu_, Command::Description, "&Program Description", 1030);
    AddItem(helpMenu_, Command::Started, "&Getting Started", 1015);
    AddItem(helpMenu_, Command::CheckBooks, "Check the &Books\u2026", 1010);
    AddItem(helpMenu_, Command::Version, "&Version", 1010);
    connect(helpMenu_, &QMenu::aboutToShow, this, [this] {
        if (busy_) QApplication::beep();
    });

    // F1 on a highlighted item opens its topic.
    fileMenu_->installEventFilter(this);
    helpMenu_->installEventFilter(this);
    menuBar()->installEventFilter(this);
    // The open window's own access keys come before the menu bar's (see ChildAccessKey).
    qApp->installEventFilter(this);
}

bool OpenFrm::ChildAccessKey(QObject* watched, QKeyEvent* key)
{
    if (key->modifiers() != Qt::AltModifier) return false;
    QWidget* child = ChildWindow();
    auto* focus = qobject_cast<QWidget*>(watched);
    if (!child || !focus || !child->isAncestorOf(focus)) return false;
    // Working in a window, Alt+H means its "&Help" button, not the menu bar's "&Help";
    // the same for Alt+A ("&Add"), Alt+T ("&Total") and the rest.
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
    for (QAbstractButton* b : child->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(child) || !b->isEnabled()) continue;
        if (QKeySequence::mnemonic(b->text()) != pressed) continue;
        b->setFocus(Qt::ShortcutFocusReason);
        b->animateClick();
        return true;
    }
    return false;
}

bool OpenFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && ChildAccessKey(watched, static_cast<QKeyEvent*>(event))) {
        // Accepting the override keeps the menu bar from taking the key; the key press
        // that follows belongs to the button just clicked, not to the focused box.
        swallowKey_ = static_cast<QKeyEvent*>(event)->key();
        event->accept();
        return true;
    }
    if (swallowKey_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == swallowKey_ && key->modifiers() == Qt::AltModifier) {
            if (event->type() == QEvent::KeyRelease) swallowKey_ = 0;
            return true;
        }
        if (event->type() == QEvent::KeyPress) swallowKey_ = 0;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        QAction* a = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(watched)) a = menu->activeAction();
        else if (watched == menuBar()) a = menuBar()->activeAction();
        if (a) {
            const int context = a->property("helpContext").toInt();
            if (auto* m = qobject_cast<QMenu*>(watched)) m->close();
            ShowHelp(context ? context : 1010);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void OpenFrm::SetCommandEnabled(Command c, bool enabled)
{
    if (auto it = actions_.find(c); it != actions_.end()) it->second->setEnabled(enabled);
}

bool OpenFrm::CommandEnabled(Command c) const
{
    auto it = actions_.find(c);
    return it != actions_.end() && it->second->isEnabled();
}

QString OpenFrm::Tag(Command c) const
{
    auto it = tags_.find(c);
    return it == tags_.end() ? QString() : it->second;
}

void OpenFrm::SetTag(Command c, const QString& tag) { tags_[c] = tag; }

QWidget* OpenFrm::ChildWindow() const { return child_ ? child_->widget() : nullptr; }

void OpenFrm::ShowChildForm(QWidget* form)
{
    if (!form) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PlaceChildForm(form);
    busy_ = false;
    QApplication::restoreOverrideCursor();
}

void OpenFrm::PlaceChildForm(QWidget* form)
{
    CloseChildForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (child_) {
        // The open window stays (the user went on with the entry typed in it): the new
        // one closes unseen, giving its menu command back.
        form->close();
        return;
    }
    // A form places itself (pos() in the main window's client area) and sizes itself.
    const QPoint where = form->pos();
    QMdiSubWindow* sub = mdi_->addSubWindow(form, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                      Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The child's system menu would take Ctrl+W ("Close" on this desktop) from the
    // main menu's "Where am I?".
    if (QMenu* system = sub->systemMenu())
        for (QAction* a : system->actions()) a->setShortcut(QKeySequence());
    form->move(0, 0);
    sub->adjustSize();
    sub->move(where);
    sub->show();
    form->setFocus();
    child_ = sub;
    QCoreApplication::processEvents();
}

void OpenFrm::CloseChildForm()
{
    // The closing form runs its own close handling (saving what it owns); a form that
    // refuses to close stays open.
    if (child_ && !child_->close()) return;
    currentEditor_.clear();
    child_ = nullptr;
}

bool OpenFrm::IsPayablesRunning()
{
    if (!platform::IsProgramRunning("ZURI")) return false;
    QApplication::beep();
    prompter_->MsgFn("Cannot perform this operation while DE Rerazire Zezidoz is running.", false, 2);
    return true;
}

QString OpenFrm::WhereAmIText() const
{
    const auto& cfg = ledger_.Cfg();
    const bool prior = ledger::fileops::Exists(ledger_.File(ledger::kNextTrnFile));
    const int n = ledger_.PeriodCount();
    const int cp = cfg.CurrentPeriod();
    const QString blanks(10, ' ');
    return "Accounting Period " + QString::number(cp) + " of " + QString::number(n) + "\n" + blanks +
           QString::number(cfg.PeriodBreak(cp) - cfg.PeriodBreak(cp - 1)) + " Transactions\n\nAccounting Year:" +
           (prior ? " Prior Year" : "") + "\n" + blanks + QString::number(ledger_.TrnCount()) +
           " Transactions\n\nCurrent Data Path:\n" + QDir::toNativeSeparators(QDir::currentPath());
}

void OpenFrm::ShowWhereAmI()
{
    prompter_->MsgFn(platform::ToAnsi(WhereAmIText()), false, 1);
    if (QWidget* w = ChildWindow(); w && (currentEditor_ == "Coa" || currentEditor_ == "Trn")) w->update();
}

void OpenFrm::RefreshFileMenu()
{
    if (busy_) {
        QApplication::beep();
        return;
    }
    if (readOnly_) return;
    if (auto s = ledger::SaveCfg(ledger_); !s) {
        QApplication::beep();
        prompter_->MsgFn(ledger::SaveCfgErrorText(s.error(), "RefreshFileMenu"), false, 2);
    }
    const auto& cfg = ledger_.Cfg();
    const int cp = cfg.CurrentPeriod();
    actions_[Command::PriorYr]->setEnabled(ledger::fileops::Exists(ledger_.File(ledger::kPriorTrnFile)));
    // An empty current period opens no new one; a later period it is followed by (the
    // year went back past it) may be entered again.
    const bool empty = cfg.PeriodBreak(cp) == cfg.PeriodBreak(cp - 1);
    actions_[Command::NewPeriod]->setEnabled(!((empty && cp >= ledger_.PeriodCount()) || cp > 14));
    actions_[Command::PriorPeriod]->setEnabled(cp > 1);
    actions_[Command::NewYear]->setEnabled(ledger_.TrnCount() != 0);
    if (undo_) undo_->Refresh();
}

void OpenFrm::SetMainCaption(const std::string& companyName)
{
    setWindowTitle(FromAnsi(ledger::MainCaptionText(companyName)) + (readOnly_ ? " (read-only)" : ""));
}

// The system's printers are looked for, and the help book read, when they are first
// needed: the main window is on the screen first.
platform::PrinterDevice& OpenFrm::PrinterDeviceObject()
{
    if (!printer_) printer_ = std::make_unique<platform::PrinterDevice>();
    return *printer_;
}

platform::HelpViewer& OpenFrm::Help()
{
    if (!help_) help_ = std::make_unique<platform::HelpViewer>();
    return *help_;
}

void OpenFrm::ShowHelp(int context) { Help().ShowTopic(context); }

void OpenFrm::Fatal(const std::string& message)
{
    QApplication::restoreOverrideCursor();
    if (fatalHandler_) return fatalHandler_(message);
    QApplication::beep();
    prompter_->MsgFn(message, false, 2);
    std::_Exit(1);
}

bool OpenFrm::LoadLedger()
{
    setWindowTitle("Reading Data ...");
    ledger_.Dir = QDir::currentPath().toStdString();
    if (!TakeBooks()) return false;
    std::vector<std::string> notices;
    if (readOnly_) {
        // A copy of the books as they are between two changes of the program that holds
        // them; Reports reads it again.
        auto loaded = ledger::LoadForReading(ledger_);
        if (!loaded) {
            Fatal(loaded.error());
            return false;
        }
        notices = std::move(loaded->Notices);
        if (auto s = ledger::SetupPrinterFont(ledger_, PrinterDeviceObject(), &notices); !s) {
            Fatal(ledger::ReadDataErrorText(s.error()));
            return false;
        }
    } else {
        auto loaded = ledger::ReadData(ledger_, &PrinterDeviceObject());
        if (!loaded) {
            Fatal(ledger::ReadDataErrorText(loaded.error()));
            return false;
        }
        notices = std::move(loaded->Notices);
    }
    SetMainCaption(ledger_.Cfg().CompanyName());
    // The next start without a folder opens these books again.
    app::RememberLastClient(QDir::currentPath());
    for (const std::string& notice : notices) prompter_->MsgFn(notice, false, 2);
    return true;
}

// The commands that change the books or the folder, off while the books are read-only.
constexpr Command kWritingCommands[] = {
    Command::ChangePath, Command::Save,        Command::Backup,      Command::NewClient,    Command::ImportStatement,
    Command::NewPeriod,  Command::PriorPeriod, Command::NewYear,     Command::PriorYr,      Command::PeriodChange,
    Command::ChartOfAcct, Command::Transactions, Command::BankRec,   Command::Configure,
};

void OpenFrm::SetReadOnly(bool on)
{
    ledger_.SetReadOnly(on);
    if (readOnly_ == on) return;
    readOnly_ = on;
    for (Command c : kWritingCommands) actions_[c]->setEnabled(!on);
    actions_[Command::Exit]->setText(on ? "E&xit" : "Save and E&xit");
    // Undo and Redo change the books too.
    if (undo_) undo_->Refresh();
}

// The folder's lock (folderlock.h), taken when the books of another folder are opened.
// False when the user chose to end the program rather than read books another holds.
bool OpenFrm::TakeBooks()
{
    const std::filesystem::path dir = ledger_.Dir;
    if (booksDir_ == dir && books_.Holds()) return true;
    books_.Release();
    booksDir_.clear();
    auto taken = ledger::FolderLock::Take(dir, ledger::FolderLock::Mode::Write);
    if (taken) {
        books_ = std::move(*taken);
        booksDir_ = dir;
        SetReadOnly(false);
        return true;
    }
    const auto& refusal = taken.error();
    const std::string told = platform::ToAnsi(QString::fromLocal8Bit(refusal.Text.c_str()));
    if (refusal.What == ledger::LockRefusal::Kind::Held) {
        if (!prompter_->MsgFn(told + "\n\nOpen them read-only? You can print, preview, export and check them, but "
                                     "not change them. No ends VOZE.",
                              true, 1)) {
            if (fatalHandler_) fatalHandler_(refusal.Text);
            else std::_Exit(1);
            return false;
        }
    } else if (prompter_->MsgFn(told + " Another program could write over the changes made here.\n\nChange the books "
                                       "anyway, at your own risk? No opens them read-only.",
                                true, 1)) {
        books_ = ledger::FolderLock::Unlocked(dir);
        booksDir_ = dir;
        SetReadOnly(false);
        return true;
    }
    books_ = ledger::FolderLock::ReadOnly(dir);
    booksDir_ = dir;
    SetReadOnly(true);
    return true;
}

void OpenFrm::ReadAgain()
{
    // Not inside a message window's loop nor while a command is at work: the window whose
    // change was refused is still on the way back from it.
    if (QApplication::activeModalWidget() || busy_ || QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(50, this, &OpenFrm::ReadAgain);
        return;
    }
    readAgainPending_ = false;
    // The open window's closing saves nothing of the stale books.
    ledger_.SetReadOnly(true);
    CloseChildForm();
    ledger_.SetReadOnly(readOnly_);
    LoadLedger();
}

bool OpenFrm::SaveAndReload()
{
    if (auto s = ledger::SaveAll(ledger_); !s) {
        Fatal(ledger::SaveAllErrorText(s.error()));
        return false;
    }
    return LoadLedger();
}

bool OpenFrm::SwitchDataDirectory(const QString& dir)
{
    if (auto s = ledger::SaveAll(ledger_); !s) {
        Fatal(ledger::SaveAllErrorText(s.error()));
        return false;
    }
    bool entered = QDir::setCurrent(dir);
    if (!entered)
        prompter_->MsgFn(platform::ToAnsi(QDir::toNativeSeparators(dir)) + " is not a valid path.", false, 2);
    return LoadLedger() && entered;
}

void OpenFrm::ShowIcon()
{
    const QIcon icon = platform::AppIcon();
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
    if (child_) child_->setWindowIcon(icon);
}

void OpenFrm::ShowSplash() { ShowChildForm(new OpenScreen(*this)); }

bool OpenFrm::StartUp()
{
    busy_ = true;
    const bool shownAlready = isVisible();
    show();
    // The main window comes first: its first frame is painted and on the display before
    // the splash is made, which follows in the next frame; then the wait cursor, the
    // program's icon and the books.
    if (!shownAlready) platform::WaitForFirstFrame(*this, std::chrono::milliseconds(100));
    PlaceChildForm(new OpenScreen(*this));
    QCoreApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowIcon();
    platform::UseSystemRegionalSettings();
    const bool ok = LoadLedger();
    activateWindow();
    QCoreApplication::processEvents();
    busy_ = false;
    QApplication::restoreOverrideCursor();
    return ok;
}

void OpenFrm::OpenWindowCommand(Command c)
{
    if (busy_) {
        QApplication::beep();
        return;
    }
    busy_ = true;
    actions_[c]->setEnabled(false);
    QWidget* form = nullptr;
    switch (c) {
    case Command::ChartOfAcct: form = new CoaFrm(*this); break;
    case Command::Transactions: form = new TrnFrm(*this); break;
    case Command::Reports:
        // Read-only books are read again: the other program may have changed them.
        if (readOnly_ && !LoadLedger()) return;
        form = new ReportFrm(*this);
        break;
    case Command::BankRec:
        if (!SaveAndReload()) return;
        form = new BankRecFrm(*this);
        break;
    case Command::Configure: form = new CfgFrm(*this); break;
    default: break;
    }
    ShowChildForm(form);
    if (c == Command::ChartOfAcct) currentEditor_ = "Coa";
    if (c == Command::Transactions) currentEditor_ = "Trn";
}

void OpenFrm::Run(Command c)
{
    switch (c) {
    case Command::ChangePath:
        ShowChildForm(new ChangeD(*this));
        tags_[Command::ChartOfAcct].clear();
        tags_[Command::Transactions].clear();
        break;
    case Command::Save:
        busy_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SaveAndReload();
        QCoreApplication::processEvents();
        busy_ = false;
        QApplication::restoreOverrideCursor();
        break;
    case Command::Backup: app::BackupCommand(*this); break;
    case Command::NewClient: app::NewClientCommand(*this); break;
    case Command::ImportStatement: ImportStatementCommand(*this); break;
    case Command::NewPeriod:
        if (!IsPayablesRunning()) periods::NewPeriodCommand(*this);
        break;
    case Command::PriorPeriod:
        if (!IsPayablesRunning()) periods::PriorPeriodCommand(*this);
        break;
    case Command::NewYear:
        if (!IsPayablesRunning()) periods::NewYearCommand(*this);
        break;
    case Command::PriorYr:
        if (!IsPayablesRunning()) periods::PriorYearCommand(*this);
        break;
    case Command::PeriodChange:
        if (IsPayablesRunning()) break;
        tags_[Command::ChartOfAcct].clear();
        tags_[Command::Transactions].clear();
        ShowChildForm(new PChange(*this));
        break;
    case Command::Where: ShowWhereAmI(); break;
    case Command::Exit: close(); break;
    case Command::ChartOfAcct:
    case Command::Transactions:
    case Command::Reports:
    case Command::BankRec:
    case Command::Configure: OpenWindowCommand(c); break;
    case Command::Contents: Help().ShowContents(); break;
    case Command::Index: Help().ShowTopic(1018); break;
    case Command::Search: Help().ShowSearch(); break;
    case Command::Description: Help().ShowTopic(1030); break;
    case Command::Started: Help().ShowTopic(1015); break;
    case Command::Version: ShowSplash(); break;
    case Command::CheckBooks: {
        // The files as they lie on disk; the check reads them and writes nothing.
        CheckFrm check(std::filesystem::absolute(ledger_.Dir), this);
        check.exec();
        break;
    }
    }
}

void OpenFrm::closeEvent(QCloseEvent* event)
{
    if (closing_) return event->accept();
    closing_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
    CloseChildForm();
    if (child_) {
        // The open window stays (the entry typed in it is kept): so does the program.
        closing_ = false;
        busy_ = false;
        QApplication::restoreOverrideCursor();
        event->ignore();
        return;
    }
    if (auto s = ledger::SaveAll(ledger_); !s) {
        QApplication::restoreOverrideCursor();
        prompter_->MsgFn(ledger::SaveAllErrorText(s.error()), false, 2);
    }
    if (help_) help_->close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this) w->close();
    QApplication::restoreOverrideCursor();
    event->accept();
}
