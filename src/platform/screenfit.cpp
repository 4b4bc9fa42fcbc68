#include "platform/screenfit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {
namespace {

// A title bar holds its text with room to spare above and below; desktops draw it at
// least 24 pixels high, and a button or the window icon about as wide as it is high.
int TitleBarHeight(const QFontMetrics& fm) { return std::max(24, fm.height() + 10); }

QFont TitleFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setBold(true);
    return f;
}

QScreen* ScreenOf(QWidget* window, QScreen* screen)
{
    if (screen) return screen;
    if (QScreen* own = window->screen()) return own;
    return QGuiApplication::primaryScreen();
}

int Clamp(int at, int length, int low, int room)
{
    // Too long for the room: the start shows (the title bar, the left edge).
    if (length >= room) return low;
    return std::clamp(at, low, low + room - length);
}

}  // namespace

QMargins FrameMargins(const QWidget* window)
{
    if (window->isVisible()) {
        const QRect frame = window->frameGeometry(), inner = window->geometry();
        const QMargins real(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                            frame.bottom() - inner.bottom());
        if (real.top() > 0) return real;
    }
    const int border = 4;
    return QMargins(border, TitleBarHeight(QFontMetrics(TitleFont())) + border, border, border);
}

void KeepOnScreen(QWidget* window, QScreen* screen)
{
    if (!window) return;
    screen = ScreenOf(window, screen);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins m = FrameMargins(window);
    QSize size = window->size();
    if (window->minimumSize() != window->maximumSize()) {
        const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
        size = size.boundedTo(room).expandedTo(window->minimumSize());
        if (size != window->size()) window->resize(size);
    }
    // A top-level window's position is that of its frame.
    const QSize outer = size.grownBy(m);
    const QPoint at = window->pos();
    const QPoint inside(Clamp(at.x(), outer.width(), area.left(), area.width()),
                        Clamp(at.y(), outer.height(), area.top(), area.height()));
    if (inside != at) window->move(inside);
}

void CentreOnScreen(QWidget* window, QScreen* screen)
{
    if (!window) return;
    screen = ScreenOf(window, screen);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins m = FrameMargins(window);
    const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
    window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    const QSize outer = window->size().grownBy(m);
    window->move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    KeepOnScreen(window, screen);
}

int CaptionWidth(const QString& caption, int buttons)
{
    const QFontMetrics fm(TitleFont());
    const int h = TitleBarHeight(fm);
    // The icon and the buttons, and a margin of one button's width at either end.
    return fm.horizontalAdvance(caption) + (buttons + 1) * h + 2 * h;
}

}  // namespace platform
