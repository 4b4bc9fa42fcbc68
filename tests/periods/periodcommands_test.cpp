#include <QCloseEvent>
#include <QtTest>

#include "ledger/day.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "periodfixture.h"
#include "periods/periodcommands.h"
#include "support/fakeservices.h"

using namespace periodtest;

namespace {

// An open working window that records that its closing logic ran.
class Window : public QWidget {
public:
    explicit Window(bool& closed) : closed_(closed) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        closed_ = true;
        e->accept();
    }

private:
    bool& closed_;
};

}  // namespace

// The four File-menu commands as the main window calls them.
class PeriodCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void frameAndResult_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("typed");  // the profit account, "" = none
        QTest::addColumn<std::vector<int>>("breaks");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("trnCount");
        QTest::addColumn<bool>("priorYear");  // PRKVGL.TRN exists afterwards
        // The ledger: periods 1 and 2 (4 and 4 records), period 2 current, record 8 recurring.
        QTest::newRow("new period") << 0 << "" << std::vector<int>{4, 8, 9} << 3 << 9 << false;
        QTest::newRow("prior period") << 1 << "" << std::vector<int>{4, 8} << 1 << 8 << false;
        QTest::newRow("new year") << 2 << "290" << std::vector<int>{1} << 1 << 1 << true;
        QTest::newRow("new year cancelled") << 2 << "" << std::vector<int>{4, 8} << 2 << 8 << false;
    }
    void frameAndResult()
    {
        QFETCH(int, command);
        QFETCH(QString, typed);
        QFETCH(std::vector<int>, breaks);
        QFETCH(int, current);
        QFETCH(int, trnCount);
        QFETCH(bool, priorYear);
        testsupport::TempDir dir;
        auto trn = Join(Pairs(2, 1, "Jan"), Pairs(2, 2, "Feb"));
        trn[7].SetCheckNo(">5");
        testsupport::WriteLedgerFiles(dir.Path(), SmallChart(), trn, {4, 8}, 2);
        testsupport::FakeServices s;
        s.LoadFrom(dir.Path());
        s.SetTag(app::Command::ChartOfAcct, "12");
        s.SetTag(app::Command::Transactions, "3");
        bool closed = false;
        s.ShowChildForm(new Window(closed));
        if (!typed.isEmpty()) s.prompter.Type(typed.toStdString());

        using Fn = void (*)(app::MainServices&);
        const Fn fns[] = {periods::NewPeriodCommand, periods::PriorPeriodCommand, periods::NewYearCommand};
        fns[command](s);

        QVERIFY(closed);
        QVERIFY(s.Tag(app::Command::ChartOfAcct).isEmpty());
        QVERIFY(s.Tag(app::Command::Transactions).isEmpty());
        QCOMPARE(s.whereAmICalls, 1);
        QVERIFY(!s.busy);
        QVERIFY(s.fatal.empty());
        QCOMPARE(Breaks(s.ledger.Cfg), breaks);
        QCOMPARE(int(s.ledger.CurrentPeriod()), current);
        QCOMPARE(s.ledger.TrnCount, trnCount);
        QCOMPARE(ledger::fileops::Exists(dir / "PRKVGL.TRN"), priorYear);
        QVERIFY(s.ledger.TrnFile.IsOpen());
        // What is in memory is what is on the disk.
        QCOMPARE(testsupport::ReadBytes(dir / "VOZE.CFG"), Image(s.ledger.Cfg));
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
        QCOMPARE(s.ledger.TrnCount, 4);
        QCOMPARE(Breaks(s.ledger.Cfg), std::vector<int>{4});

        s.prompter.AnswerYes();
        periods::PriorYearCommand(s);
        QCOMPARE(s.whereAmICalls, 2);
        QVERIFY(s.fatal.empty());
        QVERIFY(ledger::fileops::Exists(dir / "NKVGL.TRN"));
        QVERIFY(!ledger::fileops::Exists(dir / "PRKVGL.TRN"));
        QCOMPARE(Breaks(s.ledger.Cfg), std::vector<int>{4});
        QCOMPARE(s.ledger.TrnCount, 4);
        QCOMPARE(s.ledger.Coa[1].BeginBalance(), M(500));  // the prior year's opening again
        QVERIFY(s.ledger.TrnFile.IsOpen());
    }
};

QTEST_MAIN(PeriodCommandsTest)
#include "periodcommands_test.moc"
