#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "accounts/coafrm.h"
#include "ledger/persistence.h"
#include "support/fakeservices.h"
#include "support/templedger.h"

using namespace testsupport;

class CoaFrmTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> dir;
    std::unique_ptr<FakeServices> services;
    CoaFrm* form = nullptr;

    void Open(const std::vector<ledger::AccountRecord>& chart, const std::vector<ledger::TransactionRecord>& t = {},
              const QString& tag = {})
    {
        dir = std::make_unique<TempDir>();
        WriteLedgerFiles(dir->Path(), chart, t, {static_cast<int>(t.size())}, 1);
        services = std::make_unique<FakeServices>();
        services->LoadFrom(dir->Path());
        if (!tag.isNull()) services->tags[app::Command::ChartOfAcct] = tag;
        services->main->resize(700, 520);
        form = new CoaFrm(*services);
        services->ShowChildForm(form);
        QApplication::setActiveWindow(services->main.get());
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QApplication::processEvents();
    }
    QWidget* Focus() { return QApplication::focusWidget(); }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QVERIFY(Focus());
        QTest::keyClick(Focus(), k, m);
    }
    void TypeText(const char* text)
    {
        QVERIFY(Focus());
        QTest::keyClicks(Focus(), text);
    }
    std::vector<std::string> Numbers()
    {
        std::vector<std::string> out;
        for (const auto& a : ReadChart(dir->Path() / "VOZE.COA")) out.push_back(a.AcctNoPadded());
        return out;
    }
    // Middle of grid row r at x twips.
    QPoint RowPoint(int row, int xTwips)
    {
        const int px = form->Grid()->RowPixels();
        return QPoint(xTwips / 15, row * px + px / 2);
    }
    std::vector<ledger::AccountRecord> Chart(int n)
    {
        std::vector<ledger::AccountRecord> c;
        for (int i = 0; i < n; ++i) {
            const std::string no = std::to_string(1000 + i * 10);
            c.push_back(Account(no, "Account number " + no, 1 + i % 9, i % 4, i % 7 == 0 ? 1 : 0));
        }
        return c;
    }

