#pragma once
#include <string>

namespace ledger {

// How the program's logic tells and asks the user. The desktop shows the program's own
// message and input windows; tests use a scripted prompter. Texts are Windows-1252 bytes.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A notice (ask false: one Continue button, result false) or a Yes/No question
    // (result true only for Yes). size 0 one line, 1 long text, 2 two lines / errors.
    virtual bool MsgFn(const std::string& text, bool ask, int size) = 0;
    // A question with Yes, No and Cancel (Esc is Cancel: nothing happens). A prompter
    // without a third button asks Yes/No.
    enum class Answer { Yes, No, Cancel };
    virtual Answer YesNoCancel(const std::string& text) { return MsgFn(text, true, 0) ? Answer::Yes : Answer::No; }
    // One-line question; the answer trimmed and in upper case, empty on Cancel. With
    // sortChoice the "Sorting Choices:" options are offered and the answer is "0".."4".
    virtual std::string InputBoxFn(const std::string& prompt, const std::string& defaultText, bool sortChoice,
                                   int maxLen) = 0;
    virtual void Beep() {}
    virtual void Hourglass(bool /*on*/) {}
    // Lets pending window events run during long work (and an Abort click arrive).
    virtual void LetEventsRun() {}
};

}  // namespace ledger
