#pragma once

class MsgFrm;

namespace dialogs {

// Makes a screen reader see the message box as an alert whose description is the message,
// and tells it of the alert each time the box is shown, so that it speaks the text as the
// box opens. MsgFrm calls it on itself.
void AnnounceAsAlert(MsgFrm* box);

}  // namespace dialogs
