#pragma once
#include <QList>
#include <cstdint>
#include <functional>
#include <string>

#include "dialogs/fieldinput.h"

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QWidget;

// The entry-box behaviours of dialogs/fieldinput.h applied to Qt widgets. Each function
// copies the widget's text and selection into a dialogs::FieldState, runs the core, and
// copies the result back (text, selection, beep).
//
// Typical use inside a window's event filter (or a QLineEdit subclass's keyPressEvent):
//
//   bool MyFrm::eventFilter(QObject* o, QEvent* e) {
//       if (o == amountTxt && e->type() == QEvent::KeyPress) {
//           auto* k = static_cast<QKeyEvent*>(e);
//           // the window's own keys first (Enter, "+", Esc, F10, ...), then:
//           if (dialogs::AmountKeyPress(amountTxt, k)) return true;  // eaten
//       }
//       if (o == dateTxt && e->type() == QEvent::KeyPress) {
//           auto* k = static_cast<QKeyEvent*>(e);
//           if (dialogs::DateSegmentMove(dateTxt, k, dateSegment_)) return true;
//           if (dialogs::DateSegmentKey(dateTxt, k, dateSegment_)) return true;
//       }
//       if (o == acctTxt && e->type() == QEvent::KeyPress) {
//           if (dialogs::ListKeyNav(acctTxt, coaLst, static_cast<QKeyEvent*>(e), dialogs::kAcctNoWidth))
//               return true;
//       }
//       return QWidget::eventFilter(o, e);
//   }
//   connect(amountTxt, &QLineEdit::textChanged, this, [this] { dialogs::AmountChange(amountTxt); });
//   connect(acctTxt, &QLineEdit::textChanged, this, [this] { dialogs::ListFindPrefix(coaLst, acctTxt); });
//
// InstallAmountFilter does the amount box's two connections in one call. A function that
// returns true has consumed the event: do not pass it on to the box. Every beep goes
// through QApplication::beep().
namespace dialogs {

// ---- Translation between the widgets and the core ------------------------------------

// The box's text (as Windows-1252 bytes) and its selection; a caret is a selection of 0.
dialogs::FieldState FieldStateOf(const QLineEdit* box);
// Sets text (only when it differs, so textChanged fires only for real changes) and
// selection of the box.
void ApplyFieldState(QLineEdit* box, const dialogs::FieldState& state);
// Page Up/Down, Home, End and the arrows (keypad ones too, without modifiers other than
// the keypad flag); FieldKey::None for every other key.
dialogs::FieldKey FieldKeyOf(const QKeyEvent* event);
// The character an amount box filters: kBackspaceChar for Backspace, kCtrlVChar for the
// paste shortcut (Ctrl+V, Shift+Insert), the typed Windows-1252 character otherwise, 0
// when the event types no character (arrows, Delete, Tab, Enter, Esc, function keys).
char AmountCharOf(const QKeyEvent* event);

// ---- Amount boxes ----------------------------------------------------------------------

// Key-press filter of an amount box (transaction amount, prior-year percent, bank
// reconciliation amounts). Returns true when the event is consumed. Keys that type no
// character return false untouched. When the minus sign must move the user on to the next
// field, a Tab key press is posted to the box (it arrives on the next event-loop turn,
// exactly as if the user had pressed Tab after the minus).
bool AmountKeyPress(QLineEdit* box, QKeyEvent* event);
// Change check of an amount box: call it from textChanged. Takes back (with a beep) the
// character that made the text invalid.
void AmountChange(QLineEdit* box);
// Makes box an amount box: an event filter running AmountKeyPress ahead of the box and a
// textChanged connection running AmountChange. The context menu and drag-and-drop are
// turned off, so that nothing bypasses the paste filter. The window's own event filter,
// installed on the box after this call, sees the keys first.
void InstallAmountFilter(QLineEdit* box);

// ---- Date boxes ------------------------------------------------------------------------

// Left / Right select the previous / next date part; updates dateSegment. Returns true
// (consumed) when it handled the key. Other keys: false.
bool DateSegmentMove(QLineEdit* box, QKeyEvent* event, int& dateSegment);
// Up, Down, Home, End step the selected part. Returns true (consumed) when a part was
// selected and stepped, or when the step was refused (its date could not be read: then
// beep() sounds, QApplication::beep() when none is given). Other keys: false.
bool DateSegmentKey(QLineEdit* box, QKeyEvent* event, int dateSegment, const std::function<void()>& beep = {});
// Makes box a date box that refuses what cannot become a date: a typed key, Backspace,
// Delete or paste whose text fails dialogs::DateTextPossible is taken back whole (text and
// selection as before the key) with beep() (QApplication::beep() when none is given). The
// context menu, drops and middle-button paste are turned off so that every change comes
// from a key. "/", "-" and "." type the regional separator (dialogs::DateSeparatorFor).
// refused, when given, hears the text a refused key would have made (so that the window
// can say why, dialogs::DateRefusalText), and "" after each key the box takes.
void InstallDateFilter(QLineEdit* box, std::function<void()> beep = {},
                       std::function<void(const std::string& attempted)> refused = {});
// What the date box does on receiving the focus: select the day part; returns the
// dateSegment to keep.
int SelectDayPart(QLineEdit* box);

// ---- Boxes with a companion list -------------------------------------------------------

// Change handler of an account-number or description box with its list: call it from
// textChanged. Scrolls the found item to the top and selects it (setCurrentRow); with no
// match a shown list takes the typed character back with a beep, a hidden one puts its
// first item into the box. A list counts as shown when it is visible within its window
// (isVisibleTo(window)), so it also works before the window is on screen.
void ListFindPrefix(QListWidget* list, QLineEdit* box);
// Page Up, Page Down, End, Home, Up, Down walk the list (width = dialogs::kAcctNoWidth for
// account numbers, kAcctDescWidth for descriptions, kCodeListWidth for the type lists).
// Returns true (consumed) for those keys. The box's textChanged, connected to
// ListFindPrefix, then moves the list's selection.
bool ListKeyNav(QLineEdit* box, QListWidget* list, QKeyEvent* event, int width);
// The list's first visible row (0 when empty), and scrolling a row to the top.
int TopIndexOf(const QListWidget* list);
void SetTopIndex(QListWidget* list, int index);

// ---- Layout correction -----------------------------------------------------------------

// Moves each of the grid editor's edit boxes Text(0)..Text(last) (pass them in order) by
// dialogs::ShiftForNewShell(version) twips to the right and down.
void ShiftForNewShell(const QList<QWidget*>& boxes, std::uint32_t version = dialogs::kReportedShellVersion);

}  // namespace dialogs
