/*
 * Opens the calculator over a small host window, types into it and checks its display and what it
 * leaves behind in the text field and in the ledger's CalcResult. OnModal is given the typing and
 * the checks before ShowCalculator is called, because that call comes back after the calculator
 * has closed. The field is therefore examined after it, the calculator itself inside the callback.
 */
#include "dialogs/calcfrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "ledger/ledger.h"
#include "modalhelp.h"
#include "platform/screenfit.h"

using dialogtest::OnModal;
using dialogtest::TypeKeys;

namespace {

// A working window with a text field that has the focus, over a main window.
struct Host {
    // Declared first because form is built with its address. It also owns the other widgets as
    // their parent and deletes them with itself.
    QWidget main;
    QWidget* form = new QWidget(&main);
    QLineEdit* field = new QLineEdit(form);
    // A second field, there to show that the result goes to the focused one and nowhere else.
    QLineEdit* other = new QLineEdit(form);
    ledger::Ledger ledger;

    explicit Host(const QString& text)
    {
        main.resize(640, 480);
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(field);
        layout->addWidget(other);
        form->resize(300, 100);
        field->setText(text);
        other->setText("other");
        main.show();
        field->setFocus();
    }
};

QColor TextColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

}  // namespace

class CalcFrmTest : public QObject {
    Q_OBJECT
private slots:
    void resultLandsInTheField_data();
    void resultLandsInTheField();
    void paintsDisplayAndOperator();
};

void CalcFrmTest::resultLandsInTheField_data()
{
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("closeByWindow");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("calcResult");

    // "\x1b" is Escape, "\r" Enter and "\b" Backspace. The field gets two decimals, "8.00", while
    // CalcResult keeps the text of the display, "8.".
    QTest::newRow("sum") << "12" << "5+3=\x1b" << false << "8.00" << "8.";
    QTest::newRow("negative with decimals") << "12" << "-7.5\x1b" << false << "-7.50" << "-7.5";
    // The 9 is erased again, so the sum is 4 + 1.
    QTest::newRow("enter and backspace keys") << "3" << "9\b4+1\r\x1b" << false << "5.00" << "5.";
    QTest::newRow("overflow leaves the field") << "12" << "1/0=\x1b" << false << "12" << "Overflow     ";
    // An empty field stays empty, although CalcResult still receives the number.
    QTest::newRow("empty field gets nothing") << "" << "5\x1b" << false << "" << "5.";
    QTest::newRow("closed by the window") << "1" << "2x3=" << true << "6.00" << "6.";
}

void CalcFrmTest::resultLandsInTheField()
{
    QFETCH(QString, fieldText);
    QFETCH(QString, keys);
    QFETCH(bool, closeByWindow);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, calcResult);

    Host host(fieldText);
    // Noted before the calculator opens, to prove at the end that the highlight is gone.
    const QColor base = host.field->palette().color(QPalette::Base);
    bool ran = false;
    OnModal<CalcFrm>([&](CalcFrm* calc) {
        // A failed check returns from the callback alone. ran then stays false, and the test fails
        // after ShowCalculator too.
        QCOMPARE(calc->windowTitle(), QString("Calculator"));
        QCOMPARE(calc->LblDisplay()->text(), QString("0."));
        // A field with text is highlighted while the calculator is open.
        if (!fieldText.isEmpty()) {
            QCOMPARE(host.field->palette().color(QPalette::Base), QColor(0, 255, 0));
        } else {
            QCOMPARE(host.field->palette().color(QPalette::Base), base);
        }
        ran = true;
        TypeKeys(calc, keys);
        if (closeByWindow) calc->close();
    });
    dialogs::ShowCalculator(host.form, &host.main, host.ledger);
    QVERIFY(ran);
    QCOMPARE(host.field->text(), fieldAfter);
    QCOMPARE(QString::fromLatin1(host.ledger.CalcResult), calcResult);
    QCOMPARE(host.field->palette().color(QPalette::Base), base);
    QCOMPARE(host.other->text(), QString("other"));
}

void CalcFrmTest::paintsDisplayAndOperator()
{
    Host host("1");
    bool ran = false;
    OnModal<CalcFrm>([&](CalcFrm* calc) {
        QLabel* display = calc->LblDisplay();
        QLabel* func = calc->LblFunc();
        // One line high; the design's width, or more where the caption needs it.
        QCOMPARE(calc->height(), 24);
        QCOMPARE(calc->width(), std::max(153, platform::CaptionWidth("Calculator", 1)));
        QCOMPARE(display->width(), calc->width());
        QVERIFY(display->alignment() & Qt::AlignRight);
        QCOMPARE(display->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(TextColour(display), QColor(255, 255, 255));
        TypeKeys(calc, "125+");
        // An operator key leaves the number in place and turns both labels yellow.
        QCOMPARE(display->text(), QString("125."));
        QCOMPARE(func->text(), QString("+"));
        QCOMPARE(TextColour(func), QColor(255, 255, 0));
        QCOMPARE(TextColour(display), QColor(255, 255, 0));
        dialogtest::Shot(calc, "calcfrm_operator");
        // The second operator first completes the pending sum: 125 + 8 gives 133, and the division
        // then waits for its number.
        TypeKeys(calc, "8/");
        QCOMPARE(display->text(), QString("133."));
        QCOMPARE(func->text(), QString::fromUtf8("\u00f7"));
        TypeKeys(calc, "4=");
        // 133 / 4 is 33.25; the equals sign shows in green.
        QCOMPARE(display->text(), QString("33.25"));
        QCOMPARE(func->text(), QString("="));
        QCOMPARE(TextColour(func), QColor(0, 255, 0));
        dialogtest::Shot(calc, "calcfrm_result");
        // The calculation goes on from the result, so this divides 33.25 by zero and both labels
        // turn red.
        TypeKeys(calc, "/0=");
        QCOMPARE(display->text(), QString("Overflow     "));
        QCOMPARE(TextColour(display), QColor(255, 0, 0));
        QCOMPARE(TextColour(func), QColor(255, 0, 0));
        dialogtest::Shot(calc, "calcfrm_overflow");
        // A digit after the overflow starts a new number in white; no key is needed to clear it.
        TypeKeys(calc, "7");
        QCOMPARE(display->text(), QString("7."));
        QCOMPARE(TextColour(display), QColor(255, 255, 255));
        // Set after the last check, so a failure anywhere above leaves it false.
        ran = true;
        TypeKeys(calc, "\x1b");
    });
    dialogs::ShowCalculator(host.form, &host.main, host.ledger);
    QVERIFY(ran);
    // The 7 typed after the overflow is what reaches the field.
    QCOMPARE(host.field->text(), QString("7.00"));
}

QTEST_MAIN(CalcFrmTest)
#include "calcfrm_test.moc"
