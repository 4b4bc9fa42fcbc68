#include <QCloseEvent>
#include <QtTest>

#include "ledger/day.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "periodfixture.h"
#include "periods/periodcommands.h"
#include "support/fakeservices.h"
#include "support/ledgerstate.h"

using namespace periodtest;

namespace {

// An open working window that records that its closing logic ran; one that refuses
// stays open.
class Window : public QWidget {
public:
    explicit Window(bool& closed, bool refuse = false) : closed_(closed), refuse_(refuse) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        closed_ = true;
        if (refuse_) e->ignore();
        else e->accept();
    }

private:
    bool& closed_;
    bool refuse_;
};

}  // namespace

// The four File-menu commands as the main window calls them.
class PeriodCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void frameAndResult_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<std::vector<int>>("startBreaks");
        QTest::addColumn<int>("startCurrent");
        QTest::addColumn<QString>("answers");  // "N": No to the question; else the profit account, "" = none
        QTest::addColumn<std::vector<int>>("breaks");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("trnCount");
        QTest::addColumn<bool>("priorYear");    // PRKVGL.TRN exists afterwards
        QTest::addColumn<bool>("windowClosed"); // and the resume tags emptied
        QTest::addColumn<bool>("carriedOut");   // "Where am I?" shown
        // The ledger: periods 1 and 2 (4 and 4 records), record 8 recurring.
        const std::vector<int> two{4, 8};
        QTest::newRow("new period") << 0 << two << 2 << "" << std::vector<int>{4, 8, 9} << 3 << 9 << false << true << true;
        QTest::newRow("prior period") << 1 << two << 2 << "" << two << 1 << 8 << false << true << true;
        QTest::newRow("new year") << 2 << two << 2 << "290" << std::vector<int>{1} << 1 << 1 << true << true << true;
        // Asked first: a blank account or a No leaves the window open and shows nothing.
        QTest::newRow("new year cancelled") << 2 << two << 2 << "" << two << 2 << 8 << false << false << false;
        QTest::newRow("new year, No to moving period 2") << 2 << two << 1 << "N" << two << 1 << 8 << false << false << false;
        QTest::newRow("prior year, No") << 3 << two << 2 << "N" << two << 2 << 8 << false << false << false;
        // The empty current period is dropped before the questions, so the window that
        // works on the period table closes first; the drop stays when the close is cancelled.
        QTest::newRow("new year from an empty period, cancelled")
            << 2 << std::vector<int>{4, 8, 8} << 3 << "" << two << 2 << 8 << false << true << false;
    }
    void frameAndResult()
    {
        QFETCH(int, command);
        QFETCH(std::vector<int>, startBreaks);
        QFETCH(int, startCurrent);
        QFETCH(QString, answers);
        QFETCH(std::vector<int>, breaks);
        QFETCH(int, current);
        QFETCH(int, trnCount);
        QFETCH(bool, priorYear);
        QFETCH(bool, windowClosed);
        QFETCH(bool, carriedOut);
        testsupport::TempDir dir;
        auto trn = Join(Pairs(2, 1, "Jan"), Pairs(2, 2, "Feb"));
        trn[7].SetCheckNo(">5");
        testsupport::WriteLedgerFiles(dir.Path(), SmallChart(), trn, startBreaks, startCurrent);
        if (command == 3) {
            for (const char* ext : {"CFG", "COA", "TRN"})
                testsupport::WriteBytes(dir / (std::string("PRKVGL.") + ext),
                                        testsupport::ReadBytes(dir / (std::string("VOZE.") + ext)));
        }
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        s.SetTag(services::Command::ChartOfAcct, "12");
        s.SetTag(services::Command::Transactions, "3");
        bool closed = false;
        s.ShowChildForm(new Window(closed));
        if (answers == "N") s.prompter.AnswerNo();
        else if (!answers.isEmpty()) s.prompter.Type(answers.toStdString());

        using Fn = void (*)(services::MainServices&);
        const Fn fns[] = {periods::NewPeriodCommand, periods::PriorPeriodCommand, periods::NewYearCommand,
                          periods::PriorYearCommand};
        fns[command](s);

        QCOMPARE(closed, windowClosed);
        QCOMPARE(s.ChildWindow() != nullptr, !windowClosed);
        // The resume positions go with the window.
        QCOMPARE(s.Tag(services::Command::ChartOfAcct).isEmpty(), windowClosed);
        QCOMPARE(s.Tag(services::Command::Transactions).isEmpty(), windowClosed);
        QCOMPARE(s.whereAmICalls, carriedOut ? 1 : 0);
        QVERIFY(!s.busy);
        QVERIFY(s.fatal.empty());
        QCOMPARE(Breaks(s.ledger.Cfg()), breaks);
        QCOMPARE(int(s.ledger.CurrentPeriod()), current);
        QCOMPARE(s.ledger.TrnCount(), trnCount);
        QCOMPARE(ledger::fileops::Exists(dir / "PRKVGL.TRN"), priorYear || command == 3);
        QVERIFY(s.ledger.TrnFile().IsOpen());
        // What is in memory is what is on the disk.
        QCOMPARE(testsupport::ReadBytes(dir / "VOZE.CFG"), Image(s.ledger.Cfg()));
    }

    // A window that cannot close (an entry it cannot save) stops the command: nothing
    // changes and nothing is shown.
    void windowThatStaysOpenStopsTheCommand()
    {
        testsupport::TempDir dir;
        testsupport::WriteLedgerFiles(dir.Path(), SmallChart(), Join(Pairs(2, 1, "Jan"), Pairs(2, 2, "Feb")), {4, 8}, 2);
        const auto before = Snapshot(dir.Path());
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        bool refused = false;
        s.ShowChildForm(new Window(refused, true));
        periods::NewPeriodCommand(s);
        periods::PriorPeriodCommand(s);
        QVERIFY(refused);
        QVERIFY(s.ChildWindow());
        QCOMPARE(s.whereAmICalls, 0);
        QVERIFY(!s.busy);
        QCOMPARE(Breaks(s.ledger.Cfg()), (std::vector<int>{4, 8}));
        testsupport::LedgerState::TrnFile(s.ledger).Close();
        QCOMPARE(Snapshot(dir.Path()), before);
    }

    void priorYearAndBackAgain()
    {
        testsupport::TempDir dir;
        testsupport::WriteLedgerFiles(dir.Path(), SmallChart(), Join(Pairs(2, 1, "Jan"), Pairs(2, 2, "Feb")), {4, 8}, 1);
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        s.prompter.AnswerYes();  // move period 2
        s.prompter.Type("290");
        periods::NewYearCommand(s);
        QCOMPARE(s.ledger.TrnCount(), 4);
        QCOMPARE(Breaks(s.ledger.Cfg()), std::vector<int>{4});

        s.prompter.AnswerYes();
        periods::PriorYearCommand(s);
        QCOMPARE(s.whereAmICalls, 2);
        QVERIFY(s.fatal.empty());
        QVERIFY(ledger::fileops::Exists(dir / "NKVGL.TRN"));
        QVERIFY(!ledger::fileops::Exists(dir / "PRKVGL.TRN"));
        QCOMPARE(Breaks(s.ledger.Cfg()), std::vector<int>{4});
        QCOMPARE(s.ledger.TrnCount(), 4);
        QCOMPARE(s.ledger.Coa()[1].BeginBalance(), M(500));  // the prior year's opening again
        QVERIFY(s.ledger.TrnFile().IsOpen());
    }
};

QTEST_MAIN(PeriodCommandsTest)
#include "periodcommands_test.moc"
