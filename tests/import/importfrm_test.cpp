#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QScopeGuard>
#include <QTimer>

#include "import/csvmapfrm.h"
#include "import/importfrm.h"
#include "import/importrules.h"
#include "ledger/day.h"
#include "support/fakeservices.h"
#include "support/templedger.h"

using namespace testsupport;
using ledger::DayFromDate;
using ledger::MoneyFromCents;

// The preview driven by keys on a small ledger: November closed, December current with the
// rent already booked; the bank account is 1010.
class ImportFrmTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<FakeServices> services_;
    std::string trnBefore_, cfgBefore_;

    ImportFrm* Form() const { return qobject_cast<ImportFrm*>(services_->child.data()); }
    template <typename T>
    T* Find(const char* name) const { return Form()->findChild<T*>(name); }
    void Key(QWidget* w, Qt::Key k, const QString& text = {})
    {
        QTest::keyClick(w, k, Qt::NoModifier);
        (void)text;
    }
    void Open(const std::string& statement)
    {
        const auto file = dir_->Path() / "december.csv";
        WriteBytes(file, statement);
        OpenImport(*services_, file);
        QVERIFY(Form());
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
        Find<QTableWidget>("LineLst")->setFocus();
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("1010");
        WriteLedgerFiles(dir_->Path(),
                         {Account("1010", "Checking"), Account("6040", "Office supplies", 6), Account("6999", "Suspense", 6)},
                         {Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "1010", -MoneyFromCents(90000)),
                          Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "6999", MoneyFromCents(90000))},
                         {2}, 1, cfg);
        WriteBytes(dir_->Path() / bankimport::kRulesFile, "rule \"OFFICE DEPOT*\" -> 6040 \"Office Depot\"\n");
        services_ = std::make_unique<FakeServices>();
        services_->LoadFrom(dir_->Path());
        trnBefore_ = ReadBytes(dir_->Path() / "VOZE.TRN");
        cfgBefore_ = ReadBytes(dir_->Path() / "VOZE.CFG");
    }
    void cleanup()
    {
        services_.reset();
        dir_.reset();
    }

    void keysChooseTheAccountAndImportWritesEveryEntry()
    {
        Open("Date,Description,Amount,Check\n"
             "12/06/2026,RENT,-900.00,1040\n"
             "12/09/2026,OFFICE DEPOT #55,-19.99,\n"
             "12/10/2026,INTEREST,3.12,\n");
        auto* table = Find<QTableWidget>("LineLst");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 6)->text(), QString("duplicate of record 1"));
        QCOMPARE(table->item(1, 5)->text(), QString("6040"));
        QVERIFY(!Find<QPushButton>("CmdImport")->isEnabled());  // the interest has no account yet

        // Down twice to the interest, Enter to the account box, 6999 and Enter.
        Key(table, Qt::Key_Down);
        Key(table, Qt::Key_Down);
        QCOMPARE(table->currentRow(), 2);
        Key(table, Qt::Key_Return);
        auto* acct = Find<QLineEdit>("AcctTxt");
        QVERIFY(acct->hasFocus());
        QTest::keyClicks(acct, "6999");
        Key(acct, Qt::Key_Return);
        QCOMPARE(table->item(2, 5)->text(), QString("6999"));
        QVERIFY(table->hasFocus());
        QVERIFY(Find<QLabel>("TotalLbl")->text().startsWith("Adding 2 of 3 lines (4 records), -16.87."));
        QVERIFY(Find<QPushButton>("CmdImport")->isEnabled());

        // The access key clicks the button after its short press animation.
        QTest::keyClick(Form(), Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(!Form());
        QCOMPARE(services_->commandsRun, (std::vector<app::Command>{app::Command::Transactions}));
        const auto trn = ReadTransactions(dir_->Path() / "VOZE.TRN");
        QCOMPARE(trn.size(), std::size_t(6));
        QCOMPARE(QString::fromStdString(trn[2].Description()), QString("Office Depot"));
        QCOMPARE(QString::fromStdString(trn[2].AcctNo()), QString("1010"));
        QCOMPARE(trn[2].Amount(), -MoneyFromCents(1999));
        QCOMPARE(QString::fromStdString(trn[3].AcctNo()), QString("6040"));
        QCOMPARE(QString::fromStdString(trn[5].AcctNo()), QString("6999"));
        QCOMPARE(services_->ledger.TrnCount(), 6);
        QCOMPARE(int(services_->ledger.Cfg().PeriodBreak(1)), 6);

        // The same statement again adds nothing: every line is already in the books.
        Open("Date,Description,Amount,Check\n"
             "12/06/2026,RENT,-900.00,1040\n"
             "12/09/2026,OFFICE DEPOT #55,-19.99,\n"
             "12/10/2026,INTEREST,3.12,\n");
        QVERIFY(Find<QLabel>("TotalLbl")->text().startsWith("Adding 0 of 3 lines"));
        QVERIFY(!Find<QPushButton>("CmdImport")->isEnabled());
    }

    void anUnknownCsvLayoutIsAskedOnceAndRemembered()
    {
        // Column 1 the amount, 2 the date (day first), 3 the payee: the user says so by keys.
        const std::string statement = "-19.99;24.12.2026;SHELL 1234\n3.12;28.12.2026;INTEREST\n";
        bool asked = false;
        QTimer::singleShot(0, [&] {
            CsvMapFrm* map = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<CsvMapFrm*>(w); m && m->isVisible()) map = m;
            QVERIFY(map);
            asked = true;
            // Whatever happens below, the question does not stay open.
            auto closeIt = qScopeGuard([map] { if (map->isVisible()) map->reject(); });
            QVERIFY(QTest::qWaitForWindowActive(map));
            auto* date = map->findChild<QComboBox*>("ColCbo0");
            QVERIFY(date->hasFocus());
            QTest::keyClick(date, Qt::Key_Down, Qt::NoModifier);
            QTest::keyClick(date, Qt::Key_Down, Qt::NoModifier);  // "2"
            auto* desc = map->findChild<QComboBox*>("ColCbo1");
            desc->setFocus();
            for (int i = 0; i < 3; ++i) QTest::keyClick(desc, Qt::Key_Down, Qt::NoModifier);
            auto* amount = map->findChild<QComboBox*>("ColCbo2");
            amount->setFocus();
            QTest::keyClick(amount, Qt::Key_Down, Qt::NoModifier);
            auto* order = map->findChild<QComboBox*>("OrderCbo");
            order->setFocus();
            order->setCurrentIndex(order->findText("Day/Month/Year"));
            auto* decimal = map->findChild<QComboBox*>("DecimalCbo");
            QCOMPARE(decimal->currentIndex(), 0);
            QTest::keyClick(map, Qt::Key_Return, Qt::NoModifier);
        });
        const auto file = dir_->Path() / "plain.csv";
        WriteBytes(file, statement);
        OpenImport(*services_, file);
        QVERIFY(asked);
        QVERIFY(Form());
        const auto& lines = Form()->Plan().Entries;
        QCOMPARE(lines.size(), std::size_t(2));
        QCOMPARE(lines[0].Line.Date, DayFromDate(2026, 12, 24));
        QCOMPARE(lines[0].Line.Amount, -MoneyFromCents(1999));
        QCOMPARE(QString::fromStdString(lines[1].Line.Description), QString("INTEREST"));
        const std::string rules = ReadBytes(dir_->Path() / bankimport::kRulesFile);
        QVERIFY(rules.find("layout \"columns 3\" header=0;date=1;desc=2;amount=0;") != std::string::npos);

        // The next statement of that layout opens without the question.
        services_->CloseChildForm();
        asked = false;
        OpenImport(*services_, file);
        QVERIFY(!asked);
        QVERIFY(Form());
        QCOMPARE(Form()->Plan().Entries[1].Line.Date, DayFromDate(2026, 12, 28));
    }

    void spaceTicksADuplicateBackIn()
    {
        Open("Date,Description,Amount,Check\n12/06/2026,RENT,-900.00,1040\n");
        auto* table = Find<QTableWidget>("LineLst");
        QVERIFY(!Form()->Plan().Entries[0].Included);
        Key(table, Qt::Key_Space);
        QVERIFY(Form()->Plan().Entries[0].Included);
        QCOMPARE(table->item(0, 0)->text(), QString::fromUtf8("\u2713"));
    }

    void escapeWritesNothing()
    {
        Open("Date,Description,Amount\n12/09/2026,OFFICE DEPOT #55,-19.99\n");
        Key(Find<QTableWidget>("LineLst"), Qt::Key_Escape);
        QVERIFY(!Form());
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), trnBefore_);
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.CFG"), cfgBefore_);
    }

    void makeRuleStoresItAndAppliesItToEveryMatchingLine()
    {
        Open("Date,Description,Amount\n12/09/2026,SHELL 1234,-40.00\n12/19/2026,SHELL 987,-35.00\n");
        auto* table = Find<QTableWidget>("LineLst");
        QCOMPARE(Find<QLineEdit>("PatternTxt")->text(), QString("SHELL*"));
        auto* acct = Find<QLineEdit>("AcctTxt");
        acct->setFocus();
        QTest::keyClicks(acct, "6999");
        auto* desc = Find<QLineEdit>("RuleDescTxt");
        desc->setFocus();
        desc->selectAll();
        QTest::keyClicks(desc, "Fuel");
        Key(desc, Qt::Key_Return);
        QCOMPARE(table->item(0, 5)->text(), QString("6999"));
        QCOMPARE(table->item(1, 5)->text(), QString("6999"));
        QCOMPARE(table->item(1, 3)->text(), QString("Fuel"));
        QCOMPARE(table->item(1, 6)->text(), QString("rule SHELL*"));
        const std::string rules = ReadBytes(dir_->Path() / bankimport::kRulesFile);
        QVERIFY(rules.find("rule \"SHELL*\" -> 6999 \"Fuel\"\n") != std::string::npos);
        QVERIFY(rules.find("rule \"OFFICE DEPOT*\" -> 6040 \"Office Depot\"\n") != std::string::npos);
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), trnBefore_);
    }
};

QTEST_MAIN(ImportFrmTest)
#include "importfrm_test.moc"
