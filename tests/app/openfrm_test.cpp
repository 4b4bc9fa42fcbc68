/*
 * Drives the main window through menu actions and key presses, then checks menu states, messages,
 * help topics and the bytes left on disk. The ledger cases write small files into a temporary
 * directory that init has made the current one, load them with LoadLedger, and look at the outcome
 * in memory or in the files read again. A command that shows a modal window blocks its caller, so
 * NextMessage or ModalAnswers must be in place before the command runs. Some cases change the
 * loaded data through LedgerState, so that a save has something new to write.
 */
#include <QAction>
#include <QPointer>
#include <cerrno>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/commandline.h"
#include "app/openfrm.h"
#include "app/openscre.h"
#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "ledger/recordfile.h"
#include "ledger/persistence.h"
#include "periods/prioryear.h"
#include "periods/yearclose.h"
#include "ledgerbuilder.h"
#include "platform/appicon.h"
#include "platform/helpviewer.h"
#include "platform/instancelock.h"
#include "support/ledgerstate.h"
#include "support/modalanswers.h"
#include "support/templedger.h"

using services::Command;

namespace {

// Separators come out as "-", so one list comparison checks the grouping of a menu as well as its
// captions and their order.
QStringList Captions(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

// Writes a ledger whose transaction file has `records` records and the given breaks.
void WriteLedger(const QString& dir, const std::vector<int>& breaks, int current, int records)
{
    // Breaks are running totals of records, so the callers here pass a record count equal to the
    // last break, or 0 when there are no breaks. The records are all alike because only their
    // number matters.
    std::vector<ledger::TransactionRecord> trns;
    for (int i = 0; i < records; ++i) trns.push_back(testsupport::Transaction("T", "", 46000, "100", 10000));
    testsupport::WriteLedgerFiles(dir.toStdString(), {testsupport::Account("100", "Cash")}, trns, breaks, current);
}

// The text of the next message window, which is then answered with Continue.
QString NextMessage(std::function<void()> trigger)
{
    QString text;
    // Queued before trigger() because that call does not return while the message window is open.
    // The lambda can hold text by reference for the same reason: it runs before this function
    // returns. The text is read before C closes the window.
    QTimer::singleShot(0, [&] {
        auto* frm = qobject_cast<MsgFrm*>(QApplication::activeModalWidget());
        QVERIFY(frm);
        text = frm->MsgLbl()->text();
        QTest::keyClick(frm, Qt::Key_C);
    });
    trigger();
    return text;
}

using Modals = testsupport::ModalAnswers;

// Opens the File menu with Alt+F and chooses the item by its access key.
void FileMenuKey(OpenFrm& frm, Qt::Key key)
{
    frm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    // Alt+F goes to the main window, but the item's key must go to the menu itself, as keyClick
    // delivers to the widget it is given. The wait between them is needed because a menu that is
    // not open yet would not take the key.
    QTest::keyClick(&frm, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(frm.FileMenu()->isVisible());
    QTest::keyClick(frm.FileMenu(), key);
    QCoreApplication::processEvents();
}

}  // namespace

namespace {

// Whether a splash existed when a window first painted.
struct FirstPaintOf : QObject {
    // Installed on the application, the filter sees the events of every widget, so it must exist
    // before the window is first shown. Qt drops the filter by itself when this object is
    // destroyed.
    explicit FirstPaintOf(QWidget& window) : Window(window) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Comparing window() instead of the widget itself lets the paint of a child, such as the
        // menu bar, count as the window's first paint. Seen stops later paints from overwriting
        // the answer.
        if (!Seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &Window) {
            Seen = true;
            SplashThen = Window.findChild<OpenScreen*>() != nullptr;
        }
        // False passes the event on; returning true would swallow it and the window would not be
        // painted.
        return false;
    }
    QWidget& Window;
    bool Seen = false;
    bool SplashThen = false;
};

}  // namespace

// The cases share one temporary directory and depend on init and cleanup, which Qt Test runs
// around each of them, to start with an empty one.
class OpenFrmTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        // OpenFrm is given no path: LoadLedger takes the books from the current directory, so this
        // must be set before a case loads anything.
        QDir::setCurrent(dir_.path());
    }
    void cleanup()
    {
        // A case may have moved into a directory of its own that is gone by now, so the process
        // first steps out to one that exists. Only plain files are removed below; dir_ itself
        // stays for the next case.
        QDir::setCurrent(QDir::tempPath());
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
    }

    void menuTree()
    {
        OpenFrm frm;
        QCOMPARE(Captions(frm.menuBar()->actions()),
                 QStringList({"&File", "Chart of &Accounts", "&Transactions", "&Reports", "&Bank Reconciliation",
                              "Co&nfigure", "&Help"}));
        // The letters after & are more than captions: other cases choose items by them, P for the
        // prior period, X to exit, Y and G for the year commands. Changing one here means changing
        // the key presses there.
        QCOMPARE(Captions(frm.FileMenu()->actions()),
                 QStringList({"Change &Data Path", "&Save Data", "&Backup Data", "Add New &Client",
                              QString("&Import Bank Statement\u2026"), "-",
                              "Start a &New Period", "Go back to &Prior Period", "Start a New &Year",
                              "&Go back to Prior Year", "Change Period Brea&ks", "&Where am I?", "-",
                              "Save and E&xit"}));
        QCOMPARE(Captions(frm.HelpMenu()->actions()),
                 QStringList({"&Contents", "&Index", "&Search", "-", "&Program Description", "&Getting Started",
                              QString("Check the &Books\u2026"), "&Version"}));
        QCOMPARE(frm.Action(Command::Save)->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(frm.Action(Command::Backup)->shortcut(), QKeySequence("Ctrl+B"));
        QCOMPARE(frm.Action(Command::Where)->shortcut(), QKeySequence("Ctrl+W"));
        // This property is the link between a menu item and its help: F1 on the highlighted item
        // is expected to open the topic with the same number.
        QCOMPARE(frm.Action(Command::NewClient)->property("helpContext").toInt(), 2223);
        QCOMPARE(frm.Action(Command::PeriodChange)->property("helpContext").toInt(), 1041);
        // 9600 x 7200 twips at the top-left corner.
        QCOMPARE(frm.size(), QSize(640, 480));
        QCOMPARE(frm.pos(), QPoint(0, 0));
    }

    void refreshFileMenu_data()
    {
        QTest::addColumn<std::vector<int>>("breaks");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("priorYearFiles");
        QTest::addColumn<QList<bool>>("want");  // NewPeriod, PriorPeriod, NewYear, PriorYr
        QTest::newRow("fresh ledger") << std::vector<int>{} << 1 << false << QList<bool>{false, false, false, false};
        // The file is written empty, so its presence alone must turn on the way back to the prior
        // year.
        QTest::newRow("prior year kept") << std::vector<int>{} << 1 << true << QList<bool>{false, false, false, true};
        QTest::newRow("period 1 with entries") << std::vector<int>{5} << 1 << false << QList<bool>{true, false, true, false};
        // Period 2 holds 5 - 5 = 0 records and nothing follows it, so a new period is refused,
        // while going back is allowed.
        QTest::newRow("empty current period") << std::vector<int>{5, 5} << 2 << false << QList<bool>{false, true, true, false};
        // Period 2 is empty here too, 3 - 3 = 0, but period 3 exists with 5 - 3 = 2 records, so
        // moving forward is allowed.
        QTest::newRow("empty period with a later one") << std::vector<int>{3, 3, 5} << 2 << false
                                                       << QList<bool>{true, true, true, false};
        QTest::newRow("empty first period with a later one") << std::vector<int>{0, 5} << 1 << false
                                                             << QList<bool>{true, false, true, false};
        // Breaks 1, 2, 3 and so on give each period exactly one record. Both rows thus have
        // entries in their current period, and only the limit of 15 periods can explain why the
        // second refuses a new one.
        std::vector<int> fourteen, fifteen;
        for (int p = 1; p <= 14; ++p) fourteen.push_back(p);
        fifteen = fourteen;
        fifteen.push_back(15);
        QTest::newRow("period 14 with entries") << fourteen << 14 << false << QList<bool>{true, true, true, false};
        QTest::newRow("period 15 is the last") << fifteen << 15 << false << QList<bool>{false, true, true, false};
    }
    void refreshFileMenu()
    {
        QFETCH(std::vector<int>, breaks);
        QFETCH(int, current);
        QFETCH(bool, priorYearFiles);
        QFETCH(QList<bool>, want);
        WriteLedger(dir_.path(), breaks, current, breaks.empty() ? 0 : breaks.back());
        if (priorYearFiles) testsupport::WriteBytes(dir_.filePath("PRKVGL.TRN").toStdString(), "");
        OpenFrm frm;
        QVERIFY(frm.LoadLedger());
        frm.RefreshFileMenu();
        const QList<bool> got{frm.CommandEnabled(Command::NewPeriod), frm.CommandEnabled(Command::PriorPeriod),
                              frm.CommandEnabled(Command::NewYear), frm.CommandEnabled(Command::PriorYr)};
        QCOMPARE(got, want);

        // While a command runs the menu keeps its states.
        frm.SetBusy(true);
        // Period 1 has no prior period, so a refresh that ignored the busy state would turn the
        // item off. The rows that start in a later period, where want[1] is true, would catch
        // that.
        testsupport::LedgerState::Cfg(frm.Data()).SetCurrentPeriod(1);
        frm.RefreshFileMenu();
        QCOMPARE(frm.CommandEnabled(Command::PriorPeriod), want[1]);
    }

    void whereAmI()
    {
        WriteLedger(dir_.path(), {100, 250, 275, 310}, 3, 310);
        OpenFrm frm;
        QVERIFY(frm.LoadLedger());
        const QString path = QDir::toNativeSeparators(QDir::currentPath());
        // With breaks 100, 250, 275 and 310, period 3 holds 275 - 250 = 25 records, and the year's
        // total is the last break, 310.
        const QString want = "Accounting Period 3 of 4\n          25 Transactions\n\nAccounting Year:\n"
                             "          310 Transactions\n\nCurrent Data Path:\n" + path;
        QCOMPARE(frm.WhereAmIText(), want);
        // Through the menu command, in the program's own message window.
        QCOMPARE(NextMessage([&] { frm.Action(Command::Where)->trigger(); }), want);

        // Ctrl+W works with a working window open inside the main window.
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.Action(Command::Transactions)->trigger();
        QVERIFY(frm.ChildWindow());
        // The key has to start from the widget that has the focus inside the working window, since
        // that is the path a user's key takes. If nothing has the focus, the main window stands
        // in, because keyClick needs a widget.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &frm;
        QCOMPARE(NextMessage([&] { QTest::keyClick(focus, Qt::Key_W, Qt::ControlModifier); }), want);

        // An empty marker file is enough, and the ledger is not loaded again: the text looks at
        // the directory each time it is built.
        testsupport::WriteBytes(dir_.filePath("NKVGL.TRN").toStdString(), "");
        QVERIFY(frm.WhereAmIText().contains("Accounting Year: Prior Year\n"));
    }

    void whereAmIWithoutBreaks()
    {
        // With no breaks the year still counts as one period, and the current period is shown as
        // stored, not limited to that count. Hence the odd "4 of 1".
        WriteLedger(dir_.path(), {}, 4, 0);
        OpenFrm frm;
        QVERIFY(frm.LoadLedger());
        QVERIFY(frm.WhereAmIText().startsWith("Accounting Period 4 of 1\n          0 Transactions"));
    }

    void startUpFromCommandLineAndChildWindows()
    {
        // Declared before frm so that it is destroyed after it: the window can still reach its
        // files while it is being torn down.
        QTemporaryDir data;
        QVERIFY(ledgerbuilder::MakeDemo(data.path().toStdString()));
        app::EnterDataDirectory({"VOZE", data.path()});
        OpenFrm frm;
        // The main window's first frame is painted before the splash is made.
        FirstPaintOf firstPaint(frm);
        QVERIFY(frm.StartUp());
        QVERIFY(firstPaint.Seen);
        QVERIFY(!firstPaint.SplashThen);
        QCOMPARE(frm.windowTitle(), QString("VI Razezid Avaded [Riverside Hardware]"));
        // The temporary path may lead through a symbolic link, so it is resolved before it is
        // compared with the ledger's directory.
        QCOMPARE(QString::fromStdString(frm.Data().Dir.string()), QDir(data.path()).canonicalPath());
        QVERIFY(frm.Data().TrnCount() > 0);
        QVERIFY(qobject_cast<OpenScreen*>(frm.ChildWindow()));
        // A command is disabled while its own window is open, and the splash is the window of
        // Version.
        QVERIFY(!frm.CommandEnabled(Command::Version));
        // Start-up must leave neither the busy state nor a wait cursor behind; a busy state left
        // on would block the window commands used below.
        QVERIFY(!frm.Busy());
        QVERIFY(!QApplication::overrideCursor());
        // The menu bar stays in the window, where its F1 help and access keys work.
        QVERIFY(!frm.menuBar()->isNativeMenuBar());
        // The program's icon, drawn once the window was painted, reaches the main window,
        // the splash already open and every window after it.
        const qint64 icon = platform::AppIcon().cacheKey();
        // Equal cache keys mean the very same icon contents, so this also shows that the icon was
        // shared and not drawn anew for each window.
        QCOMPARE(frm.windowIcon().cacheKey(), icon);
        QCOMPARE(QApplication::windowIcon().cacheKey(), icon);
        QCOMPARE(frm.ChildWindow()->parentWidget()->windowIcon().cacheKey(), icon);
        QVERIFY(frm.grab().save("/tmp/voze-main-splash.png"));

        // The first working window closes the splash; switching windows re-enables the
        // command of the one that closed.
        frm.Action(Command::ChartOfAcct)->trigger();
        QVERIFY(frm.CommandEnabled(Command::Version));
        QVERIFY(!frm.CommandEnabled(Command::ChartOfAcct));
        frm.Action(Command::Transactions)->trigger();
        QVERIFY(frm.CommandEnabled(Command::ChartOfAcct));
        QVERIFY(!frm.CommandEnabled(Command::Transactions));
        QCOMPARE(frm.ChildWindow()->parentWidget()->windowIcon().cacheKey(), icon);

        // A running command blocks the window commands.
        frm.SetBusy(true);
        QWidget* before = frm.ChildWindow();
        // Opening the report window would replace the child window and disable Reports. Neither
        // may happen while busy, so both are checked.
        frm.Action(Command::Reports)->trigger();
        QCOMPARE(frm.ChildWindow(), before);
        QVERIFY(frm.CommandEnabled(Command::Reports));
        frm.SetBusy(false);
        frm.close();
    }

    void badCommandLineDirectoryIsIgnored()
    {
        const QString here = QDir::currentPath();
        // The list is laid out like the program's arguments, with the program name first and the
        // directory second.
        app::EnterDataDirectory({"VOZE", dir_.filePath("no-such-dir")});
        QCOMPARE(QDir::currentPath(), here);
    }

    void saveAndExitWritesTheFiles()
    {
        WriteLedger(dir_.path(), {3}, 1, 3);
        {
            // The inner block destroys the window before the files are read again, so the check
            // below sees only what the exit command itself or the teardown wrote.
            OpenFrm frm;
            QVERIFY(frm.LoadLedger());
            testsupport::LedgerState::Cfg(frm.Data()).SetCompanyName("Acme Tools");
            ledger::Ledger& l = frm.Data();
            // Accounts are numbered from 1: the file holds one, in slot 1, so the new one goes
            // into slot 2 and the count must be raised with it.
            testsupport::LedgerState::Coa(l)[2] = testsupport::Account("200", "Sales");
            testsupport::LedgerState::AcctCount(l) = 2;  // an account added in memory only
            frm.Action(Command::Exit)->trigger();
            QVERIFY(!frm.isVisible());
            QVERIFY(!frm.Data().TrnFile().IsOpen());
        }
        ledger::Ledger l;
        testsupport::Load(l, dir_.path().toStdString());
        QCOMPARE(QString::fromStdString(l.Cfg().CompanyName()), QString("Acme Tools"));
        QCOMPARE(l.AcctCount(), 2);
        QCOMPARE(l.TrnCount(), 3);
    }

    void saveReloadsWithoutClosingTheEditor()
    {
        WriteLedger(dir_.path(), {3}, 1, 3);
        OpenFrm frm;
        QVERIFY(frm.LoadLedger());
        frm.Action(Command::Transactions)->trigger();
        QWidget* editor = frm.ChildWindow();
        testsupport::LedgerState::Cfg(frm.Data()).SetCompanyName("Saved Co");
        frm.Action(Command::Save)->trigger();
        // The same pointer shows that the editor was kept, not closed and opened again. It still
        // needs the transaction file, which therefore has to be open after the reload.
        QCOMPARE(frm.ChildWindow(), editor);
        QVERIFY(frm.Data().TrnFile().IsOpen());
        QCOMPARE(frm.windowTitle(), QString("VI Razezid Avaded [Saved Co]"));
        // The company name stands at the start of the configuration record, and "Saved Co" is
        // exactly 8 characters long, hence the first 8 bytes.
        QCOMPARE(QString::fromLatin1(testsupport::ReadBytes(dir_.filePath("VOZE.CFG").toStdString()).substr(0, 8).c_str()),
                 QString("Saved Co"));
    }

    void damagedLedgerEndsWithoutWriting()
    {
        // Ten bytes are not a whole configuration record, so loading must stop with error 59
        // before it creates any of the other files.
        testsupport::WriteBytes(dir_.filePath("VOZE.CFG").toStdString(), std::string(10, 'x'));
        OpenFrm frm;
        std::string fatal;
        frm.SetFatalHandler([&](const std::string& m) { fatal = m; });
        QVERIFY(!frm.LoadLedger());
        QCOMPARE(QString::fromStdString(fatal), QString("59 - Bad record length (VOZE.CFG) in ReadData."));
        QVERIFY(!QFile::exists(dir_.filePath("VOZE.TRN")));
    }

    void secondInstanceIsRefused()
    {
        // The lock is kept under this directory, so the case works in its own folder. The variable
        // stays set for the rest of the process.
        qputenv("XDG_RUNTIME_DIR", dir_.path().toUtf8());
        auto first = std::make_unique<platform::InstanceLock>("VOZE-test");
        QVERIFY(first->TryLock());
        platform::InstanceLock second("VOZE-test");
        QVERIFY(!second.TryLock());
        // Held by pointer so that it can be destroyed in the middle of the case: the third lock
        // succeeds only if the destructor gives the first one up.
        first.reset();
        platform::InstanceLock third("VOZE-test");
        QVERIFY(third.TryLock());
    }

    void helpCommandsAndF1()
    {
        OpenFrm frm;
        frm.show();
        frm.Action(Command::Index)->trigger();
        QCOMPARE(frm.Help().CurrentTopic(), 1018);
        frm.Help().ShowTopic(1040);
        QVERIFY(frm.Help().grab().save("/tmp/voze-help.png"));
        frm.Action(Command::Index)->trigger();
        // Each of the commands checked from here on must move away from the topic shown before it,
        // so one that did nothing would leave the old number and fail.
        frm.Action(Command::Started)->trigger();
        QCOMPARE(frm.Help().CurrentTopic(), 1015);
        frm.Action(Command::Description)->trigger();
        QCOMPARE(frm.Help().CurrentTopic(), 1030);
        frm.Action(Command::Contents)->trigger();
        QCOMPARE(frm.Help().CurrentTopic(), 1010);

        // F1 while "Add New Client" is highlighted in the open File menu.
        QMenu* file = frm.FileMenu();
        file->popup(frm.mapToGlobal(QPoint(0, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        // The item is highlighted without being triggered, as F1 has to read the help number of
        // the highlighted item and then close the menu.
        file->setActiveAction(frm.Action(Command::NewClient));
        QTest::keyClick(file, Qt::Key_F1);
        QCOMPARE(frm.Help().CurrentTopic(), 2223);
        QVERIFY(!file->isVisible());

        // Search finds topics by their words.
        QVERIFY(frm.Help().Search("reconciliation").contains(1004));
        frm.Help().close();
    }

    void workingWindowAccessKeysComeFirst()
    {
        WriteLedger(dir_.path(), {3}, 1, 3);
        OpenFrm frm;
        QVERIFY(frm.LoadLedger());
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.Action(Command::Reports)->trigger();
        QVERIFY(frm.ChildWindow());
        QWidget* focus = QApplication::focusWidget();
        // The focus must be inside the report window, otherwise the key below would say nothing
        // about which of the two "&Help" captions wins.
        QVERIFY(focus && frm.ChildWindow()->isAncestorOf(focus));
        // Alt+H is the report window's "&Help", not the menu bar's "&Help".
        QTest::keyClick(focus, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(frm.Help().CurrentTopic(), 1024);
        QVERIFY(!frm.HelpMenu()->isVisible());
        frm.Help().close();

        // The key of a handled access key does not also reach the focused text box.
        auto* date = frm.ChildWindow()->findChild<QLineEdit*>();
        QVERIFY(date);
        date->setFocus();
        date->setText("31 March");
        QTest::keyClick(date, Qt::Key_H, Qt::AltModifier);
        // A plain x follows to show that only the one key was held back: "31 March" gains the x,
        // but no h from Alt+H before it.
        QTest::keyClick(date, Qt::Key_X);
        QCOMPARE(date->text(), QString("31 Marchx"));
    }

    // Going back from the empty period 3 of 4 (breaks 4, 8, 8, 10) by the keys of the File
    // menu keeps period 3: period 4 stays visible and keeps its records, and the files
    // written at the end describe the same four periods.
    void priorPeriodFromAnEmptyPeriodKeepsTheLaterOnes()
    {
        WriteLedger(dir_.path(), {4, 8, 8, 10}, 3, 10);
        const std::string trn = testsupport::ReadBytes(dir_.filePath("VOZE.TRN").toStdString());
        const std::string coa = testsupport::ReadBytes(dir_.filePath("VOZE.COA").toStdString());
        Modals modals;
        std::string expectCfg;
        {
            OpenFrm frm;
            QVERIFY(frm.LoadLedger());
            // The string returned by ReadBytes is a temporary that lives until the end of this
            // full statement, so the pointer into it is valid during Decode but must not be kept.
            auto cfg = ledger::ConfigRecord::Decode(reinterpret_cast<const std::uint8_t*>(
                testsupport::ReadBytes(dir_.filePath("VOZE.CFG").toStdString()).data()));
            // The expected bytes are the file's own record with just the period changed from 3 to
            // 2, so the comparison also fails if the command alters any other field.
            cfg.SetCurrentPeriod(2);
            expectCfg.assign(reinterpret_cast<const char*>(cfg.Bytes().data()), ledger::ConfigRecord::kSize);
            frm.show();
            FileMenuKey(frm, Qt::Key_P);  // Go back to &Prior Period
            QTRY_COMPARE(modals.seen.size(), 1);
            // Period 2 holds 8 - 4 = 4 records, and "of 4" shows that the periods after it were
            // not cut off.
            QVERIFY2(modals.seen[0].startsWith("Accounting Period 2 of 4\n          4 Transactions"), qPrintable(modals.seen[0]));
            // Compared before the exit command, so the step back itself must have written the
            // configuration.
            QCOMPARE(testsupport::ReadBytes(dir_.filePath("VOZE.CFG").toStdString()), expectCfg);
            FileMenuKey(frm, Qt::Key_X);  // Save and E&xit
            QVERIFY(!frm.isVisible());
        }
        // Still one message: saving and leaving must not ask or report anything.
        QCOMPARE(modals.seen.size(), 1);
        QCOMPARE(testsupport::ReadBytes(dir_.filePath("VOZE.CFG").toStdString()), expectCfg);
        QCOMPARE(testsupport::ReadBytes(dir_.filePath("VOZE.TRN").toStdString()), trn);
        QCOMPARE(testsupport::ReadBytes(dir_.filePath("VOZE.COA").toStdString()), coa);
        ledger::Ledger l;
        testsupport::Load(l, dir_.path().toStdString());
        QCOMPARE(l.PeriodCount(), 4);
        QCOMPARE(l.TrnCount(), 10);
    }

    // The year commands ask first: a blank profit account or a No leaves the open
    // transaction editor open, and "Where am I?" is not shown.
    void yearCommandsAskBeforeClosingTheWindow()
    {
        WriteLedger(dir_.path(), {4, 8}, 2, 8);
        // Going back to the prior year is enabled only when that year's files exist, so the
        // current ones are copied under the prior year's names.
        for (const char* ext : {"CFG", "COA", "TRN"})
            QVERIFY(QFile::copy(dir_.filePath(QString("VOZE.") + ext), dir_.filePath(QString("PRKVGL.") + ext)));
        Modals modals;
        OpenFrm frm;
        QVERIFY(frm.LoadLedger());
        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.Action(Command::Transactions)->trigger();
        // A QPointer turns null if its widget is deleted, so data() below cannot give a stale
        // address.
        QPointer<QWidget> editor = frm.ChildWindow();
        QVERIFY(editor);
        const std::string cfg = testsupport::ReadBytes(dir_.filePath("VOZE.CFG").toStdString());
        QMenu* file = frm.FileMenu();
        for (Qt::Key key : {Qt::Key_Y, Qt::Key_G}) {  // Start a New &Year, &Go back to Prior Year
            file->popup(frm.mapToGlobal(QPoint(0, 20)));
            QVERIFY(QTest::qWaitForWindowExposed(file));
            QTest::keyClick(file, key);
            QTRY_VERIFY(!modals.seen.isEmpty());
            QCoreApplication::processEvents();
            QCOMPARE(frm.ChildWindow(), editor.data());
        }
        // The whole list is compared, in the order of the keys, so an extra "Where am I?" message
        // would fail here.
        QCOMPARE(modals.seen, QStringList({QString::fromLatin1(periods::kProfitAccountPrompt),
                                           QString::fromLatin1(periods::kGoBackQuestion)}));
        QVERIFY(!frm.Busy());
        QCOMPARE(testsupport::ReadBytes(dir_.filePath("VOZE.CFG").toStdString()), cfg);
        // The open books carry this file when they are the prior year's, so its absence shows that
        // the No left the year alone.
        QVERIFY(!QFile::exists(dir_.filePath("NKVGL.TRN")));
    }

    // Configuration saves that fail are told in the program's form and name the file.
    void failedSavesAreToldWithTheirFile()
    {
        WriteLedger(dir_.path(), {3}, 1, 3);
        OpenFrm frm;
        std::vector<std::string> fatal;
        frm.SetFatalHandler([&](const std::string& m) { fatal.push_back(m); });
        QVERIFY(frm.LoadLedger());
        // From the first write on, each one fails as if the disk were full. This is set after
        // LoadLedger so that loading is not affected.
        ledger::faults::FailWritesAfter(0, ENOSPC);
        // The two failures take different routes: this one is shown in a message window and the
        // program goes on, while the one from Save goes to the fatal handler.
        QCOMPARE(NextMessage([&] { frm.RefreshFileMenu(); }), QString("61 - Disk full (VOZE.CFG) in RefreshFileMenu."));
        frm.Action(Command::Save)->trigger();
        // Cleared before the comparison, because a failing QCOMPARE returns at once and the fault
        // would then carry over into the next case.
        ledger::faults::Clear();
        QCOMPARE(fatal, std::vector<std::string>{"Error saving configuration file VOZE.CFG, exiting.  61 - Disk full"});
    }

    void everyContextNumberHasATopic()
    {
        // The list must include the numbers the menu items and the other cases use, such as 1041
        // and 2223. A failure prints the number that has no topic.
        for (int n : {1001, 1004, 1005, 1006, 1007, 1010, 1013, 1015, 1016, 1018, 1023, 1024, 1029, 1030, 1032, 1033,
                      1034, 1040, 1041, 2223})
            QVERIFY2(platform::HelpViewer::HasTopic(n), qPrintable(QString::number(n)));
    }

private:
    QTemporaryDir dir_;
};

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that its meta-object code would not be part of the program.
QTEST_MAIN(OpenFrmTest)
#include "openfrm_test.moc"
