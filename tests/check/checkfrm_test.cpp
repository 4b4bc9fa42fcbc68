/*
 * Opens the window of the book check on ledgers written to a temporary folder and reads back its
 * summary and its list of findings. The tests go from damage alone, through damage mixed with
 * notes, to sound books, where the list is hidden. The last one takes the user's way: it starts
 * the main window, picks the entry in the Help menu and reads the check window from a timer while
 * it is open.
 */
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/openfrm.h"
#include "check/checkfrm.h"
#include "ledger/day.h"
#include "support/templedger.h"

using testsupport::Account;

class CheckFrmTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheFindings()
    {
        testsupport::TempDir dir;
        auto cfg = ledger::ConfigRecord::Defaults();
        // Account 1000 is a title account here, so naming it as the bank account is the first
        // finding; KVGLCOA.TMP below brings the second.
        cfg.SetBankAccount("1000");
        testsupport::WriteLedgerFiles(dir.Path(), {Account("1000", "ASSETS", 1, 1, 1)}, {}, {0}, 1, cfg);
        testsupport::WriteBytes(dir / "KVGLCOA.TMP", "");
        CheckFrm frm(dir.Path());
        frm.show();
        QCOMPARE(frm.windowTitle(), QString("Check the Books"));
        QCOMPARE(frm.SummaryLbl()->text(), "2 findings of damage in " + QString::fromStdString(dir.Path().string()) + ":");
        QCOMPARE(frm.FindingsTxt()->toPlainText(),
                 QString("Damage: VOZE.CFG: the bank account 1000 is not an entry account of the chart.\n"
                         "Damage: KVGLCOA.TMP: a chart save was interrupted (the previous chart is still there)."));
        frm.grab().save("/tmp/check_checkfrm.png");
        QTest::keyClick(&frm, Qt::Key_Return);
        QVERIFY(!frm.isVisible());
    }

    // Damage and notes together: each line with its kind, the summary counting both.
    void showsTheKindOfEachFinding()
    {
        testsupport::TempDir dir;
        auto cfg = ledger::ConfigRecord::Defaults();
        // In this chart 1000 does not exist at all, yet the text is the same as for a title
        // account.
        cfg.SetBankAccount("1000");
        const auto jan = ledger::DayFromDate(2026, 1, 20), feb = ledger::DayFromDate(2026, 2, 20);
        // Both periods add up to zero, so the year-to-date flags are all there is to report on the
        // transactions, and each flagged record gets its own note.
        testsupport::WriteLedgerFiles(dir.Path(), {Account("1030", "Bank", 1, 1, 0), Account("3010", "Sales", 3, 1, 0)},
                                      {testsupport::Transaction("Sale", "7", jan, "1030", 10000),
                                       testsupport::Transaction("Sale", "7", jan, "3010", -10000),
                                       testsupport::Transaction("Carried", "YTD", feb, "1030", 500, true),
                                       testsupport::Transaction("Carried", "YTD", feb, "3010", -500, true)},
                                      {2, 4}, 2, cfg);
        CheckFrm frm(dir.Path());
        frm.show();
        QCOMPARE(frm.SummaryLbl()->text(),
                 "1 finding of damage and 2 notes in " + QString::fromStdString(dir.Path().string()) + ":");
        // Lines are not sorted by weight: the notes on the transactions precede the damage.
        QCOMPARE(frm.FindingsTxt()->toPlainText(),
                 QString("Note: VOZE.TRN record 3 (period 2): a year-to-date entry outside period 1.\n"
                         "Note: VOZE.TRN record 4 (period 2): a year-to-date entry outside period 1.\n"
                         "Damage: VOZE.CFG: the bank account 1000 is not an entry account of the chart."));
        frm.grab().save("/tmp/check_checkfrm_kinds.png");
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
        // StartUp is given no path; the ledger to open is the one in the current folder.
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
            // Queued before the trigger because the window is modal: trigger() returns only after
            // it is closed, and the window's event loop runs this callback. Without the click on
            // CmdClose the test would wait forever. If no CheckFrm is up, summary stays empty and
            // the comparison fails.
            QTimer::singleShot(0, [&] {
                auto* frm = qobject_cast<CheckFrm*>(QApplication::activeModalWidget());
                if (!frm) return;
                summary = frm->SummaryLbl()->text();
                frm->CmdClose()->click();
            });
            item->trigger();
            QCOMPARE(summary, "No problems found in " + QString::fromStdString(std::filesystem::current_path().string()) + ".");
        }
        // The block above has ended, so the main window is gone before the folder is changed back.
        std::filesystem::current_path(cwd);
    }
};

// Creates the application object and runs the private slots. The moc include below is needed
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(CheckFrmTest)
#include "checkfrm_test.moc"
