/*
 * Enlarges a fixed-size box until its label shows the whole text, first in width for the longest
 * word, then in height for the wrapped lines. The other controls are shifted by the same amounts.
 * If the screen sets the limit first, the label moves into a scroll area that takes its place.
 */
#include "dialogs/textfit.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "platform/twips.h"

namespace dialogs {
namespace {

// The widest run of the text that a line break cannot split.
int WidestWord(const QLabel& label)
{
    int widest = 0;
    static const QRegularExpression blanks("\\s+");
    for (const QString& word : label.text().split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(word));
    return widest + 2 * label.margin() + 2;
}

// The room a box may take: the screen it is on, less a margin for the window frame.
QSize Room(const QWidget& box)
{
    const QScreen* screen = box.screen() ? box.screen() : QApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {avail.width() - platform::Px(600), avail.height() - platform::Px(900)};
}

}  // namespace

void FitLabelText(QWidget& box, QLabel& label, const std::vector<TextFollower>& followers)
{
    const QSize room = Room(box);
    const QRect at = label.geometry();
    const int wordWidth = WidestWord(label);
    // A widest word of 260 pixels in a label of 200 gives a dx of 60 if the screen has that much
    // room. The inner max keeps the upper bound from going below 0 when the box already exceeds
    // the room, as std::clamp needs ordered bounds.
    const int dx = std::clamp(wordWidth - at.width(), 0, std::max(0, room.width() - box.width()));
    const int width = at.width() + dx;
    // The number of wrapped lines depends on the width, so the height can be worked out only after
    // dx is settled.
    const int needed = label.heightForWidth(width);
    const int dy = std::clamp(needed - at.height(), 0, std::max(0, room.height() - box.height()));
    // Zero growth alone does not prove that the text fits; it may also mean that there is no room
    // to grow. The last two tests send that case on to the scroll area.
    if (dx == 0 && dy == 0 && wordWidth <= width && needed <= at.height()) return;

    box.setFixedSize(box.width() + dx, box.height() + dy);
    for (const TextFollower& f : followers) {
        if (!f.Widget) continue;
        QRect g = f.Widget->geometry();
        // For a dx of 60, a ShiftX of 0.5 moves the control 30 pixels and 1 moves it the full 60.
        g.translate(static_cast<int>(dx * f.ShiftX), f.Down ? dy : 0);
        if (f.Stretch) g.setWidth(g.width() + dx);
        f.Widget->setGeometry(g);
    }
    const QRect area(at.topLeft(), QSize(width, at.height() + dy));
    if (wordWidth <= width && needed <= area.height()) {
        label.setGeometry(area);
        return;
    }
    // Even the screen is too small: the text scrolls in the room there is.
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(label.objectName() + "Scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setGeometry(area);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll bar's width is taken off first, so that the bar does not cover the ends of the
    // lines.
    const int inner = width - scroll->verticalScrollBar()->sizeHint().width();
    label.setParent(nullptr);
    label.setFixedSize(inner, label.heightForWidth(inner));
    // The scroll area now owns the label and is itself a child of the box, so pointers to the
    // label stay good as long as the box lives.
    scroll->setWidget(&label);
    scroll->show();
}

}  // namespace dialogs
