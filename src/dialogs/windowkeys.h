#pragma once
#include <functional>

class QKeyEvent;
class QWidget;

namespace services {
class MainServices;
}

namespace dialogs {

// A help topic of 0: the window has none and leaves F1 to Qt.
inline constexpr int kNoHelpTopic = 0;

// The two keys every working window answers the same way, wherever the focus is in it:
// F1 shows the window's help topic, F10 opens the calculator over `window` (then
// `afterCalculator` runs: a repaint or the focus put back). A window's key handler or
// event filter calls this first; true when the key was one of the two and was handled.
bool HelpOrCalculatorKey(const QKeyEvent& key, QWidget* window, services::MainServices& services, int helpTopic,
                         const std::function<void()>& afterCalculator = {});

}  // namespace dialogs
