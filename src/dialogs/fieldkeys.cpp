/*
 * Connects the toolkit-free entry-box rules to live Qt widgets. A key or a text change is turned
 * into a FieldState (plus a ListState where a list is involved), the core function of the same
 * name decides, and the result is written back to the widget. Two event filters, owned by their
 * boxes, do this for amount and date boxes; windows call the date-stepping and list functions from
 * their own key and change handlers. Writing text back can fire textChanged and so re-enter the
 * change handlers before the outer call has ended, which is why the order of the write-back steps
 * matters.
 */
#include "dialogs/fieldkeys.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <string>
#include <vector>

#include "platform/text1252.h"
#include "platform/twips.h"

namespace dialogs {
namespace {

// Copies the rows so that index i in the vector is row i of the list. ListState only holds a span
// over this vector, so callers keep it in a local that outlives their ListState objects.
std::vector<std::string> ItemsOf(const QListWidget* list)
{
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) items.push_back(platform::ToAnsi(list->item(i)->text()));
    return items;
}

bool ListShown(const QListWidget* list) { return list->isVisibleTo(list->window()); }

// Applies what the core did to a list: top row and selection.
void ApplyListState(QListWidget* list, const dialogs::ListState& before, const dialogs::ListState& after)
{
    if (after.TopIndex != before.TopIndex) SetTopIndex(list, after.TopIndex);
    // The second test asks the widget itself, so the row is also set when the core left Selected
    // alone but the widget's current row is a different one.
    if (after.Selected != before.Selected || list->currentRow() != after.Selected) {
        if (after.Selected >= 0) list->setCurrentRow(after.Selected);
        else list->setCurrentRow(-1);
    }
}

// Amount boxes: the filter ahead of the box's own key handling, and no way around it
// (middle-button paste of the X11 selection).
class AmountFilter : public QObject {
public:
    // The box is also the QObject parent, so it deletes the filter and box_ needs no cleanup of
    // its own.
    explicit AmountFilter(QLineEdit* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_) {
            if (event->type() == QEvent::KeyPress) return AmountKeyPress(box_, static_cast<QKeyEvent*>(event));
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
                if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* box_;
};

// Date boxes: the box as it was before each key, so that a key that leaves no possible
// date is taken back whole; "/", "-" and "." type the regional separator.
class DateFilter : public QObject {
public:
    DateFilter(QLineEdit* box, std::function<void()> beep, std::function<void(const std::string&)> refused)
        : QObject(box), box_(box), beep_(std::move(beep)), refused_(std::move(refused))
    {
        // textEdited reports only the user's edits. Text set by program, such as a stepped date
        // part or the restore in Check, does not come back through here.
        connect(box, &QLineEdit::textEdited, this, [this] { Check(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_) {
            if (event->type() == QEvent::KeyPress) {
                auto* key = static_cast<QKeyEvent*>(event);
                const QString typed = key->text();
                if (typed.size() == 1 && typed[0].unicode() < 0x80) {
                    const char c = static_cast<char>(typed[0].unicode());
                    const char sep = dialogs::DateSeparatorFor(c);
                    // Example with separator "/": a typed "." is swallowed and a key press
                    // carrying "/" is sent instead. That event passes through this filter again,
                    // where sep equals c, so it is not replaced twice and goes on to save before_
                    // and reach the box.
                    if (sep && sep != c) {
                        QKeyEvent same(QEvent::KeyPress, 0, key->modifiers(), QString(QChar(sep)));
                        QCoreApplication::sendEvent(box_, &same);
                        return true;
                    }
                }
                // Must be saved before the box handles the key, because textEdited arrives only
                // after the text has changed.
                before_ = FieldStateOf(box_);
            }
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
                if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Check()
    {
        // Kept in its own string because the box is restored before refused_ hears the text. With
        // the pattern MM/DD/YY, typing "2" after "02/30/" attempts "02/30/2": the box returns to
        // "02/30/" and refused_ receives "02/30/2".
        const std::string attempted = platform::ToAnsi(box_->text());
        if (dialogs::DateTextPossible(attempted)) {
            if (refused_) refused_({});
            return;
        }
        ApplyFieldState(box_, before_);
        if (beep_) beep_();
        else QApplication::beep();
        if (refused_) refused_(attempted);
    }

    QLineEdit* box_;
    std::function<void()> beep_;
    std::function<void(const std::string&)> refused_;
    dialogs::FieldState before_;
};

}  // namespace

dialogs::FieldState FieldStateOf(const QLineEdit* box)
{
    dialogs::FieldState s;
    s.Text = platform::ToAnsi(box->text());
    if (box->hasSelectedText()) {
        s.SelStart = box->selectionStart();
        s.SelLength = box->selectionLength();
    } else {
        // Without a selection, selectionStart() is -1, so the caret position is used instead.
        s.SelStart = box->cursorPosition();
        s.SelLength = 0;
    }
    return s;
}

void ApplyFieldState(QLineEdit* box, const dialogs::FieldState& state)
{
    const QString text = platform::FromAnsi(state.Text);
    if (box->text() != text) box->setText(text);
    // The length is read after setText because handlers of textChanged have already run by then
    // and may have shortened the text. A state with SelStart 5 applied to a box that now holds
    // "1.23" puts the caret at 4.
    const int len = static_cast<int>(box->text().size());
    const int start = std::clamp(state.SelStart, 0, len);
    const int sel = std::clamp(state.SelLength, 0, len - start);
    if (sel > 0) box->setSelection(start, sel);
    else box->setCursorPosition(start);
}

dialogs::FieldKey FieldKeyOf(const QKeyEvent* event)
{
    // Shift and the keypad flag are not tested, so Shift+Left counts as Left. With Ctrl, Alt or
    // Meta the key stays with the box or window.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return dialogs::FieldKey::None;
    switch (event->key()) {
    case Qt::Key_PageUp: return dialogs::FieldKey::PageUp;
    case Qt::Key_PageDown: return dialogs::FieldKey::PageDown;
    case Qt::Key_End: return dialogs::FieldKey::End;
    case Qt::Key_Home: return dialogs::FieldKey::Home;
    case Qt::Key_Left: return dialogs::FieldKey::Left;
    case Qt::Key_Up: return dialogs::FieldKey::Up;
    case Qt::Key_Right: return dialogs::FieldKey::Right;
    case Qt::Key_Down: return dialogs::FieldKey::Down;
    default: return dialogs::FieldKey::None;
    }
}

char AmountCharOf(const QKeyEvent* event)
{
    // Paste and Backspace are recognised before the text is looked at: Ctrl+V and Backspace carry
    // control characters that the test below would turn into 0, and Shift+Insert types no text.
    if (event->matches(QKeySequence::Paste)) return dialogs::kCtrlVChar;
    if (event->key() == Qt::Key_Backspace) return dialogs::kBackspaceChar;
    const QString text = event->text();
    if (text.isEmpty()) return 0;
    const QChar c = text.front();
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return 0;  // Enter, Tab, Esc, Ctrl combinations
    const std::string bytes = platform::ToAnsi(QString(c));
    return bytes.empty() ? 0 : bytes.front();
}

bool AmountKeyPress(QLineEdit* box, QKeyEvent* event)
{
    const char code = AmountCharOf(event);
    if (code == 0) return false;
    dialogs::FieldState state = FieldStateOf(box);
    const std::string clipboard =
        code == dialogs::kCtrlVChar ? platform::ToAnsi(QApplication::clipboard()->text()) : std::string();
    const dialogs::KeyOutcome out = dialogs::AmountKeyPress(code, state, clipboard);
    // An accepted key leaves the state unchanged, so there is nothing to write back: the box types
    // the character itself and its textChanged then runs AmountChange.
    if (!out.Consumed) return false;
    ApplyFieldState(box, state);
    if (out.Beep) QApplication::beep();
    if (out.FocusNext) {
        // As if the user pressed Tab next: the box's window moves on in its own way.
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        // Posted events belong to the event queue, which deletes them, so they must come from new.
        // They carry no text, so AmountCharOf gives 0 and the amount filter lets them pass.
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
    }
    return true;
}

// Writing the shortened text fires textChanged and runs this again until the core accepts the
// text. A program setting "1.2345" gets two rounds, "1.234" and then "1.23", with a beep for each.
void AmountChange(QLineEdit* box)
{
    dialogs::FieldState state = FieldStateOf(box);
    if (!dialogs::AmountChange(state)) return;
    QApplication::beep();
    ApplyFieldState(box, state);
}

void InstallAmountFilter(QLineEdit* box)
{
    box->installEventFilter(new AmountFilter(box));
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAcceptDrops(false);
    // textChanged, unlike textEdited, also covers text set by program. Naming box as the context
    // ends the connection together with the box.
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { AmountChange(box); });
}

bool DateSegmentMove(QLineEdit* box, QKeyEvent* event, int& dateSegment)
{
    const dialogs::FieldKey key = FieldKeyOf(event);
    if (key != dialogs::FieldKey::Left && key != dialogs::FieldKey::Right) return false;
    dialogs::FieldState state = FieldStateOf(box);
    // On false neither the box nor dateSegment has changed, and the key goes on to move the caret
    // as usual.
    if (!dialogs::DateSegmentMove(key, state, dateSegment)) return false;
    ApplyFieldState(box, state);
    return true;
}

bool DateSegmentKey(QLineEdit* box, QKeyEvent* event, int dateSegment, const std::function<void()>& beep)
{
    const dialogs::FieldKey key = FieldKeyOf(event);
    if (key != dialogs::FieldKey::Up && key != dialogs::FieldKey::Down && key != dialogs::FieldKey::Home &&
        key != dialogs::FieldKey::End)
        return false;
    dialogs::FieldState state = FieldStateOf(box);
    const dialogs::KeyOutcome out = dialogs::DateSegmentKey(state, key, dateSegment);
    if (!out.Consumed) return false;
    // Also runs for a refused step, where the text is unchanged and setText is therefore skipped.
    ApplyFieldState(box, state);
    if (out.Beep) {
        if (beep) beep();
        else QApplication::beep();
    }
    return true;
}

void InstallDateFilter(QLineEdit* box, std::function<void()> beep, std::function<void(const std::string&)> refused)
{
    // The filter keeps both callbacks for as long as the box lives, so whatever they capture must
    // live that long too.
    box->installEventFilter(new DateFilter(box, std::move(beep), std::move(refused)));
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAcceptDrops(false);
}

int SelectDayPart(QLineEdit* box)
{
    // With the pattern MM/DD/YY, "03/29/26" gives start 3, length 2 and segment 2. The caller
    // stores the segment and passes it to DateSegmentMove and DateSegmentKey.
    const dialogs::DateFocus f = dialogs::DateFocusSelection(platform::ToAnsi(box->text()));
    box->setSelection(f.SelStart, f.SelLength);
    return f.Segment;
}

void ListFindPrefix(QListWidget* list, QLineEdit* box)
{
    const std::vector<std::string> items = ItemsOf(list);
    const dialogs::ListState before{items, TopIndexOf(list), list->currentRow(), ListShown(list)};
    dialogs::ListState after = before;
    dialogs::FieldState state = FieldStateOf(box);
    const dialogs::KeyOutcome out = dialogs::ListFindPrefix(after, state);
    // The list is updated before the box, because changing the box's text can call this function
    // again through textChanged. That inner call then reads the current list and has the last word
    // on its top row and selection.
    ApplyListState(list, before, after);
    if (out.Beep) QApplication::beep();
    ApplyFieldState(box, state);
}

bool ListKeyNav(QLineEdit* box, QListWidget* list, QKeyEvent* event, int width)
{
    const dialogs::FieldKey key = FieldKeyOf(event);
    if (key == dialogs::FieldKey::None || key == dialogs::FieldKey::Left || key == dialogs::FieldKey::Right) return false;
    const std::vector<std::string> items = ItemsOf(list);
    const dialogs::ListState before{items, TopIndexOf(list), list->currentRow(), ListShown(list)};
    dialogs::ListState after = before;
    dialogs::FieldState state = FieldStateOf(box);
    if (!dialogs::ListKeyNav(state, after, key, width).Consumed) return false;
    // Only the scroll position is applied here, and before the text, so that the change handler's
    // search sets the final top row and selection.
    if (after.TopIndex != before.TopIndex) SetTopIndex(list, after.TopIndex);
    // The new text reaches the list through the box's change handler (ListFindPrefix).
    ApplyFieldState(box, state);
    return true;
}

int TopIndexOf(const QListWidget* list)
{
    if (list->count() == 0) return 0;
    // When scrolling per item the scroll bar's value is the row number. Otherwise it counts
    // pixels, so the row is found by looking at the top left corner.
    if (list->verticalScrollMode() == QAbstractItemView::ScrollPerItem) return list->verticalScrollBar()->value();
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void SetTopIndex(QListWidget* list, int index)
{
    if (index < 0 || index >= list->count()) return;
    if (list->verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        list->verticalScrollBar()->setValue(index);
        // The scroll bar stops at its maximum: with 20 rows and 8 visible, asking for row 15 stops
        // at 12. The values then differ and scrollToItem brings the row into view as far up as it
        // can go.
        if (list->verticalScrollBar()->value() == index) return;
    }
    list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
}

void ShiftForNewShell(const QList<QWidget*>& boxes, std::uint32_t version)
{
    // For the default version 0x0A03, 2563 / 256 rounds to 10, which is not above 94, so nothing
    // moves. Otherwise each call shifts the boxes from where they are now, so repeated calls add
    // up.
    const int d = platform::Px(dialogs::ShiftForNewShell(version));
    if (d == 0) return;
    for (QWidget* box : boxes)
        if (box) box->move(box->pos() + QPoint(d, d));
}

}  // namespace dialogs
