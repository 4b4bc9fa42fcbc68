#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/openfrm.h"
#include "check/checkfrm.h"
#include "support/templedger.h"

using testsupport::Account;

class CheckFrmTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheFindings()
    {
        testsupport::TempDir dir;
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("1000");
        testsupport::WriteLedgerFiles(dir.Path(), {Account("1000", "ASSETS", 1, 1, 1)}, {}, {0}, 1, cfg);
        testsupport::WriteBytes(dir / "KVGLCOA.TMP", "");
        CheckFrm frm(dir.Path());
        frm.show();
        QCOMPARE(frm.windowTitle(), QString("Check the Books"));
        QCOMPARE(frm.SummaryLbl()->text(), "2 problems found in " + QString::fromStdString(dir.Path().string()) + ":");
        QCOMPARE(frm.FindingsTxt()->toPlainText(),
                 QString("VOZE.CFG: the bank account 1000 is not an entry account of the chart.\n"
                         "KVGLCOA.TMP: a chart save was interrupted (the previous chart is still there)."));
        frm.grab().save("/tmp/check_checkfrm.png");
        QTest::keyClick(&frm, Qt::Key_Return);
        QVERIFY(!frm.isVisible());
    }

    void soundBooksSaySo()
    {
        testsupport::TempDir dir;
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("");
        testsupport::WriteLedgerFiles(dir.Path(), {Account("1030", "Bank", 1, 1, 0)}, {}, {0}, 1, cfg);
        CheckFrm frm(dir.Path());
        frm.show();
        QCOMPARE(frm.SummaryLbl()->text(), "No problems found in " + QString::fromStdString(dir.Path().string()) + ".");
        QVERIFY(!frm.FindingsTxt()->isVisible());
    }

    // The Help menu's "Check the Books…" opens the window on the open ledger's folder.
    void helpMenuOpensIt()
    {
        testsupport::TempDir dir;
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("");
        testsupport::WriteLedgerFiles(dir.Path(), {Account("1030", "Bank", 1, 1, 0)}, {}, {0}, 1, cfg);
        const auto cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        {
            OpenFrm main;
            QVERIFY(main.StartUp());
            QMenu* help = main.menuBar()->findChild<QMenu*>("Help");
            QVERIFY(help);
            QAction* item = nullptr;
            for (QAction* a : help->actions())
                if (a->text() == QString("Check the &Books\u2026")) item = a;
            QVERIFY(item);
            QString summary;
            QTimer::singleShot(0, [&] {
                auto* frm = qobject_cast<CheckFrm*>(QApplication::activeModalWidget());
                if (!frm) return;
                summary = frm->SummaryLbl()->text();
                frm->CmdClose()->click();
            });
            item->trigger();
            QCOMPARE(summary, "No problems found in " + QString::fromStdString(std::filesystem::current_path().string()) + ".");
        }
        std::filesystem::current_path(cwd);
    }
};

QTEST_MAIN(CheckFrmTest)
#include "checkfrm_test.moc"
