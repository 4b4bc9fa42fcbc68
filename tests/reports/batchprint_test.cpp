// The print run without windows, run as the program itself: exit status, standard
// output and standard error, and the data folder compared byte by byte afterwards.
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ledger/day.h"
#include "ledger/books.h"
#include "ledger/changeunit.h"
#include "ledger/datafiles.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using testsupport::Account;
using testsupport::ReadBytes;
using testsupport::Transaction;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

namespace {

struct Ran {
    int Code = -1;
    QByteArray Out, Err;
};

// Runs VOZE with args in dir. fileLimit > 0 runs it under that file-size limit, with the
// signal of the limit ignored (so that the write fails with its error).
Ran RunVoze(const QStringList& args, const fs::path& dir, rlim_t fileLimit = 0, QProcessEnvironment env = {})
{
    if (env.isEmpty()) {
        env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("XDG_RUNTIME_DIR");
        env.remove("QT_QPA_PLATFORM");
        env.insert("LC_ALL", "C.UTF-8");
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(dir.string()));
    if (fileLimit > 0) {
        p.setChildProcessModifier([fileLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{fileLimit, fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
    }
    p.start(VOZE_EXE, args);
    p.waitForFinished(120000);
    Ran r;
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode();
    r.Out = p.readAllStandardOutput();
    r.Err = p.readAllStandardError();
    return r;
}

std::map<std::string, std::string> Files(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = e.is_directory() ? "<folder>" : ReadBytes(e.path());
    return out;
}

ledger::Money Units(double v) { return static_cast<ledger::Money>(v * 10000); }

// A small ledger in dir/L: two periods, a company name with accented letters.
fs::path MakeLedger(const fs::path& root, const std::string& name = "L", const std::string& font = "Arial")
{
    const fs::path dir = root / name;
    fs::create_directories(dir);
    const auto d = ledger::DayFromDate(2026, 2, 5);
    std::vector<ledger::AccountRecord> chart{Account("1000", "ASSETS", 1, 1, 1), Account("1030", "Bank", 1, 1, 0, Units(100)),
                                             Account("2100", "Payables", 2, 1, 0, Units(-100)), Account("2700", "Profit", 2, 1, 5),
                                             Account("3010", "Sales", 3, 1, 0)};
    std::vector<ledger::TransactionRecord> trn{Transaction("Sale", "1", d, "1030", Units(50)), Transaction("Sale", "1", d, "3010", Units(-50)),
                                               Transaction("Paid", "2", d, "2100", Units(30)), Transaction("Paid", "2", d, "1030", Units(-30))};
    auto cfg = ledger::ConfigRecord::Defaults();
    cfg.SetCompanyName("Caf\xE9 \xA3 Ltd");  // Windows-1252, as the files hold text
    cfg.SetFontName(font);
    testsupport::WriteLedgerFiles(dir, chart, trn, {2, 4}, 2, cfg);
    return dir;
}

int Lines(const QByteArray& text) { return static_cast<int>(text.count('\n')); }

}  // namespace

class BatchPrintTest : public QObject {
    Q_OBJECT
private slots:
    // A folder holding an unfinished operation is refused; nothing in it changes.
    void unfinishedOperationIsRefused_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown year journal") << "year" << "an unknown year change (VOZEYEAR.JNL)";
        QTest::newRow("chart save cut off") << "chart" << "a chart save (KVGLCOA.TMP)";
        QTest::newRow("change of the books cut off") << "change" << "a change of the books (VOZECHG.JNL)";
    }
    void unfinishedOperationIsRefused()
    {
        QFETCH(QString, state);
        QFETCH(QString, named);
        testsupport::TempDir t;
        const fs::path l = MakeLedger(t.Path());
        WriteBytes(l / "PRKVGL.COA", ReadBytes(l / "VOZE.COA"));
        WriteBytes(l / "PRKVGL.TRN", ReadBytes(l / "VOZE.TRN"));
        WriteBytes(l / "PRKVGL.CFG", ReadBytes(l / "VOZE.CFG"));
        if (state == "year") {
            WriteBytes(l / ledger::kYearJournalFile, "op=close\n");
        } else if (state == "change") {
            // A transaction entry cut off after its journal: the next load takes it back.
            ledger::Ledger loaded;
            testsupport::Load(loaded, l);
            ledger::ChangeHooks hooks;
            hooks.AfterStep = [](int, const std::string& what) { return what.find("journal") == std::string::npos; };
            ledger::SetChangeHooks(hooks);
            (void)ledger::Books(loaded).InsertTransaction(loaded.CurrentPeriod(), loaded.TrnCount() + 1, *loaded.ReadTrn(1));
            ledger::ClearChangeHooks();
            (void)testsupport::LedgerState::TrnFile(loaded).Close();
            QVERIFY(fs::exists(l / ledger::kChangeJournalFile));
        } else {
            fs::rename(l / "VOZE.COA", l / "KVGLCOA.TMP");
        }
        const auto before = Files(l);
        const Ran r = RunVoze({"--print", "balance", "--screen", "-", QString::fromStdString(l.string())}, t.Path());
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains(named.toUtf8()), r.Err.constData());
        QVERIFY2(r.Err.contains("Open the folder in VOZE first"), r.Err.constData());
        QCOMPARE(Lines(r.Err), 1);
        QVERIFY(r.Out.isEmpty());
        QVERIFY(Files(l) == before);
    }

    // A sound folder, also a read-only one with an empty configuration, is read and
    // nothing in it is written; standard error stays empty.
    void readsWithoutWriting()
    {
        testsupport::TempDir t;
        const fs::path l = MakeLedger(t.Path());
        const fs::path e = t.Path() / "E";
        fs::create_directories(e);
        WriteBytes(e / "VOZE.COA", ReadBytes(l / "VOZE.COA"));
        WriteBytes(e / "VOZE.TRN", "");
        WriteBytes(e / "VOZE.CFG", "");
        for (const fs::path& dir : {l, e}) {
            const auto before = Files(dir);
            for (const auto& f : fs::directory_iterator(dir)) fs::permissions(f.path(), fs::perms::owner_read);
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
            const Ran r = RunVoze({"--print", "all", "--screen", "-", QString::fromStdString(dir.string())}, t.Path());
            fs::permissions(dir, fs::perms::owner_all);
            QCOMPARE(r.Code, 0);
            QCOMPARE(QString::fromUtf8(r.Err), QString());
            QVERIFY(r.Out.contains("Balance Sheet"));
            QVERIFY(Files(dir) == before);
        }
    }

    // The screen text is in the locale's character set; a folder named "-x" follows "--".
    void textInTheLocalesCharacterSet()
    {
        testsupport::TempDir t;
        MakeLedger(t.Path(), "-x");
        const Ran r = RunVoze({"--print", "balance", "--screen", "out.txt", "--", "-x"}, t.Path());
        QCOMPARE(r.Code, 0);
        QCOMPARE(QString::fromUtf8(r.Err), QString());
        const std::string text = ReadBytes(t.Path() / "out.txt");
        QVERIFY2(text.find("Caf\xC3\xA9 \xC2\xA3 Ltd") != std::string::npos, text.c_str());
        // The same text on standard output, through /dev/stdout too.
        for (const QString& out : {QString("-"), QString("/dev/stdout")}) {
            const Ran s = RunVoze({"--print", "balance", "--screen", out, "--", "-x"}, t.Path());
            QCOMPARE(s.Code, 0);
            QCOMPARE(s.Out.toStdString(), text);
        }
        // In a Latin-1 locale the same letters are single bytes.
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.insert("LC_ALL", "C");
        const Ran c = RunVoze({"--print", "balance", "--screen", "-", "--", "-x"}, t.Path(), 0, env);
        QCOMPARE(c.Code, 0);
        QVERIFY(!c.Out.contains("\xC3\xA9"));
        QVERIFY(c.Out.contains("Caf"));
        // Without "--" it is an option, and not one the program knows.
        const Ran u = RunVoze({"--print", "balance", "--screen", "-", "-x"}, t.Path());
        QCOMPARE(u.Code, 2);
        QVERIFY(u.Err.contains("Unknown option -x."));
    }

    // Output targets that would destroy data are refused (2); failures to write are 1
    // with one line naming the file given; a file in place is replaced only when the new
    // one is whole, and no temporary file is left behind.
    void outputTargets_data()
    {
        QTest::addColumn<QString>("kind");    // screen or pdf
        QTest::addColumn<QString>("target");  // relative to the test folder; L is the ledger
        QTest::addColumn<int>("limit");       // file-size limit, 0 none
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("screen into VOZE.TRN") << "screen" << "L/VOZE.TRN" << 0 << 2 << "is a file of the ledger";
        QTest::newRow("pdf into VOZE.COA") << "pdf" << "L/VOZE.COA" << 0 << 2 << "is a file of the ledger";
        QTest::newRow("pdf as a chart not yet there") << "pdf" << "L/nkvgl.coa" << 0 << 2 << "is a file of the ledger";
        QTest::newRow("screen into a link to VOZE.CFG") << "screen" << "cfglink" << 0 << 2 << "is a file of the ledger";
        QTest::newRow("screen into a hard link to VOZE.CFG") << "screen" << "cfghard" << 0 << 2 << "is a file of the ledger";
        QTest::newRow("screen into a folder") << "screen" << "L" << 0 << 2 << "is a directory";
        QTest::newRow("screen into a full device") << "screen" << "/dev/full" << 0 << 1 << "61 - Disk full writing /dev/full.";
        QTest::newRow("pdf into a full device") << "pdf" << "/dev/full" << 0 << 1 << "61 - Disk full writing /dev/full.";
        QTest::newRow("pdf into a missing folder") << "pdf" << "nowhere/out.pdf" << 0 << 1 << "writing nowhere/out.pdf.";
        QTest::newRow("screen into a missing folder") << "screen" << "nowhere/out.txt" << 0 << 1 << "writing nowhere/out.txt.";
        QTest::newRow("pdf on a full disk") << "pdf" << "old.pdf" << 6000 << 1 << "61 - Disk full writing old.pdf.";
        QTest::newRow("screen on a full disk") << "screen" << "old.txt" << 1500 << 1 << "61 - Disk full writing old.txt.";
        QTest::newRow("pdf replaces a file") << "pdf" << "old.pdf" << 0 << 0 << "";
        QTest::newRow("screen replaces a file") << "screen" << "old.txt" << 0 << 0 << "";
    }
    void outputTargets()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(int, limit);
        QFETCH(int, code);
        QFETCH(QString, message);
        testsupport::TempDir t;
        const fs::path l = MakeLedger(t.Path());
        fs::create_symlink(l / "VOZE.CFG", t.Path() / "cfglink");
        fs::create_hard_link(l / "VOZE.CFG", t.Path() / "cfghard");
        WriteBytes(t.Path() / "old.pdf", "an older PDF");
        WriteBytes(t.Path() / "old.txt", "an older text");
        const auto ledgerBefore = Files(l);
        const auto folderBefore = Files(t.Path());
        const fs::path out = t.Path() / target.toStdString();
        fs::permissions(t.Path() / "old.pdf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const auto permsBefore = fs::status(out).permissions();
        const Ran r = RunVoze({"--print", "all", "--" + kind, target, "L"}, t.Path(), static_cast<rlim_t>(limit));
        QCOMPARE(r.Code, code);
        QVERIFY(Files(l) == ledgerBefore);
        if (code == 0) {
            QCOMPARE(QString::fromUtf8(r.Err), QString());
            const std::string got = ReadBytes(out);
            QVERIFY(got.rfind(kind == "pdf" ? "%PDF" : " ", 0) == 0);
            QVERIFY(fs::status(out).permissions() == permsBefore);
        } else {
            QVERIFY2(r.Err.contains(message.toUtf8()), r.Err.constData());
            QCOMPARE(Lines(r.Err), 1);
            QVERIFY(!r.Err.contains("QPainter"));
            QVERIFY2(Files(t.Path()) == folderBefore, "nothing replaced, no temporary file left");
        }
        QVERIFY(fs::exists("/dev/full"));
    }

    // PDF to standard output (a pipe) is written there whole.
    void pdfToAPipe()
    {
        testsupport::TempDir t;
        MakeLedger(t.Path());
        const Ran r = RunVoze({"--print", "balance", "--pdf", "/dev/stdout", "L"}, t.Path());
        QCOMPARE(r.Code, 0);
        QVERIFY(r.Out.startsWith("%PDF"));
        QVERIFY(r.Out.trimmed().endsWith("%%EOF"));
    }

    // VOZE prints to text itself, measuring the printer font as the window program's
    // printer does: the same text, the same messages. A font it cannot measure with
    // certainty leaves the run to the window program, having written and said nothing.
    void textRunMeasuresItself_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<bool>("itself");
        QTest::newRow("Arial (Liberation Sans)") << "Arial" << true;
        QTest::newRow("DejaVu Sans") << "DejaVu Sans" << true;
        QTest::newRow("a font the system lacks") << "No Such Font" << false;
    }
    void textRunMeasuresItself()
    {
        QFETCH(QString, font);
        QFETCH(bool, itself);
        testsupport::TempDir t;
        MakeLedger(t.Path(), "L", font.toStdString());
        const fs::path program(VOZE_EXE);
        const fs::path windowProgram = program.parent_path() / "voze-gui";
        // VOZE, its commands' program and its font module alone, without the window
        // program beside them.
        const fs::path alone = t.Path() / "bin";
        fs::create_directories(alone);
        for (const char* file : {"VOZE", "voze-cmd", "voze-printfont.so"})
            fs::copy_file(program.parent_path() / file, alone / file);
        for (const char* size : {"10", "12"}) {
            const QStringList args{"--print", "all", "--account", "1030", "--periods", "1-2", "--font-size", size, "--screen", "-", "L"};
            QProcess gui;
            gui.setWorkingDirectory(QString::fromStdString(t.Path().string()));
            gui.start(QString::fromStdString(windowProgram.string()), args);
            QVERIFY(gui.waitForFinished(120000));
            const QByteArray expected = gui.readAllStandardOutput();
            QVERIFY(expected.contains("Balance Sheet"));
            const Ran r = RunVoze(args, t.Path());
            QCOMPARE(r.Code, gui.exitCode());
            QCOMPARE(r.Out, expected);
            QCOMPARE(r.Err, gui.readAllStandardError());

            QProcess solo;
            solo.setWorkingDirectory(QString::fromStdString(t.Path().string()));
            solo.start(QString::fromStdString((alone / "VOZE").string()), args);
            QVERIFY(solo.waitForFinished(120000));
            const QByteArray err = solo.readAllStandardError();
            if (itself) {
                QCOMPARE(solo.exitCode(), 0);
                QCOMPARE(solo.readAllStandardOutput(), expected);
            } else {
                QCOMPARE(solo.exitCode(), 1);
                QVERIFY(solo.readAllStandardOutput().isEmpty());
                QVERIFY2(err.contains("voze-gui") && Lines(err) == 1, err.constData());
            }
        }
    }

