// The wait for a window's first frame: it ends once the window has painted, and at once for
// a window that is not shown.
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "platform/firstframe.h"

namespace {

class Counted : public QWidget {
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

}  // namespace

class FirstFrameTest : public QObject {
    Q_OBJECT
private slots:
    void endsOnceTheWindowHasPainted()
    {
        QWidget window;
        auto* inner = new Counted;
        (new QVBoxLayout(&window))->addWidget(inner);
        window.resize(200, 100);
        window.show();
        QCOMPARE(inner->Paints, 0);
        platform::WaitForFirstFrame(window, std::chrono::minutes(1));
        QVERIFY(inner->Paints >= 1);
        QVERIFY(window.windowHandle()->isExposed());
    }

    void hiddenWindowEndsAtOnce()
    {
        Counted window;
        platform::WaitForFirstFrame(window, std::chrono::minutes(1));
        QCOMPARE(window.Paints, 0);
    }
};

QTEST_MAIN(FirstFrameTest)
#include "firstframe_test.moc"
