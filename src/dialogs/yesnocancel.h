#pragma once
#include <QString>

class QWidget;

namespace dialogs {

enum class YesNoCancelAnswer { Yes, No, Cancel };

// The message box as a question with a third button, Cancel: "Y", "N" and "C" press the
// buttons, No has the focus first, Esc and closing the box are Cancel.
YesNoCancelAnswer YesNoCancelFn(QWidget* mainWindow, const QString& text);

}  // namespace dialogs
