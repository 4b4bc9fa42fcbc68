#pragma once
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "platform/screenfit.h"

namespace dialogs {
// The program's own small windows are of fixed size: a title bar with the close button
// only (closing is the No or empty answer), never a maximize or minimize button.
inline Qt::WindowFlags FixedWindowFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

// After a window has placed itself by the main window, it is kept wholly on the main
// window's screen.
inline void KeepOnMainScreen(QWidget& window, QWidget* mainWindow)
{
    platform::KeepOnScreen(&window, mainWindow ? mainWindow->screen() : nullptr);
}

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
