/*
 * Draws keyboard-focus frames through event filters, so that the widgets need no subclass. For a
 * control given to MarkFocus, one FocusFrames object on its parent watches both: a focus change
 * asks for a repaint around the control, and the parent's paint then draws the frame. A push
 * button gets an InsideFrame of its own instead. Both kinds are children of the widget they paint
 * on, so they are deleted with it and can be found among its children when it is marked again.
 */
#include "platform/focusframe.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>
#include <vector>

namespace platform {

namespace {

// One per parent widget: the marked controls on it, and the painting of the frame after
// the parent has painted itself.
class FocusFrames : public QObject {
public:
    explicit FocusFrames(QWidget* parent) : QObject(parent), parent_(parent) { parent->installEventFilter(this); }

    void Add(QWidget* control, QWidget* caption)
    {
        for (const Mark& m : marks_)
            if (m.Control == control) return;
        marks_.push_back({control, caption});
        control->installEventFilter(this);
    }

    static FocusFrames* Of(QWidget* parent)
    {
        // The class has no Q_OBJECT, which qobject_cast would need, hence dynamic_cast.
        for (QObject* o : parent->children())
            if (auto* f = dynamic_cast<FocusFrames*>(o)) return f;
        return new FocusFrames(parent);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // event() is protected in QWidget but public in QObject, hence the cast below; a direct
        // call does not pass the event filters again.
        if (watched == parent_ && event->type() == QEvent::Paint) {
            // The parent paints itself first; the frame goes on top of what it drew.
            static_cast<QObject*>(parent_)->event(event);
            QPainter p(parent_);
            for (const Mark& m : marks_) {
                // A deleted control's QPointer reads null; its mark stays in the list and is
                // passed over.
                if (!m.Control || !m.Control->hasFocus() || !m.Control->isVisible()) continue;
                p.setPen(QPen(parent_->palette().color(QPalette::WindowText), 2));
                p.setBrush(Qt::NoBrush);
                // The pen is two pixels wide and centred on the line, so one pixel inward keeps it
                // within FrameOf.
                p.drawRect(FrameOf(m).adjusted(1, 1, -1, -1));
            }
            // The parent has had this event already; letting it through would paint over the
            // frame.
            return true;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            for (const Mark& m : marks_)
                if (m.Control == watched) parent_->update(FrameOf(m).adjusted(-2, -2, 2, 2));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Mark {
        QPointer<QWidget> Control;
        QPointer<QWidget> Caption;
    };

    // The control and its caption's text, two pixels clear of both.
    static QRect FrameOf(const Mark& m)
    {
        QRect r = m.Control->geometry();
        if (m.Caption && m.Caption->isVisible()) {
            QRect text = m.Caption->geometry();
            if (auto* label = qobject_cast<QLabel*>(m.Caption.data())) {
                QString shown = label->text();
                shown.remove('&');
                // Without its ampersand "&Copies" is measured as "Copies". A label wider than its
                // text does not stretch the frame.
                text.setWidth(std::min(text.width(), label->fontMetrics().horizontalAdvance(shown) + 4));
            }
            r = r.united(text);
        }
        return r.adjusted(-3, -2, 3, 2);
    }

    QWidget* parent_;
    std::vector<Mark> marks_;
};

// A push button's frame goes inside its face: buttons stand edge to edge, where a frame
// around one would be hidden under its neighbours.
class InsideFrame : public QObject {
public:
    explicit InsideFrame(QWidget* w) : QObject(w), w_(w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != w_) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) w_->update();
        if (event->type() != QEvent::Paint || !w_->hasFocus()) return QObject::eventFilter(watched, event);
        static_cast<QObject*>(w_)->event(event);
        QPainter p(w_);
        p.setPen(QPen(w_->palette().color(QPalette::ButtonText), 2));
        p.setBrush(Qt::NoBrush);
        // A style frame of 2 pixels gives an inset of 4; one of 1 pixel or none gives 3.
        const int inset = std::max(3, w_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w_) + 2);
        p.drawRect(QRectF(w_->rect()).adjusted(inset, inset, -inset, -inset));
        return true;
    }

private:
    QWidget* w_;
};

}  // namespace

void MarkFocus(QWidget* control, QWidget* caption)
{
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    // A caption on another parent is dropped, since its geometry would be in other coordinates
    // than the control's.
    FocusFrames::Of(parent)->Add(control, caption && caption->parentWidget() == parent ? caption : nullptr);
}

void MarkFocusOfControls(QWidget* form, bool lists)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(w)) {
            bool marked = false;
            for (QObject* o : w->children()) marked |= dynamic_cast<InsideFrame*>(o) != nullptr;
            if (!marked) new InsideFrame(w);
            continue;
        }
        const bool list = lists && qobject_cast<QListWidget*>(w) && w->focusPolicy() != Qt::NoFocus;
        if (qobject_cast<QRadioButton*>(w) || list) MarkFocus(w, nullptr);
    }
}

}  // namespace platform
