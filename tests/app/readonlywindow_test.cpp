// The window program on a folder whose books another program holds: a real VOZE window
// from another login session holds them while this test's main window opens the same
// folder. It is told who holds the books and since when, opens them read-only (every
// command that writes off, reading ones on, nothing written) or ends; a folder that
// cannot be locked is opened read-only unless the user goes on at their own risk; and a
// change refused because another program changed the books reads them again.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <thread>

#include "app/openfrm.h"
#include "app/undomenu.h"
#include "check/checkfrm.h"
#include "dialogs/msgfrm.h"
#include "ledger/books.h"
#include "ledger/day.h"
#include "ledger/folderlock.h"
#include "ledger/history.h"
#include "ledger/undo.h"
#include "ledger/persistence.h"
#include "ledger/regional.h"
#include "ledgerbuilder.h"
#include "grid/gridwidget.h"
#include "transactions/trnfrm.h"
#include "platform/instancelock.h"
#include "reports/reportfrm.h"
#include "support/childprocess.h"
#include "support/ledgerstate.h"
#include "support/modalanswers.h"
#include "support/templedger.h"

using services::Command;
using Files = std::map<std::string, std::string>;

namespace {

Files Snapshot(const std::filesystem::path& dir)
{
    Files out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out[e.path().filename().string()] = testsupport::ReadBytes(e.path());
    return out;
}

void WriteBooks(const std::filesystem::path& dir, int sales = 1)
{
    const auto day = ledger::DayFromDate(2026, 1, 9);
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetBankAccount("1030");
    std::vector<ledger::TransactionRecord> records;
    for (int i = 0; i < sales; ++i) {
        records.push_back(testsupport::Transaction("Sale", std::to_string(i + 1), day, "1030", 10000));
        records.push_back(testsupport::Transaction("Sale", std::to_string(i + 1), day, "3010", -10000));
    }
    testsupport::WriteLedgerFiles(dir, {testsupport::Account("1030", "Bank", 1, 1, 0, 500000), testsupport::Account("3010", "Sales", 3, 1, 0)},
                                  records, {2 * sales}, 1, cfg);
}

// The program's modal windows answered (testsupport::ModalAnswers); the book check's
// window is recorded and closed.
struct Answers : testsupport::ModalAnswers {
    Answers()
    {
        Other = [this](QWidget* w) {
            auto* check = qobject_cast<CheckFrm*>(w);
            if (!check) return false;
            seen << check->SummaryLbl()->text() + "\n" + check->FindingsTxt()->toPlainText();
            QTest::mouseClick(check->CmdClose(), Qt::LeftButton);
            return true;
        };
    }
};

// Looked at without taking the lock: a probe that took it, however briefly, would make
// the window starting just then find its books held.
bool HeldElsewhere(const std::filesystem::path& dir) { return ledger::HolderOf(dir).has_value(); }

}  // namespace

class ReadOnlyWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The first window: a real VOZE in a login session of its own.
    void initTestCase()
    {
        WriteBooks(held_.Path());
        {
            // One change in the history, which the read-only window must not undo.
            ledger::SetHistoryRecording(true);
            ledger::Ledger l;
            testsupport::Load(l, held_.Path());
            auto r = *l.ReadTrn(1);
            r.SetDescription("Opening sale");
            QVERIFY(ledger::Books(l).RewriteTransaction(1, r));
            QVERIFY(ledger::SaveAll(l));
            ledger::SetHistoryRecording(false);
            auto st = ledger::ReadUndoState(held_.Path());
            QVERIFY(st);
            QVERIFY(st->Undo);
        }
        std::filesystem::permissions(session_.Path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        holder_ = std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{VOZE_PROGRAM, held_.Path().string()},
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + session_.Path().string(), "ASAN_OPTIONS=detect_leaks=0"});
        bool held = false;
        for (int i = 0; i < 2000 && !held && holder_->Running(); ++i) {
            held = HeldElsewhere(held_.Path());
            if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        QVERIFY2(held, holder_->Errors().c_str());
        // Settled once its load wrote what it writes.
        Files last = Snapshot(held_.Path());
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Files now = Snapshot(held_.Path());
            if (std::exchange(last, now) == now) break;
        }
        before_ = Snapshot(held_.Path());
    }
    void cleanupTestCase()
    {
        holder_->Signal(SIGKILL);
        holder_->Wait();
    }
    void cleanup()
    {
        ledger::SetLockCallError(0);
        QDir::setCurrent(QDir::tempPath());
    }

    void secondWindowIsToldWhoHoldsTheBooksAndOpensThemReadOnly()
    {
        Answers answers;
        answers.Yes(true);
        answers.shot = "/tmp/voze-readonly-question.png";
        auto frm = Open(held_.Path());
        QVERIFY(frm->ReadOnly());
        QCOMPARE(answers.seen.size(), 1);
        const QString text = answers.seen.front();
        const QString start = "The books in " + QString::fromStdString(held_.Path().string()) + " are open by ";
        QVERIFY2(text.startsWith(start), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(R"( on \S+ since \d{4}-\d\d-\d\d \d\d:\d\d\.\n\nOpen them read-only\?)")),
                 qPrintable(text));
        QVERIFY(frm->windowTitle().endsWith("(read-only)"));
        QCOMPARE(frm->Data().TrnCount(), 2);
        QVERIFY(frm->grab().save("/tmp/voze-readonly-window.png"));
        frm->close();
        frm.reset();
        QVERIFY(Snapshot(held_.Path()) == before_);
    }

    void everyCommandThatWritesIsOff_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("enabled");
        struct Row {
            const char* name;
            Command c;
            bool on;
        };
        const Row rows[] = {
            {"Change Data Path", Command::ChangePath, false},   {"Save Data", Command::Save, false},
            {"Backup Data", Command::Backup, false},            {"Add New Client", Command::NewClient, false},
            {"Import Bank Statement", Command::ImportStatement, false}, {"Start a New Period", Command::NewPeriod, false},
            {"Go back to Prior Period", Command::PriorPeriod, false}, {"Start a New Year", Command::NewYear, false},
            {"Go back to Prior Year", Command::PriorYr, false}, {"Change Period Breaks", Command::PeriodChange, false},
            {"Chart of Accounts", Command::ChartOfAcct, false}, {"Transactions", Command::Transactions, false},
            {"Bank Reconciliation", Command::BankRec, false},   {"Configure", Command::Configure, false},
            {"Reports", Command::Reports, true},                {"Where am I?", Command::Where, true},
            {"Check the Books", Command::CheckBooks, true},     {"Exit", Command::Exit, true},
            {"Help Contents", Command::Contents, true},
        };
        for (const Row& r : rows) QTest::newRow(r.name) << static_cast<int>(r.c) << r.on;
    }
    void everyCommandThatWritesIsOff()
    {
        QFETCH(int, command);
        QFETCH(bool, enabled);
        Answers answers;
        answers.Yes(true);
        auto frm = Open(held_.Path());
        QVERIFY(frm->ReadOnly());
        QAction* a = frm->Action(static_cast<Command>(command));
        QCOMPARE(a->isEnabled(), enabled);
        // The File menu's refresh turns none of them back on (nor saves anything).
        frm->RefreshFileMenu();
        QCOMPARE(a->isEnabled(), enabled);
        if (!enabled) {
            // Its keys do nothing either.
            for (const QKeySequence& k : a->shortcuts()) QTest::keySequence(frm.get(), k);
            QCOMPARE(frm->ChildWindow() != nullptr && frm->ChildWindow()->objectName() != "OpenScreen", false);
        }
        QCOMPARE(answers.seen.size(), 1);
        frm->close();
        frm.reset();
        QVERIFY(Snapshot(held_.Path()) == before_);
    }

    // The history is read-only too: Undo and Redo are off and Ctrl+Z does nothing.
    void undoIsOff()
    {
        ledger::SetHistoryRecording(true);
        Answers answers;
        answers.Yes(true);
        auto frm = Open(held_.Path());
        QVERIFY(frm->ReadOnly());
        QVERIFY(frm->Undo());
        frm->RefreshFileMenu();
        QVERIFY(!frm->Undo()->UndoAction()->isEnabled());
        QVERIFY(!frm->Undo()->RedoAction()->isEnabled());
        QTest::keyClick(frm.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::qWait(50);
        QCOMPARE(answers.seen.size(), 1);
        frm->close();
        frm.reset();
        ledger::SetHistoryRecording(false);
        QVERIFY(Snapshot(held_.Path()) == before_);
    }

    void readingCommandsWorkAndWriteNothing()
    {
        Answers answers;
        answers.Yes(true);
        auto frm = Open(held_.Path());
        frm->Run(Command::Reports);
        QTRY_VERIFY(qobject_cast<ReportFrm*>(frm->ChildWindow()));
        frm->CloseChildForm();
        frm->Run(Command::CheckBooks);
        QTRY_VERIFY(answers.seen.size() == 2);
        QVERIFY2(answers.seen.back().contains("No problems found"), qPrintable(answers.seen.back()));
        frm->Run(Command::Where);
        QTRY_VERIFY(answers.seen.size() == 3);
        QVERIFY(answers.seen.back().contains("2 Transactions"));
        frm->close();
        frm.reset();
        QVERIFY(Snapshot(held_.Path()) == before_);
    }

    void noEndsTheProgramWithoutWriting()
    {
        Answers answers;
        answers.Yes(false);
        QDir::setCurrent(QString::fromStdString(held_.Path().string()));
        OpenFrm frm;
        std::string ended;
        frm.SetFatalHandler([&](const std::string& m) { ended = m; });
        QVERIFY(!frm.LoadLedger());
        QVERIFY2(QString::fromStdString(ended).startsWith("The books in "), ended.c_str());
        QVERIFY(!frm.Data().TrnFile().IsOpen());
        QVERIFY(Snapshot(held_.Path()) == before_);
    }

    // A file system that refuses the lock call: read-only unless the user goes on.
    void folderThatCannotBeLocked_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("read-only (the default answer)") << false;
        QTest::newRow("changes at the user's own risk") << true;
    }
    void folderThatCannotBeLocked()
    {
        QFETCH(bool, goOn);
        testsupport::TempDir dir;
        WriteBooks(dir.Path());
        ledger::SetLockCallError(ENOLCK);
        Answers answers;
        answers.Yes(goOn);
        auto frm = Open(dir.Path());
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY2(answers.seen.front().contains("cannot be locked against other programs"), qPrintable(answers.seen.front()));
        QCOMPARE(frm->ReadOnly(), !goOn);
        QCOMPARE(frm->Action(Command::Transactions)->isEnabled(), goOn);
        const Files before = Snapshot(dir.Path());
        testsupport::LedgerState::Cfg(frm->Data()).SetCompanyName("Renamed Co");
        frm->RefreshFileMenu();  // saves the configuration when the books may be changed
        const bool saved = testsupport::ReadBytes(dir / ledger::kCfgFile).starts_with("Renamed Co");
        QCOMPARE(saved, goOn);
        if (!goOn) QVERIFY(Snapshot(dir.Path()) == before);
    }

    // Books changed behind the program's back (a file system that ignored the lock): the
    // change is refused, the files stay as the other program left them, and the books are
    // read again.
    void booksChangedElsewhereAreReadAgain()
    {
        testsupport::TempDir dir;
        WriteBooks(dir.Path());
        Answers answers;
        auto frm = Open(dir.Path());
        QVERIFY(!frm->ReadOnly());
        QCOMPARE(frm->Data().TrnCount(), 2);
        WriteBooks(dir.Path(), 2);
        const Files theirs = Snapshot(dir.Path());
        frm->RefreshFileMenu();
        QTRY_COMPARE(frm->Data().TrnCount(), 4);
        QVERIFY(!answers.seen.isEmpty());
        QVERIFY2(answers.seen.front().contains(ledger::kChangedElsewhereText), qPrintable(answers.seen.front()));
        QVERIFY(Snapshot(dir.Path()) == theirs);
        // Read again, the program's changes go through.
        frm->RefreshFileMenu();
        QCOMPARE(answers.seen.size(), 1);
    }

    // The same through the transaction editor: a line stored on books another program
    // changed is refused, the files stay as the other program left them, and the editor
    // closes while the books are read again.
    void transactionOnBooksChangedElsewhereIsRefused()
    {
        ledger::regional().DatePattern = "MM/DD/YY";
        ledger::regional().DateSeparator = '/';
        ledger::regional().DecimalPoint = '.';
        testsupport::TempDir dir;
        QVERIFY(ledgerbuilder::MakeDemo(dir.Path()));
        Answers answers;
        auto frm = Open(dir.Path());
        QVERIFY(QTest::qWaitForWindowActive(frm.get()));
        frm->Run(Command::Transactions);
        auto* trn = qobject_cast<TrnFrm*>(frm->ChildWindow());
        QVERIFY(trn);
        QPointer<QWidget> editor = trn;
        QTRY_VERIFY(QApplication::focusWidget() && trn->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(trn->Grid()->Box(1)));
        // Another program rewrites the first transaction's description meanwhile.
        {
            std::fstream f(dir / ledger::kTrnFile, std::ios::in | std::ios::out | std::ios::binary);
            f.write("Changed elsewhere", 17);
        }
        const Files theirs = Snapshot(dir.Path());
        const int records = frm->Data().TrnCount();
        auto type = [](const QString& text) {
            for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        type("Hardware Wholesale");
        type("1065");
        type("");
        type("6040");
        type("1.00");
        QTRY_VERIFY(!answers.seen.isEmpty());
        QVERIFY2(answers.seen.front().contains(ledger::kChangedElsewhereText), qPrintable(answers.seen.join("\n")));
        QTRY_VERIFY(editor.isNull() || !editor->isVisible());
        QCOMPARE(frm->Data().TrnCount(), records);
        QVERIFY(Snapshot(dir.Path()) == theirs);
        // The books as the other program left them are the ones open now.
        const auto first = frm->Data().ReadTrn(1);
        QVERIFY(first);
        QVERIFY(first->Description().starts_with("Changed elsewhere"));
    }

    void sessionLockLeftBehindKeepsNobodyOut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a process long gone") << QByteArray("999999\nvm\nVOZE\n");
    }
    void sessionLockLeftBehindKeepsNobodyOut()
    {
        QFETCH(QByteArray, text);
        testsupport::TempDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.Path().string().c_str());
        testsupport::WriteBytes(runtime / "VOZE-left.lock", text.toStdString());
        platform::InstanceLock first("VOZE-left");
        QVERIFY(first.TryLock());
        platform::InstanceLock second("VOZE-left");
        QVERIFY(!second.TryLock());
    }

private:
    std::unique_ptr<OpenFrm> Open(const std::filesystem::path& dir)
    {
        QDir::setCurrent(QString::fromStdString(dir.string()));
        auto frm = std::make_unique<OpenFrm>();
        frm->SetFatalHandler([](const std::string& m) { QFAIL(m.c_str()); });
        frm->show();
        if (!frm->LoadLedger()) return frm;
        return frm;
    }

    testsupport::TempDir held_, session_;
    std::unique_ptr<testsupport::ChildProcess> holder_;
    Files before_;
};

QTEST_MAIN(ReadOnlyWindowTest)
#include "readonlywindow_test.moc"
