/*
 * Drives the reconciliation window with real mouse and key events and compares what its lists,
 * boxes and labels show with figures worked out from a small ledger. A test writes ledger files
 * into a temporary folder with Write, shows the form inside the fake main window with Open, and
 * then acts on controls found by their object names. Close leaves through the Exit button, which
 * saves the worksheet to VOZE.REC, so a second Open in the same folder tests what was kept. Fake
 * services record beeps, messages, help calls and print jobs, and the tests check those in place
 * of real dialogs and paper.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "bankrec/bankrecfrm.h"
#include "bankrec/checklist.h"
#include "bankrecfixture.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "platform/printerdevice.h"
#include "support/fakeservices.h"
#include "support/ledgerstate.h"
#include "support/templedger.h"

using namespace testsupport;
using namespace bankrectest;

namespace {

// Ledger text is held as single bytes, so it is converted as Latin-1 and not as UTF-8.
QString Q(const std::string& s) { return QString::fromLatin1(s.c_str()); }
QString Amount(long long cents) { return Q(ledger::FormatAmount(Cents(cents))); }
// The expected row is built with the program's own ItemText, so tests compare check, day and
// amount and do not depend on the column layout. The amount has the opposite sign of the bank
// account's posting: check 101 posts -500.00 and is listed as 500.00, deposit 102 posts 300.00 and
// is listed as -300.00.
QString Item(const std::string& check, int day, long long cents) { return Q(bankrec::ItemText(check, Feb(day), Cents(cents))); }

// The fake main window with the program's own printer: on a machine without a print
// system it writes PDF files into the reports folder of the home folder.
class PdfServices : public FakeServices {
public:
    ledger::PageDevice& Printer() override { return device; }
    platform::PrinterDevice device;
};

}  // namespace

class BankRecFrmTest : public QObject {
    Q_OBJECT

private:
    // Both are made anew for every test and every data row. The ledger inside the services works
    // on files in this folder, so the folder has to outlive it.
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<FakeServices> services_;
    // Not owned here: the form is handed to the main window, and Close sets this pointer back to
    // null after the form is destroyed.
    BankRecFrm* form_ = nullptr;

    // Period 1: check 90. Period 2: check 101, deposit 102, a transfer from savings, a
    // journal entry between the expense accounts.
    void Write(int currentPeriod, const std::string& bank = "103")
    {
        // The other settings keep their defaults; a test varies the bank account alone, for
        // example to a title account.
        ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount(bank);
        const auto trns = Records({{"90", 1, "600", 20000}, {"90", 1, "103", -20000},
                                   {"101", 5, "600", 50000}, {"101", 5, "103", -50000},
                                   {"102", 6, "103", 30000}, {"102", 6, "400", -30000},
                                   {"T7", 7, "110", -10000}, {"T7", 7, "103", 10000},
                                   {"J1", 20, "600", 4000}, {"J1", 20, "610", -4000}});
        // The numbers in braces are the last record of each period. Records 1 and 2 are period 1,
        // and records 3 to 10 are period 2. While period 1 is current the second end is 2 as well,
        // so the later entries belong to no period yet. A VOZE.REC from an earlier Close stays in
        // the folder, and the tests that span two periods rely on that.
        WriteLedgerFiles(dir_->Path(), Chart(), trns, {2, currentPeriod == 1 ? 2 : 10}, currentPeriod, cfg);
        // Some tests write twice with the same services. The transaction file of the earlier
        // ledger is closed before the new files are loaded.
        testsupport::LedgerState::TrnFile(services_->ledger).Close();
        services_->LoadFrom(dir_->Path());
    }
    void Open()
    {
        // The command is switched off before the form exists, so a test can see that closing the
        // form switches it on again.
        services_->SetCommandEnabled(services::Command::BankRec, false);
        form_ = new BankRecFrm(*services_);
        services_->ShowChildForm(form_);
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
        // Lets pending focus events arrive, so that a test starts with the keyboard where the form
        // put it.
        QCoreApplication::processEvents();
    }
    void Close()
    {
        QTest::mouseClick(Find<QPushButton>("CmdExit"), Qt::LeftButton);
        // The closed form is destroyed by a deferred delete, which processEvents would not carry
        // out here. Sending it explicitly makes the child pointer null at once, so the next line
        // can check it and a new form can be opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(services_->child.isNull());
        form_ = nullptr;
    }
    // A missing control ends the whole test program through qFatal, so callers use the result
    // without checking it for null.
    template <typename T>
    T* Find(const char* name) const
    {
        T* w = form_->findChild<T*>(name);
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QListWidget* List(const char* name) const { return Find<QListWidget>(name); }
    // Selection is how CheckLst shows its marks, so onlySelected returns the checks marked as
    // outstanding.
    QStringList Texts(const char* list, bool onlySelected = false) const
    {
        QStringList out;
        for (int i = 0; i < List(list)->count(); ++i)
            if (!onlySelected || List(list)->item(i)->isSelected()) out << List(list)->item(i)->text();
        return out;
    }
    QString LabelText(const char* name) const { return Find<QLabel>(name)->text(); }
    // The click goes to the viewport, at the centre of the row, because the list reports item
    // rectangles in viewport coordinates. The button is a parameter so that a test can show that
    // the right button marks nothing.
    void ClickItem(const char* list, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QListWidget* l = List(list);
        QTest::mouseClick(l->viewport(), button, {}, l->visualItemRect(l->item(row)).center());
    }
    // As the old text is selected on entry, the first key replaces it. To add to a text already
    // typed, tests send further keys to the box directly, as with "-" followed by "12.5".
    void TypeInto(const char* box, const QString& text)
    {
        QLineEdit* b = Find<QLineEdit>(box);
        b->setFocus();
        QCoreApplication::processEvents();  // the box selects its text on entry
        QTest::keyClicks(b, text);
    }

private slots:
    void init()
    {
        // The expected texts are formatted with the global regional settings, so these are set
        // before anything is written or shown.
        UsDates();
        dir_ = std::make_unique<TempDir>();
        services_ = std::make_unique<FakeServices>();
    }
    void cleanup()
    {
        // The services go first, because their ledger may still have files open in the folder that
        // is removed next.
        services_.reset();
        dir_.reset();
    }

    void opensWithThePeriodsChecksAndTheLedgerBalance()
    {
        Write(2);
        Open();
        QCOMPARE(form_->windowTitle(), QString("Bank Reconciliation"));
        // Check 90 is missing because it belongs to period 1, and J1 because neither of its lines
        // touches account 103.
        QCOMPARE(Texts("CheckLst"), (QStringList{Item("101", 5, 50000), Item("102", 6, -30000), Item("T7", 7, -10000)}));
        QVERIFY(Texts("OSLst").isEmpty());
        QCOMPARE(Find<QLineEdit>("BankTxt")->text(), QString("103"));
        QCOMPARE(LabelText("GLLbl"), Amount(70000));
        QCOMPARE(LabelText("OSLbl"), Amount(0));
        QCOMPARE(LabelText("Lbl1_5"), QString("Out of balance by:"));
        QVERIFY(QApplication::focusWidget() == Find<QLineEdit>("NumTxt0"));
        QVERIFY(!services_->busy);
    }

    // The keyboard clears an outstanding item as a click does: the current one, in both
    // lists, and the keys stay on the item that takes its place.
    void keysClearTheCurrentOutstandingItem_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Delete") << int(Qt::Key_Delete);
    }
    void keysClearTheCurrentOutstandingItem()
    {
        QFETCH(int, key);
        Write(2);
        Open();
        // Marks all three checks, so the outstanding list holds 101, 102 and T7 in that order.
        for (int row : {0, 1, 2}) ClickItem("CheckLst", row);
        QCOMPARE(Texts("OSLst").size(), 3);
        QListWidget* os = List("OSLst");
        os->setFocus(Qt::TabFocusReason);
        // NoUpdate moves the current row without touching the selection. The arrow key then goes
        // from row 0 to row 1, which is deposit 102, and the tested key should clear that one.
        os->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QTest::keyClick(os, Qt::Key_Down);
        QTest::keyClick(os, Qt::Key(key));
        QCOMPARE(Texts("OSLst"), (QStringList{Item("101", 5, 50000), Item("T7", 7, -10000)}));
        QCOMPARE(Texts("CheckLst", true), (QStringList{Item("101", 5, 50000), Item("T7", 7, -10000)}));
        // 500.00 for check 101 less 100.00 for T7.
        QCOMPARE(LabelText("OSLbl"), Amount(40000));
        // T7 moved up into row 1 and became current, so pressing the same key again clears it.
        // After that the list has one row left and the current row falls back to 0.
        QCOMPARE(os->currentRow(), 1);
        QTest::keyClick(os, Qt::Key(key));
        QCOMPARE(Texts("OSLst"), (QStringList{Item("101", 5, 50000)}));
        QCOMPARE(os->currentRow(), 0);
        // A check is marked again from the keyboard in its own list.
        QListWidget* checks = List("CheckLst");
        checks->setFocus(Qt::TabFocusReason);
        // Row 1 is made current without being selected, since a selection made here would look
        // like a mark that Space had set.
        checks->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        QTest::keyClick(checks, Qt::Key_Space);
        QCOMPARE(Texts("OSLst"), (QStringList{Item("101", 5, 50000), Item("102", 6, -30000)}));
    }

    void marksAndClearsItems()
    {
        Write(2);
        Open();
        ClickItem("CheckLst", 0);  // check 101
        ClickItem("CheckLst", 1);  // deposit 102
        QCOMPARE(Texts("CheckLst", true), (QStringList{Item("101", 5, 50000), Item("102", 6, -30000)}));
        QCOMPARE(Texts("OSLst"), (QStringList{Item("101", 5, 50000), Item("102", 6, -30000)}));
        // A check adds to the outstanding total and a deposit reduces it: 500.00 - 300.00 =
        // 200.00.
        QCOMPARE(LabelText("OSLbl"), Amount(20000));

        ClickItem("CheckLst", 0);  // unmarked again
        QCOMPARE(Texts("OSLst"), (QStringList{Item("102", 6, -30000)}));
        QCOMPARE(LabelText("OSLbl"), Amount(-30000));

        ClickItem("CheckLst", 2, Qt::RightButton);  // other buttons are ignored
        QCOMPARE(Texts("OSLst").size(), 1);

        // Moving through the list changes no mark; Space marks the current item.
        List("CheckLst")->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QTest::keyClick(List("CheckLst"), Qt::Key_Down);
        QTest::keyClick(List("CheckLst"), Qt::Key_Down);
        // In an ordinary list with multiple selection, Ctrl+A would select every row. Here that
        // would mark every check, so the key must have no effect.
        QTest::keyClick(List("CheckLst"), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Texts("CheckLst", true), (QStringList{Item("102", 6, -30000)}));
        QTest::keyClick(List("CheckLst"), Qt::Key_Space);
        QCOMPARE(Texts("CheckLst", true), (QStringList{Item("102", 6, -30000), Item("T7", 7, -10000)}));
        // Both remaining items add to the account: -300.00 for the deposit and -100.00 for the
        // transfer.
        QCOMPARE(LabelText("OSLbl"), Amount(-40000));

        // A click in the outstanding list clears the item in both lists.
        ClickItem("OSLst", 0);
        QCOMPARE(Texts("OSLst"), (QStringList{Item("T7", 7, -10000)}));
        QCOMPARE(Texts("CheckLst", true), (QStringList{Item("T7", 7, -10000)}));
        QCOMPARE(LabelText("OSLbl"), Amount(-10000));

        // A click below the last item does nothing.
        QListWidget* l = List("CheckLst");
        // The point lies three pixels above the bottom of the viewport, well below the three rows,
        // where there is no item to mark.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(10, l->viewport()->height() - 3));
        QCOMPARE(Texts("CheckLst", true).size(), 1);
    }

    void reconcilesAtEveryChange()
    {
        Write(2);
        Open();
        // 1,000.00 - 200.00 - 500.00 + 300.00 + 100.00 = 700.00 in the ledger; the bank
        // shows 1,200.00 less the outstanding check 101.
        TypeInto("NumTxt0", "1200");
        QCOMPARE(LabelText("RecLbl"), Amount(120000));
        QCOMPARE(LabelText("Lbl1_5"), QString("Out of balance by:"));
        // The difference is the reconciled figure less the ledger balance: 1,200.00 - 700.00 =
        // 500.00, just the amount of the unmarked check.
        QCOMPARE(LabelText("BalLbl"), Amount(50000));
        ClickItem("CheckLst", 0);
        QCOMPARE(LabelText("RecLbl"), Amount(70000));
        QCOMPARE(LabelText("BalLbl"), Amount(0));
        QCOMPARE(LabelText("Lbl1_5"), QString("Account is balanced."));
        // Leaving the box formats its amount (the click in the list did); Enter moves on.
        QCOMPARE(Find<QLineEdit>("NumTxt0")->text(), Amount(120000));
        TypeInto("NumTxt0", "1200");
        QTest::keyClick(Find<QLineEdit>("NumTxt0"), Qt::Key_Return);
        QCOMPARE(Find<QLineEdit>("NumTxt0")->text(), Amount(120000));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("AdjTxt0"));
        // A service charge adjustment unbalances it.
        TypeInto("NumTxt1", "-");
        // These keys follow the minus sign already in the box and make "-12.5". The figures change
        // while typing, before the box is left: 1,200.00 - 12.50 - 500.00 = 687.50, which is 12.50
        // below the ledger.
        QTest::keyClicks(Find<QLineEdit>("NumTxt1"), "12.5");
        QCOMPARE(LabelText("BalLbl"), Amount(-1250));
        QTest::keyClick(Find<QLineEdit>("NumTxt1"), Qt::Key_Tab);
        QCOMPARE(Find<QLineEdit>("NumTxt1")->text(), Amount(-1250));
        // A zero amount empties its box on leaving.
        TypeInto("NumTxt2", "0");
        QTest::keyClick(Find<QLineEdit>("NumTxt2"), Qt::Key_Tab);
        QCOMPARE(Find<QLineEdit>("NumTxt2")->text(), QString());
    }

    void calculatorResultLandsInTheAmountBox()
    {
        Write(2);
        Open();
        QLineEdit* box = Find<QLineEdit>("NumTxt0");
        // The keyboard goes to another box first, so that entering NumTxt0 is a real change of
        // focus and triggers the box's own handling. The next check waits for the blank this
        // leaves, because the calculator is to be opened on a box in that state.
        Find<QLineEdit>("AdjTxt0")->setFocus();
        box->setFocus();
        QTRY_COMPARE(box->text(), QString(" "));  // the program's own blank of an empty box
        // The calculator is modal and the F10 key click below does not return until it closes. The
        // timer is therefore set beforehand; it fires inside the calculator's event loop and works
        // it from there.
        QTimer::singleShot(0, [box] {
            QWidget* calc = QApplication::activeModalWidget();
            QVERIFY(calc);
            // A desktop tells the box it lost the keyboard to the calculator's window.
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(box, &out);
            QTest::keyClicks(calc, "12*3=");
            // Escape closes the calculator and lets the waiting F10 key click return.
            QTest::keyClick(calc, Qt::Key_Escape);
        });
        QTest::keyClick(box, Qt::Key_F10);
        // 12 * 3 = 36 arrives formatted with two decimals, and the bank figure has already been
        // recalculated from it.
        QCOMPARE(box->text(), QString("36.00"));
        QCOMPARE(LabelText("RecLbl"), Amount(3600));
    }

    void refusesQuotationMarksInDescriptions()
    {
        Write(2);
        Open();
        TypeInto("AdjTxt0", "Fee \"A\"");
        QCOMPARE(Find<QLineEdit>("AdjTxt0")->text(), QString("Fee A"));
        // One beep for each of the two quotation marks typed.
        QCOMPARE(services_->prompter.beeps, 2);
        // Pasted text loses its quotation marks too.
        Find<QLineEdit>("AdjTxt1")->insert("say \"x\"");
        QCOMPARE(Find<QLineEdit>("AdjTxt1")->text(), QString("say x"));
        QCOMPARE(services_->prompter.beeps, 3);
    }

    void itemFromThePreviousPeriodStaysUntilClicked()
    {
        Write(1);
        Open();
        // With period 1 current, the entries of period 2 are not offered, so row 0 is check 90.
        QCOMPARE(Texts("CheckLst"), (QStringList{Item("90", 1, 20000)}));
        ClickItem("CheckLst", 0);
        Close();

        Write(2);  // the next period has begun
        Open();
        QCOMPARE(Texts("OSLst"), (QStringList{Item("90", 1, 20000)}));
        // Check 90 is no check of period 2, so no row in CheckLst stands for it. It lives on in
        // the outstanding list alone, as read from VOZE.REC.
        QVERIFY(Texts("CheckLst", true).isEmpty());
        QCOMPARE(LabelText("OSLbl"), Amount(20000));
        ClickItem("OSLst", 0);
        QVERIFY(Texts("OSLst").isEmpty());
        QCOMPARE(LabelText("OSLbl"), Amount(0));
    }

    void resetEmptiesTheOutstandingList()
    {
        Write(1);
        Open();
        ClickItem("CheckLst", 0);
        Close();
        Write(2);
        Open();
        TypeInto("NumTxt0", "55");
        // Row 1 is deposit 102. Together with check 90 from the earlier period that makes two
        // outstanding items.
        ClickItem("CheckLst", 1);
        QCOMPARE(Texts("OSLst").size(), 2);
        QTest::mouseClick(Find<QPushButton>("CmdReset"), Qt::LeftButton);
        // Check 90 goes too, although no row of CheckLst stands for it. The checks of the period
        // remain listed, unmarked.
        QVERIFY(Texts("OSLst").isEmpty());
        QVERIFY(Texts("CheckLst", true).isEmpty());
        QCOMPARE(Texts("CheckLst").size(), 3);
        QCOMPARE(LabelText("OSLbl"), Amount(0));
        // Reset leaves the amounts alone. The typed 55 shows as 55.00 because clicking in the list
        // left the box.
        QCOMPARE(Find<QLineEdit>("NumTxt0")->text(), Amount(5500));
    }

    void typedBankAccount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("gl");
        QTest::addColumn<QStringList>("checks");
        const QStringList bank103{Item("101", 5, 50000), Item("102", 6, -30000), Item("T7", 7, -10000)};
        QTest::newRow("not in the chart") << "999" << "103" << Amount(70000) << bank103;
        QTest::newRow("title account") << "100" << "103" << Amount(70000) << bank103;
        QTest::newRow("emptied") << "" << "103" << Amount(70000) << bank103;
        // From the savings side the transfer is money going out, so T7 changes its sign to 100.00,
        // and the balance is 500.00 - 100.00 = 400.00.
        QTest::newRow("savings") << "110" << "110" << Amount(40000) << QStringList{Item("T7", 7, 10000)};
    }
    void typedBankAccount()
    {
        QFETCH(QString, typed);
        Write(2);
        Open();
        TypeInto("AdjTxt0", "Fee");
        ClickItem("CheckLst", 0);
        QLineEdit* bank = Find<QLineEdit>("BankTxt");
        bank->setFocus();
        QCoreApplication::processEvents();
        // Typing nothing would leave the old number in place, so Backspace is needed for the row
        // that empties the box.
        QTest::keyClick(bank, Qt::Key_Backspace);  // the whole text is selected on entry
        QTest::keyClicks(bank, typed);
        QTest::keyClick(bank, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QTEST(bank->text(), "shown");
        QTEST(LabelText("GLLbl"), "gl");
        QTEST(Texts("CheckLst"), "checks");
        // An account that is refused returns the box to 103, so the text left in it tells the two
        // outcomes apart.
        const bool changed = bank->text() != "103";
        // A change of account starts a new worksheet: marks, descriptions and amounts are dropped.
        // A refused account must leave the one mark and the description as they were.
        QCOMPARE(Texts("OSLst").size(), changed ? 0 : 1);
        QCOMPARE(Find<QLineEdit>("AdjTxt0")->text(), changed ? QString(" ") : QString("Fee"));
        if (changed) QVERIFY(QApplication::focusWidget() == Find<QLineEdit>("NumTxt0"));
        // The typed account holds for this worksheet. The configured one stays 103, and no message
        // is shown either way.
        QCOMPARE(services_->ledger.Cfg().BankAccount(), std::string("103"));
        QVERIFY(services_->prompter.shown.empty());
    }

    void clearsAConfiguredAccountThatIsNotAnEntryAccount()
    {
        Write(2, "100");
        Open();
        QCOMPARE(Find<QLineEdit>("BankTxt")->text(), QString());
        QCOMPARE(LabelText("GLLbl"), QString());
        // The four bytes at offset 444 hold the configured bank account. Opening the window alone
        // blanks them on disk; the test does not close the form first.
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.CFG").substr(444, 4), std::string("    "));
    }

    void closingAndReopeningRestoresTheWorksheet()
    {
        Write(2);
        Open();
        TypeInto("NumTxt0", "650");
        TypeInto("AdjTxt0", "Service charge");
        TypeInto("NumTxt1", "-");
        QTest::keyClicks(Find<QLineEdit>("NumTxt1"), "15");
        ClickItem("CheckLst", 0);
        QVERIFY(!services_->CommandEnabled(services::Command::BankRec));
        Close();
        QVERIFY(services_->CommandEnabled(services::Command::BankRec));
        // The file has five descriptions, six amounts and then one line for each outstanding item,
        // with every value in quotation marks and an empty pair for an unused box. The first
        // amount is the bank statement's balance, the others the adjustments.
        const std::string expected = "\"Service charge\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                     "\"             650.00\"\r\n\"              -15.00\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                                     "\"101  \t02/05/26\t             500.00\"\r\n";
        QCOMPARE(Q(ReadBytes(dir_->Path() / "VOZE.REC")), Q(expected));

        Open();
        QCOMPARE(Find<QLineEdit>("AdjTxt0")->text(), QString("Service charge"));
        QCOMPARE(Find<QLineEdit>("NumTxt0")->text(), Amount(65000));
        QCOMPARE(Find<QLineEdit>("NumTxt1")->text(), Amount(-1500));
        QCOMPARE(Texts("CheckLst", true), (QStringList{Item("101", 5, 50000)}));
        QCOMPARE(Texts("OSLst"), (QStringList{Item("101", 5, 50000)}));
        // 650.00 - 15.00 - 500.00 = 135.00, so amounts, adjustment and mark all took part again
        // after reading the file.
        QCOMPARE(LabelText("RecLbl"), Amount(13500));
    }

    void helpAndPrint()
    {
        Write(2);
        Open();
        QTest::mouseClick(Find<QPushButton>("CmdHelp"), Qt::LeftButton);
        QCOMPARE(services_->helpShown, std::vector<int>{1004});
        ClickItem("CheckLst", 0);
        QTest::mouseClick(Find<QPushButton>("CmdPrint"), Qt::LeftButton);
        QCOMPARE(services_->printer.jobsEnded, 1);
        const auto texts = services_->printer.PageTexts(1);
        // The period's last entry is J1 of February 20, yet the heading names the last day of that
        // month.
        QVERIFY(std::find(texts.begin(), texts.end(), "For Period Ending February 28, 2026") != texts.end());
        // The check number is printed padded with blanks to five characters.
        QVERIFY(std::find(texts.begin(), texts.end(), "101  ") != texts.end());
        QVERIFY(!services_->busy);
    }

    // Without a printer the reconciliation goes into a PDF file, and the window says
    // where, as the Reports window does.
    void withoutAPrinterItSaysWhereThePdfWent()
    {
        TempDir home;
        // Environment variables belong to the whole process, so the old values are kept and put
        // back after printing; later tests must not see the temporary home.
        const QByteArray oldHome = qgetenv("HOME"), oldServer = qgetenv("CUPS_SERVER");
        qputenv("HOME", QByteArray::fromStdString(home.Path().string()));
        // The named socket does not exist in the new folder, so no print system answers even on a
        // machine that has one.
        qputenv("CUPS_SERVER", QByteArray::fromStdString((home.Path() / "no-scheduler.sock").string()));
        // Replaces the services from init. The printer device is a member, so it is constructed
        // with the changed environment already in place.
        services_ = std::make_unique<PdfServices>();
        auto& device = static_cast<PdfServices&>(*services_).device;
        Write(2);
        Open();
        QVERIFY(device.IsPdfPrinter());
        QTest::mouseClick(Find<QPushButton>("CmdPrint"), Qt::LeftButton);
        // The report has been written by now, so the old environment can come back before the
        // checks, which may leave the test early.
        qputenv("HOME", oldHome);
        qputenv("CUPS_SERVER", oldServer);
        const QString folder = QString::fromStdString((home.Path() / "VOZE-Reports").string());
        const QStringList files = QDir(folder).entryList({"*.pdf"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files[0].startsWith("Bank Reconciliation "), qPrintable(files[0]));
        QCOMPARE(services_->prompter.Texts(),
                 std::vector<std::string>{"There is no printer: the report was saved as \"" + files[0].toStdString() +
                                          "\" in " + folder.toStdString() + "."});
        QVERIFY(services_->fatal.empty());
        Close();
    }

    // A printer that does not answer is told; the program does not end and the window
    // stays open, ready to print again.
    void aPrinterThatDoesNotAnswerIsTold()
    {
        Write(2);
        Open();
        // The fake printer now fails when it is asked for its fonts. No job may be ended, the busy
        // state must be taken back and the form must remain the child window, or the second
        // attempt below could not work.
        services_->printer.failFontList = true;
        QTest::mouseClick(Find<QPushButton>("CmdPrint"), Qt::LeftButton);
        QVERIFY(services_->fatal.empty());
        QCOMPARE(services_->prompter.Texts(), std::vector<std::string>{ledger::PrinterNotAnsweringText()});
        QCOMPARE(services_->printer.jobsEnded, 0);
        QVERIFY(!services_->busy);
        QVERIFY(services_->ChildWindow() == form_);
        services_->printer.failFontList = false;
        QTest::mouseClick(Find<QPushButton>("CmdPrint"), Qt::LeftButton);
        QCOMPARE(services_->printer.jobsEnded, 1);
    }
};

// Supplies main with a QApplication, which the widgets need. The generated moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(BankRecFrmTest)
#include "bankrecfrm_test.moc"
