// The program's icon draws its sizes as they are asked for, and answers every request as
// the icon holding all six sizes would, whatever was asked of it before.
#include <QApplication>
#include <QPainter>
#include <QTest>

#include "platform/appicon.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128};

// The icon with all six sizes, from the pixmaps of exactly those sizes.
QIcon Complete()
{
    const QIcon drawn = platform::NewAppIcon();
    QIcon complete;
    for (int size : kSizes) complete.addPixmap(drawn.pixmap(size, size));
    return complete;
}

struct Request {
    QSize Size;
    QIcon::Mode Mode;
    qreal Ratio;
};

QPixmap Answer(const QIcon& icon, const Request& r) { return icon.pixmap(r.Size, r.Ratio, r.Mode); }

QImage Painted(const QIcon& icon, const QRect& rect, qreal ratio)
{
    QImage image(QSize(40, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, rect);
    return image;
}

}  // namespace

class AppIconTest : public QObject {
    Q_OBJECT
private slots:
    void sixSizes()
    {
        const QList<QSize> sizes = platform::NewAppIcon().availableSizes();
        QCOMPARE(sizes.size(), 6);
        for (int size : kSizes) QVERIFY(sizes.contains(QSize(size, size)));
        for (int size : kSizes) QCOMPARE(platform::NewAppIcon().pixmap(size, size).size(), QSize(size, size));
    }

    // Sequences of requests on a fresh icon: the small ones first (drawing the 16 pixel size
    // alone), then larger ones, which must not be answered from that size.
    void answersAsTheCompleteIcon_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("title bar") << QList<int>{16} << int(QIcon::Normal) << 1.0;
        QTest::newRow("smaller") << QList<int>{10, 16} << int(QIcon::Normal) << 1.0;
        QTest::newRow("small then between sizes") << QList<int>{16, 20, 40} << int(QIcon::Normal) << 1.0;
        QTest::newRow("small then large") << QList<int>{12, 48, 128, 200} << int(QIcon::Normal) << 1.0;
        QTest::newRow("large first") << QList<int>{64, 16} << int(QIcon::Normal) << 1.0;
        QTest::newRow("disabled") << QList<int>{16, 32} << int(QIcon::Disabled) << 1.0;
        QTest::newRow("selected") << QList<int>{14, 24} << int(QIcon::Selected) << 1.0;
        QTest::newRow("title bar at twice") << QList<int>{16, 8} << int(QIcon::Normal) << 2.0;
        QTest::newRow("small at twice") << QList<int>{8, 12} << int(QIcon::Normal) << 2.0;
        QTest::newRow("at one and a half") << QList<int>{10, 16} << int(QIcon::Normal) << 1.5;
    }
    void answersAsTheCompleteIcon()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(int, mode);
        QFETCH(qreal, ratio);
        const QIcon complete = Complete();
        const QIcon icon = platform::NewAppIcon();
        for (int size : sizes) {
            const Request r{QSize(size, size), QIcon::Mode(mode), ratio};
            if (ratio == 1.0) QCOMPARE(icon.actualSize(r.Size, r.Mode), complete.actualSize(r.Size, r.Mode));
            const QPixmap answer = Answer(icon, r);
            QCOMPARE(answer.devicePixelRatio(), Answer(complete, r).devicePixelRatio());
            QCOMPARE(answer.toImage(), Answer(complete, r).toImage());
        }
    }

    void paintsAsTheCompleteIcon()
    {
        const QIcon complete = Complete();
        for (qreal ratio : {1.0, 2.0})
            for (const QRect& rect : {QRect(2, 2, 16, 16), QRect(0, 0, 12, 12), QRect(1, 1, 8, 8), QRect(1, 1, 36, 30)})
                QCOMPARE(Painted(platform::NewAppIcon(), rect, ratio), Painted(complete, rect, ratio));
    }

    void keptIconIsShared() { QCOMPARE(platform::AppIcon().cacheKey(), platform::AppIcon().cacheKey()); }
};

QTEST_MAIN(AppIconTest)
#include "appicon_test.moc"
