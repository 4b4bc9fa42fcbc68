#pragma once

class QWidget;

namespace platform {

// The grey face (192, 192, 192) of the program's forms and dialogs: w fills its
// background with it.
void SetGreyFace(QWidget* w);

}  // namespace platform
