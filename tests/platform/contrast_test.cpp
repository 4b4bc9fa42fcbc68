// The contrast measure and the colours chosen by it: the prompt line's highlight, a
// high-contrast desktop's colours kept, dark text on a light background.
#include <QtTest>

#include "platform/contrast.h"

// Checks the contrast measure on its own, then the background choice built on it, then the palette
// that applies the choice to a desktop's highlight pair. Each data slot fills the table that the
// slot of the same name without the suffix fetches row by row, so column names and types must
// agree in both. The pair of 48,140,198 and its darkened 38,112,158 under white runs through all
// three stages.
class ContrastTest : public QObject {
    Q_OBJECT
private slots:
    void ratioOfKnownPairs_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(192, 192, 192) << QColor(192, 192, 192) << 1.0;
        QTest::newRow("desktop highlight under white") << QColor(48, 140, 198) << QColor(Qt::white) << 3.69;
        QTest::newRow("darkened highlight under white") << QColor(38, 112, 158) << QColor(Qt::white) << 5.39;
        QTest::newRow("old row box on the grid") << QColor(128, 128, 128) << QColor(192, 192, 192) << 2.17;
        // Worked from relative luminance: grey 64 is about 0.051 and grey 192 about 0.527, so
        // (0.527 + 0.05) / (0.051 + 0.05) gives 5.70.
        QTest::newRow("row box on the grid") << QColor(64, 64, 64) << QColor(192, 192, 192) << 5.70;
    }
    void ratioOfKnownPairs()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, hence the tolerance.
        QVERIFY2(std::abs(platform::ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(platform::ContrastRatio(a, b))));
        QCOMPARE(platform::ContrastRatio(a, b), platform::ContrastRatio(b, a));
    }

    void backgroundDarkensOrLightensUntilTheTextStandsOut_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("chosen");
        QTest::newRow("the prompt line") << QColor(48, 140, 198) << QColor(Qt::white) << QColor(38, 112, 158);
        QTest::newRow("a high-contrast theme is kept") << QColor(Qt::black) << QColor(Qt::yellow) << QColor(Qt::black);
        QTest::newRow("a passing pair is kept") << QColor(0, 0, 128) << QColor(Qt::white) << QColor(0, 0, 128);
        // Black on grey 100 is only about 3.5, and darkening would lower it further; grey 131
        // brings it to about 5.5.
        QTest::newRow("dark text lightens the background") << QColor(100, 100, 100) << QColor(Qt::black)
                                                            << QColor(131, 131, 131);
        // The ratio starts at 1 and white cannot get lighter, so the only way is down; grey 102
        // gives about 5.7.
        QTest::newRow("white text on white darkens it to grey") << QColor(Qt::white) << QColor(Qt::white)
                                                                << QColor(102, 102, 102);
    }
    void backgroundDarkensOrLightensUntilTheTextStandsOut()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(QColor, chosen);
        const QColor got = platform::BackgroundFor(background, text);
        QCOMPARE(got.name(), chosen.name());
        // Holds for the kept rows too, so a wrong expected colour in the table cannot hide a pair
        // below the limit.
        QVERIFY(platform::ContrastRatio(got, text) >= platform::kTextContrast);
    }

    // The prompt line takes the desktop's highlight pair, mended only where it fails.
    void highlightLineFollowsTheDesktop()
    {
        QPalette desktop;
        desktop.setColor(QPalette::Highlight, QColor(48, 140, 198));
        desktop.setColor(QPalette::HighlightedText, Qt::white);
        QPalette line = platform::HighlightLinePalette(desktop);
        QCOMPARE(line.color(QPalette::Active, QPalette::Window).name(), QColor(38, 112, 158).name());
        QCOMPARE(line.color(QPalette::Inactive, QPalette::WindowText).name(), QColor(Qt::white).name());
        // Black on yellow is already about 19.6, so both colours must come through unchanged.
        desktop.setColor(QPalette::Highlight, Qt::yellow);
        desktop.setColor(QPalette::HighlightedText, Qt::black);
        line = platform::HighlightLinePalette(desktop);
        QCOMPARE(line.color(QPalette::Active, QPalette::Window).name(), QColor(Qt::yellow).name());
        QCOMPARE(line.color(QPalette::Active, QPalette::WindowText).name(), QColor(Qt::black).name());
    }
};

// Colours and palettes need no display here; a slot that creates a widget or pixmap would need
// QTEST_MAIN.
QTEST_GUILESS_MAIN(ContrastTest)
#include "contrast_test.moc"
