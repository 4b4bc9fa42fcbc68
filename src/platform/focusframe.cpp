#include "platform/focusframe.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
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
        marks_.push_back({control, caption});
        control->installEventFilter(this);
    }

    static FocusFrames* Of(QWidget* parent)
    {
        for (QObject* o : parent->children())
            if (auto* f = dynamic_cast<FocusFrames*>(o)) return f;
        return new FocusFrames(parent);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent_ && event->type() == QEvent::Paint) {
            // The parent paints itself first; the frame goes on top of what it drew.
            static_cast<QObject*>(parent_)->event(event);
            QPainter p(parent_);
            for (const Mark& m : marks_) {
                if (!m.Control || !m.Control->hasFocus() || !m.Control->isVisible()) continue;
                p.setPen(QPen(parent_->palette().color(QPalette::WindowText), 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(FrameOf(m).adjusted(1, 1, -1, -1));
            }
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
                text.setWidth(std::min(text.width(), label->fontMetrics().horizontalAdvance(shown) + 4));
            }
            r = r.united(text);
        }
        return r.adjusted(-3, -2, 3, 2);
    }

    QWidget* parent_;
    std::vector<Mark> marks_;
};

}  // namespace

void MarkFocus(QWidget* control, QWidget* caption)
{
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    FocusFrames::Of(parent)->Add(control, caption && caption->parentWidget() == parent ? caption : nullptr);
}

}  // namespace platform
