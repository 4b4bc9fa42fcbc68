#pragma once

namespace dialogs {

// Makes a screen reader see the message box as an alert whose description is the message,
// so that it speaks the text as the box opens. Idempotent; MsgFrm calls it.
void InstallMessageAccessibility();

}  // namespace dialogs
