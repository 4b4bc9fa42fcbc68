#pragma once
#include <QString>

class QWidget;

namespace dialogs {
// The one-line question window. With sortChoice the "Sorting Choices:" options are shown
// instead of the text box (rememberedSort preselects one, "" none) and the answer is the
// chosen option's index. The answer comes back trimmed and in upper case; "" on Cancel.
QString InputBoxFn(QWidget* mainWindow, const QString& prompt, const QString& defaultText, bool sortChoice,
                   int maxLen, const QString& rememberedSort = {});
}  // namespace dialogs
