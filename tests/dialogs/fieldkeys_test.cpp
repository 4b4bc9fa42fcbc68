/*
 * Sends key events to real Qt line edits and lists in a shown window and checks text, focus,
 * selection and current row afterwards. Keys reach the dialogs functions through event filters,
 * which can swallow them before the box sees them, and edits reach the list search through the
 * textChanged signal. Steps within one test build on the widget state left by the step before, so
 * their order matters.
 */
#include "dialogs/fieldkeys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "ledger/regional.h"

namespace {

// A window's key handler in front of one box.
class KeyFilter : public QObject {
public:
    // Parented to the box, so the box deletes the filter and callers need not keep the pointer
    // from new.
    KeyFilter(QObject* box, std::function<bool(QKeyEvent*)> f) : QObject(box), f_(std::move(f))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning true stops the event before the box sees it. The type test comes first because
        // it makes the cast valid; other events pass through.
        return e->type() == QEvent::KeyPress && f_(static_cast<QKeyEvent*>(e));
    }

private:
    std::function<bool(QKeyEvent*)> f_;
};

struct Form {
    // Must stay the first member: the boxes take its address as parent when they are initialised,
    // and it deletes them when the form goes.
    QWidget window;
    QLineEdit* amount = new QLineEdit(&window);
    QLineEdit* next = new QLineEdit(&window);
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(amount);
        layout->addWidget(next);
        dialogs::InstallAmountFilter(amount);
        window.show();
        // Keyboard focus belongs to a widget in the active window, so the window is activated
        // before setFocus(); amountBox() then waits until the focus has arrived.
        QApplication::setActiveWindow(&window);
        amount->setFocus();
    }
};

const QStringList kChart = {"1000 Cash in bank", "1010 Petty cash", "1200 Accounts receivable",
                            "2000 Accounts payable", "3000 Capital", "4000 Sales", "4100 Service income",
                            "5000 Purchases", "6000 Rent", "6100 Telephone", "6200 Utilities", "6300 Wages",
                            "7000 Interest income", "8000 Interest expense", "9000 Other"};

}  // namespace

class FieldKeysTest : public QObject {
    Q_OBJECT
private slots:
    void amountBox_data();
    void amountBox();
    void dateBox();
    void listBox();
    void hiddenListFillsTheBox();
};

void FieldKeysTest::amountBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");  // -1: at the end
    QTest::addColumn<QString>("clipboard");  // pasted with Ctrl+V before typing when not empty
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("movedOn");

    QTest::newRow("minus at the end signs and moves on") << "125" << -1 << "" << "-" << "-125" << true;
    // The minus leaves the caret at 1, so the 9 lands between the sign and the 125.
    QTest::newRow("minus at the start, caret after it") << "125" << 0 << "" << "-9" << "-9125" << false;
    QTest::newRow("minus on a signed amount") << "-125" << -1 << "" << "-" << "-125" << false;
    QTest::newRow("second point refused") << "12.50" << -1 << "" << "." << "12.50" << false;
    // The 0 completes 12.50 and stays; the 7 would be a third decimal.
    QTest::newRow("third decimal taken back") << "12.5" << -1 << "" << "07" << "12.50" << false;
    QTest::newRow("letters refused") << "" << -1 << "" << "1a2b" << "12" << false;
    QTest::newRow("ninth digit taken back") << "" << -1 << "" << "123456789" << "12345678" << false;
    QTest::newRow("paste rounds to cents") << "7" << -1 << "12.345" << "" << "12.35" << false;
    QTest::newRow("paste of text ignored") << "7" << -1 << "abc" << "" << "7" << false;
}

