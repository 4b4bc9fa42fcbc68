#pragma once
#include <QString>
#include <functional>

#include "ledger/prompter.h"

class QWidget;

namespace dialogs {
// The prompter of the desktop program: MsgFrm and InputFrm over the main window.
class QtPrompter : public ledger::Prompter {
public:
    QtPrompter(QWidget* mainWindow, std::function<QString()> rememberedSort);
    bool MsgFn(const std::string& text, bool ask, int size) override;
    Answer YesNoCancel(const std::string& text) override;
    std::string InputBoxFn(const std::string& prompt, const std::string& defaultText, bool sortChoice,
                           int maxLen) override;
    void Beep() override;
    void Hourglass(bool on) override;
    void LetEventsRun() override;

private:
    QWidget* main_;
    std::function<QString()> rememberedSort_;
    int hourglass_ = 0;
};
}  // namespace dialogs
