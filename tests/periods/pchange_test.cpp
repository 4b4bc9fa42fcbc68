/*
 * Drives the PChange window with key presses and mouse clicks, and checks what the user sees and
 * what reaches the disk. Open writes a ledger to a temporary directory, loads it into fake
 * services and shows the form. GoTo then moves with keys on the scroll bar, and a button or access
 * key starts a split, a combine or a reset. Results come from the status label, the grid rows, the
 * recorded prompts and a fresh read of the configuration file. Qt Test runs cleanup after each
 * test, so each one has to call Open itself.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "grid/gridwidget.h"
#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "periodfixture.h"
#include "periods/breakeditor.h"
#include "periods/pchange.h"
#include "support/fakeservices.h"

using namespace periodtest;
using testsupport::Transaction;

// "Change Period Breaks" driven with real keys and clicks.
class PChangeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDir> dir_;
    std::unique_ptr<testsupport::FakeServices> services_;
    // This class never deletes the form. The pointer is for use between Open and the closing of
    // the window; tests that close it look at services_->child afterwards.
    PChange* form_ = nullptr;

    // 500 transactions in pairs that balance; month m holds records 100(m-1)+1 .. 100m;
    // one period per month.
    static std::vector<ledger::TransactionRecord> FiveMonths()
    {
        std::vector<ledger::TransactionRecord> out;
        // An odd record i has 10 * i and the next one takes it back: 451 has 4,510 and 452 has
        // -4,510. A month ends on an even record, so no pair crosses a month and every month sums
        // to zero. The balance is broken just after an odd record.
        for (int i = 1; i <= 500; ++i) {
            const int month = 1 + (i - 1) / 100;
            const double amount = (i % 2 == 1) ? 10.0 * i : -10.0 * (i - 1);
            out.push_back(Transaction("Item " + std::to_string(i), std::to_string(1000 + i),
                                      ledger::DayFromDate(2025, month, 1 + (i - 1) % 28), i % 2 ? "500" : "100",
                                      M(amount), i == 1));
        }
        return out;
    }

    void Open(const std::vector<ledger::TransactionRecord>& trn, const std::vector<int>& breaks, int current)
    {
        // The order matters: the files must exist before LoadFrom, and the ledger must be loaded
        // before the form is built on the services.
        dir_ = std::make_unique<testsupport::TempDir>();
        testsupport::WriteLedgerFiles(dir_->Path(), SmallChart(), trn, breaks, current);
        services_ = std::make_unique<testsupport::FakeServices>();
        services_->LoadFrom(dir_->Path());
        form_ = new PChange(*services_);
        services_->ShowChildForm(form_);
        QVERIFY(QTest::qWaitForWindowExposed(form_));
        // Key and focus checks need an active window, so the test waits until the main window has
        // become active, not just until the form is visible.
        services_->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
    }
    QScrollBar* Scroll() { return form_->Grid()->ScrollBar(); }
    QString Status() { return form_->StatusLbl()->text(); }
    // Decodes the file anew instead of asking the form, so a change that was made only in memory
    // does not pass.
    std::vector<int> SavedBreaks()
    {
        const std::string bytes = testsupport::ReadBytes(dir_->Path() / "VOZE.CFG");
        return Breaks(ledger::ConfigRecord::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data())));
    }
    int SavedCurrent()
    {
        const std::string bytes = testsupport::ReadBytes(dir_->Path() / "VOZE.CFG");
        return ledger::ConfigRecord::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data())).CurrentPeriod();
    }
    // Moves to record n with keys: End, then Up as often as needed.
    void GoTo(int n)
    {
        // End gives a known starting point wherever the highlight was. From 500 records, GoTo(451)
        // then presses Up 49 times; the final comparison catches a key that got lost.
        QTest::keyClick(Scroll(), Qt::Key_End);
        for (int r = services_->ledger.TrnCount(); r > n; --r) QTest::keyClick(Scroll(), Qt::Key_Up);
        QCOMPARE(form_->Breaks().CurrentRecord(), n);
    }

private slots:
    void cleanup()
    {
        // The services go first, while the directory they were loaded from still exists. form_ is
        // cleared last so that no test starts with the pointer of the one before.
        services_.reset();
        dir_.reset();
        form_ = nullptr;
    }

    void opensAtTheLastOf500()
    {
        Open(FiveMonths(), {100, 200, 300, 400, 500}, 5);
        QCOMPARE(form_->windowTitle(), QString("Change Period Breaks"));
        QCOMPARE(Scroll()->value(), 500);
        QCOMPARE(Scroll()->maximum(), 500);
        QCOMPARE(Scroll()->minimum(), 1);
        // The grid shows ten records, rows 0 to 9, with the highlighted last record at the bottom:
        // 500 - 9 = 491 at the top. Row 10 is outside and gives -1.
        QCOMPARE(form_->Engine().RecordAtRow(9), 500);
        QCOMPARE(form_->Engine().RecordAtRow(0), 491);
        QCOMPARE(form_->Engine().RecordAtRow(10), -1);
        QCOMPARE(Status(), QString("Period 5 of 5\nTransaction No. 100"));
        // The command is disabled while the window is open; the tests that close the window check
        // that it comes back.
        QVERIFY(!services_->CommandEnabled(services::Command::PeriodChange));
        form_->Grid()->RepaintAll();
        form_->grab().save("/tmp/pchange_open.png");
    }

    // Qt Test runs the slot of the same name once for each row made here. QFETCH finds a column by
    // its name and type, so both must match in the two functions.
    void keysMoveAndTheStatusFollows_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("status");
        QTest::newRow("up") << QList<int>{Qt::Key_Up} << 499 << "Period 5 of 5\nTransaction No. 99";
        // A page is 14 records, more than the ten rows on view: 500 - 2 * 14 = 472, which is 72
        // after the break at 400.
        QTest::newRow("page up twice") << QList<int>{Qt::Key_PageUp, Qt::Key_PageUp} << 472 << "Period 5 of 5\nTransaction No. 72";
        QTest::newRow("home") << QList<int>{Qt::Key_Home} << 1 << "Period 1 of 5\nTransaction No. 1";
        QTest::newRow("home, down") << QList<int>{Qt::Key_Home, Qt::Key_Down} << 2 << "Period 1 of 5\nTransaction No. 2";
        QTest::newRow("down at the end stays") << QList<int>{Qt::Key_Down, Qt::Key_PageDown} << 500 << "Period 5 of 5\nTransaction No. 100";
        QTest::newRow("into the period before") << QList<int>{Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp} << 486 << "Period 5 of 5\nTransaction No. 86";
    }
    void keysMoveAndTheStatusFollows()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, record);
        QFETCH(QString, status);
        Open(FiveMonths(), {100, 200, 300, 400, 500}, 5);
        for (int k : keys) QTest::keyClick(Scroll(), static_cast<Qt::Key>(k));
        QCOMPARE(Scroll()->value(), record);
        QCOMPARE(form_->Engine().CurrentRecord(), record);
        QCOMPARE(Status(), status);
    }

    void splitAtABalancedPlaceAsksNothing()
    {
        Open(FiveMonths(), {100, 200, 300, 400, 500}, 5);
        // Records 451..500 are 25 whole pairs and sum to zero, so no question is expected.
        GoTo(451);
        QTest::mouseClick(form_->CmdNew(), Qt::LeftButton);
        QVERIFY(services_->prompter.shown.empty());
        QCOMPARE(SavedBreaks(), (std::vector<int>{100, 200, 300, 400, 450, 500}));
        QCOMPARE(SavedCurrent(), 6);
        QCOMPARE(Status(), QString("Period 6 of 6\nTransaction No. 1"));
        // Once the change is done the form must take input again, with the focus back on the
        // scroll bar so that the movement keys work without another click.
        QVERIFY(form_->isEnabled());
        QVERIFY(Scroll()->hasFocus());
        QVERIFY(!services_->busy);
    }

    void splitOutOfBalanceAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void splitOutOfBalanceAsks()
    {
        QFETCH(bool, yes);
        Open(FiveMonths(), {100, 200, 300, 400, 500}, 5);
        GoTo(452);  // records 452 .. 500 leave out the credit of record 451's debit pair
        if (yes) services_->prompter.AnswerYes();
        QTest::mouseClick(form_->CmdNew(), Qt::LeftButton);
        QCOMPARE(services_->prompter.shown.size(), size_t(1));
        // Record 451 with its 4,510 stays in the old period. Of the records that move, 453..500
        // cancel in pairs, and the -4,510 of record 452 is left over.
        QCOMPARE(services_->prompter.shown[0].Text, "The new period would be out of balance by:\n" +
                                                        ledger::FormatAmount(M(-4510)) + "\n\nDo you want to continue?");
        if (yes) {
            QCOMPARE(SavedBreaks(), (std::vector<int>{100, 200, 300, 400, 451, 500}));
            QCOMPARE(Status(), QString("Period 6 of 6\nTransaction No. 1"));
        } else {
            QCOMPARE(SavedBreaks(), (std::vector<int>{100, 200, 300, 400, 500}));
            // The highlight stays on record 452 after a no, which is 452 - 400 = 52 in the unsplit
            // period.
            QCOMPARE(Status(), QString("Period 5 of 5\nTransaction No. 52"));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // Record 201 follows the break at 200 and so opens period 3. Records 450 and 3 below serve
        // only to select the last and the first period.
        QTest::newRow("split at a period's start") << 201 << "CmdNew" << periods::kAlreadyStartText;
        QTest::newRow("split at record 1") << 1 << "CmdNew" << periods::kAlreadyStartText;
        QTest::newRow("next from the last") << 450 << "CmdNext" << periods::kLastPeriodText;
        QTest::newRow("prior from the first") << 3 << "CmdPrior" << periods::kFirstPeriodText;
    }
    void refusals()
    {
        QFETCH(int, record);
        QFETCH(QString, button);
        QFETCH(QString, message);
        Open(FiveMonths(), {100, 200, 300, 400, 500}, 5);
        const std::string before = testsupport::ReadBytes(dir_->Path() / "VOZE.CFG");
        GoTo(record);
        // The button column holds Qt object names, so renaming a button in the form makes this
        // lookup return null.
        QTest::mouseClick(form_->findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(services_->prompter.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(services_->prompter.shown[0].Text), message);
        QCOMPARE(testsupport::ReadBytes(dir_->Path() / "VOZE.CFG"), before);
    }

    void fifteenPeriodsRefuseASplit()
    {
        std::vector<int> breaks;
        for (int p = 1; p <= 15; ++p) breaks.push_back(20 * p);
        const auto all = FiveMonths();
        std::vector<ledger::TransactionRecord> trn(all.begin(), all.begin() + 300);
        Open(trn, breaks, 15);
        // Record 290 lies inside period 15 (281..300), so it is no period start. It is the second
        // half of a pair, and a split there would be out of balance; the single message shows that
        // the limit is tested before the balance.
        GoTo(290);
        // The access key clicks the button after its short press animation.
        QTest::keyClick(Scroll(), Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(services_->prompter.shown.size(), size_t(1));
        QCOMPARE(services_->prompter.shown[0].Text, std::string(periods::kMaxPeriodsText));
        QCOMPARE(SavedBreaks(), breaks);
    }

    void combines_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("record");
        QTest::addColumn<std::vector<int>>("breaks");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("status");
        // Break 200 goes, and record 150 stays highlighted at 150 - 100 = 50 in the longer period
        // 2.
        QTest::newRow("period 2 with next") << "CmdNext" << 150 << std::vector<int>{100, 300, 400, 500} << 4
                                            << "Period 2 of 4\nTransaction No. 50";
        // Break 400 goes, so the last period now begins at 301 and record 450 is at 450 - 300 =
        // 150. In both rows the current period falls from 5 to 4, the new count.
        QTest::newRow("period 5 with prior") << "CmdPrior" << 450 << std::vector<int>{100, 200, 300, 500} << 4
                                             << "Period 4 of 4\nTransaction No. 150";
    }
    void combines()
    {
        QFETCH(QString, button);
        QFETCH(int, record);
        QFETCH(std::vector<int>, breaks);
        QFETCH(int, current);
        QFETCH(QString, status);
        Open(FiveMonths(), {100, 200, 300, 400, 500}, 5);
        GoTo(record);
        QTest::mouseClick(form_->findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(services_->prompter.shown.empty());
        QCOMPARE(SavedBreaks(), breaks);
        QCOMPARE(SavedCurrent(), current);
        QCOMPARE(Status(), status);
    }

    void autoResetFollowsMonthsAndBalance()
    {
        // Periods were broken at random; the dates put them back. The books do not
        // balance where February starts (record 100, the second half of a pair, is
        // dated in February), so January and February stay one period. Two records
        // marked as moved end the file.
        auto trn = FiveMonths();
        // Index 99 is record 100. The month now changes after record 99, whose 990 is still open,
        // so no break is allowed there. Records 100..200 are all February, and the next change,
        // after 200, finds the books balanced.
        trn[99].SetTrnDate(ledger::DayFromDate(2025, 2, 1));
        trn.push_back(Transaction("gone", "", ledger::DayFromDate(2025, 6, 1), "dEL", M(5)));
        trn.push_back(Transaction("gone", "", ledger::DayFromDate(2025, 6, 1), "dEL", M(-5)));
        Open(trn, {50, 450}, 2);
        services_->prompter.AnswerYes();
        QTest::mouseClick(form_->CmdReBuild(), Qt::LeftButton);
        QCOMPARE(services_->prompter.shown.at(0).Text, std::string(periods::kResetQuestion));
        QCOMPARE(SavedBreaks(), (std::vector<int>{200, 300, 400, 500}));
        QCOMPARE(SavedCurrent(), 4);
        // The two marked records at the end no longer count, and the scroll range below must
        // follow the ledger.
        QCOMPARE(services_->ledger.TrnCount(), 500);
        QCOMPARE(Scroll()->maximum(), 500);
        QCOMPARE(form_->Engine().RecordAtRow(9), 500);
        QCOMPARE(Status(), QString("Period 4 of 4\nTransaction No. 100"));
        form_->grab().save("/tmp/pchange_reset.png");
    }

    void autoResetOfAMovedOnlyFileClosesTheWindow()
    {
        std::vector<ledger::TransactionRecord> trn(3, Transaction("gone", "", ledger::DayFromDate(2025, 6, 1), "dEL", 0));
        Open(trn, {3}, 1);
        services_->prompter.AnswerYes();
        QTest::mouseClick(form_->CmdReBuild(), Qt::LeftButton);
        QCOMPARE(services_->prompter.Texts(),
                 (std::vector<std::string>{periods::kResetQuestion, periods::kResetEmptyText}));
        QCOMPARE(SavedBreaks(), std::vector<int>{});
        QCOMPARE(SavedCurrent(), 1);
        // The window goes away through the event loop after the click has returned, so this polls
        // instead of checking once.
        QTRY_VERIFY(services_->child.isNull());
        QVERIFY(services_->CommandEnabled(services::Command::PeriodChange));
    }

    void emptyLedgerAsksForAutoReset()
    {
        Open({}, {}, 1);
        QCOMPARE(Status(), QString(periods::kChooseAutoResetText));
        // With nothing to split, the click is ignored without a message and the status text
        // remains the only hint.
        QTest::mouseClick(form_->CmdNew(), Qt::LeftButton);
        QVERIFY(services_->prompter.shown.empty());
    }

    void helpAndExit()
    {
        Open(FiveMonths(), {100, 200, 300, 400, 500}, 5);
        QTest::keyClick(Scroll(), Qt::Key_F1);
        QCOMPARE(services_->helpShown, std::vector<int>{1041});
        // Leaves by access key. The button acts only after its press animation, so the check that
        // follows has to wait for the window to go.
        QTest::keyClick(Scroll(), Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(services_->child.isNull());
        QVERIFY(services_->CommandEnabled(services::Command::PeriodChange));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class. QTEST_MAIN supplies main with an application object for the widgets.
QTEST_MAIN(PChangeTest)
#include "pchange_test.moc"
