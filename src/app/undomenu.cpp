/*
 * Runs undo and redo on the files of the books rather than on the data in memory. A step therefore
 * goes in a fixed order: PutAway closes the open window and saves, the history is read and the
 * user asked, the files are changed, and Reopen loads them back and restores the editor.
 * ShowHistory wraps the same PutAway and Reopen around a dialog, which calls UndoBack to take back
 * several changes at once.
 */
#include "app/undomenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "app/historyfrm.h"
#include "ledger/persistence.h"
#include "ledger/undo.h"
#include "platform/text1252.h"

namespace app {
namespace {

constexpr int kHelpContext = 1070;

QString MenuText(const std::string& verb, const std::optional<ledger::UndoStep>& step)
{
    if (!step) return "&" + QString::fromStdString(verb);
    // A "&" of the words is shown as it is, not as an access key.
    QString words = platform::FromAnsi(ledger::UndoMenuText(verb, step->Words));
    // Doubled before the access key is put in front, so that only the leading "&" marks a key:
    // "Undo A & B" becomes "&Undo A && B".
    words.replace("&", "&&");
    return "&" + words;
}

}  // namespace

UndoMenu::UndoMenu(services::MainServices& services, QMenu* menu, std::function<bool()> reload)
    : QObject(menu), services_(services), reload_(std::move(reload))
{
    undo_ = menu->addAction("&Undo");
    undo_->setShortcut(QKeySequence("Ctrl+Z"));
    undo_->setProperty("helpContext", kHelpContext);
    redo_ = menu->addAction("&Redo");
    redo_->setShortcut(QKeySequence("Ctrl+Y"));
    redo_->setProperty("helpContext", kHelpContext);
    history_ = menu->addAction(QString("History of C&hanges\u2026"));
    history_->setProperty("helpContext", kHelpContext);
    connect(undo_, &QAction::triggered, this, [this] { Undo(); });
    connect(redo_, &QAction::triggered, this, [this] { Redo(); });
    connect(history_, &QAction::triggered, this, [this] { ShowHistory(); });
    // Closed, the menu's items stay enabled so that their keys always reach the step,
    // which tells when there is nothing to do.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        undo_->setEnabled(true);
        redo_->setEnabled(true);
    });
}

void UndoMenu::Refresh()
{
    auto state = ledger::ReadUndoState(services_.Data().Dir);
    // A history that cannot be read counts as an empty one here: both captions fall back to the
    // bare verb and both items go grey. Step is where the error is told.
    const ledger::UndoState none;
    const auto& s = state ? *state : none;
    undo_->setText(MenuText("Undo", s.Undo));
    redo_->setText(MenuText("Redo", s.Redo));
    // Books opened read-only (another program holds them) are never changed from here.
    const bool writable = !services_.Data().ReadOnly();
    undo_->setEnabled(writable && s.Undo.has_value());
    redo_->setEnabled(writable && s.Redo.has_value());
}

// Sets editor only for the two windows that Reopen can bring back; for another window, or none, it
// stays empty and Reopen just reloads.
bool UndoMenu::PutAway(QString& editor)
{
    if (QWidget* child = services_.ChildWindow()) {
        const QString name = child->metaObject()->className();
        if (name == "TrnFrm" || name == "CoaFrm") editor = name;
        services_.CloseChildForm();
        // A window still there after the close has refused it, so the step is given up with
        // nothing changed.
        if (services_.ChildWindow()) return false;
    }
    // What the program holds in memory reaches the disk first, so that the step works
    // on the books as they are.
    if (auto s = ledger::SaveAll(services_.Data()); !s) {
        services_.Prompt().MsgFn(ledger::SaveAllErrorText(s.error()), false, 2);
        return false;
    }
    return true;
}

void UndoMenu::Reopen(const QString& editor)
{
    // Without freshly loaded books no editor is opened, since it would show data that no longer
    // matches the files.
    if (!reload_()) return;
    if (editor == "TrnFrm") services_.RunCommand(services::Command::Transactions);
    else if (editor == "CoaFrm") services_.RunCommand(services::Command::ChartOfAcct);
}

void UndoMenu::Step(bool undo)
{
    // Checked here as well as in Refresh, because the shortcuts reach this method while the menu
    // is closed and its items are enabled.
    if (services_.Busy() || services_.Data().ReadOnly()) {
        QApplication::beep();
        return;
    }
    QString editor;
    if (!PutAway(editor)) return;
    auto& prompt = services_.Prompt();
    const auto dir = services_.Data().Dir;
    // Read only after PutAway, so that whatever closing and saving wrote is on the disk before the
    // newest change is looked up.
    auto state = ledger::ReadUndoState(dir);
    if (!state) {
        prompt.MsgFn(ledger::ErrorText(state.error(), "History"), false, 2);
        // PutAway has already closed the window, so the ways out from here on go through Reopen,
        // even when nothing was undone.
        return Reopen(editor);
    }
    const auto& step = undo ? state->Undo : state->Redo;
    if (!step) {
        prompt.MsgFn(undo ? "There is no change to undo." : "There is no change to redo.", false, 0);
        return Reopen(editor);
    }
    const std::string question = std::string(undo ? "Undo" : "Redo") + " \"" + step->Words + "\"?\n\n" +
                                 (undo ? "Every file of the books goes back to what it was before this change."
                                       : "The change is made again, as it was before it was undone.");
    if (prompt.MsgFn(question, true, 2)) {
        const auto done = undo ? ledger::UndoLastChange(dir) : ledger::RedoLastChange(dir);
        if (!done) prompt.MsgFn(done.error().Text, false, 2);
    }
    Reopen(editor);
}

// Runs while the history dialog is open, after ShowHistory has put the editor away, so it neither
// saves nor reopens one. True means that the user agreed and the books were reloaded, not that
// every undo succeeded.
bool UndoMenu::UndoBack(std::uint64_t change, const std::string& words)
{
    if (services_.Data().ReadOnly()) {
        QApplication::beep();
        return false;
    }
    auto state = ledger::ReadUndoState(services_.Data().Dir);
    if (!state) return false;
    std::size_t count = 0;
    // Counts from the newest change down to the chosen one, which is included. With 9, 8, 7 in the
    // list and 7 chosen, count is 3 and the question speaks of "the 2 changes after it".
    for (const auto c : state->Undoable) {
        ++count;
        if (c == change) break;
    }
    auto& prompt = services_.Prompt();
    const std::string question = "Undo \"" + words + "\"" +
                                 (count > 1 ? " and the " + std::to_string(count - 1) +
                                                  (count == 2 ? " change after it" : " changes after it")
                                            : std::string()) +
                                 "?\n\nEach is undone in turn, the newest first.";
    if (!prompt.MsgFn(question, true, 2)) return false;
    const auto done = ledger::UndoBackTo(services_.Data().Dir, change);
    if (!done) prompt.MsgFn(done.error().Text, false, 2);
    // Done after a failure too, so that memory follows whatever state the files are in now.
    reload_();
    return true;
}

void UndoMenu::ShowHistory()
{
    // Only a busy program is turned away: read-only books can still have their history shown, and
    // UndoBack refuses the change itself.
    if (services_.Busy()) {
        QApplication::beep();
        return;
    }
    QString editor;
    if (!PutAway(editor)) return;
    HistoryFrm frm(
        services_.Data().Dir, [this](std::uint64_t change, const std::string& words) { return UndoBack(change, words); },
        [this] { services_.ShowHelp(kHelpContext); }, services_.MainWindow());
    frm.exec();
    Reopen(editor);
}

}  // namespace app
