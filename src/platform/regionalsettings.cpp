#include "platform/regionalsettings.h"

#include <QDate>
#include <QLocale>

#include "ledger/format.h"
#include "ledger/regional.h"
#include "platform/text1252.h"

namespace platform {

void UseSystemRegionalSettings()
{
    const QLocale loc = QLocale::system();
    const ledger::Ymd probe = ledger::DateOfDay(ledger::kDatePatternProbe);
    auto [pattern, sep] = ledger::DeriveDatePattern(
        loc.toString(QDate(probe.Year, probe.Month, probe.DayOfMonth), QLocale::ShortFormat).toStdString());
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
