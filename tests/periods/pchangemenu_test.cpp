#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/openfrm.h"
#include "grid/gridwidget.h"
#include "ledgerbuilder.h"
#include "periods/pchange.h"

using services::Command;

// "Change Period Breaks" chosen from the File menu by its access keys, on the demo
// company: the keys that follow go to the grid at once, with no Tab or click first.
class PChangeMenuTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    static QWidget* Focus() { return QApplication::focusWidget(); }
    static std::vector<int> Breaks(OpenFrm& frm)
    {
        std::vector<int> b;
        for (int p = 0; p < ledger::ConfigRecord::kPeriodEntries; ++p) b.push_back(frm.Data().Cfg().PeriodBreak(p));
        return b;
    }
    // A key goes where the keyboard is: the focused control, else the active window.
    static void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* to = Focus() ? Focus() : QApplication::activeWindow();
        QVERIFY(to);
        QTest::keyClick(to, k, m);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
        QVERIFY(ledgerbuilder::MakeDemo(dir_.path().toStdString()));
    }
    void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

    void keysWorkAtOnce_data()
    {
        QTest::addColumn<bool>("fromAnotherWindow");
        QTest::newRow("from the splash") << false;
        QTest::newRow("from the chart of accounts") << true;
    }
    void keysWorkAtOnce()
    {
        QFETCH(bool, fromAnotherWindow);
        OpenFrm frm;
        frm.SetFatalHandler([](const std::string& m) { QFAIL(m.c_str()); });
        QVERIFY(frm.LoadLedger());
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        if (fromAnotherWindow) {
            frm.Action(Command::ChartOfAcct)->trigger();
            QTRY_VERIFY(Focus() && frm.ChildWindow() && frm.ChildWindow()->isAncestorOf(Focus()));
        }

        // Alt+F opens the File menu, K chooses "Change Period Brea&ks".
        Key(Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(frm.FileMenu()->isVisible());
        QTest::keyClick(frm.FileMenu(), Qt::Key_K);
        QTRY_VERIFY(qobject_cast<PChange*>(frm.ChildWindow()));
        auto* pchange = qobject_cast<PChange*>(frm.ChildWindow());
        // Once the menu has closed, the desktop gives the main window back the keyboard (this
        // platform has no window manager to do it), and the keyboard is in the grid.
        QTRY_VERIFY(!frm.FileMenu()->isVisible());
        if (QApplication::activeWindow() != &frm) frm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(pchange->Grid()->ScrollBar()));

        const int last = frm.Data().TrnCount();
        QCOMPARE(pchange->Breaks().CurrentRecord(), last);
        Key(Qt::Key_Up);
        QCOMPARE(pchange->Breaks().CurrentRecord(), last - 1);
        Key(Qt::Key_PageUp);
        QCOMPARE(pchange->Breaks().CurrentRecord(), last - 15);
        const QString status = pchange->StatusLbl()->text();
        QVERIFY2(status.startsWith("Period "), qPrintable(status));
        // Space belongs to the grid too: it moves nothing, presses no button and changes no
        // break, and the keys after it still move the record.
        const std::vector<int> breaks = Breaks(frm);
        Key(Qt::Key_Space);
        QCOMPARE(Focus(), static_cast<QWidget*>(pchange->Grid()->ScrollBar()));
        QCOMPARE(Breaks(frm), breaks);
        QCOMPARE(pchange->StatusLbl()->text(), status);
        Key(Qt::Key_Down);
        QCOMPARE(pchange->Breaks().CurrentRecord(), last - 14);
        frm.grab().save(QString("/tmp/pchange_menu_%1.png").arg(fromAnotherWindow ? "coa" : "splash"));
        frm.CloseChildForm();
    }
};

QTEST_MAIN(PChangeMenuTest)
#include "pchangemenu_test.moc"
