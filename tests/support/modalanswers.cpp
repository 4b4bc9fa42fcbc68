/*
 * Checks every 5 ms for an active modal window and answers it with key presses, so a test whose
 * own call is held inside a dialog's event loop can still go on.
 */
#include "support/modalanswers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <utility>

#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"

namespace testsupport {

ModalAnswers::ModalAnswers(QList<bool> yes) : yes_(std::move(yes))
{
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("answered").toBool()) return;
        // Marked before any key is sent, because the window may still be up at the next tick and
        // would then use up a second answer.
        w->setProperty("answered", true);
        if (auto* msg = qobject_cast<MsgFrm*>(w)) {
            seen << msg->MsgLbl()->text();
            // exchange empties shot, so one path saves one picture.
            if (!shot.isEmpty()) (void)msg->grab().save(std::exchange(shot, {}));
            if (!msg->CmdYes()->isVisible()) return QTest::keyClick(msg, Qt::Key_C);
            const bool answer = !yes_.isEmpty() && yes_.takeFirst();
            QTest::keyClick(msg, answer ? Qt::Key_Y : Qt::Key_N);
        } else if (auto* input = qobject_cast<InputFrm*>(w)) {
            seen << input->InputLbl()->text();
            QTest::keyClick(input->InputTxt(), Qt::Key_Escape);
        } else if (Other) {
            (void)Other(w);
        }
    });
    timer_.start();
}

}  // namespace testsupport