private slots:
    void cleanup()
    {
        services.reset();
        dir.reset();
        form = nullptr;
    }

    void typingANewChart()
    {
        Open({});
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Insert);
        QCOMPARE(Focus(), form->Grid()->Box(1));
        TypeText("100");
        Key(Qt::Key_Return);
        QCOMPARE(Focus(), form->Grid()->Box(2));
        QCOMPARE(form->Grid()->Box(2)->text(), QString("1"));  // a new first account starts at type 1
        TypeText("2");
        Key(Qt::Key_Tab);
        QCOMPARE(form->Grid()->Box(3)->text(), QString("1"));
        TypeText("3");
        Key(Qt::Key_Plus);
        QCOMPARE(Focus(), form->Grid()->Box(4));
        const int beeps = services->prompter.beeps;
        TypeText("6");
        QCOMPARE(services->prompter.beeps, beeps + 1);
        QVERIFY(form->Grid()->Box(4)->text() != "6");
        TypeText("1");
        Key(Qt::Key_Return);
        TypeText("12.5");
        Key(Qt::Key_Return);
        TypeText("Current Assets");
        Key(Qt::Key_Return);
        QCOMPARE(Numbers(), (std::vector<std::string>{"100 "}));
        const auto a = ReadChart(dir->Path() / "VOZE.COA")[0];
        QCOMPARE(int(a.AcctType()), 2);
        QCOMPARE(int(a.Level()), 3);
        QCOMPARE(int(a.TitleType()), 1);
        QCOMPARE(a.PriorPctSales(), ledger::Money(125000));
        QCOMPARE(a.Description(), std::string("Current Assets"));

        // The next row inherits type and level.
        QCOMPARE(Focus(), form->Grid()->Box(1));
        QCOMPARE(form->Grid()->Box(2)->text(), QString("2"));
        QCOMPARE(form->Grid()->Box(3)->text(), QString("3"));
        TypeText("103");
        for (int i = 0; i < 6; ++i) Key(Qt::Key_Return);
        QCOMPARE(Numbers(), (std::vector<std::string>{"100 ", "103 "}));
        QCOMPARE(int(ReadChart(dir->Path() / "VOZE.COA")[1].AcctType()), 2);

        // A duplicate number is refused, emptied and focused again.
        TypeText("100");
        for (int i = 0; i < 6; ++i) Key(Qt::Key_Return);
        QVERIFY(services->prompter.Saw("Account number already exists."));
        QCOMPARE(Focus(), form->Grid()->Box(1));
        QCOMPARE(form->Grid()->Box(1)->text(), QString());
        QCOMPARE(Numbers(), (std::vector<std::string>{"100 ", "103 "}));

        // Esc in the first field leaves Insert mode.
        Key(Qt::Key_Escape);
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(form->CmdIns()->text(), QString("&Insert"));
    }

    void renumberByClick()
    {
        Open({Account("100", "Cash"), Account("103", "Checking"), Account("200", "Payables", 2)},
             {Transaction("Dep", "", 46000, "103", 100), Transaction("Dep", "", 46000, "200", -100)}, "2");
        QCOMPARE(form->Engine().CurrentRecord(), 2);
        QTest::mouseClick(form->Grid(), Qt::LeftButton, {}, RowPoint(grid::kTopRows, 300));
        QCOMPARE(form->Engine().EditMode(), grid::Mode::EditField);
        QCOMPARE(Focus(), form->Grid()->Box(1));
        QVERIFY(!form->CmdIns()->isEnabled());
        TypeText("300");
        Key(Qt::Key_Return);
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Numbers(), (std::vector<std::string>{"100 ", "200 ", "300 "}));
        QCOMPARE(ReadTransactions(dir->Path() / "VOZE.TRN")[0].AcctNoPadded(), std::string("300 "));
        QCOMPARE(form->Engine().CurrentRecord(), 3);
    }

    void totalOnATitleAccount()
    {
        Open({Account("100", "Assets", 1, 1, 1), Account("103", "Checking")},
             {Transaction("Dep", "", 46000, "103", 100), Transaction("Dep", "", 46000, "100", -100)}, "1");
        services->prompter.Type("100");
        QTest::mouseClick(form->CmdTotal(), Qt::LeftButton);
        QCOMPARE(services->prompter.defaults.back(), std::string("100"));
        QCOMPARE(services->prompter.Texts().back(), std::string("Current period is in balance."));
        QVERIFY(!services->busy);
    }

    void payablesRunningRefusesChanges()
    {
        Open({Account("100", "Cash"), Account("103", "Checking")}, {}, "1");
        services->payablesRunning = true;
        QTest::mouseClick(form->CmdAdd(), Qt::LeftButton);
        QTest::mouseClick(form->CmdIns(), Qt::LeftButton);
        QTest::mouseClick(form->CmdDelete(), Qt::LeftButton);
        QTest::mouseClick(form->Grid(), Qt::LeftButton, {}, RowPoint(grid::kTopRows, 300));
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(int(services->prompter.shown.size()), 4);
        QCOMPARE(Focus(), static_cast<QWidget*>(form->Grid()->ScrollBar()));
        QCOMPARE(Numbers(), (std::vector<std::string>{"100 ", "103 "}));
    }

    void closingRemembersThePosition()
    {
        Open(Chart(5), {}, "");
        QCOMPARE(form->Engine().CurrentRecord(), 6);  // no tag: the append row
        form->Grid()->ScrollBar()->setFocus();
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        QCOMPARE(form->Engine().CurrentRecord(), 4);
        services->enabledState[app::Command::ChartOfAcct] = false;
        Key(Qt::Key_Escape);
        QCOMPARE(services->Tag(app::Command::ChartOfAcct), QString("4"));
        QVERIFY(services->CommandEnabled(app::Command::ChartOfAcct));
    }

    void screenshots()
    {
        Open(Chart(40), {}, "12");
        form->Grid()->ScrollBar()->setFocus();
        QApplication::processEvents();
        form->grab().save("/tmp/coafrm_browse.png");
        // The type list below the row (editing a row above the anchor) and above it.
        QTest::mouseClick(form->Grid(), Qt::LeftButton, {}, RowPoint(3, 1100));
        QCOMPARE(form->Engine().CurrentField(), 2);
        auto* typeLst = form->findChild<QListWidget*>("TypeLst");
        QVERIFY(typeLst && typeLst->isVisible());
        const int lowerY = typeLst->y();
        QApplication::processEvents();
        form->grab().save("/tmp/coafrm_typelst_lower.png");
        Key(Qt::Key_Escape);
        QTest::mouseClick(form->Grid(), Qt::LeftButton, {}, RowPoint(12, 1100));
        QVERIFY(typeLst->isVisible());
        QVERIFY(typeLst->y() < lowerY);
        QApplication::processEvents();
        form->grab().save("/tmp/coafrm_typelst_upper.png");
    }
};

QTEST_MAIN(CoaFrmTest)
#include "coafrm_test.moc"
