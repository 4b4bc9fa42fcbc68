#pragma once

class QLocale;

namespace platform {
// Fills ledger::regional() from the desktop's locale: the date order and separator from
// the short date format (MM/DD/YY under the C locales), the decimal point, and the long
// date form of the statements.
void UseSystemRegionalSettings();

// Whether dates follow the C or POSIX locale (C.UTF-8 too): locale is one of them, or the
// environment (LC_ALL, then LC_TIME, then LANG) names one.
bool IsCLocale(const QLocale& locale);
}  // namespace platform
