// The transaction editor driven like a bookkeeper drives it: real key presses and mouse
// clicks on the window, then the bytes of "VOZE.TRN" and "VOZE.CFG" compared.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>

#include "grid/gridwidget.h"
#include "platform/twips.h"
#include "ledgerbuilder.h"
#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/money.h"
#include "ledger/records.h"
#include "ledger/regional.h"
#include "support/fakeservices.h"
#include "support/templedger.h"
#include "transactions/trnfrm.h"

using namespace testsupport;
using ledger::DayFromDate;
using ledger::Money;
using ledger::TransactionRecord;

namespace {

constexpr Money kUnit = 10000;  // one currency unit in Money

std::vector<ledger::AccountRecord> Chart()
{
    return {Account("100", "Assets", 1, 1, 1), Account("101", "Petty Cash"), Account("103", "Cash in Bank"),
            Account("400", "Income", 3, 1, 1), Account("401", "Sales"), Account("601", "Rent Expense", 6)};
}

// The records as the program writes them: description, check number, date, account,
// amount in whole cents, YTD flag.
TransactionRecord Trn(const std::string& desc, const std::string& chk, ledger::Day d, const std::string& acct,
                      Money cents, bool ytd = false)
{
    return Transaction(desc, chk, d, acct, cents * 100, ytd);
}

// A readable line per record, so that a failing comparison shows what differs.
QStringList Lines(const std::vector<TransactionRecord>& v)
{
    QStringList out;
    for (const auto& t : v)
        out << QString("%1|%2|%3|%4|%5|%6")
                   .arg(QString::fromStdString(t.Description()), QString::fromStdString(t.CheckNo()))
                   .arg(t.TrnDate())
                   .arg(QString::fromStdString(t.AcctNo()))
                   .arg(t.Amount())
                   .arg(t.YtdEntry());
    return out;
}

std::string Image(const std::vector<TransactionRecord>& v)
{
    std::string out(v.size() * TransactionRecord::kSize, '\0');
    for (std::size_t i = 0; i < v.size(); ++i) v[i].Encode(reinterpret_cast<std::uint8_t*>(out.data()) + i * 52);
    return out;
}

}  // namespace

class TrnFrmTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<FakeServices> svc_;
    TrnFrm* frm_ = nullptr;

    // A ledger with the given transactions and period table, opened in the editor.
    void Open(const std::vector<TransactionRecord>& trns, const std::vector<int>& breaks, int period,
              const std::vector<ledger::AccountRecord>& chart = Chart())
    {
        dir_ = std::make_unique<TempDir>();
        WriteLedgerFiles(dir_->Path(), chart, trns, breaks, period);
        svc_ = std::make_unique<FakeServices>();
        svc_->LoadFrom(dir_->Path());
        Reopen();
    }
    void Reopen()
    {
        frm_ = new TrnFrm(*svc_);
        frm_->Editor().Today = [] { return DayFromDate(2026, 3, 14); };
        svc_->ShowChildForm(frm_);
        QApplication::setActiveWindow(svc_->main.get());
        QVERIFY(QTest::qWaitForWindowActive(svc_->main.get()));
        QCoreApplication::processEvents();
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    void Type(const QString& text)
    {
        for (QChar c : text) QTest::keyClick(Focus(), c.toLatin1());
    }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(Focus(), k, m); }
    // Fills the fields of the open row; empty texts leave a field as it is, "+" is the
    // plus key pressed on the field as it stands.
    void Enter(const QString& desc, const QString& chk, const QString& date, const QString& acct, const QString& amount)
    {
        for (const QString& t : {desc, chk, date, acct}) {
            if (t == "+") {
                Type("+");
                continue;
            }
            if (!t.isEmpty()) {
                Key(Qt::Key_Home, Qt::ShiftModifier);
                Key(Qt::Key_End, Qt::ShiftModifier);
                static_cast<QLineEdit*>(Focus())->clear();
                Type(t);
            }
            Key(Qt::Key_Return);
        }
        if (!amount.isEmpty()) Type(amount);
        Key(Qt::Key_Return);
    }
    long Count(const std::string& text) const
    {
        const auto texts = svc_->prompter.Texts();
        return std::count(texts.begin(), texts.end(), text);
    }
    grid::GridWidget* Grid() const { return frm_->Grid(); }
    QLineEdit* Box(int f) const { return Grid()->Box(f); }
    std::vector<TransactionRecord> Stored() const
    {
        auto all = ReadTransactions(dir_->Path() / "VOZE.TRN");
        return all;
    }
    std::vector<int> Breaks() const
    {
        const auto cfg = ledger::ConfigRecord::Decode(
            reinterpret_cast<const std::uint8_t*>(ReadBytes(dir_->Path() / "VOZE.CFG").data()));
        std::vector<int> b;
        for (int i = 1; i <= 5; ++i) b.push_back(cfg.PeriodBreak(i));
        return b;
    }

