#include "platform/firstframe.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

// Ends the loop once the first paint of a widget of the window is through: the paint of a
// frame and its flush to the display are one event.
class FirstPaint : public QObject {
public:
    FirstPaint(const QWidget& window, QEventLoop& loop) : window_(window), loop_(loop) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            seen_ = true;
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    const QWidget& window_;
    QEventLoop& loop_;
    bool seen_ = false;
};

}  // namespace

void WaitForFirstFrame(QWidget& window, std::chrono::milliseconds most)
{
    if (!window.isVisible()) return;
    QEventLoop loop;
    FirstPaint watch(window, loop);
    qApp->installEventFilter(&watch);
    QTimer::singleShot(most, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace platform
