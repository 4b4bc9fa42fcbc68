#pragma once

namespace platform {
// Fills ledger::regional() from the desktop's locale: the date order and separator from
// the short date format, the decimal point, and the long date form of the statements.
void UseSystemRegionalSettings();
}  // namespace platform
