#include "platform/regionalsettings.h"

#include <QDate>
#include <tuple>
#include <QLocale>

#include "ledger/format.h"
#include "ledger/regional.h"
#include "platform/text1252.h"

namespace platform {

bool IsCLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C) return true;
    // The locale the C library runs with for dates, as the environment sets it.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray v = qgetenv(name);
        if (v.isEmpty()) continue;
        return v == "C" || v == "POSIX" || v.startsWith("C.");
    }
    return false;
}

void UseSystemRegionalSettings()
{
    const QLocale loc = QLocale::system();
    const ledger::Ymd probe = ledger::DateOfDay(ledger::kDatePatternProbe);
    auto [pattern, sep] = ledger::DeriveDatePattern(
        loc.toString(QDate(probe.Year, probe.Month, probe.DayOfMonth), QLocale::ShortFormat).toStdString());
    // The C and POSIX locales (C.UTF-8 too, the default of many installs) have no date
    // form of a country: their short date is not one to type. The C library's own, %x,
    // is mm/dd/yy.
    if (IsCLocale(loc)) std::tie(pattern, sep) = std::pair<std::string, char>{"MM/DD/YY", '/'};
    auto& reg = ledger::regional();
    reg.DatePattern = pattern;
    reg.DateSeparator = sep;
    // Amounts are single-byte text; a locale whose point is not plain ASCII keeps ".".
    const QString point = loc.decimalPoint();
    reg.DecimalPoint = point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
    reg.LongDate = [](int y, int m, int d) {
        return ToAnsi(QLocale::system().toString(QDate(y, m, d), QLocale::LongFormat));
    };
}

}  // namespace platform
