#pragma once
#include <QColor>
#include <QPalette>

namespace platform {

// Contrast between two colours as the desktop accessibility guidelines measure it: the
// ratio of their relative luminances (each plus 0.05), from 1 (the same) to 21 (black on
// white). Text needs 4.5, a focus mark or a control's edge 3.
double ContrastRatio(const QColor& a, const QColor& b);

inline constexpr double kTextContrast = 4.5;
inline constexpr double kMarkContrast = 3.0;

// The background darkened in steps of a tenth until text in `text` stands at least at
// `ratio` against it; a pair that already passes (as a high-contrast theme's does) is kept.
QColor BackgroundFor(const QColor& background, const QColor& text, double ratio = kTextContrast);

// The desktop's highlight colours for a line of text on the highlight (the grid's prompt
// line), with the highlight darkened where the pair fails text contrast.
QPalette HighlightLinePalette(const QPalette& base);

// The palette of an entry box on a grey form: the highlight its focus frame and selection
// are drawn in, darkened where the selected text would not stand out on it (the frame is
// drawn a shade darker still, and so stands at 3:1 against the form's grey 192).
QPalette FocusHighlightPalette(const QPalette& base);

}  // namespace platform
