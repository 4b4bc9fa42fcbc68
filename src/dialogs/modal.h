#pragma once
#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace dialogs {
// Shows a modal window of the program's own and gives the keyboard back to the window
// that had it, so typing goes on where it was (not every desktop does this by itself).
inline int ExecModal(QDialog& dialog)
{
    QPointer<QWidget> before = QApplication::activeWindow();
    const int result = dialog.exec();
    if (before && before->isVisible()) before->activateWindow();
    return result;
}
}  // namespace dialogs
