#pragma once
#include <QMargins>
#include <QString>

class QScreen;
class QWidget;

// Where top-level windows go on the desktop: every window opens wholly on the screen it
// belongs to, its frame included, and a caption is never cut for want of room.
namespace platform {

// What the desktop's frame adds around a top-level window: the real frame once the window
// has been shown in one, else an allowance for a title bar and thin borders.
QMargins FrameMargins(const QWidget* window);

// Moves a top-level window (and shrinks it, unless it is of fixed size) so that it lies
// wholly within the free area of screen (without panels and docks), frame included. A
// window that already lies inside stays where it is. With no screen given, the window's own.
void KeepOnScreen(QWidget* window, QScreen* screen = nullptr);

// Sizes a top-level window to at most its preferred size within the free area of screen and
// centres it there.
void CentreOnScreen(QWidget* window, QScreen* screen);

// The least width of a window whose title bar shows caption whole beside the window's icon
// and the given number of title-bar buttons.
int CaptionWidth(const QString& caption, int buttons);

}  // namespace platform
