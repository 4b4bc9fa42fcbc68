#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/openfrm.h"
#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "ledger/fileops.h"
#include "ledgerbuilder.h"
#include "periods/pchange.h"

using services::Command;

// The period and year commands run from the program's own main window on the demo
// company, with its real message and input windows: every question is answered Yes,
// the profit account is the proposed one, and "Where am I?" is read (and pictured)
// after each command.
class PeriodWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QStringList asked_, told_;

    // Answers the program's modal windows while a command runs.
    void RunAnswering(OpenFrm& frm, Command c, const QString& picture)
    {
        told_.clear();
        asked_.clear();
        QTimer t;
        t.setInterval(10);
        connect(&t, &QTimer::timeout, this, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* msg = qobject_cast<MsgFrm*>(w)) {
                if (msg->CmdYes()->isVisible()) {
                    asked_ << msg->MsgLbl()->text();
                    QTest::mouseClick(msg->CmdYes(), Qt::LeftButton);
                } else {
                    told_ << msg->MsgLbl()->text();
                    msg->grab().save("/tmp/where_" + picture + ".png");
                    QTest::mouseClick(msg->CmdCont(), Qt::LeftButton);
                }
            } else if (auto* input = qobject_cast<InputFrm*>(w)) {
                asked_ << input->InputTxt()->text();
                QTest::mouseClick(input->CmdOk(), Qt::LeftButton);
            }
        });
        t.start();
        frm.Run(c);
        t.stop();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
        QVERIFY(ledgerbuilder::MakeDemo(dir_.path().toStdString()));
    }
    void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

    void commandsFromTheMenu()
    {
        OpenFrm frm;
        frm.SetFatalHandler([](const std::string& m) { QFAIL(m.c_str()); });
        QVERIFY(frm.LoadLedger());
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        const int periods = frm.Data().PeriodCount();
        QCOMPARE(frm.Data().CurrentPeriod(), periods);

        RunAnswering(frm, Command::NewPeriod, "newperiod");
        QCOMPARE(told_.size(), 1);
        QVERIFY2(told_[0].startsWith(QString("Accounting Period %1 of %1\n").arg(periods + 1)), qPrintable(told_[0]));
        const int copies = frm.Data().PeriodLast(periods + 1) - frm.Data().PeriodFirst(periods + 1) + 1;
        QVERIFY(copies > 0);  // the demo's recurring rent
        QVERIFY2(told_[0].contains(QString("%1 Transactions\n\nAccounting Year:\n").arg(copies)), qPrintable(told_[0]));

        RunAnswering(frm, Command::PriorPeriod, "priorperiod");
        QVERIFY2(told_.value(0).startsWith(QString("Accounting Period %1 of %2\n").arg(periods).arg(periods + 1)),
                 qPrintable(told_.value(0)));

        // Closing at the period before the last moves the copies into the new year.
        RunAnswering(frm, Command::NewYear, "newyear");
        QCOMPARE(asked_.size(), 2);  // the later-period warning, then the profit account
        QVERIFY(asked_[0].startsWith("Warning! This is not the last period of the current year."));
        QCOMPARE(asked_[1], QString("2600"));
        QVERIFY2(told_.value(0).startsWith("Accounting Period 1 of 1\n"), qPrintable(told_.value(0)));
        QCOMPARE(frm.Data().TrnCount(), copies);
        QVERIFY(ledger::fileops::Exists(frm.Data().File("PRKVGL.TRN")));

        RunAnswering(frm, Command::PriorYr, "prioryear");
        QCOMPARE(asked_, QStringList{"Are you sure you want to go back to the prior year?"});
        QVERIFY2(told_.value(0).contains("Accounting Year: Prior Year\n"), qPrintable(told_.value(0)));
        QCOMPARE(frm.Data().CurrentPeriod(), periods);

        frm.Run(Command::PeriodChange);
        auto* pchange = qobject_cast<PChange*>(frm.ChildWindow());
        QVERIFY(pchange);
        QCOMPARE(pchange->Breaks().CurrentRecord(), frm.Data().TrnCount());
        QTest::qWait(50);
        frm.grab().save("/tmp/where_pchange.png");
        frm.CloseChildForm();
    }
};

QTEST_MAIN(PeriodWindowTest)
#include "periodwindow_test.moc"
