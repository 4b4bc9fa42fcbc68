// Where the books go when the program starts without a folder: the current folder when
// it holds a ledger, else the client opened last, else the first-start window (the demo
// company, a new client, a folder, or quit). Nothing is ever made in the home folder
// itself; `VOZE --make-demo DIR` writes the demo company.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../dialogs/modalhelp.h"
#include "app/demo.h"
#include "app/firststartfrm.h"
#include "app/openfrm.h"
#include "app/startfolder.h"
#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "ledger/persistence.h"
#include "ledgerbuilder.h"
#include "support/templedger.h"

using app::StartFolder;

namespace {

QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// What a folder holds, names only, sorted (hidden ones too).
QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString CompanyIn(const QString& dir)
{
    ledger::Ledger l;
    l.Dir = dir.toStdString();
    if (!ledger::ReadData(l, nullptr)) return "(unreadable)";
    return QString::fromStdString(l.Cfg().CompanyName()).trimmed();
}

}  // namespace

class StartFolderTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::TempDir> home_, work_, config_;
    QString startDir_;
    QString Home() const { return Q(home_->Path()); }

private slots:
    void initTestCase() { startDir_ = QDir::currentPath(); }

    // Every case starts as a new user: an empty home, no settings, an empty current folder.
    void init()
    {
        home_ = std::make_unique<testsupport::TempDir>();
        work_ = std::make_unique<testsupport::TempDir>();
        config_ = std::make_unique<testsupport::TempDir>();
        qputenv("HOME", QByteArray::fromStdString(home_->Path().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_->Path().string()));
        qunsetenv("VOZE_CLIENTS_DIR");
        QVERIFY(QDir::setCurrent(Q(work_->Path())));
    }
    void cleanup() { QDir::setCurrent(startDir_); }

    void picksTheFolder_data()
    {
        QTest::addColumn<bool>("given");
        QTest::addColumn<bool>("ledgerHere");
        QTest::addColumn<QString>("last");  // "", "client" (holds a ledger), "gone", "empty"
        QTest::addColumn<int>("how");
        using K = StartFolder::Kind;
        QTest::newRow("a folder on the command line") << true << true << "client" << int(K::Given);
        QTest::newRow("a ledger in the current folder") << false << true << "client" << int(K::Current);
        QTest::newRow("the client used last") << false << false << "client" << int(K::Last);
        QTest::newRow("the last client's folder is gone") << false << false << "gone" << int(K::FirstStart);
        QTest::newRow("the last client's folder holds no ledger") << false << false << "empty" << int(K::FirstStart);
        QTest::newRow("nothing known: the first start") << false << false << "" << int(K::FirstStart);
    }

    void picksTheFolder()
    {
        QFETCH(bool, given);
        QFETCH(bool, ledgerHere);
        QFETCH(QString, last);
        QFETCH(int, how);
        testsupport::TempDir other;
        const QString here = QDir::currentPath();
        if (ledgerHere) QVERIFY(ledgerbuilder::MakeDemo(work_->Path()).has_value());
        const QString client = Q(other.Path() / "client");
        QVERIFY(QDir().mkpath(client));
        if (last == "client") QVERIFY(ledgerbuilder::MakeDemo(client.toStdString()).has_value());
        if (!last.isEmpty()) app::RememberLastClient(last == "gone" ? Q(other.Path() / "gone") : client);

        const StartFolder s = app::PickStartFolder(given ? QStringList{"VOZE", client} : QStringList{"VOZE"});
        QCOMPARE(int(s.How), how);
        using K = StartFolder::Kind;
        if (how == int(K::Given) || how == int(K::Last)) QCOMPARE(s.Dir, client);
        if (how == int(K::Current)) QCOMPARE(s.Dir, here);
        if (how == int(K::FirstStart)) QVERIFY(s.Dir.isEmpty());
        QCOMPARE(Entries(Home()), QStringList{});
    }

    // Loading the books remembers them, in the configuration folder and nowhere else.
    void loadingRemembersTheClient()
    {
        testsupport::TempDir other;
        QVERIFY(ledgerbuilder::MakeDemo(other.Path()).has_value());
        QVERIFY(QDir::setCurrent(Q(other.Path())));
        {
            OpenFrm frm;
            frm.SetFatalHandler([](const std::string& m) { QFAIL(m.c_str()); });
            QVERIFY(frm.LoadLedger());
            frm.SetFatalHandler({});
        }
        QVERIFY(QDir::setCurrent(Q(work_->Path())));
        const StartFolder s = app::PickStartFolder({"VOZE"});
        QCOMPARE(int(s.How), int(StartFolder::Kind::Last));
        QCOMPARE(s.Dir, QDir(Q(other.Path())).absolutePath());
        QVERIFY(QFileInfo::exists(Q(config_->Path() / "VOZE/VOZE.ini")));
        QCOMPARE(Entries(Home()), QStringList{});
        QCOMPARE(Entries(Q(work_->Path())), QStringList{});
    }

    void theFirstStartWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("folder");  // under the home folder
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("homeHolds");
        using K = StartFolder::Kind;
        QTest::newRow("the demo company") << "demo" << int(K::Demo) << "VOZE/DEMO" << "Riverside Hardware" << QStringList{"VOZE"};
        // The new client's menu entry goes where the desktop's entries go.
        QTest::newRow("a new client") << "new" << int(K::NewClient) << "VOZE/SMITH" << "SMITH"
                                      << QStringList{".local", "VOZE"};
        QTest::newRow("a folder of the user's") << "folder" << int(K::Chosen) << "Books" << "Company Name"
                                                << QStringList{"Books"};
        QTest::newRow("quit") << "quit" << int(K::Quit) << "" << "" << QStringList{};
    }

    // The window over the main window, its buttons clicked as the user would; the
    // books end up where the choice says, made at once, and the home folder holds
    // nothing but what the choice made.
    void theFirstStartWindow()
    {
        QFETCH(QString, button);
        QFETCH(int, how);
        QFETCH(QString, folder);
        QFETCH(QString, company);
        QFETCH(QStringList, homeHolds);
        OpenFrm frm;
        bool seen = false;
        if (button == "folder") QVERIFY(QDir(Home()).mkpath("Books"));
        dialogtest::OnModal<FirstStartFrm>([&](FirstStartFrm* w) {
            seen = true;
            dialogtest::Shot(w, "firststart");
            if (button == "new")
                dialogtest::OnModal<InputFrm>([](InputFrm* input) {
                    dialogtest::TypeKeys(input->InputTxt(), "SMITH\r");
                });
            w->ChooseFolder = [&](const QString&) { return QDir(Home()).filePath("Books"); };
            QPushButton* b = button == "demo"  ? w->DemoButton()
                             : button == "new" ? w->NewClientButton()
                             : button == "folder" ? w->FolderButton()
                                                  : w->QuitButton();
            QTest::mouseClick(b, Qt::LeftButton);
        });
        const StartFolder s = app::EnterStartFolder({"VOZE"}, frm);
        QVERIFY(seen);
        QCOMPARE(int(s.How), how);
        if (how == int(StartFolder::Kind::Quit)) {
            QCOMPARE(Entries(Home()), QStringList{});
            QCOMPARE(QDir::currentPath(), QDir(Q(work_->Path())).absolutePath());
            return;
        }
        const QString dir = QDir(Home()).filePath(folder);
        QCOMPARE(QDir::currentPath(), QDir(dir).absolutePath());
        QCOMPARE(Entries(Home()), homeHolds);
        frm.SetFatalHandler([](const std::string& m) { QFAIL(m.c_str()); });
        QVERIFY(frm.LoadLedger());
        QCOMPARE(QString::fromStdString(frm.Data().Cfg().CompanyName()).trimmed(), company);
        QVERIFY(app::HoldsLedger(dir));
        QCOMPARE(Entries(Home()), homeHolds);
        QCOMPARE(Entries(Q(work_->Path())), QStringList{});
    }

    // A folder named that cannot be entered is told; the start goes on as without one
    // and does not fall back on the current folder (the home folder, from a menu).
    void aFolderThatCannotBeEnteredIsTold()
    {
        OpenFrm frm;
        testsupport::TempDir last;
        QVERIFY(ledgerbuilder::MakeDemo(last.Path()).has_value());
        app::RememberLastClient(Q(last.Path()));
        QVERIFY(QDir::setCurrent(Home()));
        const QString missing = QDir(Home()).filePath("no-such-folder");
        QString told;
        dialogtest::OnModal<MsgFrm>([&](MsgFrm* box) {
            told = box->MsgLbl()->text();
            QTest::mouseClick(box->CmdCont(), Qt::LeftButton);
        });
        const StartFolder s = app::EnterStartFolder({"VOZE", missing}, frm);
        QCOMPARE(told, missing + " is not a valid path.");
        QCOMPARE(int(s.How), int(StartFolder::Kind::Last));
        QCOMPARE(QDir::currentPath(), QDir(Q(last.Path())).absolutePath());
        QCOMPARE(Entries(Home()), QStringList{});
    }

    // VOZE --make-demo DIR writes what makeledger DIR writes; a folder with books is
    // left alone.
    void makeDemoCommand()
    {
        testsupport::TempDir made, reference;
        const QString dir = Q(made.Path() / "new/DEMO");
        QCOMPARE(app::RunMakeDemoCommand({"VOZE", "--make-demo", dir}), 0);
        QVERIFY(ledgerbuilder::MakeDemo(reference.Path()).has_value());
        QCOMPARE(Entries(dir), Entries(Q(reference.Path())));
        for (const QString& f : Entries(dir)) {
            QFile a(QDir(dir).filePath(f)), b(QDir(Q(reference.Path())).filePath(f));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(f));
        }
        QCOMPARE(CompanyIn(dir), QString("Riverside Hardware"));
        QCOMPARE(app::RunMakeDemoCommand({"VOZE", "--make-demo", dir}), 1);
        QCOMPARE(app::RunMakeDemoCommand({"VOZE", "--make-demo"}), 2);
        QVERIFY(app::IsMakeDemoCommand({"VOZE", "--make-demo", dir}));
        QVERIFY(!app::IsMakeDemoCommand({"VOZE", dir}));
    }
};

QTEST_MAIN(StartFolderTest)
#include "startfolder_test.moc"
