#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ledger/day.h"

// Keyboard behaviour shared by the entry boxes of every editing window: amount boxes that
// accept only a well-formed amount, date boxes stepped part by part, account and
// description boxes that search a companion list as the user types.
//
// Everything here works on a plain picture of the box (its text and selection) and of its
// list, so the window layer only copies the widget's state in, calls, and copies it back
// (see dialogs/fieldkeys.h for the Qt side). Texts are Windows-1252 bytes, one byte per
// character, so positions are character positions.
namespace dialogs {

// What an entry box holds: its text and the selection (start 0-based, length 0 = caret).
struct FieldState {
    std::string Text;
    int SelStart = 0;
    int SelLength = 0;

    bool operator==(const FieldState&) const = default;
};

// The navigation keys the helpers react to, with the desktop's virtual-key numbers. The
// window layer translates its toolkit's keys into these.
enum class FieldKey : int {
    None = 0,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
};

// Character codes of the amount filter that are not printable characters.
inline constexpr char kBackspaceChar = 8;
inline constexpr char kCtrlVChar = 22;

// What a helper decided about one keystroke.
struct KeyOutcome {
    bool Consumed = false;   // the key must not reach the box (the box's own editing is skipped)
    bool Beep = false;       // sound the bell
    bool FocusNext = false;  // move on to the next field, as Tab does
};

// The largest amount a box accepts, in Money units: 99,999,999.99.
inline constexpr std::int64_t kMaxFieldAmount = 999'999'999'900;

// ---- Amount boxes -------------------------------------------------------------------

// The key-press filter of an amount box. code is the typed character (kBackspaceChar,
// kCtrlVChar, or a printable character); clipboard is the clipboard's text (only read for
// Ctrl+V). A refused key comes back Consumed. When the key is accepted the box is left
// unchanged here: the box then applies the key itself, and its change handler calls
// AmountChange. Consumed keys may have changed box already (the minus sign, the paste).
//  - Ctrl+V: a number below 99,999,999.99 replaces the text, rounded to cents and written
//    in its shortest form ("12.345" -> "12.35", "12.50" -> "12.5"), caret at the end;
//    anything else leaves the box alone.
//  - "-": typed normally only over a whole selection, into an empty box, or over an
//    existing "-"; otherwise refused, and a box without "-" gets one in front of its
//    trimmed text: caret after it when the caret was at the start, else FocusNext.
//  - ".": refused when the text has a "." that the selection (plus one character) does
//    not cover.
//  - digits and Backspace pass; everything else is refused.
KeyOutcome AmountKeyPress(char code, FieldState& box, std::string_view clipboard = {});

// The change check of an amount box, after every change of its text: more than two
// decimals or more than 99,999,999.99 beeps and takes the character just typed back
// (what a Backspace in the box would do). Returns true when it did so.
bool AmountChange(FieldState& box);

// ---- Date boxes ---------------------------------------------------------------------
// A date box holds three two-digit parts joined by regional().DateSeparator in the order
// of regional().DatePattern. dateSegment (1..3, 0 = none yet) is the part selected; the
// editor that owns the box keeps it and sets it when the box gets the focus.

// Left and Right: select the part before / after the current one. Returns false (key not
// consumed, nothing changed) when the text does not have two separators.
bool DateSegmentMove(FieldKey key, FieldState& box, int& dateSegment);

// Up, Down, Home, End on the selected part (selection of 1 or 2 characters): step it with
// wrap-around within its range (month 1..12, year 00..99, day 1..length of the month
// in the text, February 29 in years divisible by 4), Home = the smallest, End = the
// largest value; the new part stays selected. Not consumed, nothing changed, when the
// selection is not 1 or 2 characters long. A step whose date could not be read (the
// month stepped to February under a day 30) is refused: consumed with a beep, the text
// unchanged.
KeyOutcome DateSegmentKey(FieldState& box, FieldKey key, int dateSegment);

// The date a date box's text stands for: three numbers in the order of DatePattern,
// separated by anything but digits (no other character before the first); a year of one
// or two digits is 19yy, of four digits as written (three digits are no year); a date
// before 1 January 1980 moves forward a century (so 00..79 are 2000..2079, and 02/29/00
// is 29 February 2000). nullopt when the text is no date.
std::optional<ledger::Day> ReadDateText(std::string_view text);

// Whether text is a date, or on the way to one while the user types: at most three parts
// split by DateSeparator, digits only, a day or month of two digits within 01..31 or
// 01..12, a year of at most four digits; and when all three parts are there and none is
// still unfinished (empty, a lone "0", a three-digit year), the text must read as a date
// (02/30/26 does not). A key that makes the text impossible is refused with a beep.
bool DateTextPossible(std::string_view text);

// The separator a character typed into a date box stands for: "/", "-" and "." (and the
// regional separator itself) all type regional().DateSeparator, so that "03/29/26" can be
// typed whatever the locale's separator is; 0 for any other character.
char DateSeparatorFor(char typed);

// Why a date box refuses text (what a key would have made of it, or the text that Enter
// cannot take): one sentence for the window's prompt line, naming the part that is wrong
// and the form a date takes, e.g. "There is no month 13: type the date as MM/DD/YY.";
// "" when text is a date.
std::string DateRefusalText(std::string_view text);

// The selection that the date box gets when it receives the focus: the day part (1 or 2
// characters, as many digits as the day has), and the dateSegment that goes with it.
struct DateFocus {
    int SelStart = 0;
    int SelLength = 0;
    int Segment = 0;
};
DateFocus DateFocusSelection(std::string_view text);

// ---- Boxes with a companion list ----------------------------------------------------

// The part of a list box the helpers read and change. Items are the lines of the list.
struct ListState {
    std::span<const std::string> Items;
    int TopIndex = 0;        // first visible item
    int Selected = -1;       // selected item, -1 none
    bool Visible = true;     // the list is shown
};

// First item that begins with prefix, ignoring case, searching from the first item (an
// empty prefix finds the first item); -1 when there is none.
int FindPrefix(std::span<const std::string> items, std::string_view prefix);

// The change handler of a box with a list: a found item scrolls to the top and is
// selected; if none is found, a visible list takes the typed character back (returns
// Beep, caret at the end) and a hidden list with items puts its first item into the box.
KeyOutcome ListFindPrefix(ListState& list, FieldState& box);

// Page Up / Page Down (the top index moves by 6), End, Home, Up, Down walk the list: the
// box gets the first `width` characters of the item reached, without trailing blanks, and
// its whole text is selected. The list's selection follows when the box's change handler
// runs ListFindPrefix. Other keys: nothing, not consumed.
KeyOutcome ListKeyNav(FieldState& box, ListState& list, FieldKey key, int width);

// Widths the editors pass to ListKeyNav.
inline constexpr int kAcctNoWidth = 4;
inline constexpr int kAcctDescWidth = 16;
inline constexpr int kCodeListWidth = 1;

// ---- Layout correction --------------------------------------------------------------

// The desktop version as the old GetVersion reported it: low byte major, next byte minor.
// This program reports 3.10: its edit boxes are placed exactly at their twips positions,
// so the nudge that later shells needed does not apply.
inline constexpr std::uint32_t kReportedShellVersion = 0x0A03;

// How far (twips, right and down) the edit boxes Text(0)..Text(last) of a grid editor move
// on a shell of this version: 30 when the minor version (low word / 256, rounded) is above
// 94, else 0.
int ShiftForNewShell(std::uint32_t version = kReportedShellVersion);

}  // namespace dialogs
