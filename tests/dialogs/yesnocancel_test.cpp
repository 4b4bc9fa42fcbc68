// The three-way question (Yes saves, No drops, Cancel stays): its keys and buttons.
// VOZE_TEXTFIT_SHOTS=<folder> also saves a picture of it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "dialogs/msgfrm.h"
#include "dialogs/yesnocancel.h"

using dialogs::YesNoCancelAnswer;
// Lets the enum travel in a QVariant, which is how Qt Test hands over the want column.
Q_DECLARE_METATYPE(YesNoCancelAnswer)

class YesNoCancelTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");  // clicked instead of a key when set
        QTest::addColumn<YesNoCancelAnswer>("want");
        QTest::newRow("Y") << int(Qt::Key_Y) << "" << YesNoCancelAnswer::Yes;
        QTest::newRow("N") << int(Qt::Key_N) << "" << YesNoCancelAnswer::No;
        QTest::newRow("C") << int(Qt::Key_C) << "" << YesNoCancelAnswer::Cancel;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << "" << YesNoCancelAnswer::Cancel;
        QTest::newRow("Enter presses No, which has the focus") << int(Qt::Key_Return) << "" << YesNoCancelAnswer::No;
        // Key 0 is a filler: answers() looks at the key only when button is empty.
        QTest::newRow("Yes button") << 0 << "CmdYes" << YesNoCancelAnswer::Yes;
        QTest::newRow("No button") << 0 << "CmdNo" << YesNoCancelAnswer::No;
        QTest::newRow("Cancel button") << 0 << "CmdCancel" << YesNoCancelAnswer::Cancel;
    }
    void answers()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        bool checked = false;
        // Queued before the blocking call; the zero timer fires once the box runs its own event
        // loop, when it is already the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* frm = qobject_cast<MsgFrm*>(QApplication::activeModalWidget());
            QVERIFY(frm);
            QVERIFY(QTest::qWaitForWindowActive(frm));
            auto* cancel = frm->findChild<QPushButton*>("CmdCancel");
            QVERIFY(cancel);
            // Three buttons side by side inside the box, clear of each other and of the text.
            QVERIFY(frm->CmdYes()->isVisible() && frm->CmdNo()->isVisible() && cancel->isVisible());
            QVERIFY(!frm->CmdCont()->isVisible());
            // QRect::right() is left plus width minus 1, so touching buttons still pass: one at 10
            // with width 20 ends at 29, and its neighbour may start at 30.
            QVERIFY(frm->CmdYes()->geometry().right() < frm->CmdNo()->geometry().left());
            QVERIFY(frm->CmdNo()->geometry().right() < cancel->geometry().left());
            QVERIFY(frm->rect().contains(cancel->geometry()));
            QVERIFY(cancel->geometry().top() > frm->MsgLbl()->geometry().bottom());
            // The Enter row depends on this: the key goes to the focused widget, so No must hold
            // the focus for Return to answer No.
            QCOMPARE(frm->focusWidget(), static_cast<QWidget*>(frm->CmdNo()));
            const QString folder = qEnvironmentVariable("VOZE_TEXTFIT_SHOTS");
            if (!folder.isEmpty()) frm->grab().save(folder + "/yes-no-cancel.png");
            checked = true;
            if (!button.isEmpty()) QTest::mouseClick(frm->findChild<QPushButton*>(button), Qt::LeftButton);
            else QTest::keyClick(frm->focusWidget(), Qt::Key(key));
            // Ends a box that the key or button left open, since YesNoCancelFn would otherwise go
            // on waiting.
            if (frm->isVisible()) frm->reject();
        });
        const YesNoCancelAnswer got = dialogs::YesNoCancelFn(nullptr, "Save the entry you are typing?");
        QVERIFY(checked);
        // QTEST reads the want column of the current row itself, so no QFETCH is needed for it.
        QTEST(got, "want");
    }
};

QTEST_MAIN(YesNoCancelTest)
#include "yesnocancel_test.moc"
