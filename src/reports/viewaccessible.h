#pragma once

class QWidget;

namespace reports {

class ViewFrm;

// The preview's picture as a screen reader sees it: a list named "Report" whose items are
// the lines on the picture, the top one first; the top line is the focused item while the
// preview's scroll bar has the keyboard. Idempotent; ViewFrm calls it.
void InstallPreviewAccessibility();

// Gives picture the preview's interface (dropping one made while it was being built).
void ClaimPicture(QWidget* picture);

// Tells a screen reader that the top line is the focused one (after a scroll).
void NotifyTopLine(QWidget* picture);

}  // namespace reports