    // VOZE starts the program its command line is for, the window program for a data
    // folder alone and the commands' program for the rest; without it beside VOZE (or in
    // ../libexec/voze) it says which is missing.
    void launcherNamesTheProgramItStarts_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("program");
        QTest::newRow("a data folder") << QStringList{"L"} << "voze-gui";
        QTest::newRow("nothing") << QStringList{} << "voze-gui";
        QTest::newRow("a folder named like an option, after --") << QStringList{"--", "-x"} << "voze-gui";
        QTest::newRow("a command") << QStringList{"--check", "L"} << "voze-cmd";
        QTest::newRow("the print run's help") << QStringList{"--help"} << "voze-cmd";
    }
    void launcherNamesTheProgramItStarts()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, program);
        testsupport::TempDir t;
        const fs::path alone = t.Path() / "bin";
        fs::create_directories(alone);
        fs::copy_file(fs::path(VOZE_EXE), alone / "VOZE");
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(t.Path().string()));
        p.start(QString::fromStdString((alone / "VOZE").string()), args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains(("the program " + program + " is not installed").toUtf8()) && Lines(err) == 1, err.constData());
    }

    // The command line of the windows: an unknown option is a usage error; without a
    // display one line says so and how to print without one.
    void windowsCommandLine()
    {
        testsupport::TempDir t;
        MakeLedger(t.Path());
        const Ran bogus = RunVoze({"--bogus"}, t.Path());
        QCOMPARE(bogus.Code, 2);
        QVERIFY(bogus.Err.contains("Unknown option --bogus."));
        QVERIFY(bogus.Err.contains("Usage: VOZE --print"));
        const Ran noDisplay = RunVoze({"L"}, t.Path());
        QCOMPARE(noDisplay.Code, 1);
        QCOMPARE(Lines(noDisplay.Err), 1);
        QVERIFY2(noDisplay.Err.contains("need a display") && noDisplay.Err.contains("VOZE --print"), noDisplay.Err.constData());
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        const Ran xcb = RunVoze({"--", "L"}, t.Path(), 0, env);
        QCOMPARE(xcb.Code, 1);
        QCOMPARE(Lines(xcb.Err), 1);
        QVERIFY(Files(t.Path() / "L").size() == 3);
    }
};

QTEST_GUILESS_MAIN(BatchPrintTest)
#include "batchprint_test.moc"
