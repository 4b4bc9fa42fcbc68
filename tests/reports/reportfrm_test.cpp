/*
 * Drives the report window, its screen preview, the CSV export and batch printing with simulated
 * input, then checks widgets, messages and files. The window tests write a ledger into a temporary
 * directory, load it into FakeServices, and show a ReportFrm through it before clicking.
 * FakeServices records what the window would tell the user or the main program, and its scripted
 * prompter has to get its answers before the click that asks for them. Slots ending in _data
 * supply the rows for the slot of the same name.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/regional.h"
#include "ledgerbuilder.h"
#include "reports/batchprint.h"
#include "reports/periodselection.h"
#include "reports/reportfrm.h"
#include "reports/viewfrm.h"
#include "ledger/persistence.h"
#include "support/fakeservices.h"
#include "support/templedger.h"

using testsupport::Account;
using testsupport::Transaction;

namespace {

// The cast cuts off rather than rounds, which is exact for the whole amounts used here: 100
// becomes 1000000.
ledger::Money Units(double v) { return static_cast<ledger::Money>(v * 10000); }

// Five periods; each holds two transactions dated the 20th of its month, except period 3
// (its last one is dated 3 May: the report date is the end of April).
void WriteFiveperiods(const std::filesystem::path& dir, bool entryAccounts = true)
{
    // Each period adds one balanced pair, so period p owns records 2p-1 and 2p; period 3 has
    // records 5 and 6.
    std::vector<ledger::TransactionRecord> trn;
    for (int p = 1; p <= 5; ++p) {
        const auto day = p == 3 ? ledger::DayFromDate(2026, 5, 3) : ledger::DayFromDate(2026, p, 20);
        trn.push_back(Transaction("Sale", "S" + std::to_string(p), day, "1030", Units(100)));
        trn.push_back(Transaction("Sale", "S" + std::to_string(p), day, "3010", Units(-100)));
    }
    std::vector<ledger::AccountRecord> chart{Account("1000", "ASSETS", 1, 1, 1)};
    if (entryAccounts) {
        chart.push_back(Account("1030", "Bank", 1, 1, 0));
        chart.push_back(Account("3010", "Sales", 3, 1, 0));
    }
    auto cfg = ledger::ConfigRecord::Defaults();
    // The transactions name 1030 and 3010, so they are left out when the chart lacks those
    // accounts. The list {2, 4, 6, 8, 10} gives the last record number of each period, and 5 is
    // the current period.
    testsupport::WriteLedgerFiles(dir, chart, entryAccounts ? trn : std::vector<ledger::TransactionRecord>{},
                                  {2, 4, 6, 8, 10}, 5, cfg);
}

void ClickPeriod(QListWidget* list, int row)
{
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list itself. A real click is used because the selection rules under test react to
    // what the user does.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

std::vector<int> Selected(QListWidget* list)
{
    // Gives 1-based period numbers in list order, whatever the order of the clicks: clicking 5 and
    // then 4 gives {4, 5}.
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out.push_back(i + 1);
    return out;
}

}  // namespace

// Qt Test runs the private slots as tests, apart from init and the _data slots. The tests keep
// their directories and services local, so none depends on what an earlier one left behind.
class ReportFrmTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row. The regional settings are one shared object, and
    // the expected dates such as "May 31, 2026" depend on them.
    void init()
    {
        auto& reg = ledger::regional();
        reg.DatePattern = "MM/DD/YY";
        reg.LongDate = nullptr;
    }

    void periodSelection_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("firstRec");
        QTest::addColumn<int>("lastRec");
        QTest::addColumn<QString>("date");
        // Period 5 follows four periods of two records, so its range is 9 .. 10. Its last record
        // is dated 20 May, which proposes the end of May.
        QTest::newRow("opens on the current period") << QList<int>{} << QList<int>{5} << 9 << 10 << "May 31, 2026";
        QTest::newRow("click away keeps the clicked") << QList<int>{2} << QList<int>{2} << 3 << 4 << "February 28, 2026";
        // Periods 2 and 3 cover records 3 .. 6. Record 6 is dated 3 May, and the proposed date is
        // April 30, not May 31.
        QTest::newRow("neighbour joins the run") << QList<int>{2, 3} << QList<int>{2, 3} << 3 << 6 << "April 30, 2026";
        // The selection stays one unbroken run: 5 does not touch 2 .. 3 and replaces them, then 4
        // touches 5 and joins it, giving records 7 .. 10.
        QTest::newRow("5 after 2 and 3, then 4") << QList<int>{2, 3, 5, 4} << QList<int>{4, 5} << 7 << 10 << "May 31, 2026";
        // A selection is never left empty: clicking the only selected period keeps its range and
        // date.
        QTest::newRow("deselecting the only one reselects it") << QList<int>{5} << QList<int>{5} << 9 << 10 << "May 31, 2026";
    }
    void periodSelection()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, selected);
        testsupport::TempDir dir;
        WriteFiveperiods(dir.Path());
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        for (int p : clicks) ClickPeriod(form->PeriodLst(), p - 1);
        // Selected returns a std::vector while the column holds a QList, and QCOMPARE wants the
        // same type on both sides, hence the copy.
        const auto got = Selected(form->PeriodLst());
        QCOMPARE(QList<int>(got.begin(), got.end()), selected);
        QTEST(form->Range().FirstRec, "firstRec");
        QTEST(form->Range().LastRec, "lastRec");
        QTEST(form->DateTxt()->text(), "date");
        // The proposed date is wholly selected, so typing replaces it.
        QCOMPARE(form->DateTxt()->selectedText(), form->DateTxt()->text());
    }

    // F1 opens the topic the window's Help button opens, wherever the focus is.
    void f1OpensTheWindowsTopic_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("period list") << "periods";
        QTest::newRow("first report box") << "check0";
        QTest::newRow("print to screen box") << "check6";
        QTest::newRow("report date") << "date";
        QTest::newRow("font size") << "font";
        QTest::newRow("Start Printing") << "print";
    }
    void f1OpensTheWindowsTopic()
    {
        QFETCH(QString, focus);
        testsupport::TempDir dir;
        WriteFiveperiods(dir.Path());
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        // The button is found by its caption, which includes the ampersand of its shortcut; a
        // changed caption fails at the check below instead of crashing.
        QPushButton* help = nullptr;
        for (auto* b : form->findChildren<QPushButton*>())
            if (b->text() == "&Help") help = b;
        QVERIFY(help);
        QTest::mouseClick(help, Qt::LeftButton);
        // The click on Help records the topic that F1 is compared with, so it has to come first.
        QCOMPARE(services.helpShown.size(), 1u);
        // "print" has no test of its own and takes the last branch. For "font", value(0) gives
        // null when there is no radio button, which the check after this catches.
        QWidget* target = focus == "periods" ? static_cast<QWidget*>(form->PeriodLst())
                          : focus == "check0" ? static_cast<QWidget*>(form->Check(0))
                          : focus == "check6" ? static_cast<QWidget*>(form->Check(6))
                          : focus == "date"   ? static_cast<QWidget*>(form->DateTxt())
                          : focus == "font"   ? static_cast<QWidget*>(form->findChildren<QRadioButton*>().value(0))
                                              : static_cast<QWidget*>(form->CmdPrint());
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
        // The list must hold exactly two equal topics: one from the button and one from F1. A key
        // press handled twice, or by nobody, would change its length.
        QCOMPARE(services.helpShown, (std::vector<int>{services.helpShown.front(), services.helpShown.front()}));
        QCOMPARE(services.helpShown.front(), 1024);
        QVERIFY(services.child);  // the window stays open
    }

    void emptyLedgerProposesToday()
    {
        testsupport::TempDir dir;
        // One period that ends at record 0 holds no transactions, so there is no last transaction
        // date to propose a month end from.
        testsupport::WriteLedgerFiles(dir.Path(), {Account("1030", "Bank", 1, 1, 0)}, {}, {0}, 1);
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        QCOMPARE(form->DateTxt()->text().toStdString(), ledger::DateText(reports::Today()));
    }

    void accountSummaryNeedsAnEntryAccount()
    {
        // Both cases run the same steps; only the chart differs. Without entry accounts it holds
        // just the title 1000, and the click must leave the box unticked and its controls hidden.
        for (bool entries : {false, true}) {
            testsupport::TempDir dir;
            WriteFiveperiods(dir.Path(), entries);
            testsupport::FakeServices services;
            services.LoadFrom(dir.Path());
            auto* form = new ReportFrm(services);
            services.ShowChildForm(form);
            // The click lands on the caption and not on the box, so this also checks that a
            // caption ticks its box.
            QTest::mouseClick(form->Caption(5), Qt::LeftButton);
            QCOMPARE(form->Check(5)->isChecked(), entries);
            QCOMPARE(form->Combo1()->isVisible(), entries);
            QCOMPARE(form->Check(7)->isVisible(), entries);  // "Sort Transactions" with the transaction reports
            // The first entry is 1030 although 1000 comes earlier in the chart: the title account
            // is not offered.
            if (entries) QCOMPARE(form->Combo1()->itemText(0), QString("1030 Bank"));
        }
    }

    void cancelInSortDialogPrintsNothing()
    {
        testsupport::TempDir dir;
        WriteFiveperiods(dir.Path());
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        // Box 0 is a transaction report, 6 sends the output to the screen and 7 asks for sorting.
        // Box 7 is checked for visibility before it is clicked, as it appears only with the
        // transaction reports.
        QTest::mouseClick(form->Check(0), Qt::LeftButton);
        QTest::mouseClick(form->Check(6), Qt::LeftButton);
        QVERIFY(form->Check(7)->isVisible());
        QTest::mouseClick(form->Check(7), Qt::LeftButton);
        QTest::mouseClick(form->CmdPrint(), Qt::LeftButton);  // the scripted prompter cancels
        // Exactly one dialog was shown, the question for the sort order; a message about the
        // cancelling would make it two.
        QCOMPARE(services.prompter.shown.size(), std::size_t{1});
        QVERIFY(services.prompter.shown[0].IsInput);
        QVERIFY(!std::filesystem::exists(dir / "Temp.Txt"));
        QVERIFY(form->Preview() == nullptr);
        // The sort choice is remembered in this tag, and a cancelled dialog must not store one.
        QVERIFY(services.Tag(services::Command::Reports).isEmpty());
        // A cancelled run still clears the report's tick and returns the window to its idle state.
        QVERIFY(!form->Check(0)->isChecked());
        QVERIFY(form->CmdPrint()->isEnabled());
        QCOMPARE(form->CmdCancel()->text(), QString("&Cancel"));
        QVERIFY(!services.busy);
    }

    // A printer that does not answer is told; the program does not end, and the window
    // is ready for the next run.
    void aPrinterThatDoesNotAnswerIsTold()
    {
        testsupport::TempDir dir;
        WriteFiveperiods(dir.Path());
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        // Set after the window is open, so that the failure meets the run and not the opening. Box
        // 6 stays unticked, which sends the report to the printer.
        services.printer.failFontList = true;
        QTest::mouseClick(form->Check(3), Qt::LeftButton);
        QTest::mouseClick(form->CmdPrint(), Qt::LeftButton);
        QVERIFY(services.fatal.empty());
        QCOMPARE(services.prompter.Texts(), std::vector<std::string>{ledger::PrinterNotAnsweringText()});
        QCOMPARE(services.printer.jobsEnded, 0);
        QVERIFY(form->CmdPrint()->isEnabled());
        QVERIFY(!services.busy);
        services.printer.failFontList = false;
        // The failed run cleared the tick, so this click sets it again. Had the tick stayed, the
        // click would remove it and no job would be printed.
        QTest::mouseClick(form->Check(3), Qt::LeftButton);
        QTest::mouseClick(form->CmdPrint(), Qt::LeftButton);
        QCOMPARE(services.printer.jobsEnded, 1);
    }

    // Alt+P runs the reports at once (no animated click first), and the progress line is
    // painted at most every 50 ms however many records go by.
    void altPRunsAtOnceAndProgressPaintsAreSpaced()
    {
        testsupport::TempDir dir;
        // The ledger has to be large enough for the run to report progress many times; with a
        // short run the spacing check would have nothing to measure.
        QVERIFY(ledgerbuilder::MakeSized(dir.Path(), 8000, 7, 12, 2026).has_value());
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        services.main->activateWindow();
        // Qt delivers an Alt shortcut only in the active window, so the key must not be sent
        // before the activation has happened.
        QVERIFY(QTest::qWaitForWindowActive(services.main.get()));
        form->PeriodLst()->setCurrentRow(0);
        // All periods are selected directly, without clicks, to make the run as long as the ledger
        // allows.
        for (int i = 0; i < form->PeriodLst()->count(); ++i) form->PeriodLst()->item(i)->setSelected(true);
        for (int k : {0, 6}) QTest::mouseClick(form->Check(k), Qt::LeftButton);
        // Notes the time of each paint event the label receives. Returning false passes the event
        // on, so the label still paints as usual.
        struct Paints : QObject {
            std::vector<qint64> at;
            QElapsedTimer clock;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint) at.push_back(clock.elapsed());
                return false;
            }
        } paints;
        paints.clock.start();
        form->MsgLbl()->installEventFilter(&paints);
        // keyClick returns after the key has been handled. An animated click would start the run
        // later from a timer, and the preview would not exist yet at the check below.
        QTest::keyClick(form, Qt::Key_P, Qt::AltModifier);
        // Removed at once, so paints after the run are not counted.
        form->MsgLbl()->removeEventFilter(&paints);
        QPointer<reports::ViewFrm> view = form->Preview();
        QVERIFY(view);  // already there when the key event returns
        QVERIFY(view->Shown()[0].contains("Benchmark Company"));
        // The gaps are compared with 48 and not 50 because the clock counts whole milliseconds.
        // With paints at 0, 52, 104 and 110 the gaps 52 and 52 are checked, and the final 6 is
        // skipped.
        QVERIFY(!paints.at.empty());
        // The last paint is the cleared line at the end of the run.
        for (std::size_t i = 1; i + 1 < paints.at.size(); ++i)
            QVERIFY2(paints.at[i] - paints.at[i - 1] >= 48, qPrintable(QString::number(paints.at[i] - paints.at[i - 1])));
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(view.isNull());
    }

    void printToScreenOpensPreviewAndRemembersSort()
    {
        testsupport::TempDir dir;
        WriteFiveperiods(dir.Path());
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        for (int k : {0, 6, 7}) QTest::mouseClick(form->Check(k), Qt::LeftButton);
        QVERIFY(!form->Op(0)->isVisible());  // the font size is for paper only
        // The answer is queued before the click, because the sort dialog opens and closes inside
        // it.
        services.prompter.Type("2");
        QTest::mouseClick(form->CmdPrint(), Qt::LeftButton);
        // The answer typed into the sort dialog is kept as the tag of the Reports command.
        QCOMPARE(services.Tag(services::Command::Reports), QString("2"));
        QPointer<reports::ViewFrm> view = form->Preview();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QVERIFY(view->windowTitle().endsWith(" Print to Screen"));
        QVERIFY(!view->Shown().empty());
        QVERIFY(view->Shown()[0].contains("Company Name"));
        // The pictures are for looking at; no check depends on them.
        view->grab().save("/tmp/reports_viewfrm.png");
        form->grab().save("/tmp/reports_reportfrm.png");
        QTest::keyClick(view, Qt::Key_Escape);
        // The macro keeps processing events until the pointer is null, so the preview may be
        // deleted after the key event has returned.
        QTRY_VERIFY(view.isNull());
    }

    // Export writes the ticked reports of the selected periods as CSV files into the folder
    // chosen; without a ticked report, or when the folder dialog is cancelled, nothing.
    void exportWritesTickedReports()
    {
        testsupport::TempDir dir;
        WriteFiveperiods(dir.Path());
        const auto out = dir / "csv";
        std::filesystem::create_directory(out);
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        QString asked;
        QString answer;
        // Stands in for the folder dialog. It captures by reference, so setting answer later
        // changes what the next export is told, and an empty answer means cancelled.
        form->ChooseFolder = [&](const QString& start) {
            asked = start;
            return answer;
        };
        QTest::mouseClick(form->CmdExport(), Qt::LeftButton);
        QCOMPARE(services.prompter.Texts(), std::vector<std::string>{"Tick the reports to export."});
        // With nothing ticked the window must complain before it asks for a folder; asked would
        // otherwise hold the start folder.
        QVERIFY(asked.isEmpty());

        for (int k : {3, 5}) QTest::mouseClick(form->Caption(k), Qt::LeftButton);
        ClickPeriod(form->PeriodLst(), 1);  // period 2 only
        QTest::mouseClick(form->CmdExport(), Qt::LeftButton);  // cancelled
        QCOMPARE(asked.toStdString(), dir.Path().parent_path().string());  // beside the books, not in them
        QVERIFY(std::filesystem::is_empty(out));

        answer = QString::fromStdString(out.string());
        QTest::mouseClick(form->CmdExport(), Qt::LeftButton);
        QCOMPARE(services.prompter.Texts().back(), "2 reports exported to " + out.string() + ".");
        // 37 is the length of the expected heading, so only the start of the first line is
        // compared here and not the figures.
        QCOMPARE(testsupport::ReadBytes(out / "Balance Sheet.csv").substr(0, 37),
                 std::string("text,level,column_1,column_2,column_3"));
        // Period 2 of the Bank: one transaction.
        QCOMPARE(testsupport::ReadBytes(out / "Account Summary 1030.csv"),
                 std::string("period,record,date,check,description,account,account_description,amount,ytd\r\n"
                             "2,3,2026-02-20,S2,Sale,1030,Bank,100.00,\r\n"));
        QVERIFY(form->Check(3)->isChecked());  // the ticks stay for printing
        form->grab().save("/tmp/reports_reportfrm_export.png");
    }

    // Export never writes into a folder that holds a ledger (these books' own folder too),
    // and never exports damaged books: it says why and writes nothing.
    void exportRefusesLedgerFoldersAndDamagedBooks()
    {
        testsupport::TempDir dir;
        WriteFiveperiods(dir.Path());
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        QString answer = QString::fromStdString(dir.Path().string());
        form->ChooseFolder = [&](const QString&) { return answer; };
        QTest::mouseClick(form->Caption(3), Qt::LeftButton);
        // The number of directory entries is taken first and compared after the refusal, which
        // shows that no file was added under any name.
        const auto before = std::distance(std::filesystem::directory_iterator(dir.Path()), {});
        QTest::mouseClick(form->CmdExport(), Qt::LeftButton);
        const std::string file = (dir / "Balance Sheet.csv").string();
        QCOMPARE(services.prompter.Texts().back(), file + " is in " + dir.Path().string() +
                                                       ", a folder that holds a ledger (VOZE.CFG); an export goes to "
                                                       "another folder.");
        QCOMPARE(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), before);

        testsupport::TempDir out;
        answer = QString::fromStdString(out.Path().string());
        // The extra bytes go into the file after the ledger was loaded, so the copy in memory is
        // still whole. The export can notice the damage only by looking at the files again.
        testsupport::WriteBytes(dir / "VOZE.TRN", testsupport::ReadBytes(dir / "VOZE.TRN") + "torn");
        QTest::mouseClick(form->CmdExport(), Qt::LeftButton);
        // Only the start is compared; the text after the file name describes the damage itself.
        QVERIFY(QString::fromStdString(services.prompter.Texts().back())
                    .startsWith("The books are damaged, so nothing was exported: VOZE.TRN: "));
        QVERIFY(std::filesystem::is_empty(out.Path()));
    }

    void closingStoresTheFontSize()
    {
        testsupport::TempDir dir;
        WriteFiveperiods(dir.Path());
        testsupport::FakeServices services;
        services.LoadFrom(dir.Path());
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        QVERIFY(form->Op(1)->isChecked());  // the configuration says 12
        QTest::mouseClick(form->Op(0), Qt::LeftButton);
        // Opened windows have their command disabled; it is switched off by hand here so that the
        // check after closing proves the window switched it on again.
        services.enabledState[services::Command::Reports] = false;
        QTest::mouseClick(form->CmdCancel(), Qt::LeftButton);
        QVERIFY(services.enabledState[services::Command::Reports]);
        // A second ledger is loaded from the directory, which shows that the size reached the file
        // and not just the memory of the first. Op(0) stands for 10 and Op(1) for 12.
        ledger::Ledger reread;
        testsupport::Load(reread, dir.Path());
        QCOMPARE(static_cast<int>(reread.Cfg().PrinterFontSize()), 10);
    }

    // 300 lines: a one-line scroll reads one line, a page move reads a page, the end of
    // the range shows the last lines; Esc closes.
    void previewScrolling()
    {
        testsupport::TempDir dir;
        reports::ScreenTextWriter w;
        QVERIFY(w.Create(dir / "Temp.Txt").has_value());
        for (int i = 0; i < 300; ++i) w.WriteLine("line " + std::to_string(i));
        // The file is closed before the view opens it. The view also gets the line offsets, which
        // let it read a line without going through those before it.
        QVERIFY(w.Close().has_value());
        testsupport::FakeServices services;
        QPointer<reports::ViewFrm> view = new reports::ViewFrm(services, dir / "Temp.Txt", w.LineOffsets());
        view->show();
        // The number of visible lines depends on the window's height, so the window has to be on
        // screen before it is asked for.
        QVERIFY(QTest::qWaitForWindowExposed(view));
        const int visible = view->VisibleLines();
        // Keeps the figures below meaningful: two pages must fit into the 300 lines, and a page
        // must be longer than its overlap.
        QVERIFY(visible > 5 && visible < 150);
        QCOMPARE(view->ScrollBar()->maximum(), 300 - visible);
        QCOMPARE(view->LinesRead(), visible);
        QCOMPARE(view->Shown().front(), QString("line 0"));

        QTest::keyClick(view->ScrollBar(), Qt::Key_Down);
        QCOMPARE(view->TopLine(), 1);
        // LinesRead is a running total. With 40 visible lines it goes from 40 to 41 here and to 42
        // after the step back up, since the line that returns is read again.
        QCOMPARE(view->LinesRead(), visible + 1);
        QCOMPARE(view->Shown().front(), QString("line 1"));
        QCOMPARE(view->Shown().back(), QString("line %1").arg(visible));
        QTest::keyClick(view->ScrollBar(), Qt::Key_Up);
        QCOMPARE(view->TopLine(), 0);
        QCOMPARE(view->LinesRead(), visible + 2);
        QCOMPARE(view->Shown().front(), QString("line 0"));

        // A page move keeps two lines in view. With 40 visible lines the top goes from 0 to 38,
        // and all 40 lines of the new page are read, which brings the total to 82.
        QCOMPARE(view->ScrollBar()->pageStep(), visible - 2);
        QTest::keyClick(view->ScrollBar(), Qt::Key_PageDown);
        QCOMPARE(view->TopLine(), visible - 2);
        QCOMPARE(view->LinesRead(), 2 * visible + 2);
        QCOMPARE(view->Shown().front(), QString("line %1").arg(visible - 2));
        QCOMPARE(static_cast<int>(view->Shown().size()), visible);

        view->ScrollBar()->setValue(view->ScrollBar()->maximum());
        QCOMPARE(view->Shown().back(), QString("line 299"));
        // Taken after the jump to the end, which itself reads lines, so that only the key press is
        // measured.
        const int before = view->LinesRead();
        QTest::keyClick(view->ScrollBar(), Qt::Key_Down);  // at the end: nothing new
        QCOMPARE(view->LinesRead(), before);
        QTest::keyClick(view->ScrollBar(), Qt::Key_Escape);
        QTRY_VERIFY(view.isNull());
    }

    // Fewer lines than the window shows: the range runs to the last line.
    void previewOfFewLines()
    {
        testsupport::TempDir dir;
        reports::ScreenTextWriter w;
        QVERIFY(w.Create(dir / "Temp.Txt").has_value());
        for (int i = 0; i < 10; ++i) w.WriteLine("line " + std::to_string(i));
        QVERIFY(w.Close().has_value());
        testsupport::FakeServices services;
        auto* view = new reports::ViewFrm(services, dir / "Temp.Txt", w.LineOffsets());
        QVERIFY(view->VisibleLines() > 10);
        // Lines minus visible lines would be negative here. The range ends at 9, the index of the
        // last line, so that line can be scrolled to the top and then stands alone.
        QCOMPARE(view->ScrollBar()->maximum(), 9);
        view->ScrollBar()->setValue(9);
        QCOMPARE(view->Shown().size(), std::size_t{1});
        QCOMPARE(view->Shown().front(), QString("line 9"));
        view->close();
    }

    void batch_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expectedFile");  // golden name, "" none
        // The exit code is 0 for a finished run, 2 for arguments that cannot be accepted and 1
        // when the ledger itself stops the run. Rows that fail name no golden file.
        QTest::newRow("statements") << QStringList{"--print", "balance,income", "--periods", "2-2", "--date", "March 31, 2026"} << 0 << "batch_statements";
        // The date is printed as given and need not be a real one: "D" is accepted.
        QTest::newRow("summary sorted") << QStringList{"--print", "summary", "--account", "2100", "--sort", "amount", "--periods", "1-2", "--date", "D"} << 0 << "batch_summary";
        QTest::newRow("unknown report") << QStringList{"--print", "journal"} << 2 << "";
        QTest::newRow("summary without account") << QStringList{"--print", "summary"} << 2 << "";
        // The ledger's current period is 2, so a range up to 3 is refused.
        QTest::newRow("periods beyond current") << QStringList{"--print", "balance", "--periods", "1-3"} << 2 << "";
        QTest::newRow("title account") << QStringList{"--print", "summary", "--account", "1000"} << 2 << "";
        QTest::newRow("account not in chart stops") << QStringList{"--print", "ledger", "--periods", "1-2", "STRAY"} << 1 << "";
        QTest::newRow("not a ledger") << QStringList{"--print", "balance", "EMPTY"} << 1 << "";
    }
    void batch()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, expectedFile);
        testsupport::TempDir dir;
        const auto d = ledger::DayFromDate(2026, 2, 5);
        std::vector<ledger::AccountRecord> chart{Account("1000", "ASSETS", 1, 1, 1), Account("1030", "Bank", 1, 1, 0, Units(100)),
                                                 Account("2100", "Payables", 2, 1, 0, Units(-100)),
                                                 Account("2700", "Profit", 2, 1, 5), Account("3010", "Sales", 3, 1, 0)};
        // The transactions come in pairs that add up to zero: 50 and -50, 30 and -30, -5 and 5.
        // The breaks {2, 6} put the first pair into period 1 and the other two into period 2.
        std::vector<ledger::TransactionRecord> trn{Transaction("Sale", "1", d, "1030", Units(50)), Transaction("Sale", "1", d, "3010", Units(-50)),
                                                   Transaction("Paid", "2", d, "2100", Units(30)), Transaction("Paid", "2", d, "1030", Units(-30)),
                                                   Transaction("Bill", "3", d, "2100", Units(-5)), Transaction("Bill", "3", d, "3010", Units(5))};
        std::filesystem::create_directories(dir / "LEDGER");
        std::filesystem::create_directories(dir / "STRAY");
        testsupport::WriteLedgerFiles(dir / "LEDGER", chart, trn, {2, 6}, 2);
        auto stray = trn;
        // Only the second record changes. Account 9999 is not in the chart, and the record lies in
        // period 1, inside the range that row prints.
        stray[1].SetAcctNo("9999");
        testsupport::WriteLedgerFiles(dir / "STRAY", chart, stray, {2, 6}, 2);
        std::filesystem::create_directories(dir / "EMPTY");
        // The bytes are kept from before the run, to show afterwards that batch printing left the
        // configuration and the chart as they were.
        const auto cfgBefore = testsupport::ReadBytes(dir / "LEDGER" / "VOZE.CFG");
        const auto coaBefore = testsupport::ReadBytes(dir / "LEDGER" / "VOZE.COA");

        // A last argument STRAY or EMPTY names the data directory to use instead of LEDGER.
        QString dataDir = "LEDGER";
        if (args.last() == "STRAY" || args.last() == "EMPTY") dataDir = args.takeLast();
        QStringList full{"VOZE"};
        // The list is laid out like a command line: program name first, then the row's options,
        // the output file and the data directory at the end.
        full << args << "--screen" << QString::fromStdString((dir / "out.txt").string())
             << QString::fromStdString((dir / dataDir.toStdString()).string());
        QVERIFY(reports::IsBatchPrint(full));
        QCOMPARE(reports::RunBatchPrint(full), exitCode);
        // The ledger is only read.
        QCOMPARE(testsupport::ReadBytes(dir / "LEDGER" / "VOZE.CFG"), cfgBefore);
        QCOMPARE(testsupport::ReadBytes(dir / "LEDGER" / "VOZE.COA"), coaBefore);
        // A directory without a ledger must not be given a new configuration by the attempt to
        // read it.
        QVERIFY(!std::filesystem::exists(dir / "EMPTY" / "VOZE.CFG"));
        if (!expectedFile.isEmpty()) {
            const std::string got = testsupport::ReadBytes(dir / "out.txt");
            const std::string want = testsupport::ReadBytes(std::filesystem::path(VOZE_GOLDEN_DIR) / (expectedFile.toStdString() + ".txt"));
            // A failed QCOMPARE leaves the slot, so update mode gets here only after the exit code
            // and the untouched ledger files were confirmed.
            if (qEnvironmentVariable("VOZE_UPDATE_GOLDEN") == "1")
                testsupport::WriteBytes(std::filesystem::path(VOZE_GOLDEN_DIR) / (expectedFile.toStdString() + ".txt"), got);
            else QCOMPARE(QString::fromStdString(got), QString::fromStdString(want));
        }
    }
};

// Supplies main with the application object the widgets need. The moc file is included below
// because the test class is declared in this source file and not in a header.
QTEST_MAIN(ReportFrmTest)
#include "reportfrm_test.moc"
