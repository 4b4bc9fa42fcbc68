/*
 * Runs single bytes and chosen texts through platform::FromAnsi and ToAnsi and compares the
 * results with the ledger's UTF-8 conversions and, for the texts, with fixed bytes.
 */
#include <QTest>

#include "ledger/ansitext.h"
#include "platform/text1252.h"

// The windows' conversion and the core's agree on every byte and every character.
class Text1252Test : public QObject {
    Q_OBJECT
private slots:
    void everyByteAgreesWithTheCore()
    {
        // The counter is an int because an unsigned char would wrap from 255 to 0 and never end
        // the loop.
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            const QString shown = platform::FromAnsi(one);
            QCOMPARE(shown, QString::fromStdString(ledger::AnsiToUtf8(one)));
            QCOMPARE(platform::ToAnsi(shown), ledger::Utf8ToAnsi(ledger::AnsiToUtf8(one)));
        }
    }

    void textsAgreeWithTheCore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("ansi");
        QTest::newRow("plain") << QStringLiteral("Rent 12") << QByteArray("Rent 12");
        QTest::newRow("euro and ellipsis") << QStringLiteral("\u20AC 5 \u2026") << QByteArray("\x80 5 \x85");
        // The literal is split after \xF3 because a hex escape would take the d as another digit.
        // The first and last letters each become a question mark.
        QTest::newRow("outside the set") << QStringLiteral("\u0141\u00F3d\u017A") << QByteArray("?\xF3" "d?");
        // Two UTF-16 units, D83D DE00, yet one question mark.
        QTest::newRow("outside the plane") << QString::fromUtf8("a\xF0\x9F\x98\x80" "b") << QByteArray("a?b");
        QTest::newRow("unpaired surrogate") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                            << QByteArray("a?b");
    }
    void textsAgreeWithTheCore()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, ansi);
        QCOMPARE(QByteArray::fromStdString(platform::ToAnsi(text)), ansi);
        // A lone surrogate has no UTF-8 form to hand to the core. The test for D83D also passes
        // over the "outside the plane" row, whose pair begins with that unit.
        if (!text.contains(QChar(0xD83D))) QCOMPARE(platform::ToAnsi(text), ledger::Utf8ToAnsi(text.toStdString()));
    }
};

QTEST_GUILESS_MAIN(Text1252Test)
#include "text1252_test.moc"