void FieldKeysTest::amountBox()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, clipboard);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, movedOn);

    Form form;
    QTRY_VERIFY(form.amount->hasFocus());
    form.amount->setText(text);
    form.amount->setCursorPosition(caret < 0 ? static_cast<int>(text.size()) : caret);
    if (!clipboard.isEmpty()) {
        QApplication::clipboard()->setText(clipboard);
        QTest::keyClick(form.amount, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClicks(form.amount, typed);
    QCOMPARE(form.amount->text(), after);
    // Polls, because the focus need not have moved by the time the key call returns.
    if (movedOn) QTRY_VERIFY(form.next->hasFocus());
    else {
        // Runs the event loop briefly, so that a delayed focus move would show before the check.
        QTest::qWait(20);
        QVERIFY(form.amount->hasFocus());
    }
}

void FieldKeysTest::dateBox()
{
    ledger::regional().DatePattern = "MM/DD/YY";
    ledger::regional().DateSeparator = '/';
    QWidget window;
    auto* date = new QLineEdit("02/28/96", &window);
    int segment = 0;
    new KeyFilter(date, [&](QKeyEvent* k) {
        // Moving is tried first, and || skips the stepping once it has taken the key. Both work
        // with the same `segment`, captured by reference, so a step after Left or Right acts on
        // the newly selected part.
        return dialogs::DateSegmentMove(date, k, segment) || dialogs::DateSegmentKey(date, k, segment);
    });
    window.show();
    date->setFocus();
    segment = dialogs::SelectDayPart(date);
    QCOMPARE(segment, 2);
    QCOMPARE(date->selectedText(), QString("28"));

    struct Step {
        Qt::Key key;
        const char* text;
        const char* selected;
        int segment;
    };
    // Each row starts from the result of the row before. The first Down goes from 28 to the leap
    // day 29, the second wraps to 01, and Up wraps back to 29.
    const Step steps[] = {
        {Qt::Key_Down, "02/29/96", "29", 2}, {Qt::Key_Down, "02/01/96", "01", 2}, {Qt::Key_Up, "02/29/96", "29", 2},
        // 02/29/95 is no date: the step is refused and the date stays as it was.
        {Qt::Key_Right, "02/29/96", "96", 3}, {Qt::Key_Up, "02/29/96", "96", 3}, {Qt::Key_Right, "02/29/96", "96", 3},
        {Qt::Key_Left, "02/29/96", "29", 2}, {Qt::Key_Left, "02/29/96", "02", 1}, {Qt::Key_End, "12/29/96", "12", 1},
        {Qt::Key_Down, "01/29/96", "01", 1}, {Qt::Key_Home, "01/29/96", "01", 1},
    };
    for (const Step& s : steps) {
        QTest::keyClick(date, s.key);
        QCOMPARE(date->text(), QString(s.text));
        QCOMPARE(date->selectedText(), QString(s.selected));
        QCOMPARE(segment, s.segment);
    }
    // Without a selected part the keys are the box's own: Home moves the caret.
    date->setCursorPosition(4);
    QTest::keyClick(date, Qt::Key_Home);
    QCOMPARE(date->text(), QString("01/29/96"));
    QCOMPARE(date->cursorPosition(), 0);
}

void FieldKeysTest::listBox()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* acct = new QLineEdit(&window);
    auto* list = new QListWidget(&window);
    list->addItems(kChart);
    list->setFixedHeight(120);
    layout->addWidget(acct);
    layout->addWidget(list);
    // Closes the loop: ListKeyNav writes the box, the signal runs the search, and the search
    // selects the row. Without it the arrow keys would change the text while the selection stayed
    // behind.
    QObject::connect(acct, &QLineEdit::textChanged, [&] { dialogs::ListFindPrefix(list, acct); });
    new KeyFilter(acct, [&](QKeyEvent* k) { return dialogs::ListKeyNav(acct, list, k, dialogs::kAcctNoWidth); });
    window.resize(300, 200);
    window.show();
    acct->setFocus();
    // The list must be laid out before its top row and scroll range mean anything.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    struct Step {
        Qt::Key key;  // Qt::Key_unknown: type `typed`
        const char* typed;
        const char* text;
        int row;
    };
    // The typed "z" fits nothing after "62" and is taken back. Page Down from row 0 goes six rows
    // on to row 6, and Page Up returns.
    const Step steps[] = {
        {Qt::Key_unknown, "6", "6", 8},        {Qt::Key_unknown, "2", "62", 10},   {Qt::Key_unknown, "z", "62", 10},
        {Qt::Key_Down, "", "6300", 11},        {Qt::Key_Up, "", "6200", 10},       {Qt::Key_End, "", "9000", 14},
        {Qt::Key_Home, "", "1000", 0},         {Qt::Key_PageDown, "", "4100", 6},  {Qt::Key_PageUp, "", "1000", 0},
    };
    for (const Step& s : steps) {
        if (s.key == Qt::Key_unknown) {
            QTest::keyClicks(acct, s.typed);
        } else {
            QTest::keyClick(acct, s.key);
            QCOMPARE(acct->selectedText(), QString(s.text));
        }
        QCOMPARE(acct->text(), QString(s.text));
        QCOMPARE(list->currentRow(), s.row);
        // The found item is scrolled to the top (as far as the list can scroll).
        const int top = dialogs::TopIndexOf(list);
        QVERIFY2(top == s.row || top == list->verticalScrollBar()->maximum(), s.text);
    }
}

void FieldKeysTest::hiddenListFillsTheBox()
{
    QWidget window;
    auto* acct = new QLineEdit(&window);
    auto* list = new QListWidget(&window);
    list->addItems(kChart);
    // Explicitly hidden, so window.show() does not bring it up and the unmatched Z fetches the
    // whole first item.
    list->hide();
    QObject::connect(acct, &QLineEdit::textChanged, [&] { dialogs::ListFindPrefix(list, acct); });
    window.show();
    QTest::keyClicks(acct, "Z");
    QCOMPARE(acct->text(), kChart.front());
    QCOMPARE(list->currentRow(), 0);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FieldKeysTest)
#include "fieldkeys_test.moc"
