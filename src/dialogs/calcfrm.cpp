/*
 * Shows the calculator as a modal window and carries its result back to the text box it was opened
 * from. CalcKeyOf turns a key press into one character, calc_ works on it, and Paint then copies
 * the new state of calc_ onto the two labels. ShowCalculator must find the text box before the
 * window opens, because the modal window takes the focus away. The display text goes to
 * ledger.CalcResult even when there is no box to fill.
 */
#include "dialogs/calcfrm.h"
#include "dialogs/modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "ledger/ledger.h"
#include "platform/screenfit.h"
#include "platform/text1252.h"
#include "platform/twips.h"

using platform::Px;
using platform::TwipsRect;

namespace {

QColor ColourOf(dialogs::CalcColour c)
{
    switch (c) {
    case dialogs::CalcColour::White: return QColor(255, 255, 255);
    case dialogs::CalcColour::Yellow: return QColor(255, 255, 0);
    case dialogs::CalcColour::LightGreen: return QColor(0, 255, 0);
    case dialogs::CalcColour::LightRed: return QColor(255, 0, 0);
    }
    // Reached only by a value outside the four colours; it still gives a text that shows on black.
    return Qt::white;
}

void SetColours(QLabel* label, const QColor& text)
{
    // Starting from the label's own palette keeps its other colours. The black Window colour shows
    // only because both labels fill their background.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, Qt::black);
    label->setPalette(pal);
}

}  // namespace

CalcFrm::CalcFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName("CalcFrm");
    setWindowTitle("Calculator");
    setWindowFlags(dialogs::FixedWindowFlags());
    // One line high; as wide as the design, or wider where the desktop's title bar needs more
    // room for the whole caption beside its close button.
    const int w = std::max(Px(2295), platform::CaptionWidth(windowTitle(), 1));
    setFixedSize(w, Px(360));

    QFont font("MS Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
    font.setPointSize(12);
    font.setBold(true);

    lblDisplay_ = new QLabel(this);
    lblDisplay_->setObjectName("LblDisplay");
    lblDisplay_->setGeometry(0, 0, w, Px(375));
    lblDisplay_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDisplay_->setAutoFillBackground(true);
    lblDisplay_->setContentsMargins(0, 0, Px(60), 0);
    lblDisplay_->setFont(font);
    // The display holds the keyboard, so that a screen reader speaks it as it changes: its
    // name is what it shows, the pending operator first.
    lblDisplay_->setFocusPolicy(Qt::StrongFocus);
    lblDisplay_->setAccessibleDescription("Calculator display");
    setFocusProxy(lblDisplay_);

    // Created after the display label, so it lies on top of it; in the other order the display's
    // black background would cover the operator.
    lblFunc_ = new QLabel(this);
    lblFunc_->setObjectName("LblFunc");
    lblFunc_->setGeometry(TwipsRect(120, 30, 255, 320));
    lblFunc_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblFunc_->setAutoFillBackground(true);
    lblFunc_->setFont(font);

    Paint();
}

char CalcFrm::CalcKeyOf(const QKeyEvent* event)
{
    // These four go by key code before the modifiers are looked at, so Ctrl+Enter counts as Enter
    // too.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return dialogs::CalcState::kEnter;
    case Qt::Key_Escape: return dialogs::CalcState::kEsc;
    case Qt::Key_Backspace: return dialogs::CalcState::kBackspace;
    default: break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
    const QString text = event->text();
    // Just one printable ASCII character passes, so the cast to char below loses nothing.
    if (text.size() != 1 || text.front().unicode() < 0x20 || text.front().unicode() > 0x7E) return 0;
    return static_cast<char>(text.front().unicode());
}

void CalcFrm::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own key handling is not called: Enter has to give a result, and Esc closes through
    // r.Close below.
    const char key = CalcKeyOf(event);
    if (key == 0) {
        event->ignore();
        return;
    }
    const dialogs::CalcState::KeyResult r = calc_.Key(key);
    if (r.Beep) QApplication::beep();
    Paint();
    if (r.Close) accept();
}

void CalcFrm::Paint()
{
    lblDisplay_->setText(platform::FromAnsi(calc_.Display()));
    SetColours(lblDisplay_, ColourOf(calc_.DisplayColour()));
    lblFunc_->setText(platform::FromAnsi(calc_.Func()));
    SetColours(lblFunc_, ColourOf(calc_.FuncColour()));
    // With "x" pending and "8." shown this gives "x 8."; trimming also drops the blanks after
    // "Overflow".
    const QString spoken = (lblFunc_->text().trimmed() + ' ' + lblDisplay_->text().trimmed()).trimmed();
    lblDisplay_->setAccessibleName(spoken.isEmpty() ? QString("0") : spoken);
}

namespace dialogs {

void ShowCalculator(QWidget* form, QWidget* mainWindow, ledger::Ledger& ledger)
{
    // The field that has the focus in the form, if it is a text box with something in it.
    QWidget* focus = QApplication::focusWidget();
    // A focus outside the form is dropped, and the form's own focus widget is taken instead.
    if (form && focus && focus != form && !form->isAncestorOf(focus)) focus = nullptr;
    if (!focus && form) focus = form->focusWidget();
    // The QPointer turns null if the box is destroyed while the calculator runs, and the test
    // after ExecModal then skips it.
    QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(focus);
    if (field && field->text().isEmpty()) field = nullptr;

    QPalette saved;
    if (field) {
        field->selectAll();
        // Taken before the green goes in, since this is the palette put back afterwards.
        saved = field->palette();
        QPalette green = saved;
        green.setColor(QPalette::Base, QColor(0, 255, 0));
        field->setPalette(green);
    }

    CalcFrm calc(mainWindow);
    if (mainWindow) {
        const QRect main = mainWindow->geometry();
        calc.move(main.x() + (main.width() - calc.width()) / 2 - Px(60), main.y() + (main.height() - calc.height()) / 2);
    }
    KeepOnMainScreen(calc, mainWindow);
    ExecModal(calc);
    ledger.CalcResult = calc.DisplayText();

    if (field) {
        field->setPalette(saved);
        // A box emptied in the meantime stays empty. Otherwise a display of "8." arrives as
        // "8.00".
        if (!field->text().isEmpty()) {
            // "Overflow" is no amount: the field keeps what it had.
            if (const auto text = CalcFieldText(ledger.CalcResult)) field->setText(platform::FromAnsi(*text));
        }
        field->setFocus();
    }
}

}  // namespace dialogs
