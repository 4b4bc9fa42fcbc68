/*
 * Drives the data path window, the backup command and the new client command through a fake main
 * window, with real ledger files in a temporary folder. Before each test, init creates folders A,
 * B and C, makes A the current directory and loads its ledger; cleanup undoes this. The tests then
 * click or type as a user would and check three things together: the ledger in memory, the
 * process's current directory and the files on disk. Several change a footer only in memory first,
 * so that finding it in a file later proves a save took place.
 */
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/backup.h"
#include "app/changed.h"
#include "app/newclient.h"
#include "config/cfgfrm.h"
#include "support/fakeservices.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The fake main window, with the Configure command opening the real configuration window.
class Services : public FakeServices {
public:
    void RunCommand(services::Command c) override
    {
        // The fake's own handling runs first, so that the command is still treated as it is for
        // other tests; only Configure gets a real window on top.
        FakeServices::RunCommand(c);
        if (c == services::Command::Configure) ShowChildForm(new CfgFrm(*this));
    }
};

// Starts from the defaults so that only the name and the bank account differ. Account 1000 is one
// of those in Chart.
ledger::ConfigRecord Named(const std::string& name)
{
    ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults();
    cfg.SetCompanyName(name);
    cfg.SetBankAccount("1000");
    return cfg;
}

// The figures are not zero, so the new client test can tell cleared balances from ones that never
// existed.
std::vector<ledger::AccountRecord> Chart()
{
    return {Account("100", "ASSETS", 1, 0, 1), Account("1000", "Cash", 1, 1, 0, 250000),
            Account("4000", "Sales", 3, 1, 0, -990000)};
}

}  // namespace

// QtTest calls the private slots as tests, with init and cleanup around each one. A slot ending in
// _data supplies the rows for the slot of the same name.
class ClientsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> root_;
    std::unique_ptr<Services> services_;
    // The current directory belongs to the whole process, so it is remembered here and put back
    // after each test.
    QString startDir_;

    fs::path Root() const { return root_->Path(); }
    // Folder A holds "Alpha Ltd" with two transactions, B holds "Beta Co", C is empty.
    void MakeFolders()
    {
        for (const char* d : {"A", "B", "C"}) fs::create_directory(Root() / d);
        WriteLedgerFiles(Root() / "A", Chart(),
                         {Transaction("Sale", "", 46000, "4000", -10000), Transaction("Cash", "", 46000, "1000", 10000)},
                         {2}, 1, Named("Alpha Ltd"));
        WriteLedgerFiles(Root() / "B", Chart(), {}, {0}, 1, Named("Beta Co"));
        // The ledger is then loaded by the path Qt reports, so its folder and the paths compared
        // later are spelled the same way.
        QDir::setCurrent(QString::fromStdString((Root() / "A").string()));
        services_->LoadFrom(QDir::currentPath().toStdString());
    }
    // Finds a control by its object name in the child form that is open at the moment. A missing
    // form or control ends the whole run, since the callers use the result without checking it.
    template <typename T>
    T* Child(const char* name) const
    {
        T* w = services_->child ? services_->child->findChild<T*>(name) : nullptr;
        if (!w) qFatal("no control %s", name);
        return w;
    }
    ChangeD* OpenChangeD()
    {
        auto* form = new ChangeD(*services_);
        services_->ShowChildForm(form);
        // Mouse and key events need a window that is on the screen, so the form is not handed out
        // before that.
        if (!QTest::qWaitForWindowExposed(services_->main.get())) qFatal("main window not shown");
        return form;
    }
    // Where a row is clicked: on the start of its name (long names reach past the edge).
    static QPoint Spot(const QRect& r) { return QPoint(r.left() + 4, r.center().y()); }
    // Clicks the folder in the tree once the model has listed it.
    void ClickFolder(const QString& dir)
    {
        auto* tree = Child<QTreeView>("DirList");
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        QVERIFY(model);
        // Assigned inside the wait below, so the click uses the index from the try that succeeded.
        QModelIndex i;
        // The model lists folders in the background: scroll again until the row stays put.
        // A busy machine's temporary folder can take a while to list.
        QTRY_VERIFY_WITH_TIMEOUT((i = model->index(dir)).isValid() &&
                                     (tree->scrollTo(i), tree->viewport()->rect().contains(Spot(tree->visualRect(i)))),
                                 30000);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Spot(tree->visualRect(i)));
        // Confirms that the click hit the intended row and not a neighbour that moved under it.
        QCOMPARE(tree->currentIndex(), i);
    }

