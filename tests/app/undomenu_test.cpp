// File > Undo / Redo / History of Changes in the main window: the captions, Ctrl+Z and
// Ctrl+Y after a question, from the transaction editor's Browse mode too, and the History
// window's filters and "Undo back to here".
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/historyfrm.h"
#include "app/openfrm.h"
#include "app/undomenu.h"
#include "dialogs/msgfrm.h"
#include "ledger/books.h"
#include "ledger/history.h"
#include "support/modalanswers.h"
#include "support/templedger.h"

namespace {

// Reads the whole folder into a map of file name to bytes, so comparing two results catches a file
// added or removed as well as one whose content changed.
std::map<std::string, std::string> Books(const QString& dir)
{
    std::map<std::string, std::string> out;
    for (const QString& f : QDir(dir).entryList(QDir::Files))
        // The history grows and the lock file counts the commits, by design.
        if (f != "VOZE.HST" && f != "VOZE.LCK") out[f.toStdString()] = testsupport::ReadBytes((dir + "/" + f).toStdString());
    return out;
}

using Answers = testsupport::ModalAnswers;

}  // namespace

// The cases share one folder but not its contents: init writes the same small ledger before each
// case and cleanup empties the folder after it. The window is given no path, so init makes that
// folder the current one before a case calls LoadLedger.
class UndoMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
        const auto day = ledger::DayFromDate(2026, 1, 5);
        // One balanced sale in period 1: 50000 and -50000 add up to zero. Amounts carry four
        // decimal places, so 50000 appears as 5.00 in the captions checked below.
        testsupport::WriteLedgerFiles(dir_.path().toStdString(), {testsupport::Account("100", "Cash"), testsupport::Account("400", "Sales", 3)},
                                      {testsupport::Transaction("Acme & Sons", "12", day, "100", 50000),
                                       testsupport::Transaction("Acme & Sons", "12", day, "400", -50000)},
                                      {2}, 1);
        // Recording is a switch outside any one ledger, so cleanup has to turn it off again. It
        // goes on only after the files are written, and the cases count on starting with an empty
        // history.
        ledger::SetHistoryRecording(true);
    }
    void cleanup()
    {
        ledger::SetHistoryRecording(false);
        QDir::setCurrent(QDir::tempPath());
        // The history file goes too. If it stayed, the next case would find changes to undo where
        // it expects none, and the row counts of the History window would be off.
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
    }

    void fileMenuHoldsUndoRedoAndHistory()
    {
        OpenFrm frm;
        QVERIFY(frm.LoadLedger());
        QVERIFY(frm.Undo());
        QStringList captions;
        for (QAction* a : frm.FileMenu()->actions()) captions << (a->isSeparator() ? QString("-") : a->text());
        // The block is located by its neighbour, so entries added higher up in the menu do not
        // break the test. If the caption is missing, indexOf gives -1 and the comparison fails.
        const int at = captions.indexOf(QString("&Import Bank Statement\u2026"));
        QCOMPARE(captions.mid(at, 6), QStringList({QString("&Import Bank Statement\u2026"), "-", "&Undo", "&Redo",
                                                   QString("History of C&hanges\u2026"), "-"}));
        QCOMPARE(frm.Undo()->UndoAction()->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(frm.Undo()->RedoAction()->shortcut(), QKeySequence("Ctrl+Y"));
        QCOMPARE(frm.Undo()->HistoryAction()->property("helpContext").toInt(), 1070);

        // Nothing to undo yet: both items are off while the menu shows.
        frm.RefreshFileMenu();
        QVERIFY(!frm.Undo()->UndoAction()->isEnabled());
        QVERIFY(!frm.Undo()->RedoAction()->isEnabled());
        // The change is made directly on the window's own ledger, without the editor. The caption
        // is compared only after RefreshFileMenu has run again.
        QVERIFY(ledger::Books(frm.Data()).RewriteTransaction(1, testsupport::Transaction("Acme & Sons Ltd", "12", 46000, "100", 50000)));
        frm.RefreshFileMenu();
        QCOMPARE(frm.Undo()->UndoAction()->text(), QString("&Undo Changed transaction 1 in period 1"));
        QVERIFY(frm.Undo()->UndoAction()->isEnabled());
    }

    void ctrlZAsksThenUndoesAndCtrlYRedoes()
    {
        OpenFrm frm;
        frm.show();
        QVERIFY(frm.LoadLedger());
        // Shortcuts work only in an active window, so the keys must wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        const auto before = Books(dir_.path());
        QVERIFY(ledger::Books(frm.Data()).DeleteTransaction(1, 2));
        const auto after = Books(dir_.path());
        {
            // No: nothing changes.
            Answers answers({false});
            // The question is modal, so the object that answers it must exist before the key is
            // sent. Each block makes its own, which starts the count of seen windows afresh.
            QTest::keyClick(frm.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            QTRY_COMPARE(answers.seen.size(), 1);
            // Record 2 holds -50000, yet the text says 5.00: the sign is not shown.
            QCOMPARE(answers.seen.front(), QString("Undo \"Deleted transaction 2 in period 1: Acme & Sons, check 12, 5.00\"?\n\n"
                                                   "Every file of the books goes back to what it was before this change."));
            QCOMPARE(Books(dir_.path()), after);
        }
        {
            Answers answers({true});
            QTest::keyClick(frm.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(answers.seen.size(), 1);
            QCOMPARE(Books(dir_.path()), before);
            QCOMPARE(frm.Data().TrnCount(), 2);
        }
        {
            Answers answers({true});
            QTest::keyClick(frm.windowHandle(), Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(Books(dir_.path()), after);
            QCOMPARE(frm.Data().TrnCount(), 1);
        }
        {
            // The one undone change was redone just above, so nothing is left to redo. The key is
            // then answered with a message.
            Answers answers;
            QTest::keyClick(frm.windowHandle(), Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(answers.seen, QStringList({"There is no change to redo."}));
        }
    }

    void ctrlZInTheTransactionsBrowseModeReopensThem()
    {
        OpenFrm frm;
        frm.show();
        QVERIFY(frm.LoadLedger());
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        const auto before = Books(dir_.path());
        QVERIFY(ledger::Books(frm.Data()).DeleteTransaction(1, 1));
        frm.Run(services::Command::Transactions);
        QTRY_VERIFY(frm.ChildWindow());
        // The editor's header is not included here, so its class is checked by name.
        QCOMPARE(frm.ChildWindow()->metaObject()->className(), "TrnFrm");
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && frm.ChildWindow()->isAncestorOf(focus));
        Answers answers({true});
        // The key goes to the focused widget inside the editor, not to the main window, to show
        // that Ctrl+Z works from there.
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(answers.seen.size(), 1);
        QCOMPARE(Books(dir_.path()), before);
        QTRY_VERIFY(frm.ChildWindow());
        QCOMPARE(frm.ChildWindow()->metaObject()->className(), "TrnFrm");
    }

    void historyWindowFiltersAndUndoesBackToHere()
    {
        OpenFrm frm;
        frm.show();
        QVERIFY(frm.LoadLedger());
        const auto before = Books(dir_.path());
        QVERIFY(ledger::Books(frm.Data()).RewriteTransaction(1, testsupport::Transaction("Acme & Sons Ltd", "12", 46000, "100", 50000)));
        QVERIFY(ledger::Books(frm.Data()).OpenNextPeriod({}));
        // Period 1 ends at record 2, so record 3 is the first of period 2. The zero amount keeps
        // the books in balance.
        QVERIFY(ledger::Books(frm.Data()).InsertTransaction(2, 3, testsupport::Transaction("Rent", "13", 46030, "100", 0)));

        // A failed QVERIFY inside the lambda leaves only the lambda. This flag is set at its end,
        // so the outer test also fails when a check stopped early.
        bool checked = false;
        Answers answers({true});
        // Triggering the action below blocks until the History window closes, so the checks are
        // queued first and run inside that window's event loop.
        QTimer::singleShot(0, [&] {
            auto* h = qobject_cast<HistoryFrm*>(QApplication::activeModalWidget());
            QVERIFY(h);
            // Whatever the checks find, the window closes again.
            struct Closer {
                HistoryFrm* frm;
                // Runs on an early return too; without it a failed check would leave the modal
                // window open and the test hanging. With the window as context, the call is
                // dropped if the window is gone by then.
                ~Closer() { QTimer::singleShot(0, frm, &QDialog::reject); }
            } closer{h};
            QVERIFY(QTest::qWaitForWindowActive(h));
            QCOMPARE(h->List()->topLevelItemCount(), 3);
            // The newest change comes first: row 0 is the insertion and row 2 the rewrite made at
            // the start.
            QCOMPARE(h->List()->topLevelItem(0)->text(3), QString("Inserted transaction 3 in period 2: Rent, check 13, 0.00"));
            QCOMPARE(h->List()->topLevelItem(2)->text(2), QString("1"));
            QCOMPARE(h->List()->topLevelItem(0)->text(1),
                     QString::fromStdString(ledger::HistoryUser() + "@" + ledger::HistoryHost()));
            const QImage shot = h->grab().toImage();
            shot.save(QDir::temp().filePath("voze-history-window.png"));
            // The period box and the find box narrow the list, from the keyboard.
            QTest::keyClick(h, Qt::Key_P, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), h->PeriodBox());
            QTest::keyClick(h->PeriodBox(), Qt::Key_Down);
            QCOMPARE(h->List()->topLevelItemCount(), 1);
            // Back to the first entry, so that the find box is tried without the period filter.
            QTest::keyClick(h->PeriodBox(), Qt::Key_Up);
            QTest::keyClick(h, Qt::Key_F, Qt::AltModifier);
            QTest::keyClicks(h->FindBox(), "acme");
            QCOMPARE(h->List()->topLevelItemCount(), 1);
            QTest::keyClicks(h->FindBox(), "x");
            // "acmex" matches nothing, but the list then shows one row with this message. The
            // count would be 1 either way, so the text is checked.
            QCOMPARE(h->List()->topLevelItem(0)->text(3), QString("No change matches."));
            QVERIFY(!h->CmdUndoBack()->isEnabled());
            h->FindBox()->clear();
            // Back to before the first change: one question, three undos.
            h->List()->setFocus();
            // The last row is the oldest change, so everything after it is undone as well.
            QTest::keyClick(h->List(), Qt::Key_End);
            QTest::keyClick(h, Qt::Key_U, Qt::AltModifier);
            // Undoing adds to the history instead of removing from it: 3 changes and 3 undos make
            // 6 rows. The wait is needed because a button pressed by its Alt key clicks after a
            // short delay.
            QTRY_COMPARE(h->List()->topLevelItemCount(), 6);
            QVERIFY(!h->CmdUndoBack()->isEnabled());
            checked = true;
            QTest::keyClick(h, Qt::Key_Escape);
        });
        frm.Undo()->HistoryAction()->trigger();
        QVERIFY(checked);
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen.front(), QString("Undo \"Changed transaction 1 in period 1: Acme & Sons Ltd, check 12, 5.00\" and "
                                               "the 2 changes after it?\n\nEach is undone in turn, the newest first."));
        QCOMPARE(Books(dir_.path()), before);
        // The ledger in memory must follow the files: period 2 had been opened, and undoing that
        // makes period 1 current again.
        QCOMPARE(frm.Data().Cfg().CurrentPeriod(), 1);
    }

    void historyWindowF1AndAnEmptyHistory()
    {
        int helps = 0;
        // The window is tried without a main window. The undo callback just returns false, and the
        // help callback counts its calls, once for F1 and once for Alt+H.
        HistoryFrm h(dir_.path().toStdString(), [](std::uint64_t, const std::string&) { return false; }, [&] { ++helps; });
        h.show();
        QVERIFY(QTest::qWaitForWindowActive(&h));
        // An empty history still gives one row, which holds the message.
        QCOMPARE(h.List()->topLevelItemCount(), 1);
        QCOMPARE(h.List()->topLevelItem(0)->text(3), QString("No changes recorded yet."));
        QVERIFY(!h.CmdUndoBack()->isEnabled());
        QTest::keyClick(h.List(), Qt::Key_F1);
        QCOMPARE(helps, 1);
        QTest::keyClick(&h, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(helps, 2);
        QTest::keyClick(h.List(), Qt::Key_Escape);
        QVERIFY(!h.isVisible());
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(UndoMenuTest)
#include "undomenu_test.moc"
