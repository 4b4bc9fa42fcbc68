#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "services/mainservices.h"

class QAction;
class QMenu;

namespace app {

// File > "Undo OPERATION" (Ctrl+Z), "Redo OPERATION" (Ctrl+Y) and "History of Changes...":
// the history of the books (ledger/undo.h) from the main window. Each step asks first,
// closes the open window (which saves what it holds), puts the files back, loads the
// books again from the disk (reload) and opens the chart or the transactions again when
// one of them was open.
class UndoMenu : public QObject {
    Q_OBJECT
public:
    UndoMenu(services::MainServices& services, QMenu* menu, std::function<bool()> reload);

    QAction* UndoAction() const { return undo_; }
    QAction* RedoAction() const { return redo_; }
    QAction* HistoryAction() const { return history_; }

    // The captions from the history (the main window's File menu calls it as it opens).
    void Refresh();
    void Undo() { Step(true); }
    void Redo() { Step(false); }
    void ShowHistory();

private:
    void Step(bool undo);
    // Closes the open window and saves; false when the window stays open.
    bool PutAway(QString& editor);
    // After a step: the books again, and the editor that was open.
    void Reopen(const QString& editor);
    bool UndoBack(std::uint64_t change, const std::string& words);

    services::MainServices& services_;
    std::function<bool()> reload_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* history_ = nullptr;
};

}  // namespace app