private slots:
    void initTestCase()
    {
        ledger::regional().DatePattern = "MM/DD/YY";
        ledger::regional().DateSeparator = '/';
        ledger::regional().DecimalPoint = '.';
    }
    void cleanup()
    {
        svc_.reset();
        dir_.reset();
        frm_ = nullptr;
    }

    void ThreeTransactionsIntoAnEmptyPeriod()
    {
        Open({}, {}, 1);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Insert);
        QCOMPARE(Focus(), Box(1));
        Enter("Rent", "1001", "03/01/26", "601", "1500");
        Enter("", "", "", "103", "-1500");
        Enter("Sales", "+", "03/05/26", "401", "-250.5");
        const std::vector<TransactionRecord> want = {
            Trn("Rent", "1001", DayFromDate(2026, 3, 1), "601", 150000),
            Trn("Rent", "1001", DayFromDate(2026, 3, 1), "103", -150000),
            Trn("Sales", "1002", DayFromDate(2026, 3, 5), "401", -25050),
        };
        QCOMPARE(Lines(Stored()), Lines(want));
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), Image(want));
        // The period table is on the disk after every insert, not only when the window closes.
        QCOMPARE(Breaks(), (std::vector<int>{3, 0, 0, 0, 0}));
        QCOMPARE(svc_->ledger.TrnCount(), 3);
        QCOMPARE(frm_->PostTotalLbl()->text(), QString("-250.50"));
        // The next row repeats the stored one; only the amount is empty.
        QCOMPARE(Box(1)->text(), QString("Sales"));
        QCOMPARE(Box(2)->text(), QString("1002"));
        QCOMPARE(Box(3)->text(), QString("03/05/26"));
        QCOMPARE(Box(4)->text(), QString("401"));
        QCOMPARE(Box(6)->text(), QString(""));
    }

    // Pasted text loses its line breaks and tabs before the record holds it.
    void PastedDescriptionIsCleaned()
    {
        Open({}, {}, 1);
        QCOMPARE(Focus(), Box(1));
        QApplication::clipboard()->setText("Rent\r\nMarch\t\tdue");
        Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Box(1)->text(), QString("Rent March due"));
        Key(Qt::Key_Return);
        Enter("", "1001", "03/01/26", "601", "1500");
        QCOMPARE(Stored().at(0).Description(), std::string("Rent March due"));
    }

    void InsertIntoPeriod2MovesLaterPeriods()
    {
        const ledger::Day d = DayFromDate(2026, 2, 10);
        const std::vector<TransactionRecord> trns = {
            Trn("Jan a", "1", d, "101", 100), Trn("Jan b", "2", d, "103", -100), Trn("Feb a", "3", d, "101", 200),
            Trn("Feb b", "4", d, "103", -200), Trn("Mar a", "5", d, "101", 300), Trn("Mar b", "6", d, "103", -300)};
        Open(trns, {2, 4, 6}, 2);
        QCOMPARE(frm_->Engine().CurrentRecord(), 5);  // the append row of period 2
        QCOMPARE(Focus(), static_cast<QWidget*>(Grid()->ScrollBar()));
        Key(Qt::Key_Up);  // record 4
        QCOMPARE(frm_->Engine().CurrentRecord(), 4);
        Key(Qt::Key_Insert);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Insert);
        // The new row starts as a copy of the record before it, with an empty amount.
        QCOMPARE(Box(1)->text(), QString("Feb a"));
        QCOMPARE(Box(6)->text(), QString(" "));
        Enter("Feb new", "", "", "", "12");
        auto want = trns;
        want.insert(want.begin() + 3, Trn("Feb new", "3", d, "101", 1200));
        QCOMPARE(Lines(Stored()), Lines(want));
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), Image(want));
        QCOMPARE(Breaks(), (std::vector<int>{2, 5, 7, 0, 0}));
        // The next new row sits in front of the same old record, now number 5.
        QCOMPARE(frm_->Engine().CurrentRecord(), 5);
        QCOMPARE(frm_->Engine().RecordAtRow(grid::kTopRows + 1), 5);
        QCOMPARE(frm_->Engine().RecordAtRow(grid::kTopRows - 1), 4);
    }

    void DeletingTheOnlyTransaction()
    {
        const auto only = Trn("Only", "7", DayFromDate(2026, 1, 9), "101", 4200);
        Open({only}, {1}, 1);
        QCOMPARE(frm_->Engine().CurrentRecord(), 2);  // append row
        svc_->prompter.AnswerYes();
        Key(Qt::Key_Delete);  // on the append row: the last record
        QVERIFY(svc_->prompter.Saw("Delete this transaction?"));
        auto freed = only;
        freed.SetAcctNo("dEL ");
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), Image({freed}));
        QCOMPARE(Breaks(), (std::vector<int>{0, 0, 0, 0, 0}));
        QCOMPARE(svc_->ledger.TrnCount(), 0);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Insert);
        QCOMPARE(frm_->PostTotalLbl()->text(), QString("0.00"));
        // An empty period cannot be browsed.
        QTest::mouseClick(frm_->CmdIns(), Qt::LeftButton);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Insert);
    }

    void DeleteAnsweredNoKeepsTheFile()
    {
        const auto a = Trn("A", "1", DayFromDate(2026, 1, 9), "101", 100);
        const auto b = Trn("B", "2", DayFromDate(2026, 1, 9), "103", -100);
        Open({a, b}, {2}, 1);
        svc_->prompter.AnswerNo();
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        Key(Qt::Key_Delete);
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), Image({a, b}));
        svc_->prompter.AnswerYes();
        Key(Qt::Key_Delete);
        auto freed = b;
        freed.SetAcctNo("dEL ");
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), Image({b, freed}));
        QCOMPARE(Breaks(), (std::vector<int>{1, 0, 0, 0, 0}));
    }

    void PlusInCheckNumberAndEnterOnEmptyAmount()
    {
        Open({Trn("Deposit", "0099", DayFromDate(2026, 1, 9), "103", 15025)}, {1}, 1);
        Key(Qt::Key_Plus);  // Add
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Insert);
        Key(Qt::Key_Return);  // description carried over
        Type("+");            // next check number
        QCOMPARE(Box(2)->text(), QString("0100"));
        QCOMPARE(Focus(), Box(3));
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        QCOMPARE(Focus(), Box(6));
        Key(Qt::Key_Return);  // empty amount: the balancing amount, then stored
        const auto stored = Stored();
        QCOMPARE(stored.size(), std::size_t(2));
        QCOMPARE(stored[1].CheckNo(), std::string("0100"));
        QCOMPARE(stored[1].Amount(), -15025 * 100);
        QCOMPARE(frm_->PostTotalLbl()->text(), QString("0.00"));
        // "+" over a typed check number does not count on.
        Key(Qt::Key_Return);
        Type("77");
        Type("+");
        QCOMPARE(Box(2)->text(), QString("77"));
    }

    // "+" in the check number of a stored record being edited moves on like Enter and
    // saves the record as it was: the next-number key is for new entries only.
    void PlusInAnEditedCheckNumberKeepsIt_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("main keyboard") << int(Qt::NoModifier);
        QTest::newRow("keypad") << int(Qt::KeypadModifier);
    }
    void PlusInAnEditedCheckNumberKeepsIt()
    {
        QFETCH(int, modifiers);
        const auto before = std::vector{Trn("Rent", "0099", DayFromDate(2026, 1, 9), "601", 15025),
                                        Trn("Rent", "0099", DayFromDate(2026, 1, 9), "103", -15025)};
        Open(before, {2}, 1);
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);  // record 1 on the anchor row
        const int rowPx = Grid()->RowPixels();
        QTest::mouseClick(Grid(), Qt::LeftButton, {}, QPoint(platform::Px(3500), grid::kTopRows * rowPx + 3));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::EditField);
        QCOMPARE(Focus(), Box(2));
        Key(Qt::Key_Plus, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Focus(), static_cast<QWidget*>(Grid()->ScrollBar()));
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), Image(before));
    }

    // A date never changes silently: a key after which the box can no longer hold a date
    // is refused with a beep, a step to a day the month does not have too, and a date
    // that cannot be read does not leave the box.
    void DatesThatCannotBeReadAreRefused()
    {
        const auto before = std::vector{Trn("Rent", "1", DayFromDate(2026, 1, 9), "601", 500),
                                        Trn("Fee", "2", DayFromDate(2026, 1, 30), "601", 700)};
        Open(before, {2}, 1);
        const int rowPx = Grid()->RowPixels();
        auto editDate = [&] {
            QTest::mouseClick(Grid(), Qt::LeftButton, {}, QPoint(platform::Px(4600), grid::kTopRows * rowPx + 3));
            QCOMPARE(frm_->Engine().EditMode(), grid::Mode::EditField);
            QCOMPARE(Focus(), Box(3));
        };

        // A whole date typed over the selected day: what fits the day is taken, every key
        // after that beeps and is refused.
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);  // record 1
        editDate();
        QCOMPARE(Box(3)->selectedText(), QString("09"));
        int beeps = svc_->prompter.beeps;
        Type("04/03/26");
        QCOMPARE(Box(3)->text(), QString("01/04/26"));
        QCOMPARE(svc_->prompter.beeps, beeps + 6);
        Key(Qt::Key_Return);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Stored()[0].TrnDate(), DayFromDate(2026, 1, 4));

        // Stepping January 30 to February is refused; the date stays.
        Key(Qt::Key_Down);  // record 2
        editDate();
        Key(Qt::Key_Left);
        QCOMPARE(Box(3)->selectedText(), QString("01"));
        beeps = svc_->prompter.beeps;
        Key(Qt::Key_Down);
        QCOMPARE(Box(3)->text(), QString("01/30/26"));
        QCOMPARE(svc_->prompter.beeps, beeps + 1);

        // An unfinished date does not move on; Esc leaves the record as it was.
        Key(Qt::Key_Right);
        Type("0");
        QCOMPARE(Box(3)->text(), QString("01/0/26"));
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Plus}) {
            beeps = svc_->prompter.beeps;
            Key(k);
            QCOMPARE(svc_->prompter.beeps, beeps + 1);
            QCOMPARE(frm_->Engine().EditMode(), grid::Mode::EditField);
            QCOMPARE(Focus(), Box(3));
        }
        Key(Qt::Key_Escape);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        auto want = before;
        want[0].SetTrnDate(DayFromDate(2026, 1, 4));
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), Image(want));
    }

    // Typing a date: "/", "-" and "." type the locale's separator; a key the box refuses, and
    // Enter on a date it cannot take, say why in the prompt line; a good key after a
    // refusal brings the field's prompt back.
    void dateKeysSayWhy_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("why");  // "" the field's own prompt
        QTest::addColumn<int>("stored");   // the day stored after Enter, 0 none
        const int mar29 = DayFromDate(2026, 3, 29);
        QTest::newRow("slashes") << "MM/DD/YY" << "03/29/26" << true << "03/29/26" << "" << mar29;
        QTest::newRow("dashes in a slash locale") << "MM/DD/YY" << "03-29-26" << true << "03/29/26" << "" << mar29;
        QTest::newRow("dots in a slash locale") << "MM/DD/YY" << "03.29.26" << true << "03/29/26" << "" << mar29;
        QTest::newRow("slashes in a dash locale") << "MM-DD-YY" << "03/29/26" << true << "03-29-26" << "" << mar29;
        QTest::newRow("slashes in a day-first dot locale") << "DD.MM.YY" << "29/03/26" << true << "29.03.26" << "" << mar29;
        QTest::newRow("month 13") << "MM/DD/YY" << "13" << false << "1" << "There is no month 13: type the date as MM/DD/YY." << 0;
        QTest::newRow("good key after a refusal") << "MM/DD/YY" << "132" << false << "12" << "" << 0;
        QTest::newRow("day 45") << "MM/DD/YY" << "03/45" << false << "03/4" << "There is no day 45: type the date as MM/DD/YY." << 0;
        QTest::newRow("a letter") << "MM/DD/YY" << "03/x" << false << "03/"
                                  << "A date holds only digits and \"/\": type the date as MM/DD/YY." << 0;
        QTest::newRow("the old blanks") << "MM/DD/YY" << "13 45 99" << false << "1"
                                        << "There is no month 19: type the date as MM/DD/YY." << 0;
        QTest::newRow("a blank") << "MM/DD/YY" << "03 " << false << "03"
                                 << "A date holds only digits and \"/\": type the date as MM/DD/YY." << 0;
        QTest::newRow("a fourth part") << "MM/DD/YY" << "03/29/26/" << false << "03/29/26"
                                       << "A date has three parts: type the date as MM/DD/YY." << 0;
        QTest::newRow("Enter on an unfinished date") << "MM/DD/YY" << "03/29" << true << "03/29"
                                                     << "The date is not complete: type the date as MM/DD/YY." << 0;
    }
    void dateKeysSayWhy()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, box);
        QFETCH(QString, why);
        QFETCH(int, stored);
        ledger::regional().DatePattern = pattern.toStdString();
        ledger::regional().DateSeparator = pattern.toStdString()[2];
        Open({Trn("Rent", "1", DayFromDate(2026, 3, 9), "601", 500), Trn("Rent", "1", DayFromDate(2026, 3, 9), "103", -500)},
             {2}, 1);
        Key(Qt::Key_Up);  // record 2 is the current row
        QTest::mouseClick(Grid(), Qt::LeftButton, {}, QPoint(platform::Px(4600), grid::kTopRows * Grid()->RowPixels() + 3));
        QCOMPARE(Focus(), Box(3));
        const QString prompt = Grid()->PromptLabel()->text();
        Box(3)->clear();
        Type(typed);
        if (enter) Key(Qt::Key_Return);
        ledger::regional().DatePattern = "MM/DD/YY";
        ledger::regional().DateSeparator = '/';
        if (stored) {
            QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);  // the edited field is saved
            QCOMPARE(int(Stored().at(1).TrnDate()), stored);            // in the row clicked
            return;
        }
        QCOMPARE(Box(3)->text(), box);
        QCOMPARE(Focus(), Box(3));
        QCOMPARE(Grid()->PromptLabel()->text(), why.isEmpty() ? prompt : " " + why + "\n  Press <Esc> to go back.");
        // VOZE_TEXTFIT_SHOTS=<folder>: a picture of the window with its prompt line.
        if (const QString folder = qEnvironmentVariable("VOZE_TEXTFIT_SHOTS"); !folder.isEmpty())
            frm_->grab().save(folder + "/date-" + QString(QTest::currentDataTag()).replace(' ', '-') + ".png");
    }

    // A date more than a year from the period's dates is asked about, once: No stays in the
    // box, Yes goes on and is not asked again for that date.
    void farDateIsAskedOnce()
    {
        Open({Trn("Rent", "1", DayFromDate(2026, 3, 9), "601", 500), Trn("Rent", "1", DayFromDate(2026, 3, 9), "103", -500)},
             {2}, 1);
        const std::string question = "The date 03/29/99 is more than a year from this period's dates (03/09/26). Is it right?";
        Key(Qt::Key_Up);  // record 2 is the current row
        auto editDate = [&] {
            QTest::mouseClick(Grid(), Qt::LeftButton, {}, QPoint(platform::Px(4600), grid::kTopRows * Grid()->RowPixels() + 3));
            QCOMPARE(Focus(), Box(3));
        };
        editDate();
        Box(3)->clear();
        Type("03/29/99");
        svc_->prompter.AnswerNo();
        Key(Qt::Key_Return);
        QCOMPARE(Count(question), 1L);
        QCOMPARE(Focus(), Box(3));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::EditField);
        svc_->prompter.AnswerYes();
        Key(Qt::Key_Return);
        QCOMPARE(Count(question), 2L);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Stored().at(1).TrnDate(), DayFromDate(1999, 3, 29));
        // The same date again: not asked a second time.
        editDate();
        Key(Qt::Key_Return);
        QCOMPARE(Count(question), 2L);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        // A date near the period's goes on without a word.
        editDate();
        Box(3)->clear();
        Type("04/02/26");
        Key(Qt::Key_Return);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(svc_->prompter.shown.size(), std::size_t(2));
        QCOMPARE(Stored().at(1).TrnDate(), DayFromDate(2026, 4, 2));
    }

    // Closing the window over a new row the user has typed in asks "Save the entry you are
    // typing?": Yes saves it, No drops it, Cancel keeps the window open on it. A row with
    // nothing typed closes without a word.
    void closingAsksAboutTheTypedEntry_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");  // 0 Yes, 1 No, 2 Cancel
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("open");
        QTest::newRow("Yes saves") << true << 0 << 1 << false;
        QTest::newRow("No drops") << true << 1 << 0 << false;
        QTest::newRow("Cancel stays") << true << 2 << 0 << true;
        QTest::newRow("nothing typed") << false << 2 << 0 << false;
    }
    void closingAsksAboutTheTypedEntry()
    {
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(int, stored);
        QFETCH(bool, open);
        Open({}, {}, 1);  // an empty period opens on a new row
        QCOMPARE(Focus(), Box(1));
        if (typed) {
            Type("Rent");
            Key(Qt::Key_Return);
            Type("1001");
            Key(Qt::Key_Return);
            Key(Qt::Key_Return);  // today's date
            Type("601");
            Key(Qt::Key_Return);
            Type("15");  // the amount, not yet entered
        }
        if (answer == 0) svc_->prompter.AnswerYes();
        if (answer == 1) svc_->prompter.AnswerNo();
        if (answer == 2) svc_->prompter.AnswerCancel();
        svc_->CloseChildForm();
        QCOMPARE(Count(grid::kSaveEntryQuestion), typed ? 1L : 0L);
        QCOMPARE(bool(svc_->child), open);
        QCOMPARE(int(Stored().size()), stored);
        if (stored) {
            QCOMPARE(QString::fromStdString(Stored()[0].Description()).trimmed(), QString("Rent"));
            QCOMPARE(Stored()[0].Amount(), 15 * kUnit);
        }
        if (open) {
            QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Insert);
            QCOMPARE(Box(6)->text(), QString("15"));
        }
    }

    void LookupByDescription()
    {
        Open({}, {}, 1);
        Type("Coffee");
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Return);
        // Focus is on the account number box now: a letter starts the lookup.
        QCOMPARE(Focus(), Box(4));
        QVERIFY(Grid()->ListWidget(frm_->Editor().CoaLst)->isVisible());
        Type("r");
        QCOMPARE(Focus(), Box(5));
        QListWidget* desc = Grid()->ListWidget(frm_->Editor().DescLst);
        QVERIFY(desc->isVisible());
        QCOMPARE(desc->currentItem()->text(), QString("RENT EXPENSE"));
        Type("z");  // no description begins with "RZ": taken back
        QCOMPARE(Box(5)->text(), QString("r"));
        Key(Qt::Key_Tab);
        QCOMPARE(Focus(), Box(6));
        QVERIFY(!Box(5)->isVisible());
        QVERIFY(!desc->isVisible());
        QCOMPARE(Box(4)->text(), QString("601"));
        Type("5");
        Key(Qt::Key_Return);
        QCOMPARE(Stored().at(0).AcctNo(), std::string("601"));
    }

    void FirstRowDefaultsAndEscLeavesInsert()
    {
        Open({Trn("Old", "1", DayFromDate(2026, 1, 9), "101", 100)}, {1}, 1);
        QTest::mouseClick(frm_->CmdAdd(), Qt::LeftButton);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Insert);
        Key(Qt::Key_Escape);  // before the first field: the row is dropped
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Stored().size(), std::size_t(1));
        QCOMPARE(frm_->CmdIns()->text(), QString("&Insert"));
        // In front of the first record of the period the row starts blank with today.
        Key(Qt::Key_Home);
        Key(Qt::Key_Insert);
        QCOMPARE(Box(1)->text(), QString(" "));
        QCOMPARE(Box(3)->text(), QString("03/14/26"));
        QCOMPARE(Box(4)->text(), QString(""));
        QCOMPARE(frm_->Editor().CoaLst.Selected(), 0);
        Enter("", "", "", "", "3");
        // Nothing chosen: the first entry account is stored.
        QCOMPARE(Stored().at(0).AcctNo(), std::string("101"));
        QCOMPARE(Stored().at(0).TrnDate(), DayFromDate(2026, 3, 14));
        QCOMPARE(Stored().at(1).Description(), std::string("Old"));
    }

    void ClickEditsOneField()
    {
        const ledger::Day d = DayFromDate(2026, 1, 9);
        // Record 2 was posted to an account that is no entry account (any more).
        Open({Trn("A", "1", d, "101", 100), Trn("B", "2", d, "400", -100)}, {2}, 1);
        Key(Qt::Key_Up);  // record 2 on the anchor row
        const int rowPx = Grid()->RowPixels();
        QTest::mouseClick(Grid(), Qt::LeftButton, {}, QPoint(platform::Px(6400), grid::kTopRows * rowPx + 3));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::EditField);
        QCOMPARE(Focus(), Box(6));
        QVERIFY(!Box(1)->isVisible());
        QCOMPARE(frm_->PostTotalLbl()->text(), QString("1.00"));  // the edited amount is out
        Type("-250");
        Key(Qt::Key_Tab);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Focus(), static_cast<QWidget*>(Grid()->ScrollBar()));
        const auto stored = Stored();
        QCOMPARE(stored[1].Amount(), -250 * kUnit);
        QCOMPARE(stored[1].AcctNo(), std::string("400"));  // kept, not moved to the first entry
        QCOMPARE(stored[1].Description(), std::string("B"));
        QCOMPARE(frm_->PostTotalLbl()->text(), QString("-249.00"));
        // Esc cancels a field edit: nothing stored, total restored.
        QTest::mouseClick(Grid(), Qt::LeftButton, {}, QPoint(platform::Px(200), grid::kTopRows * rowPx + 3));
        QCOMPARE(Focus(), Box(1));
        Type("Changed");
        Key(Qt::Key_Escape);
        QCOMPARE(Stored()[1].Description(), std::string("B"));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        // A click below the last record only returns to Browse mode.
        QTest::mouseClick(Grid(), Qt::LeftButton, {}, QPoint(platform::Px(200), (grid::kTopRows + 2) * rowPx + 3));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
    }

    void KeyboardEditsTheCurrentRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("F2") << int(Qt::Key_F2);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    // The keyboard reaches a saved row's fields: F2 or Enter on the current row opens its
    // first field, Enter moves through the others (each saved as it is left), the last
    // returns to browsing; Esc leaves a field unsaved.
    void KeyboardEditsTheCurrentRow()
    {
        QFETCH(int, key);
        const ledger::Day d = DayFromDate(2026, 1, 9);
        Open({Trn("A", "1", d, "101", 100), Trn("B", "2", d, "101", -100)}, {2}, 1);
        Key(Qt::Key_Up);  // record 2 on the anchor row
        QCOMPARE(Focus(), static_cast<QWidget*>(Grid()->ScrollBar()));
        QVERIFY2(Grid()->PromptLabel()->text().contains("<F2> or <Enter>"), qPrintable(Grid()->PromptLabel()->text()));
        Key(Qt::Key(key));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::EditField);
        QCOMPARE(Focus(), Box(1));
        QCOMPARE(Box(1)->text(), QString("B"));
        static_cast<QLineEdit*>(Focus())->clear();
        Type("Renamed");
        const QList<QWidget*> order{Box(2), Box(3), Box(4), Box(6)};
        for (QWidget* next : order) {
            Key(Qt::Key_Return);
            QCOMPARE(Focus(), next);
            QCOMPARE(frm_->Engine().RecordAtCurrentRow(), 2);
        }
        QCOMPARE(Stored()[1].Description(), std::string("Renamed"));  // saved on leaving its field
        static_cast<QLineEdit*>(Focus())->clear();
        Type("-75");
        Key(Qt::Key_Return);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Focus(), static_cast<QWidget*>(Grid()->ScrollBar()));
        auto stored = Stored();
        QCOMPARE(stored[1].Amount(), -75 * kUnit);
        QCOMPARE(stored[1].CheckNo(), std::string("2"));
        QCOMPARE(stored[1].AcctNo(), std::string("101"));
        QCOMPARE(stored[0].Description(), std::string("A"));
        // Esc leaves the field without saving it.
        Key(Qt::Key(key));
        QCOMPARE(Focus(), Box(1));
        Type("Dropped");
        Key(Qt::Key_Escape);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Focus(), static_cast<QWidget*>(Grid()->ScrollBar()));
        QCOMPARE(Stored()[1].Description(), std::string("Renamed"));
        // On the append row there is nothing to edit.
        Key(Qt::Key_End);
        Key(Qt::Key(key));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
    }

    void FindOverSeveralHits()
    {
        const ledger::Day d = DayFromDate(2026, 1, 9);
        Open({Trn("Petty Cash", "1", d, "101", 100), Trn("Rent", "2", d, "601", 115000),
              Trn("Rent", "3", d, "103", -116000), Trn("cash sale", "4", d, "401", 15000)},
             {4}, 1);
        svc_->prompter.Type("cash");  // comes back in capitals from the real input box
        svc_->prompter.AnswerYes();
        svc_->prompter.AnswerNo();
        QTest::mouseClick(frm_->CmdFind(), Qt::LeftButton);
        // Hits: record 1 (description), record 4 (description); the No stops at record 4.
        QCOMPARE(Count("Continue searching?"), 2);
        QCOMPARE(frm_->Engine().CurrentRecord(), 4);
        QVERIFY(!svc_->prompter.Saw("End of list."));
        // "150" finds 1150.00 and 150.00 alike; after the last Yes the list ends.
        svc_->prompter.Type("150");
        svc_->prompter.AnswerYes();
        svc_->prompter.AnswerYes();
        QTest::mouseClick(frm_->CmdFind(), Qt::LeftButton);
        QCOMPARE(svc_->prompter.defaults.back(), std::string("CASH"));
        QVERIFY(svc_->prompter.Saw("End of list."));
        QCOMPARE(Count("Continue searching?"), 4);
        // The next search starts with an empty default.
        QTest::mouseClick(frm_->CmdFind(), Qt::LeftButton);
        QCOMPARE(svc_->prompter.defaults.back(), std::string(""));
        QCOMPARE(Focus(), static_cast<QWidget*>(Grid()->ScrollBar()));
    }

    void TotalOnTheAppendRow()
    {
        const ledger::Day d = DayFromDate(2026, 2, 9);
        auto chart = Chart();
        chart[2].SetBeginBalance(1000 * kUnit);  // 103 Cash in Bank
        Open({Trn("Jan", "1", d, "103", 50000), Trn("Jan", "1", d, "401", -50000), Trn("Open", "", d, "103", 7000, true),
              Trn("Feb", "2", d, "103", -2500), Trn("Later", "3", d, "103", 99900)},
             {2, 4, 5}, 2, chart);
        QCOMPARE(frm_->Engine().CurrentRecord(), 5);  // append row of period 2
        svc_->prompter.Type("103");
        QTest::mouseClick(frm_->CmdTotal(), Qt::LeftButton);
        QCOMPARE(svc_->prompter.defaults.back(), std::string("103"));  // the last transaction's account
        const std::string blanks(10, ' ');
        QVERIFY(svc_->prompter.Saw("Account Number: 103\nCash in Bank\n\n" + blanks + ledger::FormatAmount(-25 * kUnit) +
                                   " Current Period\n\n" + blanks + ledger::FormatAmount(1545 * kUnit) + " YTD\n"));
        svc_->prompter.Type("999");
        QTest::mouseClick(frm_->CmdTotal(), Qt::LeftButton);
        QVERIFY(svc_->prompter.Saw("Invalid or non-entry account.\n999"));
        QVERIFY(!svc_->busy);
    }

    void CapacityRefusal()
    {
        const ledger::Day d = DayFromDate(2026, 1, 9);
        std::vector<TransactionRecord> full(ledger::kMaxTransactions, Trn("Full", "1", d, "101", 0));
        Open(full, {ledger::kMaxTransactions}, 1);
        const std::string before = ReadBytes(dir_->Path() / "VOZE.TRN");
        Key(Qt::Key_Insert);
        QVERIFY(svc_->prompter.Saw("Maximum capacity reached."));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QTest::mouseClick(frm_->CmdAdd(), Qt::LeftButton);
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
        QVERIFY(ReadBytes(dir_->Path() / "VOZE.TRN") == before);
    }

    void LastFreePlaceEndsInsertMode()
    {
        const ledger::Day d = DayFromDate(2026, 1, 9);
        std::vector<TransactionRecord> trns(ledger::kMaxTransactions - 1, Trn("Many", "1", d, "101", 0));
        Open(trns, {ledger::kMaxTransactions - 1}, 1);
        Key(Qt::Key_Plus);
        Enter("", "", "", "", "1");
        QCOMPARE(svc_->ledger.TrnCount(), ledger::kMaxTransactions);
        QVERIFY(svc_->prompter.Saw("Maximum capacity reached."));
        QCOMPARE(frm_->Engine().EditMode(), grid::Mode::Browse);
    }

    void RemembersThePositionAndCreatesTheFallbackAccount()
    {
        // A chart without entry accounts: "000!" is created on opening.
        Open({}, {}, 1, {Account("100", "Assets", 1, 1, 1)});
        const auto chart = ReadChart(dir_->Path() / "VOZE.COA");
        QCOMPARE(chart.size(), std::size_t(2));
        QCOMPARE(chart[0].AcctNo(), std::string("000!"));
        QCOMPARE(chart[0].Description(), std::string("unidentified account"));
        QCOMPARE(frm_->Editor().CoaLst.Count(), 1);
        Enter("One", "", "", "", "1");
        Enter("Two", "", "", "", "-1");
        Key(Qt::Key_Escape);  // back to Browse
        Key(Qt::Key_Home);
        QCOMPARE(frm_->Engine().CurrentRecord(), 1);
        svc_->CloseChildForm();
        QCOMPARE(svc_->tags[services::Command::Transactions], QString("1"));
        QVERIFY(svc_->CommandEnabled(services::Command::Transactions));
        Reopen();
        QCOMPARE(frm_->Engine().CurrentRecord(), 1);
        Key(Qt::Key_End);
        svc_->CloseChildForm();
        QCOMPARE(svc_->tags[services::Command::Transactions], QString(""));
    }

    void YtdMarkLegendAndDateStepping()
    {
        Open({Trn("Old", "1", DayFromDate(2026, 2, 28), "101", 100)}, {1}, 1);
        QVERIFY(!frm_->Legend()->isVisible());
        Key(Qt::Key_Plus);
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        QCOMPARE(Focus(), Box(3));
        QCOMPARE(Box(3)->selectedText(), QString("28"));  // the day part
        Key(Qt::Key_Down);                                 // February 2026 has 28 days: wraps
        QCOMPARE(Box(3)->text(), QString("02/01/26"));
        Key(Qt::Key_Left);
        Key(Qt::Key_Up);
        QCOMPARE(Box(3)->text(), QString("01/01/26"));
        Type("y");  // toggles the mark, is not typed
        QCOMPARE(Box(3)->text(), QString("01/01/26"));
        QVERIFY(frm_->Legend()->isVisible());
        Key(Qt::Key_Return);
        Type("*");
        Type("*");  // off and on again
        Key(Qt::Key_Return);
        Type("5");
        Key(Qt::Key_Return);
        const auto stored = Stored();
        QCOMPARE(stored.size(), std::size_t(2));
        QCOMPARE(stored[1].TrnDate(), DayFromDate(2026, 1, 1));
        QVERIFY(stored[1].YtdEntry());
        QCOMPARE(stored[1].Amount(), 5 * kUnit);
        // The next row starts without the mark.
        QVERIFY(!frm_->Editor().TrnBuf.YtdEntry());
    }

    void PayablesRunningWithoutEntryAccountEnds()
    {
        dir_ = std::make_unique<TempDir>();
        WriteLedgerFiles(dir_->Path(), {Account("100", "Assets", 1, 1, 1)}, {}, {}, 1);
        svc_ = std::make_unique<FakeServices>();
        svc_->LoadFrom(dir_->Path());
        svc_->payablesRunning = true;
        const std::string chart = ReadBytes(dir_->Path() / "VOZE.COA");
        frm_ = new TrnFrm(*svc_);
        QCOMPARE(svc_->fatal.size(), std::size_t(1));
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.COA"), chart);
        delete frm_;
    }

    void DemoLedgerOpensOnItsPeriod()
    {
        dir_ = std::make_unique<TempDir>();
        QVERIFY(ledgerbuilder::MakeDemo(dir_->Path()).has_value());
        svc_ = std::make_unique<FakeServices>();
        svc_->LoadFrom(dir_->Path());
        const auto& l = svc_->ledger;
        const int first = l.PeriodFirst(l.CurrentPeriod()), last = l.PeriodLast(l.CurrentPeriod());
        Money sum = 0;
        const auto all = ReadTransactions(dir_->Path() / "VOZE.TRN");
        for (int r = first; r <= last; ++r) sum += all[static_cast<std::size_t>(r - 1)].Amount();
        Reopen();
        QCOMPARE(frm_->Engine().CurrentRecord(), last + 1);
        QCOMPARE(frm_->Editor().PostTotal, sum);
        QCOMPARE(Grid()->ScrollBar()->minimum(), first);
        QCOMPARE(Grid()->ScrollBar()->maximum(), last + 1);
        if (qEnvironmentVariableIsSet("VOZE_SHOTS")) {
            Key(Qt::Key_Up);
            Key(Qt::Key_Up);
            Key(Qt::Key_Up);
            QCoreApplication::processEvents();
            frm_->grab().save("/tmp/trn_demo.png");
            Key(Qt::Key_Insert);
            Key(Qt::Key_Return);
            Key(Qt::Key_Return);
            Key(Qt::Key_Return);
            Type("p");
            QCoreApplication::processEvents();
            frm_->grab().save("/tmp/trn_demo_lookup.png");
        }
    }

    void OneRowScrollDrawsOnlyTheNewRow()
    {
        const ledger::Day d = DayFromDate(2026, 1, 9);
        std::vector<TransactionRecord> trns;
        for (int i = 1; i <= 40; ++i) trns.push_back(Trn("Row " + std::to_string(i), std::to_string(i), d, "101", i));
        Open(trns, {40}, 1);
        Key(Qt::Key_Home);
        QCoreApplication::processEvents();
        Grid()->repaint();
        Grid()->ResetRowsDrawn();
        Key(Qt::Key_Down);
        Grid()->repaint();
        QCOMPARE(Grid()->RowsDrawn(), 1);
        Key(Qt::Key_PageDown);  // 14 records: everything again
        Grid()->repaint();
        QCOMPARE(Grid()->RowsDrawn(), 1 + grid::kRows);
        QCOMPARE(frm_->Engine().CurrentRecord(), 16);
        QCOMPARE(Grid()->ScrollBar()->value(), 16);
        if (qEnvironmentVariableIsSet("VOZE_SHOTS")) {
            frm_->grab().save("/tmp/trn_browse.png");
            Key(Qt::Key_Insert);

            Key(Qt::Key_Return);
            Key(Qt::Key_Return);
            Key(Qt::Key_Return);
            QCoreApplication::processEvents();
            frm_->grab().save("/tmp/trn_insert.png");


        }
    }
};

QTEST_MAIN(TrnFrmTest)
#include "trnfrm_test.moc"
