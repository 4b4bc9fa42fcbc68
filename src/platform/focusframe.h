#pragma once

class QWidget;

namespace platform {

// A small control whose own focus sign is faint (a check box only recolours its border)
// gets a two-pixel frame in the window's text colour around itself and its caption while
// it has the keyboard focus. The frame is drawn on the two widgets' common parent, around
// the control and the caption's text, so it shows through the caption's transparent label.
void MarkFocus(QWidget* control, QWidget* caption);

// The same frame for every push button, option button and (with lists) list of a window:
// those whose own focus sign the desktop style draws only after a Tab key, if at all. A
// window whose lists frame their current item themselves passes lists false.
void MarkFocusOfControls(QWidget* form, bool lists = true);

}  // namespace platform
