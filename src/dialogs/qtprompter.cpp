/*
 * Lets ledger code that works with byte strings put its questions through the Qt dialogs. Texts
 * are converted to QString on the way in and typed answers back to bytes on the way out, with
 * main_ as the window the dialogs belong to. The hourglass is counted, so that it can be taken off
 * completely in one call.
 */
#include "dialogs/qtprompter.h"

#include <QApplication>

#include "dialogs/inputfrm.h"
#include "dialogs/msgfrm.h"
#include "dialogs/yesnocancel.h"
#include "platform/text1252.h"

namespace dialogs {

QtPrompter::QtPrompter(QWidget* mainWindow, std::function<QString()> rememberedSort)
    : main_(mainWindow), rememberedSort_(std::move(rememberedSort))
{
}

bool QtPrompter::MsgFn(const std::string& text, bool ask, int size)
{
    return dialogs::MsgFn(main_, platform::FromAnsi(text), ask, size);
}

ledger::Prompter::Answer QtPrompter::YesNoCancel(const std::string& text)
{
    switch (dialogs::YesNoCancelFn(main_, platform::FromAnsi(text))) {
    case YesNoCancelAnswer::Yes: return Answer::Yes;
    case YesNoCancelAnswer::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::string QtPrompter::InputBoxFn(const std::string& prompt, const std::string& defaultText, bool sortChoice,
                                   int maxLen)
{
    // The callback is asked anew for each question. Without one, the null string preselects no
    // option.
    const QString remembered = rememberedSort_ ? rememberedSort_() : QString();
    return platform::ToAnsi(dialogs::InputBoxFn(main_, platform::FromAnsi(prompt), platform::FromAnsi(defaultText),
                                                sortChoice, maxLen, remembered));
}

void QtPrompter::Beep() { QApplication::beep(); }

void QtPrompter::Hourglass(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++hourglass_;
    } else {
        // One call with false undoes every earlier call with true: after two of those, both
        // overrides are removed and the count is 0. A further false does nothing, so cursors set
        // by others stay on the stack.
        while (hourglass_ > 0) {
            QApplication::restoreOverrideCursor();
            --hourglass_;
        }
    }
}

// Handlers of waiting events run inside this call, so callers must expect their state to change
// across it.
void QtPrompter::LetEventsRun() { QCoreApplication::processEvents(); }

}  // namespace dialogs
