#include "dialogs/msgaccessible.h"

#include <QAccessibleWidget>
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

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("MsgFrm"))
        if (auto* m = qobject_cast<MsgFrm*>(object)) return new MsgAccessible(m);
    return nullptr;
}

}  // namespace

void InstallMessageAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

}  // namespace dialogs
