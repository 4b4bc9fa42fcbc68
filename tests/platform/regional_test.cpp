// The date form the program takes from the desktop's locale. Under the C locales (C.UTF-8
// is the default of many Linux installs) Qt's short date is "dd MMM yyyy"-like text that
// nobody types; the program uses the C library's own mm/dd/yy there.
#include <QLocale>
#include <QtTest>

#include "ledger/regional.h"
#include "platform/regionalsettings.h"

class RegionalTest : public QObject {
    Q_OBJECT
private slots:
    void cLocaleDatesAreMonthDayYear()
    {
        // ctest runs the tests under LC_ALL=C.UTF-8.
        if (!platform::IsCLocale(QLocale::system())) QSKIP("the test's locale is not a C locale");
        auto& reg = ledger::regional();
        // Neither placeholder can pass for a result, so the comparisons below hold only if
        // UseSystemRegionalSettings() writes both fields of the shared settings.
        reg.DatePattern = "??";
        reg.DateSeparator = '?';
        platform::UseSystemRegionalSettings();
        QCOMPARE(QString::fromStdString(reg.DatePattern), QString("MM/DD/YY"));
        QCOMPARE(reg.DateSeparator, '/');
    }

    void whichLocalesAreC_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcTime");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<bool>("isC");
        QTest::newRow("C locale") << "C" << QByteArray("C") << QByteArray() << QByteArray() << true;
        QTest::newRow("C.UTF-8 in LC_ALL") << "en_US" << QByteArray("C.UTF-8") << QByteArray() << QByteArray() << true;
        QTest::newRow("POSIX") << "en_US" << QByteArray("POSIX") << QByteArray() << QByteArray() << true;
        // LC_ALL is empty and therefore unset here, so LC_TIME decides ahead of LANG. The QLocale
        // is en_US, so true can come only from the environment.
        QTest::newRow("C dates under an English LANG")
            << "en_US" << QByteArray() << QByteArray("C.UTF-8") << QByteArray("en_US.UTF-8") << true;
        // The reverse case: LC_TIME says C, but a German LC_ALL overrides it and the answer is
        // false.
        QTest::newRow("LC_ALL wins over LC_TIME")
            << "de_DE" << QByteArray("de_DE.UTF-8") << QByteArray("C") << QByteArray() << false;
        QTest::newRow("German") << "de_DE" << QByteArray("de_DE.UTF-8") << QByteArray() << QByteArray() << false;
        QTest::newRow("only LANG") << "en_GB" << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8") << false;
    }
    void whichLocalesAreC()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcTime);
        QFETCH(QByteArray, lang);
        // Taken before the first change, since the environment belongs to the whole process and
        // later rows and tests read it too.
        const QByteArray saved[3] = {qgetenv("LC_ALL"), qgetenv("LC_TIME"), qgetenv("LANG")};
        const char* names[3] = {"LC_ALL", "LC_TIME", "LANG"};
        const QByteArray values[3] = {lcAll, lcTime, lang};
        for (int i = 0; i < 3; ++i) {
            // An empty column means the variable is absent, not set to an empty text. Without the
            // unset, an LC_ALL=C.UTF-8 from ctest would still apply in the "only LANG" row.
            if (values[i].isEmpty()) qunsetenv(names[i]);
            else qputenv(names[i], values[i]);
        }
        // Held in a variable until the environment is restored: a failing QTEST returns from the
        // function at once and would skip the restoring loop.
        const bool got = platform::IsCLocale(QLocale(locale));
        for (int i = 0; i < 3; ++i) {
            if (saved[i].isEmpty()) qunsetenv(names[i]);
            else qputenv(names[i], saved[i]);
        }
        QTEST(got, "isC");
    }
};

QTEST_MAIN(RegionalTest)
#include "regional_test.moc"
