// A month of a bookkeeper's work on the demo company through the real main window: its
// menu actions, its own message and input windows (answered here with real key presses)
// and the real working windows. Each step is checked where the bookkeeper would look
// (the window, the preview, "Where am I?") and in the bytes of the files.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QCheckBox>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <deque>
#include <map>

#include "accounts/coafrm.h"
#include "app/changed.h"
#include "app/openfrm.h"
#include "bankrec/bankrecfrm.h"
#include "dialogs/calcfrm.h"
#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "grid/gridwidget.h"
#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/records.h"
#include "ledger/regional.h"
#include "ledgerbuilder.h"
#include "reports/reportfrm.h"
#include "reports/viewfrm.h"
#include "support/templedger.h"
#include "transactions/trnfrm.h"

using services::Command;
using ledger::DayFromDate;
using ledger::Money;
using ledger::TransactionRecord;

namespace {

constexpr Money kCents = 100;  // Money per cent

// Answers the program's modal windows as they come up: every message and every input
// prompt is recorded; notices are answered with Continue, questions and input prompts
// take the next scripted answer ("Y", "N", "C" for Cancel, or the text to type). A question or prompt
// without a scripted answer is recorded as unexpected and answered No / Cancel, so that
// a wrong turn of the program fails the test instead of hanging it.
class Answerer : public QObject {
public:
    Answerer()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &Answerer::Poll);
        timer_.start();
    }
    void Script(std::initializer_list<QString> answers) { answers_.insert(answers_.end(), answers); }
    bool Saw(const QString& part) const
    {
        for (const QString& s : seen) if (s.contains(part)) return true;
        return false;
    }
    bool Done() const { return answers_.empty(); }
    QStringList seen;
    QStringList unexpected;

private:
    QString Next(const QString& what)
    {
        if (answers_.empty()) {
            unexpected << what;
            return {};
        }
        QString a = answers_.front();
        answers_.pop_front();
        return a;
    }
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("answered").toBool()) return;
        if (auto* msg = qobject_cast<MsgFrm*>(w)) {
            w->setProperty("answered", true);
            const QString text = msg->MsgLbl()->text();
            seen << text;
            if (!msg->CmdYes()->isVisible()) return QTest::keyClick(msg, Qt::Key_C);
            const QString a = Next(text);
            QTest::keyClick(msg, a == "Y" ? Qt::Key_Y : a == "C" ? Qt::Key_C : Qt::Key_N);
        } else if (auto* calc = qobject_cast<CalcFrm*>(w)) {
            // The calculator: the scripted keys, "=" and Esc.
            w->setProperty("answered", true);
            seen << "calculator";
            for (QChar c : Next("calculator")) QTest::keyClick(calc, c.toLatin1());
            QTest::keyClick(calc, Qt::Key_Return);
            seen << "calculator shows " + QString::fromLatin1(calc->DisplayText().c_str()).trimmed();
            QTest::keyClick(calc, Qt::Key_Escape);
        } else if (auto* input = qobject_cast<InputFrm*>(w)) {
            w->setProperty("answered", true);
            const QString prompt = input->InputLbl()->text();
            seen << prompt;
            const QString a = Next(prompt);
            if (a.isEmpty()) return QTest::keyClick(input, Qt::Key_Escape);
            QLineEdit* box = input->InputTxt();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
            QTest::keyClicks(box, a);
            QTest::keyClick(box, Qt::Key_Return);
        }
    }
    QTimer timer_;
    std::deque<QString> answers_;
};

QString Text(const std::string& s) { return QString::fromStdString(s); }

// A readable line per record so that a failing comparison shows what differs.
QStringList Lines(const std::vector<TransactionRecord>& v)
{
    QStringList out;
    for (const auto& t : v)
        out << QString("%1|%2|%3|%4|%5|%6")
                   .arg(Text(t.Description()), Text(t.CheckNo()), Text(ledger::DateText(t.TrnDate())),
                        Text(t.AcctNo()))
                   .arg(t.Amount())
                   .arg(t.YtdEntry());
    return out;
}

std::string Image(const std::vector<TransactionRecord>& v)
{
    std::string out(v.size() * TransactionRecord::kSize, '\0');
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i].Encode(reinterpret_cast<std::uint8_t*>(out.data()) + i * TransactionRecord::kSize);
    return out;
}

