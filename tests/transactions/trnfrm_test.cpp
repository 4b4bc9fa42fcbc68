// The transaction editor driven like a bookkeeper drives it: real key presses and mouse
// clicks on the window, then the bytes of "VOZE.TRN" and "VOZE.CFG" compared.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "grid/gridwidget.h"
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
        QCOMPARE(svc_->ledger.TrnCount, 3);
        QCOMPARE(frm_->PostTotalLbl()->text(), QString("-250.50"));
        // The next row repeats the stored one; only the amount is empty.
        QCOMPARE(Box(1)->text(), QString("Sales"));
        QCOMPARE(Box(2)->text(), QString("1002"));
        QCOMPARE(Box(3)->text(), QString("03/05/26"));
        QCOMPARE(Box(4)->text(), QString("401"));
        QCOMPARE(Box(6)->text(), QString(""));
    }
};

QTEST_MAIN(TrnFrmTest)
#include "trnfrm_test.moc"
