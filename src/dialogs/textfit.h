#pragma once
#include <vector>

class QLabel;
class QWidget;

// A box of the program's own (the message box, the input box) shows the whole of its text,
// whatever size its caller asked for: the box grows to fit it, wider for a word that does
// not fit a line (a long path), then taller, up to the screen; beyond that the text wraps
// and scrolls inside the space there is.
namespace dialogs {

// A control of the box that makes way when the label grows: it moves right by ShiftX of
// the extra width (0.5 keeps a button row centred, 1 keeps it at the right edge), down by
// the extra height when Down, and widens by the extra width when Stretch.
struct TextFollower {
    QWidget* Widget = nullptr;
    double ShiftX = 0;
    bool Down = true;
    bool Stretch = false;
};

// Grows box (a window of fixed size) and label (word-wrapped, a child of box) until the
// label's text fits it, moving the followers; puts the label in a scroll area when even the
// screen is too small.
void FitLabelText(QWidget& box, QLabel& label, const std::vector<TextFollower>& followers);

}  // namespace dialogs
