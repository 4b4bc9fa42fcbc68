/*
 * Gives the message box the role of an alert in Qt's accessibility layer. Factory supplies an
 * interface that reads the description from the label when asked, and an event filter on the box
 * raises an alert event at each show. AnnounceAsAlert sets up both for one box.
 */
#include "dialogs/msgaccessible.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>

#include "dialogs/msgfrm.h"

namespace dialogs {

namespace {

class MsgAccessible : public QAccessibleWidget {
public:
    explicit MsgAccessible(MsgFrm* w) : QAccessibleWidget(w, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            if (auto* m = qobject_cast<MsgFrm*>(widget()); m && m->MsgLbl()) return m->MsgLbl()->text();
        return QAccessibleWidget::text(t);
    }
};

// Tells the reader of the alert when its box is shown.
class AlertOnShow : public QObject {
public:
    // The box is the filter's parent, so the filter is deleted with it and needs no other owner.
    explicit AlertOnShow(QObject* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            QAccessibleEvent alert(watched, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        return QObject::eventFilter(watched, event);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Returning null for other classes lets Qt go on to its other factories.
    if (className == QLatin1String("MsgFrm"))
        if (auto* m = qobject_cast<MsgFrm*>(object)) return new MsgAccessible(m);
    return nullptr;
}

}  // namespace

void AnnounceAsAlert(MsgFrm* box)
{
    // The factory serves the whole process, so it is installed for the first box and not again.
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(Factory);
    }
    new AlertOnShow(box);
    // An interface made while the box was being built is of its base class: drop it.
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
    // Qt caches one interface per object. Once the old one is deleted, the next query goes through
    // Factory and gets a MsgAccessible.
    if (made && !dynamic_cast<MsgAccessible*>(made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace dialogs
