#pragma once
#include <chrono>

class QWidget;

namespace platform {

// Runs the event loop until a window just shown has painted its first frame and sent it to
// the display, for what is to come in the next frame; at most `most`, for a display that
// shows the window later. The user's input waits meanwhile.
void WaitForFirstFrame(QWidget& window, std::chrono::milliseconds most);

}  // namespace platform
