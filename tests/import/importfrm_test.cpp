/*
 * Drives the import preview with simulated keys and checks its widgets, the plan behind them, and
 * the ledger and rules files on disk. Before each test, init() writes a fresh ledger and one rule
 * into a temporary directory and loads FakeServices from it; cleanup() drops both. A test writes a
 * statement there, calls OpenImport and reaches the form's widgets by object name through Form()
 * and Find(). Where OpenImport first puts a question in a window, the script that answers must be
 * queued on a timer beforehand, because the call does not return until the question is settled.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include <QComboBox>
#include <QSpinBox>
#include <QDialog>
#include <QScopeGuard>
#include <QTimer>

#include "import/csvmapfrm.h"
#include "import/statementmapfrm.h"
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
    // Declared before services_ so that it is destroyed after it, the same order cleanup() keeps.
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<FakeServices> services_;
    // The bytes of VOZE.TRN and VOZE.CFG as init() left them, for tests that expect the books to
    // stay untouched. UseChartWithSavingsAndCard() writes the ledger again without refreshing
    // them, so they fit only tests that keep init()'s ledger.
    std::string trnBefore_, cfgBefore_;

    // Null when there is no child form or it is of another class, so the tests read !Form() as the
    // preview having closed. It is asked anew each time, as one test may open several previews in
    // turn.
    ImportFrm* Form() const { return qobject_cast<ImportFrm*>(services_->child.data()); }
    // Needs an open preview, since Form() is used unchecked. findChild gives null when no child
    // has both this name and this type. The pointer belongs to the form and must be fetched again
    // after another import is opened.
    template <typename T>
    T* Find(const char* name) const { return Form()->findChild<T*>(name); }
    // The key goes straight to w whether or not w has the focus, so a test that cares where the
    // focus went has to check hasFocus() itself.
    void Key(QWidget* w, Qt::Key k, const QString& text = {})
    {
        QTest::keyClick(w, k, Qt::NoModifier);
        (void)text;
    }
    // Suits statements that open without a question: nothing is queued here to answer one. Each
    // call writes the same december.csv again.
    void Open(const std::string& statement)
    {
        const auto file = dir_->Path() / "december.csv";
        WriteBytes(file, statement);
        OpenImport(*services_, file);
        QVERIFY(Form());
        // Qt gives a widget the keyboard focus only in an active window, so setFocus() and the
        // later hasFocus() checks depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
        Find<QTableWidget>("LineLst")->setFocus();
    }

    // The books again, with a savings account and a card's liability account in the chart.
    void UseChartWithSavingsAndCard()
    {
        // The configuration is taken from the loaded ledger, so 1010 stays the bank account. The
        // rent is again records 1 and 2, so an import still begins at index 2 of the transactions.
        WriteLedgerFiles(dir_->Path(),
                         {Account("1010", "Checking"), Account("1020", "Savings"), Account("2100", "Visa", 2),
                          Account("6040", "Office supplies", 6), Account("6999", "Suspense", 6)},
                         {Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "1010", -MoneyFromCents(90000)),
                          Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "6999", MoneyFromCents(90000))},
                         {2}, 1, services_->ledger.Cfg());
        // The new object is what picks up the new chart. The old services go here, so call this
        // before opening a preview or keeping any pointer into them.
        services_ = std::make_unique<FakeServices>();
        services_->LoadFrom(dir_->Path());
    }
    // The statements window once it is shown, for a script run from the event loop.
    static StatementMapFrm* ShownMapFrm()
    {
        // The script runs outside the form, so the window is looked for among all top-level
        // widgets. The visibility test passes over one that has closed but is not deleted yet.
        // Null means it is not up yet, which a caller may take as a reason to try again.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<StatementMapFrm*>(w); m && m->isVisible()) return m;
        return nullptr;
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<TempDir>();
        auto cfg = ledger::ConfigRecord::Defaults();
        cfg.SetBankAccount("1010");
        // The rent is one balanced pair: -900.00 on 1010 as record 1 and +900.00 on 6999 as record
        // 2. The duplicate messages in the tests cite record 1, the bank's side.
        WriteLedgerFiles(dir_->Path(),
                         {Account("1010", "Checking"), Account("6040", "Office supplies", 6), Account("6999", "Suspense", 6)},
                         {Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "1010", -MoneyFromCents(90000)),
                          Transaction("RENT", "1040", DayFromDate(2026, 12, 6), "6999", MoneyFromCents(90000))},
                         {2}, 1, cfg);
        // The one rule at the start. Payees beginning with OFFICE DEPOT get 6040 and the text
        // "Office Depot"; INTEREST, SHELL and the rest match nothing and need an account from the
        // user.
        WriteBytes(dir_->Path() / bankimport::kRulesFile, "rule \"OFFICE DEPOT*\" -> 6040 \"Office Depot\"\n");
        services_ = std::make_unique<FakeServices>();
        services_->LoadFrom(dir_->Path());
        // Read after loading, so the later comparisons measure what the preview does and not what
        // loading may do.
        trnBefore_ = ReadBytes(dir_->Path() / "VOZE.TRN");
        cfgBefore_ = ReadBytes(dir_->Path() / "VOZE.CFG");
    }
    void cleanup()
    {
        // The services go first, while the directory they were loaded from still exists.
        services_.reset();
        dir_.reset();
    }

    void keysChooseTheAccountAndImportWritesEveryEntry()
    {
        // One line for each case: a payment already booked, a payee the rule knows, and one that
        // has no account yet.
        Open("Date,Description,Amount,Check\n"
             "12/06/2026,RENT,-900.00,1040\n"
             "12/09/2026,OFFICE DEPOT #55,-19.99,\n"
             "12/10/2026,INTEREST,3.12,\n");
        auto* table = Find<QTableWidget>("LineLst");
        QCOMPARE(table->rowCount(), 3);
        // Column 6 says why a line stands as it does. Records are counted from 1 here, so record 1
        // is trn[0] in the file.
        QCOMPARE(table->item(0, 6)->text(), QString("duplicate of record 1 (12/06/26 RENT)"));
        QCOMPARE(table->item(1, 5)->text(), QString("6040"));
        QVERIFY(!Find<QPushButton>("CmdImport")->isEnabled());  // the interest has no account yet
        // The status line counts the lines as listed, from 1.
        QVERIFY2(Find<QLabel>("TotalLbl")->text().contains("No account for line 3 (INTEREST)."),
                 qPrintable(Find<QLabel>("TotalLbl")->text()));
        QVERIFY(!Find<QCheckBox>("AllChk")->isChecked());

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
        // The duplicate rent stays out: -19.99 + 3.12 = -16.87. Each added line makes two records,
        // one on the bank account and one on the other account, hence 4.
        QVERIFY(Find<QLabel>("TotalLbl")->text().startsWith("Adding 2 of 3 lines (4 records), -16.87."));
        QVERIFY(Find<QPushButton>("CmdImport")->isEnabled());

        // The access key clicks the button after its short press animation.
        QTest::keyClick(Form(), Qt::Key_I, Qt::AltModifier);
        // The import runs from the event loop after the click, so the test has to wait for the
        // form to go instead of checking at once.
        QTRY_VERIFY(!Form());
        QCOMPARE(services_->commandsRun, (std::vector<services::Command>{services::Command::Transactions}));
        const auto trn = ReadTransactions(dir_->Path() / "VOZE.TRN");
        // Two rent records and four new ones. Each line's bank side comes first: 2 and 3 are the
        // Office Depot pair (1010, then 6040), 4 and 5 the interest pair ending on 6999. The
        // description is the rule's text, not the bank's "OFFICE DEPOT #55".
        QCOMPARE(trn.size(), std::size_t(6));
        QCOMPARE(QString::fromStdString(trn[2].Description()), QString("Office Depot"));
        QCOMPARE(QString::fromStdString(trn[2].AcctNo()), QString("1010"));
        QCOMPARE(trn[2].Amount(), -MoneyFromCents(1999));
        QCOMPARE(QString::fromStdString(trn[3].AcctNo()), QString("6040"));
        QCOMPARE(QString::fromStdString(trn[5].AcctNo()), QString("6999"));
        QCOMPARE(services_->ledger.TrnCount(), 6);
        // The ledger in memory must agree with the file: six records, and the break of period 1
        // moved to 6 with them.
        QCOMPARE(int(services_->ledger.Cfg().PeriodBreak(1)), 6);

        // The same statement again adds nothing: every line is already in the books.
        Open("Date,Description,Amount,Check\n"
             "12/06/2026,RENT,-900.00,1040\n"
             "12/09/2026,OFFICE DEPOT #55,-19.99,\n"
             "12/10/2026,INTEREST,3.12,\n");
        // The second line was booked as "Office Depot" and not under the statement's own text, and
        // the interest had its account typed by hand; both must still be recognised. With nothing
        // to add, the button stays off.
        QVERIFY(Find<QLabel>("TotalLbl")->text().startsWith("Adding 0 of 3 lines"));
        QVERIFY(!Find<QPushButton>("CmdImport")->isEnabled());
    }

    void anUnknownCsvLayoutIsAskedOnceAndRemembered()
    {
        // Column 1 the amount, 2 the date (day first), 3 the payee: the user says so by keys.
        const std::string statement = "-19.99;24.12.2026;SHELL 1234\n3.12;28.12.2026;INTEREST\n";
        bool asked = false;
        // Fires once the event loop runs, which happens inside OpenImport() while the column
        // window is up. The locals it captures by reference are therefore still alive.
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
            // Each column box starts on an entry that names no column, so n presses of Down choose
            // column n: two for the date, three for the description, one for the amount.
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
            // The script leaves the decimal setting alone, so this pins the first entry as the
            // default under which -19.99 is read below.
            QCOMPARE(decimal->currentIndex(), 0);
            QTest::keyClick(map, Qt::Key_Return, Qt::NoModifier);
        });
        const auto file = dir_->Path() / "plain.csv";
        WriteBytes(file, statement);
        OpenImport(*services_, file);
        // A QVERIFY that fails inside the script leaves the lambda and not the test, so the test
        // checks here that the window was found.
        QVERIFY(asked);
        QVERIFY(Form());
        const auto& lines = Form()->Plan().Entries;
        QCOMPARE(lines.size(), std::size_t(2));
        QCOMPARE(lines[0].Line.Date, DayFromDate(2026, 12, 24));
        QCOMPARE(lines[0].Line.Amount, -MoneyFromCents(1999));
        QCOMPARE(QString::fromStdString(lines[1].Line.Description), QString("INTEREST"));
        const std::string rules = ReadBytes(dir_->Path() / bankimport::kRulesFile);
        // Columns are stored from 0, one less than in the window: date in column 2 is date=1,
        // description in 3 is desc=2, amount in 1 is amount=0. Without a header line, the layout
        // is known by its number of columns, here "columns 3".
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
        // A duplicate starts unticked. Row 0 is already current when the table gets the focus, so
        // Space needs no arrow key before it.
        QVERIFY(!Form()->Plan().Entries[0].Included);
        Key(table, Qt::Key_Space);
        QVERIFY(Form()->Plan().Entries[0].Included);
        QCOMPARE(table->item(0, 0)->text(), QString::fromUtf8("\u2713"));
    }

    void escapeWritesNothing()
    {
        Open("Date,Description,Amount\n12/09/2026,OFFICE DEPOT #55,-19.99\n");
        Key(Find<QTableWidget>("LineLst"), Qt::Key_Escape);
        // Escape closes the form while the key is handled, so no waiting is needed here, unlike
        // after the Import button.
        QVERIFY(!Form());
        // Both files are compared, because an import changes the configuration too: it moves the
        // period break.
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), trnBefore_);
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.CFG"), cfgBefore_);
    }

    void makeRuleStoresItAndAppliesItToEveryMatchingLine()
    {
        Open("Date,Description,Amount\n12/09/2026,SHELL 1234,-40.00\n12/19/2026,SHELL 987,-35.00\n");
        auto* table = Find<QTableWidget>("LineLst");
        // The pattern is proposed from the highlighted line with its number dropped: "SHELL 1234"
        // gives "SHELL*", which also covers "SHELL 987" on the second line.
        QCOMPARE(Find<QLineEdit>("PatternTxt")->text(), QString("SHELL*"));
        auto* acct = Find<QLineEdit>("AcctTxt");
        acct->setFocus();
        QTest::keyClicks(acct, "6999");
        auto* desc = Find<QLineEdit>("RuleDescTxt");
        desc->setFocus();
        // Selecting first makes the typed text replace whatever the box already holds.
        desc->selectAll();
        QTest::keyClicks(desc, "Fuel");
        Key(desc, Qt::Key_Return);
        QCOMPARE(table->item(0, 5)->text(), QString("6999"));
        QCOMPARE(table->item(1, 5)->text(), QString("6999"));
        QCOMPARE(table->item(1, 3)->text(), QString("Fuel"));
        // Row 1 was never highlighted; its account, description and reason all come from the new
        // rule being applied to the whole list.
        QCOMPARE(table->item(1, 6)->text(), QString("rule SHELL*"));
        const std::string rules = ReadBytes(dir_->Path() / bankimport::kRulesFile);
        // The new rule is written beside the old one, which must survive the rewriting of the
        // file.
        QVERIFY(rules.find("rule \"SHELL*\" -> 6999 \"Fuel\"\n") != std::string::npos);
        QVERIFY(rules.find("rule \"OFFICE DEPOT*\" -> 6040 \"Office Depot\"\n") != std::string::npos);
        // Making a rule touches the rules file alone; the books wait for the import.
        QCOMPARE(ReadBytes(dir_->Path() / "VOZE.TRN"), trnBefore_);
    }

    void aSignColumnAndLinesBeforeTheDataAreSaidInTheColumnWindow()
    {
        // One account line above the data, the amount unsigned, "Af"/"Bij" beside it.
        const std::string statement = "Rekening NL01INGB0001;;;\n02-12-2026;23,45;Af;Albert Heijn\n"
                                      "03-12-2026;100,00;Bij;Klant BV\n";
        bool asked = false;
        QTimer::singleShot(0, [&] {
            CsvMapFrm* map = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<CsvMapFrm*>(w); m && m->isVisible()) map = m;
            QVERIFY(map);
            asked = true;
            auto closeIt = qScopeGuard([map] { if (map->isVisible()) map->reject(); });
            QVERIFY(QTest::qWaitForWindowActive(map));
            // Counts from the box's first entry, so it works only on a box not yet moved. For a
            // column box, downs is the column number as the user counts it.
            auto pick = [&](const char* name, int downs) {
                auto* box = map->findChild<QComboBox*>(name);
                box->setFocus();
                for (int i = 0; i < downs; ++i) QTest::keyClick(box, Qt::Key_Down, Qt::NoModifier);
            };
            // The account line is skipped; no line names the columns.
            auto* header = map->findChild<QCheckBox*>("HeaderChk");
            header->setFocus();
            // The tick depends on what the window made of the file, so it is cleared only if set;
            // an unconditional Space could turn it on.
            if (header->isChecked()) QTest::keyClick(header, Qt::Key_Space, Qt::NoModifier);
            QVERIFY(!header->isChecked());
            auto* skip = map->findChild<QSpinBox*>("SkipSpn");
            skip->setFocus();
            // One step up skips one line, the account line; it is stored as skip=1 below.
            QTest::keyClick(skip, Qt::Key_Up, Qt::NoModifier);
            pick("ColCbo0", 1);  // date: column 1
            pick("ColCbo1", 4);  // description: column 4
            pick("ColCbo2", 2);  // amount: column 2
            pick("ColCbo6", 3);  // sign: column 3
            // The script does not touch this box: the words are expected to be right once column 3
            // is chosen as the sign.
            QCOMPARE(map->findChild<QComboBox*>("SignCbo")->currentText(), QString("Af/Bij"));
            pick("DecimalCbo", 1);
            pick("OrderCbo", 1);  // day/month/year
            QTest::keyClick(map, Qt::Key_Return, Qt::NoModifier);
        });
        const auto file = dir_->Path() / "ing.csv";
        WriteBytes(file, statement);
        OpenImport(*services_, file);
        QVERIFY(asked);
        QVERIFY(Form());
        const auto& lines = Form()->Plan().Entries;
        QCOMPARE(lines.size(), std::size_t(2));
        QCOMPARE(lines[0].Line.Date, DayFromDate(2026, 12, 2));
        // The sign comes from the word beside the amount and the comma is the decimal sign:
        // "23,45" with "Af" is -2345 cents, "100,00" with "Bij" is +10000.
        QCOMPARE(lines[0].Line.Amount, -MoneyFromCents(2345));
        QCOMPARE(lines[1].Line.Amount, MoneyFromCents(10000));
        QCOMPARE(QString::fromStdString(lines[1].Line.Description), QString("Klant BV"));
        // 02-12-2026 could also be 12 February, so the status line tells the user which order was
        // used.
        QVERIFY(Find<QLabel>("TotalLbl")->text().contains("Dates read as day/month/year."));
        const std::string rules = ReadBytes(dir_->Path() / bankimport::kRulesFile);
        // The sign column is stored from 0 like the others, so column 3 is sign=2, and its words
        // are kept in lower case.
        QVERIFY2(rules.find(";skip=1;sign=2;signwords=af/bij") != std::string::npos, rules.c_str());
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
    }

    void oneAccountForEveryLineWithoutARuleIsAskedOnce()
    {
        Open("Date,Description,Amount\n12/10/2026,INTEREST,3.12\n12/11/2026,CARD SETTLEMENT,-50.00\n"
             "12/12/2026,CHECK,-20.00\n");
        auto* table = Find<QTableWidget>("LineLst");
        auto* all = Find<QCheckBox>("AllChk");
        QVERIFY(!all->isChecked());
        // Unticked, Enter gives the account to the highlighted line alone.
        Key(table, Qt::Key_Return);
        QTest::keyClicks(Find<QLineEdit>("AcctTxt"), "6040");
        Key(Find<QLineEdit>("AcctTxt"), Qt::Key_Return);
        QCOMPARE(table->item(0, 5)->text(), QString("6040"));
        QCOMPARE(table->item(1, 5)->text(), QString(""));
        QVERIFY(services_->prompter.shown.empty());

        // Ticked, the question comes once; No gives the line alone, Yes every line.
        all->setFocus();
        Key(all, Qt::Key_Space);
        QVERIFY(all->isChecked());
        table->setFocus();
        // The Enter that gave row 0 its account also moved the highlight on, so the next Enter
        // works on row 1.
        QCOMPARE(table->currentRow(), 1);
        Key(table, Qt::Key_Return);
        auto* acct = Find<QLineEdit>("AcctTxt");
        acct->selectAll();
        QTest::keyClicks(acct, "6999");
        // The answer must be set before the key is sent: the question is put and settled while
        // Enter is being handled.
        services_->prompter.AnswerYes();
        Key(acct, Qt::Key_Return);
        // The two lines are CARD SETTLEMENT and CHECK. INTEREST got 6040 by hand, so it is neither
        // counted nor overwritten, although no rule covers it.
        QCOMPARE(services_->prompter.Texts(), (std::vector<std::string>{"Give account 6999 to the 2 lines without a rule?"}));
        QCOMPARE(table->item(1, 5)->text(), QString("6999"));
        QCOMPARE(table->item(2, 5)->text(), QString("6999"));
        QCOMPARE(table->item(0, 5)->text(), QString("6040"));
    }

    void everyStatementOfTheFileIsGivenItsAccountByKeys()
    {
        // Checking and savings in one OFX file; the chart has both accounts.
        UseChartWithSavingsAndCard();
        // The first statement has a fee of -5.00 on account 100100, the second interest of 1.25 on
        // 200200. Each has its own FITID, by which the repeat import at the end knows them.
        const std::string ofx =
            "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1>"
            "<STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>100100<ACCTTYPE>CHECKING"
            "</BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261210<TRNAMT>-5.00<FITID>K1<NAME>FEE"
            "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>"
            "<STMTTRNRS><TRNUID>2<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>200200<ACCTTYPE>SAVINGS"
            "</BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>INT<DTPOSTED>20261211<TRNAMT>1.25<FITID>S1<NAME>INTEREST"
            "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
        const auto file = dir_->Path() / "both.ofx";
        WriteBytes(file, ofx);
        int asked = 0;
        QString refused;
        auto answer = [&] {
            QTimer::singleShot(0, [&] {
                StatementMapFrm* map = ShownMapFrm();
                QVERIFY(map);
                ++asked;
                auto closeIt = qScopeGuard([map] { if (map->isVisible()) map->reject(); });
                QVERIFY(QTest::qWaitForWindowActive(map));
                auto* first = map->findChild<QLineEdit*>("AcctTxt0");
                QVERIFY(first->hasFocus());
                // The savings to an account that is not in the chart is refused first.
                QTest::keyClicks(first, "1010");
                QTest::keyClick(first, Qt::Key_Tab);
                auto* second = map->findChild<QLineEdit*>("AcctTxt1");
                QVERIFY(second->hasFocus());
                QTest::keyClicks(second, "1999");
                QTest::keyClick(second, Qt::Key_Return);
                QVERIFY(map->isVisible());
                refused = map->findChild<QLabel*>("ProblemLbl")->text();
                QVERIFY(second->hasFocus());
                // No selectAll() is needed: a refusal leaves the rejected text selected, so typing
                // replaces 1999. The card test checks that selection itself.
                QTest::keyClicks(second, "1020");
                QTest::keyClick(second, Qt::Key_Return);
            });
        };
        answer();
        OpenImport(*services_, file);
        QCOMPARE(asked, 1);
        // The message names the statement by its kind and the last four digits of its number,
        // 200200 giving ...0200, so the user can tell which box is meant.
        QCOMPARE(refused, QString("1999 is not an entry account (savings ...0200)."));
        QVERIFY(Form());
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
        QVERIFY2(Find<QLabel>("HeadLbl")->text().contains("checking ...0100 to 1010 Checking; savings ...0200 to 1020 Savings"),
                 qPrintable(Find<QLabel>("HeadLbl")->text()));
        auto* table = Find<QTableWidget>("LineLst");
        QCOMPARE(table->rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            // The row is set by hand, since Enter in the account box may already have moved the
            // highlight.
            table->setCurrentCell(r, 3);
            table->setFocus();
            Key(table, Qt::Key_Return);
            QTest::keyClicks(Find<QLineEdit>("AcctTxt"), "6999");
            Key(Find<QLineEdit>("AcctTxt"), Qt::Key_Return);
        }
        QVERIFY2(Find<QPushButton>("CmdImport")->isEnabled(), qPrintable(Find<QLabel>("TotalLbl")->text()));
        QTest::keyClick(Form(), Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(!Form());
        const auto trn = ReadTransactions(dir_->Path() / "VOZE.TRN");
        QCOMPARE(trn.size(), std::size_t(6));
        // Records 2 and 3 are the fee, 4 and 5 the interest. The even ones are the bank sides and
        // show that each statement went to its own account: 1010, then 1020 with 125 cents.
        QCOMPARE(QString::fromStdString(trn[2].AcctNo()), QString("1010"));
        QCOMPARE(QString::fromStdString(trn[4].AcctNo()), QString("1020"));
        QCOMPARE(trn[4].Amount(), MoneyFromCents(125));
        const std::string rules = ReadBytes(dir_->Path() / bankimport::kRulesFile);
        // The rule keeps the full bank and account numbers, though the windows show only the last
        // four digits.
        QVERIFY(rules.find("statement \"021000021/100100\" = 1010\n") != std::string::npos);
        QVERIFY(rules.find("statement \"021000021/200200\" = 1020\n") != std::string::npos);

        // The next file of the same accounts opens without the question, and its lines
        // already imported are known by their FITIDs.
        OpenImport(*services_, file);
        QCOMPARE(asked, 1);
        QVERIFY(Form());
        // Both lines are known from the first import, so none is ticked.
        QCOMPARE(Form()->Plan().IncludedCount(), 0);
        QVERIFY(Form()->Plan().Entries[1].FitIdSeen);
    }

    // A CSV file goes to the configured bank account until its account is chosen in the
    // preview; the lines follow the choice at once, the import books to it, and the next
    // file of the same kind and layout takes it from the rules, another kind does not.
    void aCsvStatementsAccountIsChosenByKeysAndKeptForItsKind()
    {
        UseChartWithSavingsAndCard();
        const std::string head = "Date,Description,Amount\n";
        const auto file = dir_->Path() / "Savings_2026-12-01.csv";
        // This header has no check number column, yet the rent must still be matched to record 1,
        // as column 6 shows below.
        WriteBytes(file, head + "12/06/2026,RENT,-900.00\n12/09/2026,OFFICE DEPOT #55,-19.99\n12/10/2026,INTEREST,1.25\n");
        OpenImport(*services_, file);
        QVERIFY(Form());
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
        auto* headLbl = Find<QLabel>("HeadLbl");
        QVERIFY2(headLbl->text().endsWith(": 1010 Checking (the configured bank account)"), qPrintable(headLbl->text()));
        auto* table = Find<QTableWidget>("LineLst");
        QCOMPARE(table->item(0, 6)->text(), QString("duplicate of record 1 (12/06/26 RENT)"));
        // The interest is given its account by hand first; it keeps it.
        table->setFocus();
        table->setCurrentCell(2, 3);
        Key(table, Qt::Key_Return);
        QTest::keyClicks(Find<QLineEdit>("AcctTxt"), "6999");
        Key(Find<QLineEdit>("AcctTxt"), Qt::Key_Return);
        // Two of three: Office Depot by its rule and the interest by hand. The rent is left out as
        // a duplicate.
        QCOMPARE(Form()->Plan().IncludedCount(), 2);

        int asked = 0;
        QString proposed;
        // The button's access key clicks it a moment later: the script waits for the window.
        std::function<void(const char*)> answer = [&](const char* account) {
            // The account is captured by value: the parameter is gone by the time the timer fires.
            // The rest are locals of the test, which outlive the script, so references do.
            QTimer::singleShot(10, [&, account] {
                StatementMapFrm* map = ShownMapFrm();
                if (!map) return answer(account);
                ++asked;
                auto closeIt = qScopeGuard([map] { if (map->isVisible()) map->reject(); });
                QVERIFY(QTest::qWaitForWindowActive(map));
                auto* box = map->findChild<QLineEdit*>("AcctTxt0");
                // The focus can arrive a little after the window becomes active, so it is waited
                // for; typing before that could miss the box.
                QTRY_VERIFY(box->hasFocus());
                proposed = box->text();
                box->selectAll();
                QTest::keyClicks(box, account);
                QTest::keyClick(box, Qt::Key_Return);
            });
        };
        answer("1020");
        QTest::keyClick(Form(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(asked, 1);
        QCOMPARE(proposed, QString("1010"));
        // The kind comes from the file name without its date and in lower case:
        // "Savings_2026-12-01.csv" is "savings". That is how savings_2027-01-01.csv finds the same
        // account further down.
        QVERIFY2(headLbl->text().endsWith(": 1020 Savings (chosen, kept for \"savings\" files of this layout)"),
                 qPrintable(headLbl->text()));
        // The rent is no duplicate in the savings account: it is in, and wants an account.
        QCOMPARE(Form()->Plan().Entries.at(0).BankAccount, std::string("1020"));
        QCOMPARE(Form()->Plan().Entries.at(0).Matched, bankimport::Match::None);
        QCOMPARE(table->item(0, 6)->text(), QString("no rule"));
        // An account typed by hand outlasts the change of bank account, though the lines were
        // matched afresh.
        QCOMPARE(table->item(2, 5)->text(), QString("6999"));
        // Now all three count: -900.00 - 19.99 + 1.25 = -918.74, two records each. The button is
        // off because the rent, no longer a duplicate, has no account.
        QVERIFY2(Find<QLabel>("TotalLbl")->text().startsWith("Adding 3 of 3 lines (6 records), -918.74."),
                 qPrintable(Find<QLabel>("TotalLbl")->text()));
        QVERIFY(!Find<QPushButton>("CmdImport")->isEnabled());
        QCOMPARE(Form()->focusWidget(), static_cast<QWidget*>(table));  // back to the lines
        // The offscreen platform does not hand the activation back when a dialog closes.
        services_->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
        QTRY_VERIFY(table->hasFocus());
        table->setCurrentCell(0, 3);
        Key(table, Qt::Key_Return);
        QTest::keyClicks(Find<QLineEdit>("AcctTxt"), "6999");
        Key(Find<QLineEdit>("AcctTxt"), Qt::Key_Return);
        QVERIFY2(Find<QPushButton>("CmdImport")->isEnabled(), qPrintable(Find<QLabel>("TotalLbl")->text()));
        QTest::keyClick(Form(), Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(!Form());
        const auto trn = ReadTransactions(dir_->Path() / "VOZE.TRN");
        QCOMPARE(trn.size(), std::size_t(8));
        // The rent pair and three new pairs make eight records. The bank sides of the new ones, at
        // 2, 4 and 6, are all on the chosen 1020 and not on the configured 1010.
        for (std::size_t i : {2, 4, 6}) QCOMPARE(QString::fromStdString(trn[i].AcctNo()), QString("1020"));
        QCOMPARE(trn[2].Amount(), -MoneyFromCents(90000));
        std::string rules = ReadBytes(dir_->Path() / bankimport::kRulesFile);
        // The key has two parts, the kind of file and its header in lower case with bars between
        // the names. Both must match before the account is taken over.
        QVERIFY2(rules.find("statement csv \"savings\" \"header date|description|amount\" = 1020\n") != std::string::npos,
                 rules.c_str());

        // Next month's savings file opens in the savings account, unasked, and says why.
        const auto next = dir_->Path() / "savings_2027-01-01.csv";
        // The rule supplies this line's account, so it can be imported later without typing one.
        WriteBytes(next, head + "12/20/2026,OFFICE DEPOT #12,-5.00\n");
        OpenImport(*services_, next);
        QVERIFY(Form());
        QVERIFY2(Find<QLabel>("HeadLbl")->text().endsWith(": 1020 Savings (remembered for \"savings\" files of this layout)"),
                 qPrintable(Find<QLabel>("HeadLbl")->text()));
        QCOMPARE(Form()->Plan().Entries.at(0).BankAccount, std::string("1020"));
        // The proposal in the statements window is the remembered account; the configured
        // bank account chosen again is where such a file goes anyway: the choice is forgotten.
        answer("1010");
        QTest::keyClick(Form(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(asked, 2);
        QCOMPARE(proposed, QString("1020"));
        QVERIFY2(Find<QLabel>("HeadLbl")->text().endsWith(": 1010 Checking (the configured bank account)"),
                 qPrintable(Find<QLabel>("HeadLbl")->text()));
        QCOMPARE(Form()->Plan().Entries.at(0).BankAccount, std::string("1010"));
        services_->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(services_->main.get()));
        QTest::keyClick(Form(), Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(!Form());
        // Index 8 is the first record after the eight already there: the bank side of the new
        // line, back on 1010.
        QCOMPARE(ReadTransactions(dir_->Path() / "VOZE.TRN").at(8).AcctNo(), std::string("1010"));
        QVERIFY2(ReadBytes(dir_->Path() / bankimport::kRulesFile).find("statement csv") == std::string::npos,
                 ReadBytes(dir_->Path() / bankimport::kRulesFile).c_str());

        // The checking account's file of the same layout was never taken for the savings'.
        rules = ReadBytes(dir_->Path() / bankimport::kRulesFile);
        WriteBytes(dir_->Path() / bankimport::kRulesFile,
                   rules + "statement csv \"savings\" \"header date|description|amount\" = 1020\n");
        const auto checking = dir_->Path() / "checking_2026-12.csv";
        WriteBytes(checking, head + "12/20/2026,OFFICE DEPOT #12,-5.00\n");
        OpenImport(*services_, checking);
        QVERIFY(Form());
        QCOMPARE(Form()->Plan().Entries.at(0).BankAccount, std::string("1010"));
        QVERIFY2(Find<QLabel>("HeadLbl")->text().endsWith(": 1010 Checking (the configured bank account)"),
                 qPrintable(Find<QLabel>("HeadLbl")->text()));
    }

    // A long file name gives way in the first line: the account the lines go to and why
    // stay in sight, and the whole line is the tool tip.
    void aLongFileNameLeavesTheAccountInSight()
    {
        const auto file = dir_->Path() / "Checking account statement export for Riverside Hardware and Garden 2026-12-01.csv";
        WriteBytes(file, "Date,Description,Amount\n12/09/2026,OFFICE DEPOT #55,-19.99\n");
        OpenImport(*services_, file);
        QVERIFY(Form());
        auto* headLbl = Find<QLabel>("HeadLbl");
        QVERIFY2(headLbl->text().endsWith(": 1010 Checking (the configured bank account)"), qPrintable(headLbl->text()));
        // The width is measured in the label's own font: the shortened text must fit while its
        // end, the account and the reason, is kept whole. The tool tip still begins with the full
        // file name.
        QVERIFY(headLbl->fontMetrics().horizontalAdvance(headLbl->text()) <= headLbl->width());
        QVERIFY(headLbl->toolTip().startsWith(QString::fromStdString(file.filename().string()) + " into period "));
    }

    void aCardStatementIsAskedAndTakesOnlyALiabilityAccount()
    {
        UseChartWithSavingsAndCard();
        const auto file = dir_->Path() / "visa.qfx";
        // A card statement carries a card number and no bank number, and it arrives in its own
        // message set, which marks it as a card's.
        WriteBytes(file, "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS>"
                         "<TRNUID>1<CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>4111111111114321</CCACCTFROM><BANKTRANLIST>"
                         "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261210<TRNAMT>-54.20<FITID>C1<NAME>HARDWARE</STMTTRN>"
                         "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\r\n");
        QString refused;
        bool asked = false;
        QTimer::singleShot(0, [&] {
            StatementMapFrm* map = ShownMapFrm();
            QVERIFY(map);
            asked = true;
            auto closeIt = qScopeGuard([map] { if (map->isVisible()) map->reject(); });
            QVERIFY(QTest::qWaitForWindowActive(map));
            auto* box = map->findChild<QLineEdit*>("AcctTxt0");
            QVERIFY(box->text().isEmpty());  // a card never takes the bank account unasked
            QTest::keyClicks(box, "1010");
            QTest::keyClick(box, Qt::Key_Return);
            refused = map->findChild<QLabel*>("ProblemLbl")->text();
            // 1010 is in the chart but is no liability account, so it is refused. The focus and
            // the selection stay on it, so the next typing replaces it.
            QVERIFY(box->hasFocus() && box->selectedText() == "1010");
            QTest::keyClicks(box, "2100");
            QTest::keyClick(box, Qt::Key_Return);
        });
        OpenImport(*services_, file);
        QVERIFY(asked);
        QCOMPARE(refused, QString("A card statement goes to a liability account; 1010 is not one (credit card ...4321)."));
        QVERIFY(Form());
        QVERIFY2(Find<QLabel>("HeadLbl")->text().endsWith("credit card ...4321 to 2100 Visa"),
                 qPrintable(Find<QLabel>("HeadLbl")->text()));
        QCOMPARE(Form()->Plan().Entries.at(0).BankAccount, std::string("2100"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// a class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(ImportFrmTest)
#include "importfrm_test.moc"
