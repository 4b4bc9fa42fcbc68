#pragma once
#include <QDialog>
#include <string>

#include "dialogs/calcstate.h"

class QLabel;
namespace ledger { class Ledger; }

// The one-line keyboard calculator: a black display with the pending operator at its left
// end. Keys: digits, ".", + - * x / (the operators), Enter or "=", Backspace (clears the
// entry), C (clears all), Esc (closes).
class CalcFrm : public QDialog {
    Q_OBJECT
public:
    explicit CalcFrm(QWidget* parent = nullptr);

    // What the display shows (Windows-1252 bytes), e.g. "8." or "Overflow     ".
    const std::string& DisplayText() const { return calc_.Display(); }
    QLabel* LblDisplay() const { return lblDisplay_; }
    QLabel* LblFunc() const { return lblFunc_; }

    // The key a Qt event stands for (Enter 13, Esc 27, Backspace 8, a typed character),
    // 0 for keys the calculator has no use for.
    static char CalcKeyOf(const QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Paint();

    dialogs::CalcState calc_;
    QLabel* lblDisplay_;
    QLabel* lblFunc_;
};

namespace dialogs {
// F10 in any working window: the calculator over mainWindow. A non-empty text field that
// has the focus in form is highlighted light green meanwhile, and afterwards receives the
// result as "0.00" ("-0.00" when negative) unless the calculator shows "Overflow"; the
// display text is kept in ledger.CalcResult either way.
void ShowCalculator(QWidget* form, QWidget* mainWindow, ledger::Ledger& ledger);
}  // namespace dialogs