// Sums of the records [first, last] by account number.
std::map<std::string, Money> Sums(const std::vector<TransactionRecord>& v, int first, int last)
{
    std::map<std::string, Money> out;
    for (int n = first; n <= last; ++n) out[v[static_cast<std::size_t>(n - 1)].AcctNo()] += v[static_cast<std::size_t>(n - 1)].Amount();
    return out;
}

}  // namespace

class WorkflowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDir> dir_;
    std::unique_ptr<OpenFrm> frm_;
    std::unique_ptr<Answerer> answers_;

    std::filesystem::path File(const char* name) const { return dir_->Path() / name; }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(Focus(), k, m); }
    void Type(const QString& text)
    {
        for (QChar c : text) QTest::keyClick(Focus(), c.toLatin1());
    }
    // Replaces the text of the focused box by typing over its selected text.
    void Retype(const QString& text)
    {
        Key(Qt::Key_End);
        Key(Qt::Key_Home, Qt::ShiftModifier);
        Type(text);
    }
    template <typename T>
    T* Child() const
    {
        return qobject_cast<T*>(frm_->ChildWindow());
    }
    // Alt+<letter> inside the working window; the button answers after its animation.
    void AltKey(Qt::Key k)
    {
        QVERIFY(Focus());
        Key(k, Qt::AltModifier);
    }
    void Start()
    {
        dir_ = std::make_unique<testsupport::TempDir>();
        QVERIFY(ledgerbuilder::MakeDemo(dir_->Path()));
        QVERIFY(QDir::setCurrent(Text(dir_->Path().string())));
        answers_ = std::make_unique<Answerer>();
        frm_ = std::make_unique<OpenFrm>();
        frm_->SetFatalHandler([this](const std::string& m) { answers_->unexpected << "fatal: " + Text(m); });
        QVERIFY(frm_->LoadLedger());
        frm_->show();
        QVERIFY(QTest::qWaitForWindowActive(frm_.get()));
    }
    // A desktop's window manager gives the main window back the keyboard when one of the
    // program's modal windows closes; this platform has none.
    void Reactivate()
    {
        if (frm_->isActiveWindow()) return;
        frm_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frm_.get()));
    }
    void Menu(Command c)
    {
        Reactivate();
        frm_->RefreshFileMenu();
        QVERIFY2(frm_->Action(c)->isEnabled(), qPrintable(frm_->Action(c)->text()));
        frm_->Action(c)->trigger();
        QCoreApplication::processEvents();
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
        if (answers_) QVERIFY2(answers_->unexpected.isEmpty(), qPrintable(answers_->unexpected.join("\n")));
        if (answers_) QVERIFY2(answers_->Done(), "scripted answers left over");
        frm_.reset();
        answers_.reset();
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

    void aMonthOfWork()
    {
        Start();
        const auto demo = testsupport::ReadTransactions(File("VOZE.TRN"));
        QCOMPARE(frm_->Data().Cfg().CurrentPeriod(), 3);
        const int first = frm_->Data().PeriodFirst(3), last = frm_->Data().PeriodLast(3);
        QCOMPARE(last, static_cast<int>(demo.size()));

        // ---- Transactions: two checks of two lines each, by keys alone.
        Menu(Command::Transactions);
        TrnFrm* trn = Child<TrnFrm>();
        QVERIFY(trn);
        QTRY_VERIFY(Focus() && trn->isAncestorOf(Focus()));
        AltKey(Qt::Key_A);
        QTRY_COMPARE(trn->Engine().EditMode(), grid::Mode::Insert);
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(1)));
        Retype("Hardware Wholesale");
        Key(Qt::Key_Return);
        Retype("1065");
        Key(Qt::Key_Return);
        // The day part is selected on entry: typing the day changes only the day.
        QCOMPARE(trn->Grid()->Box(3)->selectedText(), QString("28"));
        Type("30");
        QCOMPARE(trn->Grid()->Box(3)->text(), QString("03/30/26"));
        Key(Qt::Key_Return);
        Retype("6040");  // Office Supplies by its number
        Key(Qt::Key_Return);
        QCOMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(6)));
        Type("123.45");
        Key(Qt::Key_Return);
        // The second line: description, number and date carried; the bank by its description.
        QCOMPARE(trn->Grid()->Box(1)->text(), QString("Hardware Wholesale"));
        QCOMPARE(trn->Grid()->Box(2)->text(), QString("1065"));
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Return);
        QCOMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(4)));
        Type("ch");
        QCOMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(5)));
        Key(Qt::Key_Return);
        QCOMPARE(trn->Grid()->Box(4)->text(), QString("1030"));
        QCOMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(6)));
        Key(Qt::Key_Return);  // empty: the balancing amount, and the line is stored
        QCOMPARE(trn->PostTotalLbl()->text(), QString("0.00"));
        QCOMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(1)));
        // The next check: "+" on the carried number.
        Retype("Printing Plus");
        Key(Qt::Key_Return);
        Type("+");  // the next number, and on to the date
        QCOMPARE(trn->Grid()->Box(2)->text(), QString("1066"));
        QCOMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(3)));
        Key(Qt::Key_Return);
        Retype("6010");
        Key(Qt::Key_Return);
        // The amount from the calculator (F10): its result replaces the box's text (an
        // empty box takes none, so something is typed first).
        Type("1");
        answers_->Script({"100*2.5"});
        Key(Qt::Key_F10);
        QVERIFY(answers_->Saw("calculator shows 250."));
        QCOMPARE(trn->Grid()->Box(6)->text(), QString("250.00"));
        Reactivate();
        QCOMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(6)));
        Key(Qt::Key_Return);
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Return);
        Type("ch");
        Key(Qt::Key_Tab);
        Key(Qt::Key_Return);
        QCOMPARE(trn->PostTotalLbl()->text(), QString("0.00"));
        Key(Qt::Key_Escape);  // the empty next row is dropped
        QTRY_COMPARE(trn->Engine().EditMode(), grid::Mode::Browse);
        QPointer<QWidget> trnGuard = trn;
        AltKey(Qt::Key_X);
        QTRY_VERIFY(trnGuard.isNull());
        QVERIFY(frm_->CommandEnabled(Command::Transactions));

        const ledger::Day d30 = DayFromDate(2026, 3, 30);
        std::vector<TransactionRecord> want = demo;
        want.push_back(testsupport::Transaction("Hardware Wholesale", "1065", d30, "6040", 12345 * kCents));
        want.push_back(testsupport::Transaction("Hardware Wholesale", "1065", d30, "1030", -12345 * kCents));
        want.push_back(testsupport::Transaction("Printing Plus", "1066", d30, "6010", 25000 * kCents));
        want.push_back(testsupport::Transaction("Printing Plus", "1066", d30, "1030", -25000 * kCents));
        QCOMPARE(Lines(testsupport::ReadTransactions(File("VOZE.TRN"))), Lines(want));
        QCOMPARE(testsupport::ReadBytes(File("VOZE.TRN")), Image(want));
        QCOMPARE(frm_->Data().TrnCount(), last + 4);

        // ---- Chart of Accounts: a new expense account.
        Menu(Command::ChartOfAcct);
        CoaFrm* coa = Child<CoaFrm>();
        QVERIFY(coa);
        QTRY_VERIFY(Focus() && coa->isAncestorOf(Focus()));
        AltKey(Qt::Key_A);
        QTRY_COMPARE(coa->Engine().EditMode(), grid::Mode::Insert);
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(coa->Grid()->Box(1)));
        Retype("6065");
        Key(Qt::Key_Return);
        Retype("6");
        Key(Qt::Key_Return);
        Retype("1");
        Key(Qt::Key_Return);
        Retype("0");
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        Retype("Postage");
        Key(Qt::Key_Return);
        Key(Qt::Key_Escape);
        QTRY_COMPARE(coa->Engine().EditMode(), grid::Mode::Browse);
        QPointer<QWidget> coaGuard = coa;
        AltKey(Qt::Key_X);
        QTRY_VERIFY(coaGuard.isNull());
        {
            const auto chart = testsupport::ReadChart(File("VOZE.COA"));
            QStringList numbers;
            for (const auto& a : chart) numbers << Text(a.AcctNo());
            const int at = numbers.indexOf("6065");
            QVERIFY2(at > 0, qPrintable(numbers.join(",")));
            QCOMPARE(numbers[at - 1], QString("6060"));  // kept in number order
            QCOMPARE(Text(chart[static_cast<std::size_t>(at)].Description()), QString("Postage"));
            QCOMPARE(int(chart[static_cast<std::size_t>(at)].AcctType()), 6);
        }

        // ---- Reports: Income Statement and Balance Sheet to the screen.
        Menu(Command::Reports);
        ReportFrm* rep = Child<ReportFrm>();
        QVERIFY(rep);
        for (int k : {2, 3, 6}) QTest::mouseClick(rep->Check(k), Qt::LeftButton);
        QTest::mouseClick(rep->CmdPrint(), Qt::LeftButton);
        QTRY_VERIFY(rep->Preview());
        QPointer<reports::ViewFrm> view = rep->Preview();
        QTRY_VERIFY(view->isVisible());
        QVERIFY(!view->Shown().empty());
        const QString screen = QString::fromLatin1(testsupport::ReadBytes(File("Temp.Txt")).c_str());
        const QStringList lines = screen.split(QRegularExpression("\r?\n"));
        auto lineOf = [&](const QString& what) {
            for (const QString& l : lines) if (l.contains(what)) return l;
            return QString();
        };
        const auto all = testsupport::ReadTransactions(File("VOZE.TRN"));
        const auto period = Sums(all, first, static_cast<int>(all.size()));
        const auto year = Sums(all, 1, static_cast<int>(all.size()));
        for (const char* acct : {"6040", "6010"}) {
            const QString description = acct == std::string("6040") ? "Office Supplies" : "Advertising";
            const QString line = lineOf(description);
            QVERIFY2(line.contains(Text(ledger::ReportAmountText(period.at(acct)))), qPrintable(line));
            QVERIFY2(line.contains(Text(ledger::ReportAmountText(year.at(acct)))), qPrintable(line));
        }
        // The bank balance on the Balance Sheet: the opening balance and the whole year.
        const Money bank = 184500000 + year.at("1030");
        const QString bankLine = lineOf("Checking Account");
        QVERIFY2(bankLine.contains(Text(ledger::ReportAmountText(bank))), qPrintable(bankLine));
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(view.isNull());
        QPointer<QWidget> repGuard = rep;
        QTest::mouseClick(rep->CmdCancel(), Qt::LeftButton);
        QTRY_VERIFY(repGuard.isNull());

        // ---- Bank Reconciliation: the new check is outstanding and stays so.
        auto checkList = [&] { return frm_->ChildWindow()->findChild<QListWidget*>("CheckLst"); };
        auto osTexts = [&] {
            QStringList out;
            QListWidget* l = frm_->ChildWindow()->findChild<QListWidget*>("OSLst");
            for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
            return out;
        };
        Menu(Command::BankRec);
        QVERIFY(Child<BankRecFrm>());
        QListWidget* checks = checkList();
        int row = -1;
        for (int i = 0; i < checks->count(); ++i)
            if (checks->item(i)->text().contains("1065")) row = i;
        QVERIFY(row >= 0);
        QVERIFY(checks->item(row)->text().contains("123.45"));
        QTest::mouseClick(checks->viewport(), Qt::LeftButton, {}, checks->visualItemRect(checks->item(row)).center());
        QCOMPARE(osTexts().size(), 1);
        QVERIFY(osTexts()[0].contains("1065"));
        QPointer<QWidget> recGuard = frm_->ChildWindow();
        QTest::mouseClick(frm_->ChildWindow()->findChild<QPushButton*>("CmdExit"), Qt::LeftButton);
        QTRY_VERIFY(recGuard.isNull());
        QVERIFY(std::filesystem::exists(File("VOZE.REC")));
        Menu(Command::BankRec);
        QVERIFY(Child<BankRecFrm>());
        QCOMPARE(osTexts().size(), 1);
        QVERIFY(osTexts()[0].contains("1065"));
        recGuard = frm_->ChildWindow();
        QTest::mouseClick(frm_->ChildWindow()->findChild<QPushButton*>("CmdExit"), Qt::LeftButton);
        QTRY_VERIFY(recGuard.isNull());

        // ---- Start a New Period: the recurring rent check comes along.
        const int count = static_cast<int>(want.size());
        Menu(Command::NewPeriod);
        QTRY_VERIFY(answers_->Saw("Accounting Period 4 of 4"));
        QVERIFY(answers_->Saw("Accounting Period 4 of 4\n          2 Transactions\n\nAccounting Year:\n          " +
                              QString::number(count + 2) + " Transactions"));
        const ledger::Day apr1 = DayFromDate(2026, 4, 1);
        want.push_back(testsupport::Transaction("Oak Street Properties", "1057>", apr1, "6050", 185000 * kCents));
        want.push_back(testsupport::Transaction("Oak Street Properties", "1057>", apr1, "1030", -185000 * kCents));

        // ---- The new period's reconciliation: the check is still outstanding, the rent
        // copy is among the period's checks.
        Menu(Command::BankRec);
        QVERIFY(Child<BankRecFrm>());
        QCOMPARE(osTexts().size(), 1);
        QVERIFY(osTexts()[0].contains("1065"));
        {
            QStringList items;
            for (int i = 0; i < checkList()->count(); ++i) items << checkList()->item(i)->text();
            QCOMPARE(items.size(), 1);
            QVERIFY2(items[0].startsWith("1057>") && items[0].contains("1850.00"), qPrintable(items.join("|")));
        }
        recGuard = frm_->ChildWindow();
        QTest::mouseClick(frm_->ChildWindow()->findChild<QPushButton*>("CmdExit"), Qt::LeftButton);
        QTRY_VERIFY(recGuard.isNull());

        // ---- Back to period 3 for a late bank charge, then on again: the later period
        // moves along and the rent is not copied a second time.
        Menu(Command::PriorPeriod);
        QTRY_VERIFY(answers_->Saw("Accounting Period 3 of 4\n          " + QString::number(count - last + 30) +
                                  " Transactions"));
        Menu(Command::Transactions);
        trn = Child<TrnFrm>();
        QVERIFY(trn);
        QTRY_VERIFY(Focus() && trn->isAncestorOf(Focus()));
        AltKey(Qt::Key_A);
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(1)));
        QCOMPARE(trn->Grid()->Box(1)->text(), QString("Printing Plus"));  // the period's last record
        Retype("Bank fee");
        Key(Qt::Key_Return);
        Retype("SC2");
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        Retype("6020");
        Key(Qt::Key_Return);
        Type("5");
        Key(Qt::Key_Return);
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Return);
        Type("ch");
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        Key(Qt::Key_Escape);
        QTRY_COMPARE(trn->Engine().EditMode(), grid::Mode::Browse);
        trnGuard = trn;
        AltKey(Qt::Key_X);
        QTRY_VERIFY(trnGuard.isNull());
        want.insert(want.begin() + count, {testsupport::Transaction("Bank fee", "SC2", d30, "6020", 500 * kCents),
                                           testsupport::Transaction("Bank fee", "SC2", d30, "1030", -500 * kCents)});
        QCOMPARE(Lines(testsupport::ReadTransactions(File("VOZE.TRN"))), Lines(want));
        Menu(Command::NewPeriod);
        QTRY_VERIFY(answers_->Saw("Accounting Period 4 of 4\n          2 Transactions\n\nAccounting Year:\n          " +
                                  QString::number(count + 4) + " Transactions"));
        QCOMPARE(Lines(testsupport::ReadTransactions(File("VOZE.TRN"))), Lines(want));

        // ---- Configure: a new company name reaches the caption and the disk.
        Menu(Command::Configure);
        QTRY_VERIFY(Focus() && frm_->ChildWindow()->isAncestorOf(Focus()));
        Retype("Riverside Hardware Ltd");
        QPointer<QWidget> cfgGuard = frm_->ChildWindow();
        // Save by mouse: Alt+S from a text box is not a key-only path under this platform
        // (its key events carry the letter, which then reaches the box as well).
        QPushButton* save = nullptr;
        for (QPushButton* b : frm_->ChildWindow()->findChildren<QPushButton*>())
            if (b->text() == "&Save") save = b;
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(cfgGuard.isNull());
        QCOMPARE(frm_->windowTitle(), QString("VI Razezid Avaded [Riverside Hardware Ltd]"));

        // ---- Save and Exit; the files on the disk.
        frm_->Action(Command::Exit)->trigger();
        QVERIFY(!frm_->isVisible());
        QCOMPARE(Lines(testsupport::ReadTransactions(File("VOZE.TRN"))), Lines(want));
        QCOMPARE(testsupport::ReadBytes(File("VOZE.TRN")), Image(want));
        ledger::Ledger reread;
        testsupport::Load(reread, dir_->Path());
        QCOMPARE(int(reread.Cfg().CurrentPeriod()), 4);
        QCOMPARE(int(reread.Cfg().PeriodBreak(3)), count + 2);
        QCOMPARE(int(reread.Cfg().PeriodBreak(4)), count + 4);
        QCOMPARE(reread.TrnCount(), count + 4);
        QCOMPARE(Text(reread.Cfg().CompanyName()), QString("Riverside Hardware Ltd"));
        QVERIFY(reread.FindAccount("6065") > 0);
    }

    void yearCloseAndBack()
    {
        Start();
        const std::string trnBefore = testsupport::ReadBytes(File("VOZE.TRN"));
        const std::string coaBefore = testsupport::ReadBytes(File("VOZE.COA"));
        const auto demo = testsupport::ReadTransactions(File("VOZE.TRN"));
        const auto chart = testsupport::ReadChart(File("VOZE.COA"));
        // The year's income-statement accounts (types 3 to 8) net into the profit account;
        // the balance-sheet accounts carry their closing balances.
        const auto year = Sums(demo, 1, static_cast<int>(demo.size()));
        Money net = 0;
        std::map<std::string, Money> opening;
        for (const auto& a : chart) {
            const Money moved = year.contains(a.AcctNo()) ? year.at(a.AcctNo()) : 0;
            if (a.AcctType() >= 3 && a.AcctType() <= 8) net += moved;
            opening[a.AcctNo()] = a.AcctType() <= 2 ? a.BeginBalance() + moved : 0;
        }
        opening["2600"] += net;

        // The first answer is not an entry account: asked again.
        answers_->Script({"2000", "2600"});
        Menu(Command::NewYear);
        QTRY_VERIFY(answers_->Saw("Accounting Period 1 of 1"));
        QVERIFY(answers_->Saw("Enter the account number for posting the YTD profit(loss)."));
        QVERIFY(answers_->Saw("Invalid or title (non-entry) account."));
        QVERIFY(answers_->Saw("Accounting Period 1 of 1\n          2 Transactions\n\nAccounting Year:\n          2 Transactions"));
        QCOMPARE(testsupport::ReadBytes(File("PRKVGL.TRN")), trnBefore);
        const ledger::Day apr1 = DayFromDate(2026, 4, 1);
        const std::vector<TransactionRecord> rent = {
            testsupport::Transaction("Oak Street Properties", "1057>", apr1, "6050", 185000 * kCents),
            testsupport::Transaction("Oak Street Properties", "1057>", apr1, "1030", -185000 * kCents)};
        QCOMPARE(Lines(testsupport::ReadTransactions(File("VOZE.TRN"))), Lines(rent));
        std::map<std::string, Money> got;
        for (const auto& a : testsupport::ReadChart(File("VOZE.COA"))) got[a.AcctNo()] = a.BeginBalance();
        QCOMPARE(got, opening);
        QCOMPARE(frm_->Data().TrnCount(), 2);
        QVERIFY(frm_->CommandEnabled(Command::PriorYr) || (frm_->RefreshFileMenu(), frm_->CommandEnabled(Command::PriorYr)));

        // Back to the closed year: its files as they were, the new year parked.
        answers_->Script({"Y"});
        Menu(Command::PriorYr);
        QTRY_VERIFY(answers_->Saw("Are you sure you want to go back to the prior year?"));
        QTRY_VERIFY(answers_->Saw("Accounting Period 3 of 3"));
        QCOMPARE(testsupport::ReadBytes(File("VOZE.TRN")), trnBefore);
        QCOMPARE(testsupport::ReadBytes(File("VOZE.COA")), coaBefore);
        QCOMPARE(frm_->Data().TrnCount(), static_cast<int>(demo.size()));
        QCOMPARE(int(frm_->Data().Cfg().CurrentPeriod()), 3);
        QVERIFY(frm_->WhereAmIText().contains("Accounting Year: Prior Year\n"));
        QCOMPARE(testsupport::ReadTransactions(File("NKVGL.TRN")).size(), std::size_t(2));
        frm_->Action(Command::Exit)->trigger();
        QCOMPARE(testsupport::ReadBytes(File("VOZE.TRN")), trnBefore);
    }

    // Backup Data into the data folder itself is refused and nothing changes there; a
    // backup elsewhere holds the same bytes as the data folder.
    void backupIntoTheDataFolderIsRefused()
    {
        Start();
        auto files = [](const std::filesystem::path& d) {
            std::map<std::string, std::string> out;
            // The folder's lock belongs to the running program, not to the books.
            for (const auto& e : std::filesystem::directory_iterator(d))
                if (e.path().filename() != ledger::kFolderLockFile) out[e.path().filename().string()] = testsupport::ReadBytes(e.path());
            return out;
        };
        const auto before = files(dir_->Path());
        std::filesystem::create_symlink(dir_->Path(), dir_->Path().parent_path() / (dir_->Path().filename().string() + "-link"));
        const QString link = Text((dir_->Path().parent_path() / (dir_->Path().filename().string() + "-link")).string());
        answers_->Script({".", link, ""});
        Reactivate();
        QTest::keyClick(frm_.get(), Qt::Key_B, Qt::ControlModifier);
        QTRY_VERIFY(answers_->Done());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(answers_->Saw(" is the data path. Type another path for the backup."), qPrintable(answers_->seen.join("\n")));
        QVERIFY(!answers_->Saw("Backup completed."));
        QVERIFY(files(dir_->Path()) == before);
        std::filesystem::remove(link.toStdString());

        testsupport::TempDir target;
        answers_->Script({Text(target.Path().string())});
        Reactivate();
        QTest::keyClick(frm_.get(), Qt::Key_B, Qt::ControlModifier);
        QTRY_VERIFY(answers_->Saw("Backup completed."));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(files(target.Path()) == files(dir_->Path()));
        // The ledger was read again: a transaction entered now lands in the data folder.
        QVERIFY(frm_->Data().TrnFile().IsOpen());
        QCOMPARE(frm_->Data().TrnFile().Path(), File("VOZE.TRN"));
    }

    // Several reports printed without a printer: one PDF per report, named after it, and
    // no file that was there is replaced; the user is told once where they went.
    void reportsWithoutAPrinterKeepEveryPdf()
    {
        Start();
        auto& device = frm_->PrinterDeviceObject();
        if (!device.IsPdfPrinter()) QSKIP("this machine has a printer");
        testsupport::TempDir pdfs;
        device.SetPdfFolder(Text(pdfs.Path().string()));
        // Files of earlier runs under every name these jobs could take in the next seconds.
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 20; ++s)
            for (const char* report : {"Income Statement", "Balance Sheet"})
                testsupport::WriteBytes(pdfs.Path() / (std::string(report) + " " + now.addSecs(s).toString("yyyy-MM-dd hh.mm.ss").toStdString() + ".pdf"),
                                        "an earlier " + std::string(report));
        std::map<std::string, std::string> earlier;
        for (const auto& e : std::filesystem::directory_iterator(pdfs.Path())) earlier[e.path().filename().string()] = testsupport::ReadBytes(e.path());

        Menu(Command::Reports);
        ReportFrm* rep = Child<ReportFrm>();
        QVERIFY(rep);
        for (int k : {2, 3, 4}) {
            rep->Check(k)->setFocus();
            Key(Qt::Key_Space);
            QVERIFY(rep->Check(k)->isChecked());
        }
        AltKey(Qt::Key_P);
        QTRY_VERIFY(answers_->Saw("There is no printer: the reports were saved as 3 PDF files in "));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        int notices = 0;
        for (const QString& t : answers_->seen) notices += t.startsWith("There is no printer") ? 1 : 0;
        QCOMPARE(notices, 1);
        std::map<std::string, int> made;
        for (const auto& e : std::filesystem::directory_iterator(pdfs.Path())) {
            const std::string name = e.path().filename().string();
            const std::string bytes = testsupport::ReadBytes(e.path());
            if (earlier.count(name)) {
                QCOMPARE(bytes, earlier.at(name));  // kept as it was
                continue;
            }
            QVERIFY2(bytes.rfind("%PDF", 0) == 0, name.c_str());
            for (const char* report : {"Income Statement", "Balance Sheet", "Chart of Accounts"})
                if (name.rfind(std::string(report) + " ", 0) == 0) ++made[report];
        }
        QCOMPARE(made, (std::map<std::string, int>{{"Balance Sheet", 1}, {"Chart of Accounts", 1}, {"Income Statement", 1}}));
        QPointer<QWidget> repGuard = rep;
        QTest::mouseClick(rep->CmdCancel(), Qt::LeftButton);
        QTRY_VERIFY(repGuard.isNull());
    }

    void changeDataPathShowsTheCurrentFolder()
    {
        // The books are the last of many folders: the tree must scroll to them even
        // though it lists the folders in the background.
        dir_ = std::make_unique<testsupport::TempDir>();
        for (int i = 0; i < 80; ++i) QVERIFY(QDir().mkpath(Text((dir_->Path() / ("a" + std::to_string(100 + i))).string())));
        const auto books = dir_->Path() / "zz-books";
        QVERIFY(ledgerbuilder::MakeDemo(books));
        QVERIFY(QDir::setCurrent(Text(books.string())));
        answers_ = std::make_unique<Answerer>();
        frm_ = std::make_unique<OpenFrm>();
        QVERIFY(frm_->LoadLedger());
        frm_->show();
        QVERIFY(QTest::qWaitForWindowActive(frm_.get()));
        Menu(Command::ChangePath);
        auto* change = Child<ChangeD>();
        QVERIFY(change);
        QCOMPARE(change->ChosenDirectory(), QDir::currentPath());
        auto* tree = change->findChild<QTreeView*>("DirList");
        auto inView = [&] {
            const QRect r = tree->visualRect(tree->currentIndex());
            return r.isValid() && r.top() >= 0 && r.bottom() < tree->viewport()->height();
        };
        // Once the listings have come in, the chosen folder is in view (and stays there).
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(inView(), 3000);
        QCOMPARE(change->ChosenDirectory(), QDir::currentPath());
        QCOMPARE(change->findChild<QLabel*>("MsgLbl")->text(), QString("Existing VOZE files found."));
    }

    // Closing the program over a transaction being typed asks about it: Cancel keeps the
    // program open on it, Yes then saves it and the program ends.
    void closingTheProgramAsksAboutTheTypedEntry()
    {
        Start();
        const auto demo = testsupport::ReadTransactions(File("VOZE.TRN"));
        Menu(Command::Transactions);
        TrnFrm* trn = Child<TrnFrm>();
        QTRY_VERIFY(Focus() && trn->isAncestorOf(Focus()));
        AltKey(Qt::Key_A);
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(1)));
        Retype("Tool rental");
        Key(Qt::Key_Return);
        Retype("1070");
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        Retype("6040");
        Key(Qt::Key_Return);
        Type("40");
        answers_->Script({"C"});
        QVERIFY(!frm_->close());
        QVERIFY(answers_->Saw("Save the entry you are typing?"));
        QVERIFY(frm_->isVisible());
        QCOMPARE(frm_->ChildWindow(), static_cast<QWidget*>(trn));
        QCOMPARE(trn->Grid()->Box(6)->text(), QString("40"));
        QCOMPARE(testsupport::ReadTransactions(File("VOZE.TRN")).size(), demo.size());
        answers_->Script({"Y"});
        QVERIFY(frm_->close());
        const auto after = testsupport::ReadTransactions(File("VOZE.TRN"));
        QCOMPARE(after.size(), demo.size() + 1);
        QCOMPARE(QString::fromStdString(after.back().Description()).trimmed(), QString("Tool rental"));
        QCOMPARE(after.back().Amount(), 4000 * kCents);
    }

    void saveInTheMiddleOfACheck()
    {
        Start();
        const auto demo = testsupport::ReadTransactions(File("VOZE.TRN"));
        Menu(Command::Transactions);
        TrnFrm* trn = Child<TrnFrm>();
        QTRY_VERIFY(Focus() && trn->isAncestorOf(Focus()));
        AltKey(Qt::Key_A);
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(trn->Grid()->Box(1)));
        Retype("Tool rental");
        Key(Qt::Key_Return);
        Retype("1070");
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        Retype("6040");
        Key(Qt::Key_Return);
        Type("40");
        Key(Qt::Key_Return);
        // Ctrl+S between the two lines: saved and loaded again under the open editor.
        Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(frm_->ChildWindow(), static_cast<QWidget*>(trn));
        Reactivate();
        QTRY_VERIFY(Focus() && trn->isAncestorOf(Focus()));
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Return);
        Type("ch");
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        // Half a row typed, then a period command from the menu: the editor closes first,
        // asks about the unfinished row, and No drops it, not stored.
        Retype("Half typed");
        answers_->Script({"N"});
        Menu(Command::NewPeriod);
        QTRY_VERIFY(answers_->Saw("Accounting Period 4 of 4"));
        QVERIFY(answers_->Saw("Save the entry you are typing?"));
        const ledger::Day d28 = DayFromDate(2026, 3, 28);
        std::vector<TransactionRecord> want = demo;
        want.push_back(testsupport::Transaction("Tool rental", "1070", d28, "6040", 4000 * kCents));
        want.push_back(testsupport::Transaction("Tool rental", "1070", d28, "1030", -4000 * kCents));
        const ledger::Day apr1 = DayFromDate(2026, 4, 1);
        want.push_back(testsupport::Transaction("Oak Street Properties", "1057>", apr1, "6050", 185000 * kCents));
        want.push_back(testsupport::Transaction("Oak Street Properties", "1057>", apr1, "1030", -185000 * kCents));
        QCOMPARE(Lines(testsupport::ReadTransactions(File("VOZE.TRN"))), Lines(want));
        ledger::Ledger reread;
        testsupport::Load(reread, dir_->Path());
        QCOMPARE(int(reread.Cfg().PeriodBreak(3)), static_cast<int>(demo.size()) + 2);
        QCOMPARE(int(reread.Cfg().PeriodBreak(4)), static_cast<int>(demo.size()) + 4);
    }
};

QTEST_MAIN(WorkflowTest)
#include "workflow_test.moc"
