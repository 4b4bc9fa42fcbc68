#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "accounts/coafrm.h"
#include "dialogs/qtprompter.h"
#include "ledger/persistence.h"
#include "support/fakeservices.h"
#include "support/templedger.h"
#include "platform/twips.h"

using namespace testsupport;

namespace {

// The fake main window with the program's own message windows: the answers are given by
// pressing keys in them, as a user would.
class DialogServices : public FakeServices {
public:
    dialogs::QtPrompter real{main.get(), {}};
    QMdiArea* mdi = new QMdiArea(main.get());
    ledger::Prompter& Prompt() override { return real; }
    // The working window in a subwindow of the main window's workspace, as the program has it.
    void ShowChildForm(QWidget* form) override
    {
        mdi->setGeometry(0, 0, 700, 520);
        form->setAttribute(Qt::WA_DeleteOnClose);
        child = form;
        QMdiSubWindow* sub = mdi->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        sub->show();
        form->setFocus();
    }
};

// Presses key in each message window that opens, one key per window. With giveBack, the
// focus returns to `back` once the window has closed, as a desktop does when it activates
// the main window again a moment later.
void AnswerMessages(std::vector<char> keys, std::vector<QString>* texts, QWidget* back = nullptr)
{
    QTimer::singleShot(20, [keys, texts, back]() mutable {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            AnswerMessages(keys, texts, back);
            return;
        }
        if (auto* label = box->findChild<QLabel*>("MsgLbl")) texts->push_back(label->text());
        const char k = keys.front();
        keys.erase(keys.begin());
        QTest::keyClick(box, k);
        if (back) {
            QPointer<QWidget> b(back);
            QTimer::singleShot(0, [b] {
                if (b) b->setFocus(Qt::ActiveWindowFocusReason);
            });
        }
        if (!keys.empty()) AnswerMessages(keys, texts, back);
    });
}

}  // namespace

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
        if (!tag.isNull()) services->tags[services::Command::ChartOfAcct] = tag;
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

    // The account number painted on grid row r after the grid has been drawn ("" for an
    // empty row or the gap).
    QString PaintedNumber(int row)
    {
        form->grab();  // paints every pending row
        const auto cells = form->Grid()->PaintedRow(row);
        if (!cells) return "<not painted>";
        for (const auto& c : *cells)
            if (c.X == 180) return QString::fromStdString(c.Text).trimmed();
        return QString();
    }
    int BoxRow(int field)
    {
        const int px = form->Grid()->RowPixels();
        return (form->Grid()->Box(field)->y() + platform::Px(60)) / px;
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

    // Enter and "+" (main keyboard, with Shift, keypad) move on from every box of a new
    // row, the Prior % box too, and what is typed next goes into the next box.
    void movingOnFromEveryBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::NoModifier);
        QTest::newRow("shifted plus") << int(Qt::Key_Plus) << int(Qt::ShiftModifier);
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier);
    }
    void movingOnFromEveryBox()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Open({});
        const char* typed[] = {"", "100", "2", "3", "1", "12.5", "Cash"};
        for (int f = 1; f <= grid::kFieldCount; ++f) {
            QCOMPARE(Focus(), form->Grid()->Box(f));
            TypeText(typed[f]);
            QCOMPARE(form->Grid()->Box(f)->text(), QString(typed[f]));
            Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        // The last box's key stored the row and opened the next one.
        QCOMPARE(Focus(), form->Grid()->Box(1));
        const auto chart = ReadChart(dir->Path() / "VOZE.COA");
        QCOMPARE(chart.size(), std::size_t(1));
        QCOMPARE(chart[0].AcctNoPadded(), std::string("100 "));
        QCOMPARE(int(chart[0].TitleType()), 1);
        QCOMPARE(chart[0].PriorPctSales(), ledger::Money(125000));
        QCOMPARE(chart[0].Description(), std::string("Cash"));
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
        QCOMPARE(form->Grid()->ScrollBar()->value(), 3);
        QCOMPARE(PaintedNumber(grid::kTopRows), QString("300"));
        QCOMPARE(PaintedNumber(grid::kTopRows - 1), QString("200"));
    }

    // F2 on the current row opens its account number; Enter saves it (the account sorts
    // into its new place and the grid follows it) and opens the account's next field;
    // Esc leaves that one unchanged.
    void keyboardEditsTheCurrentAccount()
    {
        Open({Account("100", "Cash"), Account("103", "Checking"), Account("200", "Payables", 2)},
             {Transaction("Dep", "", 46000, "103", 100), Transaction("Dep", "", 46000, "200", -100)}, "2");
        form->Grid()->ScrollBar()->setFocus();
        QApplication::processEvents();
        Key(Qt::Key_F2);
        QCOMPARE(form->Engine().EditMode(), grid::Mode::EditField);
        QCOMPARE(Focus(), form->Grid()->Box(1));
        QCOMPARE(form->Grid()->Box(1)->text().trimmed(), QString("103"));
        static_cast<QLineEdit*>(Focus())->selectAll();
        TypeText("300");
        Key(Qt::Key_Return);
        QCOMPARE(Numbers(), (std::vector<std::string>{"100 ", "200 ", "300 "}));
        QCOMPARE(form->Engine().EditMode(), grid::Mode::EditField);
        QCOMPARE(Focus(), form->Grid()->Box(2));
        QCOMPARE(form->Engine().RecordAtCurrentRow(), 3);  // the renumbered account, followed
        Key(Qt::Key_Escape);
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(Focus(), static_cast<QWidget*>(form->Grid()->ScrollBar()));
        QCOMPARE(Numbers(), (std::vector<std::string>{"100 ", "200 ", "300 "}));
    }

    // A typed account that sorts elsewhere: the grid goes to it, shows it just above the
    // next row's gap, and the next row is typed after it with its type and level.
    void newAccountSortsIntoPlace_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("landed");
        // Chart(20): 1000, 1010 .. 1190.
        QTest::newRow("added, sorts into the middle") << "" << true << "1055" << 7;
        QTest::newRow("inserted, sorts before") << "15" << false << "1005" << 2;
        QTest::newRow("inserted, sorts after") << "3" << false << "1175" << 19;
        QTest::newRow("inserted, sorts last") << "3" << false << "2000" << 21;
        QTest::newRow("inserted where it sorts") << "5" << false << "1035" << 5;
        QTest::newRow("added, sorts first") << "" << true << "0999" << 1;
    }
    void newAccountSortsIntoPlace()
    {
        QFETCH(QString, tag);
        QFETCH(bool, add);
        QFETCH(QString, number);
        QFETCH(int, landed);
        Open(Chart(20), {}, tag);
        form->Grid()->ScrollBar()->setFocus();
        Key(add ? Qt::Key_Plus : Qt::Key_Insert);
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Insert);
        TypeText(number.toLatin1().constData());
        Key(Qt::Key_Return);
        TypeText("4");
        Key(Qt::Key_Return);
        TypeText("2");
        for (int i = 0; i < 3; ++i) Key(Qt::Key_Return);
        TypeText("Typed account");
        Key(Qt::Key_Return);

        const auto chart = ReadChart(dir->Path() / "VOZE.COA");
        QCOMPARE(int(chart.size()), 21);
        QCOMPARE(QString::fromStdString(chart[static_cast<std::size_t>(landed - 1)].AcctNo()), number);
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Insert);
        QCOMPARE(form->Engine().CurrentRecord(), landed + 1);
        QCOMPARE(form->Grid()->ScrollBar()->value(), landed + 1);
        QCOMPARE(form->Grid()->ScrollBar()->maximum(), 22);
        // Painted: the new account above the gap, the accounts after it below.
        QCOMPARE(PaintedNumber(grid::kTopRows - 1), number);
        QCOMPARE(PaintedNumber(grid::kTopRows), QString());
        const QString after = landed < 21 ? QString::fromStdString(chart[static_cast<std::size_t>(landed)].AcctNo()) : "";
        QCOMPARE(PaintedNumber(grid::kTopRows + 1), after);
        const QString before =
            landed > 1 ? QString::fromStdString(chart[static_cast<std::size_t>(landed - 2)].AcctNo()) : "";
        QCOMPARE(PaintedNumber(grid::kTopRows - 2), before);
        // The next row: on the gap, number empty, type and level of the account just typed.
        QCOMPARE(Focus(), form->Grid()->Box(1));
        QCOMPARE(BoxRow(1), grid::kTopRows);
        QCOMPARE(form->Grid()->Box(1)->text(), QString());
        QCOMPARE(form->Grid()->Box(2)->text(), QString("4"));
        QCOMPARE(form->Grid()->Box(3)->text(), QString("2"));
        QCOMPARE(form->Grid()->Box(6)->text(), QString());
        if (QTest::currentDataTag() == QByteArray("added, sorts into the middle"))
            form->grab().save("/tmp/coafrm_sorted_insert.png");

        // Esc leaves Insert mode on the account after the new one.
        Key(Qt::Key_Escape);
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Browse);
        QCOMPARE(PaintedNumber(grid::kTopRows - 1), number);
        QCOMPARE(PaintedNumber(grid::kTopRows), after);
    }

    // After a deletion the focus is on Delete; a refused one leaves it on the scroll bar.
    // Also from a field being edited, which is saved first.
    void focusAfterDelete_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("yes");
        QTest::newRow("key, deleted") << true << false << true;
        QTest::newRow("button while editing, deleted") << false << true << true;
        QTest::newRow("button while editing, declined") << false << true << false;
    }
    void focusAfterDelete()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, editing);
        QFETCH(bool, yes);
        Open(Chart(6), {}, "3");
        if (yes) services->prompter.AnswerYes();
        else services->prompter.AnswerNo();
        if (editing) {
            QTest::mouseClick(form->Grid(), Qt::LeftButton, {}, RowPoint(grid::kTopRows, 4500));
            QCOMPARE(form->Engine().EditMode(), grid::Mode::EditField);
        }
        if (byKey) {
            form->Grid()->ScrollBar()->setFocus();
            Key(Qt::Key_Delete);
        } else {
            QTest::mouseClick(form->CmdDelete(), Qt::LeftButton);
        }
        QApplication::processEvents();
        QVERIFY(services->prompter.Saw("Delete this account?\nAccount number 1020"));
        QCOMPARE(int(Numbers().size()), yes ? 5 : 6);
        QCOMPARE(form->Engine().EditMode(), grid::Mode::Browse);
        QWidget* expected = yes ? static_cast<QWidget*>(form->CmdDelete()) : form->Grid()->ScrollBar();
        QCOMPARE(Focus(), expected);
        QCOMPARE(PaintedNumber(grid::kTopRows), QString(yes ? "1030" : "1020"));
    }

    // The same through the program's message window, which takes the focus while it is
    // open and gives it back to the scroll bar when it closes.
    void focusAfterDeleteWithTheMessageWindow_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<char>("answer");
        QTest::addColumn<bool>("giveBack");
        QTest::newRow("key, yes") << true << 'Y' << false;
        QTest::newRow("key, no") << true << 'N' << false;
        QTest::newRow("button, yes") << false << 'Y' << false;
        QTest::newRow("button, no") << false << 'N' << false;
        QTest::newRow("key, yes, focus given back late") << true << 'Y' << true;
        QTest::newRow("button, yes, focus given back late") << false << 'Y' << true;
        QTest::newRow("button, no, focus given back late") << false << 'N' << true;
    }
    void focusAfterDeleteWithTheMessageWindow()
    {
        QFETCH(bool, byKey);
        QFETCH(char, answer);
        QFETCH(bool, giveBack);
        dir = std::make_unique<TempDir>();
        WriteLedgerFiles(dir->Path(), Chart(6), {}, {0}, 1);
        auto real = std::make_unique<DialogServices>();
        real->LoadFrom(dir->Path());
        real->tags[services::Command::ChartOfAcct] = "3";
        real->main->resize(700, 520);
        form = new CoaFrm(*real);
        real->ShowChildForm(form);
        QApplication::setActiveWindow(real->main.get());
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QApplication::processEvents();
        std::vector<QString> texts;
        AnswerMessages({answer}, &texts, giveBack ? form->Grid()->ScrollBar() : nullptr);
        if (byKey) {
            form->Grid()->ScrollBar()->setFocus();
            Key(Qt::Key_Delete);
        } else {
            QTest::mouseClick(form->CmdDelete(), Qt::LeftButton);
        }
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QCOMPARE(texts, (std::vector<QString>{"Delete this account?\nAccount number 1020"}));
        QCOMPARE(int(Numbers().size()), answer == 'Y' ? 5 : 6);
        QWidget* expected = answer == 'Y' ? static_cast<QWidget*>(form->CmdDelete()) : form->Grid()->ScrollBar();
        // The main window is active again once the message window has gone.
        QApplication::setActiveWindow(real->main.get());
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        QCOMPARE(Focus(), expected);
        services = std::move(real);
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

    // Closing the window over a new account the user has typed asks "Save the entry you
    // are typing?": Yes saves it, No drops it, Cancel keeps the window open on it.
    void closingAsksAboutTheTypedEntry_data()
    {
        QTest::addColumn<int>("answer");  // 0 Yes, 1 No, 2 Cancel
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("open");
        QTest::newRow("Yes saves") << 0 << 1 << false;
        QTest::newRow("No drops") << 1 << 0 << false;
        QTest::newRow("Cancel stays") << 2 << 0 << true;
    }
    void closingAsksAboutTheTypedEntry()
    {
        QFETCH(int, answer);
        QFETCH(int, stored);
        QFETCH(bool, open);
        Open({});
        const char* typed[] = {"", "100", "2", "3", "1", "12.5", "Cash"};
        for (int f = 1; f <= grid::kFieldCount; ++f) {
            TypeText(typed[f]);
            if (f < grid::kFieldCount) Key(Qt::Key_Return);  // the description not yet entered
        }
        if (answer == 0) services->prompter.AnswerYes();
        if (answer == 1) services->prompter.AnswerNo();
        if (answer == 2) services->prompter.AnswerCancel();
        services->CloseChildForm();
        QVERIFY(services->prompter.Saw(grid::kSaveEntryQuestion));
        QCOMPARE(bool(services->child), open);
        const auto chart = ReadChart(dir->Path() / "VOZE.COA");
        QCOMPARE(int(chart.size()), stored);
        if (stored) QCOMPARE(chart[0].Description(), std::string("Cash"));
        if (open) QCOMPARE(form->Grid()->Box(6)->text(), QString("Cash"));
    }

    void closingRemembersThePosition()
    {
        Open(Chart(5), {}, "");
        QCOMPARE(form->Engine().CurrentRecord(), 6);  // no tag: the append row
        form->Grid()->ScrollBar()->setFocus();
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        QCOMPARE(form->Engine().CurrentRecord(), 4);
        services->enabledState[services::Command::ChartOfAcct] = false;
        Key(Qt::Key_Escape);
        QCOMPARE(services->Tag(services::Command::ChartOfAcct), QString("4"));
        QVERIFY(services->CommandEnabled(services::Command::ChartOfAcct));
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