private slots:
    void init()
    {
        startDir_ = QDir::currentPath();
        root_ = std::make_unique<TempDir>();
        services_ = std::make_unique<Services>();
        // Both variables point below the temporary root, which keeps client folders and desktop
        // entries out of the user's own directories.
        qputenv("VOZE_CLIENTS_DIR", QByteArray::fromStdString((Root() / "clients").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((Root() / "xdg").string()));
        MakeFolders();
    }
    void cleanup()
    {
        // The order matters: the services let go of the ledger first, then the process leaves the
        // folder, and only then is the folder deleted.
        services_.reset();
        QDir::setCurrent(startDir_);
        root_.reset();
    }

    void changeDataPathLoadsTheChosenLedger_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("company");
        QTest::newRow("a folder with a ledger") << "B" << "Existing VOZE files found." << "Beta Co";
        // C has no files, so the ledger gets the default configuration, and with it the default
        // company name.
        QTest::newRow("an empty folder") << "C" << "No existing VOZE files found." << "Company Name";
    }
    void changeDataPathLoadsTheChosenLedger()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QFETCH(QString, company);
        const QString a = QDir::currentPath();
        // The parent is resolved to its canonical form, because the label and the current
        // directory are compared with this text exactly.
        const QString target = QDir(a + "/..").canonicalPath() + "/" + folder;
        testsupport::LedgerState::Cfg(services_->ledger).SetIncFooter("typed in A");  // in memory only until saved
        OpenChangeD();
        QVERIFY(!services_->CommandEnabled(services::Command::ChangePath));
        QCOMPARE(Child<QLabel>("DirLbl")->text(), a + "/");
        QCOMPARE(Child<QLabel>("MsgLbl")->text(), QString("Existing VOZE files found."));
        ClickFolder(target);
        QCOMPARE(Child<QLabel>("DirLbl")->text(), target + "/");
        QCOMPARE(Child<QLabel>("MsgLbl")->text(), message);
        QTest::mouseClick(Child<QPushButton>("CmdOk"), Qt::LeftButton);
        // The form closes after the click has returned, so the test waits for it instead of
        // checking at once.
        QTRY_VERIFY(!services_->child);
        QCOMPARE(QString::fromStdString(services_->ledger.Dir.string()), target);
        QCOMPARE(QDir::currentPath(), target);
        QCOMPARE(QString::fromStdString(services_->ledger.Cfg().CompanyName()), company);
        // Neither choice has transactions, while A has two; a count of zero shows that nothing was
        // carried across.
        QCOMPARE(services_->ledger.TrnCount(), 0);
        // For the empty folder this file did not exist before, so switching to it also writes a
        // configuration.
        QVERIFY(fs::exists(services_->ledger.File("VOZE.CFG")));
        QVERIFY(services_->CommandEnabled(services::Command::ChangePath));
        QVERIFY(!services_->busy);
        // The ledger left behind was saved first.
        QCOMPARE(ReadBytes(Root() / "A" / "VOZE.CFG").substr(164, 10), std::string("typed in A"));
    }

    void cancelLeavesTheDataPath()
    {
        const QString a = QDir::currentPath();
        OpenChangeD();
        // Another folder is selected first, so that cancelling has a choice to discard.
        ClickFolder(QDir(a + "/..").canonicalPath() + "/B");
        QTest::keyClick(Child<QTreeView>("DirList"), Qt::Key_F1);
        QTest::mouseClick(Child<QPushButton>("CmdHelp"), Qt::LeftButton);
        // The F1 key and the Help button lead to the same topic, one entry each.
        QCOMPARE(services_->helpShown, (std::vector<int>{1005, 1005}));
        QTest::mouseClick(Child<QPushButton>("CmdCancel"), Qt::LeftButton);
        QTRY_VERIFY(!services_->child);
        QCOMPARE(QDir::currentPath(), a);
        QCOMPARE(services_->ledger.Cfg().CompanyName(), std::string("Alpha Ltd"));
        QCOMPARE(services_->ledger.TrnCount(), 2);
    }

    void backupSavesThenCopies()
    {
        const fs::path target = Root() / "usb";
        fs::create_directory(target);
        testsupport::LedgerState::Cfg(services_->ledger).SetIncFooter("saved first");
        services_->prompter.Type(target.string());
        app::BackupCommand(*services_);
        QVERIFY(services_->prompter.Saw("Backup completed."));
        for (const char* f : {"VOZE.COA", "VOZE.TRN", "VOZE.CFG"})
            QCOMPARE(ReadBytes(target / f), ReadBytes(Root() / "A" / f));
        // The footer starts at byte 164 and "saved first" is 11 characters long. It was set only
        // in memory, so its presence in the copy shows that saving came before copying.
        QCOMPARE(ReadBytes(target / "VOZE.CFG").substr(164, 11), std::string("saved first"));
        QVERIFY(!fs::exists(target / "VOZE.REC"));
        QVERIFY(!services_->busy);
        QCOMPARE(services_->ledger.TrnCount(), 2);  // the ledger is open again
    }

    void newClientEndsInItsConfiguration_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("refusals");
        // The number is the count of refused answers, each of which must give one beep.
        QTest::newRow("a plain name") << QStringList{"smith"} << 0;
        QTest::newRow("a refused name first") << QStringList{"two words", "../up", "smith"} << 2;
    }
    void newClientEndsInItsConfiguration()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, refusals);
        // All answers are queued beforehand, because a single call to the command asks until one
        // is accepted.
        for (const QString& a : answers) services_->prompter.Type(a.toStdString());
        testsupport::LedgerState::Cfg(services_->ledger).SetIncFooter("kept by A");
        app::NewClientCommand(*services_);

        const fs::path dir = Root() / "clients" / "SMITH";
        QCOMPARE(services_->prompter.beeps, refusals);
        // The command moves the process into the new client's folder, whose name is in capitals
        // although "smith" was typed.
        QCOMPARE(QDir::currentPath(), QString::fromStdString(dir.string()));
        const ledger::Ledger& l = services_->ledger;
        QCOMPARE(l.Cfg().CompanyName(), std::string("SMITH"));
        QCOMPARE(int(l.Cfg().CurrentPeriod()), 1);
        QCOMPARE(l.TrnCount(), 0);
        QCOMPARE(l.AcctCount(), 3);
        for (int i = 1; i <= l.AcctCount(); ++i) QCOMPARE(l.Coa()[static_cast<std::size_t>(i)].BeginBalance(), 0);
        QCOMPARE(l.Cfg().IncFooter(), std::string("kept by A"));  // settings come along
        // The old ledger must be written before the switch, or this change in memory would be
        // lost.
        QCOMPARE(ReadBytes(Root() / "A" / "VOZE.CFG").substr(164, 9), std::string("kept by A"));
        QVERIFY(!fs::exists(Root() / "up"));

        auto* cfg = qobject_cast<CfgFrm*>(services_->child.data());
        QVERIFY(cfg);
        auto* name = Child<QLineEdit>("NameTxt");
        // The name is selected in full, so the typing below replaces SMITH instead of adding to
        // it.
        QCOMPARE(name->selectedText(), QString("SMITH"));
        // A control can only hold the keyboard focus while its window is active.
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
        QVERIFY(name->hasFocus());
        QTest::keyClicks(name, "Smith Hardware");
        QCOMPARE(services_->caption, std::string("Smith Hardware"));
        QVERIFY(!services_->busy);

        // The entry's file name is in small letters, while the client name inside it keeps its
        // capitals.
        const std::string entry = ReadBytes(Root() / "xdg" / "applications" / "voze-smith.desktop");
        QVERIFY(entry.find("Name=VOZE - SMITH\n") != std::string::npos);
        QVERIFY(entry.find("Path=" + dir.string() + "\n") != std::string::npos);
    }

    void newClientCancelledChangesNothing()
    {
        // No answer is queued, which acts as a cancel at the first prompt.
        app::NewClientCommand(*services_);
        QCOMPARE(services_->prompter.Texts().size(), std::size_t(1));
        QCOMPARE(services_->ledger.Cfg().CompanyName(), std::string("Alpha Ltd"));
        QVERIFY(!fs::exists(Root() / "clients" / "SMITH"));
        QVERIFY(!services_->child);
    }

    // Saves a picture of the window with B selected, for looking at; its contents are not compared
    // with anything.
    void screenshot()
    {
        OpenChangeD();
        ClickFolder(QDir(QDir::currentPath() + "/..").canonicalPath() + "/B");
        QVERIFY(services_->child->grab().save("/tmp/changed.png"));
    }
};

// Supplies main with a QApplication and runs the slots. The generated file is included below it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ClientsTest)
#include "clients_test.moc"
