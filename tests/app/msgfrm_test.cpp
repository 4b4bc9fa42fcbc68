/*
 * Checks the message window as a notice, with Continue alone, and as a question, with Yes and No:
 * which keys answer it, how its size argument changes the layout, and who has the keyboard
 * afterwards. MsgFn blocks until its window closes, so AnswerWith queues the test's action first,
 * and that action has to close the window for the call to return. The size and screenshot cases
 * build MsgFrm directly and need no such help.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "dialogs/msgfrm.h"

// Runs `act` on the message window as soon as it is up, then returns MsgFn's answer.
static bool AnswerWith(const QString& text, bool ask, int size, std::function<void(MsgFrm*)> act)
{
    // A zero timer fires only when an event loop runs, here the one inside MsgFn, so it must be
    // set before the call.
    QTimer::singleShot(0, [act] {
        auto* frm = qobject_cast<MsgFrm*>(QApplication::activeModalWidget());
        QVERIFY(frm);
        act(frm);
    });
    return dialogs::MsgFn(nullptr, text, ask, size);
}

class MsgFrmTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("want");
        // A key of 0 means no special key is pressed; the text column is then typed one character
        // at a time.
        QTest::newRow("notice Enter presses Continue") << false << int(Qt::Key_Return) << "" << false;
        QTest::newRow("notice C") << false << 0 << "c" << false;
        QTest::newRow("question Enter presses No") << true << int(Qt::Key_Return) << "" << false;
        QTest::newRow("question Esc is No") << true << int(Qt::Key_Escape) << "" << false;
        QTest::newRow("question y is Yes") << true << 0 << "y" << true;
        QTest::newRow("question Y is Yes") << true << 0 << "Y" << true;
        QTest::newRow("question n is No") << true << 0 << "n" << false;
        // The c must leave the question open: had it closed the window, the y would not be typed
        // and the answer could not be true.
        QTest::newRow("question C does nothing, then Yes") << true << 0 << "cy" << true;
    }
    void answers()
    {
        QFETCH(bool, ask);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, want);
        bool closedByKeys = true;
        const bool got = AnswerWith("Delete this transaction?", ask, 0, [&](MsgFrm* frm) {
            QCOMPARE(frm->CmdCont()->isVisible(), !ask);
            QCOMPARE(frm->CmdYes()->isVisible(), ask);
            QCOMPARE(frm->CmdNo()->isVisible(), ask);
            QVERIFY(QTest::qWaitForWindowActive(frm));
            QWidget* focus = frm->focusWidget();
            QVERIFY(focus);
            QCOMPARE(focus, ask ? frm->CmdNo() : frm->CmdCont());
            if (key) QTest::keyClick(focus, Qt::Key(key));
            for (QChar ch : text)
                if (frm->isVisible()) QTest::keyClicks(frm->focusWidget(), QString(ch));
            // Anything still open was not answered by the keys.
            if (frm->isVisible()) {
                closedByKeys = false;
                // Without this MsgFn would not return. The flag tells this forced close apart from
                // a No given by key.
                frm->reject();
            }
        });
        QVERIFY(closedByKeys);
        QCOMPARE(got, want);
    }

    void sizesMakeRoomForLongerTexts()
    {
        for (int size : {0, 1, 2}) {
            MsgFrm frm("Accounting Period 3 of 4", false, size, nullptr);
            // At 15 twips to the pixel, 1800 gives 120 and 360 gives 24. Size 1 is therefore 200
            // high with the button at 168, and size 2 is 104 high with it at 72.
            const int extra = size == 0 ? 0 : (size == 1 ? 120 : 24);  // 1800 or 360 twips
            QCOMPARE(frm.height(), 80 + extra);
            QCOMPARE(frm.width(), 265);
            QCOMPARE(frm.CmdCont()->y(), 48 + extra);
            QCOMPARE(bool(frm.MsgLbl()->alignment() & Qt::AlignLeft), size != 0);
            QCOMPARE(frm.windowTitle(), QString("VOZE"));
        }
    }

    void keyboardGoesBackToTheWindowThatHadIt()
    {
        QWidget main;
        main.resize(640, 480);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        AnswerWith("Backup completed.", false, 0, [](MsgFrm* frm) { QTest::keyClick(frm, Qt::Key_C); });
        QTRY_COMPARE(QApplication::activeWindow(), &main);
    }

    void screenshot()
    {
        MsgFrm q("Delete this account?\n6050 Rent", true, 2, nullptr);
        q.show();
        QVERIFY(q.grab().save("/tmp/voze-msgfrm-question.png"));
        MsgFrm n("Backup completed.", false, 0, nullptr);
        n.show();
        QVERIFY(n.grab().save("/tmp/voze-msgfrm-notice.png"));
    }
};

QTEST_MAIN(MsgFrmTest)
#include "msgfrm_test.moc"
