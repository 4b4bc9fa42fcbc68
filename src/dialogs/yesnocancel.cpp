/*
 * Turns the two-button question box into one with three by narrowing Yes and No and adding Cancel
 * beside them. Key filters make "C" click the new button, while the box goes on handling "Y" and
 * "N" itself. The answer is then worked out from the dialog's result together with its tag.
 */
#include "dialogs/yesnocancel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "dialogs/modal.h"
#include "dialogs/msgfrm.h"
#include "platform/twips.h"

namespace dialogs {
namespace {

// "C" presses Cancel (the box's own keys answer Y and N).
class CancelKey : public QObject {
public:
    CancelKey(QObject* parent, QPushButton* cancel) : QObject(parent), cancel_(cancel) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Combinations with Ctrl or Alt pass through, which leaves Alt+C to the button's own
            // shortcut.
            if (key->text().toUpper() == "C" && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                cancel_->click();
                return true;
            }
        }
        return false;
    }

private:
    QPushButton* cancel_;
};

}  // namespace

YesNoCancelAnswer YesNoCancelFn(QWidget* mainWindow, const QString& text)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // The row is laid out after construction because the box may have grown to fit its text; its
    // width and the buttons' height on the page are therefore read from the finished form.
    MsgFrm frm(text, true, 0, mainWindow);
    // Three buttons in the row of two, left of the icon.
    const int top = frm.CmdYes()->y();
    const int w = platform::Px(975), h = frm.CmdYes()->height(), gap = platform::Px(105);
    // In twips, for a box of normal width: 3975 less 600 for the icon, 2925 for the buttons and
    // 210 for the gaps leaves 240, so the row starts at 120. Cancel then ends at 3255, short of
    // the icon at 3420.
    const int left = (frm.width() - platform::Px(600) - 3 * w - 2 * gap) / 2;
    frm.CmdYes()->setGeometry(left, top, w, h);
    frm.CmdNo()->setGeometry(left + w + gap, top, w, h);
    auto* cancel = new QPushButton("&Cancel", &frm);
    cancel->setObjectName("CmdCancel");
    cancel->setGeometry(left + 2 * (w + gap), top, w, h);
    cancel->setAutoDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, &frm, &QDialog::reject);
    // Together with the order set by MsgFrm, Tab goes from No to Yes and then to Cancel.
    QWidget::setTabOrder(frm.CmdYes(), cancel);
    // Each filter is a child of the object it watches and is deleted with it.
    frm.installEventFilter(new CancelKey(&frm, cancel));
    for (QWidget* b : {static_cast<QWidget*>(frm.CmdYes()), static_cast<QWidget*>(frm.CmdNo())})
        b->installEventFilter(new CancelKey(b, cancel));
    cancel->installEventFilter(new CancelKey(cancel, cancel));
    const int result = ExecModal(frm);
    QApplication::restoreOverrideCursor();
    // The result has to be tested before the tag, which is empty for both No and Cancel.
    if (result != QDialog::Accepted) return YesNoCancelAnswer::Cancel;
    return frm.Tag().isEmpty() ? YesNoCancelAnswer::No : YesNoCancelAnswer::Yes;
}

}  // namespace dialogs
