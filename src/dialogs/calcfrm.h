#pragma once

class QWidget;
namespace ledger { class Ledger; }

namespace dialogs {
// F10 in any working window: the calculator; its result lands in the focused field.
void ShowCalculator(QWidget* form, QWidget* mainWindow, ledger::Ledger& ledger);
}  // namespace dialogs
