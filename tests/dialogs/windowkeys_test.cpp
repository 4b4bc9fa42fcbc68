/*
 * Sends single keys to an edit box inside a small window and checks who handles them: the help
 * service, the calculator or the box itself. KeyWindow passes its box's key presses through
 * HelpOrCalculatorKey, and FakeServices records the help topics asked for. The calculator is
 * modal, so its closing key is prepared with OnModal before the key that opens it is sent.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "dialogs/calcfrm.h"
#include "dialogs/windowkeys.h"
#include "modalhelp.h"
#include "support/fakeservices.h"

using dialogtest::OnModal;

namespace {

// A working window as the program's windows are built: its box's key events pass through
// the window's event filter, which asks HelpOrCalculatorKey first.
class KeyWindow : public QWidget {
public:
    KeyWindow(services::MainServices& services, int topic) : services_(services), topic_(topic)
    {
        box = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(box);
        box->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type test comes first because the cast to QKeyEvent holds only for key events.
        // Returning true stops the press here, so the box never receives it.
        if (event->type() == QEvent::KeyPress &&
            dialogs::HelpOrCalculatorKey(*static_cast<QKeyEvent*>(event), this, services_, topic_,
                                         [this] { ++afterCalculator; }))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    QLineEdit* box = nullptr;
    int afterCalculator = 0;

private:
    // Held by reference: the services object must outlive the window, as it does in keys(), where
    // it is declared first.
    services::MainServices& services_;
    int topic_;
};

}  // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("key");
        QTest::addColumn<std::vector<int>>("help");
        QTest::addColumn<bool>("calculator");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("F1 shows the topic") << 1029 << int(Qt::Key_F1) << std::vector<int>{1029} << false << "";
        QTest::newRow("F1 without a topic reaches the box") << dialogs::kNoHelpTopic << int(Qt::Key_F1)
                                                            << std::vector<int>{} << false << "";
        QTest::newRow("F10 opens the calculator") << 1029 << int(Qt::Key_F10) << std::vector<int>{} << true << "";
        QTest::newRow("F10 without a topic too") << dialogs::kNoHelpTopic << int(Qt::Key_F10) << std::vector<int>{}
                                                 << true << "";
        QTest::newRow("other keys reach the box") << 1029 << int(Qt::Key_A) << std::vector<int>{} << false << "a";
    }

    void keys()
    {
        QFETCH(int, topic);
        QFETCH(int, key);
        QFETCH(std::vector<int>, help);
        QFETCH(bool, calculator);
        QFETCH(QString, boxText);
        testsupport::FakeServices services;
        KeyWindow w(services, topic);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool calcOpened = false;
        // Prepared only when a calculator is expected: the timer in OnModal stops only once it
        // finds its window, and would otherwise run on with references to locals that are gone.
        if (calculator)
            OnModal<CalcFrm>([&](CalcFrm* calc) {
                calcOpened = true;
                QTest::keyClick(calc, Qt::Key_Escape);
            });
        // With F10 this returns only after the calculator has closed, so the checks below see the
        // final state.
        QTest::keyClick(w.box, static_cast<Qt::Key>(key), Qt::NoModifier, 0);
        QCOMPARE(services.helpShown, help);
        QCOMPARE(calcOpened, calculator);
        QCOMPARE(w.afterCalculator, calculator ? 1 : 0);
        QCOMPARE(w.box->text(), boxText);
    }
};

QTEST_MAIN(WindowKeysTest)
#include "windowkeys_test.moc"
