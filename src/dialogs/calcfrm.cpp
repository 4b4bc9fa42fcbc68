#include "dialogs/calcfrm.h"

namespace dialogs {
void ShowCalculator(QWidget*, QWidget*, ledger::Ledger&) {}
}  // namespace dialogs
