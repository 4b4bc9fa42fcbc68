#include "dialogs/inputfrm.h"

#include <QInputDialog>

namespace dialogs {

QString InputBoxFn(QWidget* mainWindow, const QString& prompt, const QString& defaultText, bool, int,
                   const QString&)
{
    bool ok = false;
    const QString s = QInputDialog::getText(mainWindow, "VOZE", prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? s.trimmed().toUpper() : QString();
}

}  // namespace dialogs
