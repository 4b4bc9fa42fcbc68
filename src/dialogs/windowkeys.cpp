/*
 * Handles F10 and F1 for a window and reports whether the key was used, so that the caller can
 * pass on the rest.
 */
#include "dialogs/windowkeys.h"

#include <QKeyEvent>

#include "dialogs/calcfrm.h"
#include "services/mainservices.h"

namespace dialogs {

bool HelpOrCalculatorKey(const QKeyEvent& key, QWidget* window, services::MainServices& services, int helpTopic,
                         const std::function<void()>& afterCalculator)
{
    if (key.key() == Qt::Key_F10) {
        ShowCalculator(window, services.MainWindow(), services.Data());
        // Runs once ShowCalculator has returned; an empty function is skipped.
        if (afterCalculator) afterCalculator();
        return true;
    }
    if (key.key() == Qt::Key_F1 && helpTopic != kNoHelpTopic) {
        services.ShowHelp(helpTopic);
        return true;
    }
    return false;
}

}  // namespace dialogs
