#pragma once
#include <deque>
#include <string>
#include <vector>

#include "ledger/prompter.h"

namespace testsupport {

// Records every text shown and plays back answers in order. A question with no scripted
// answer is answered No; an input box with none is cancelled ("").
class ScriptedPrompter : public ledger::Prompter {
public:
    struct Shown {
        std::string Text;
        bool Ask = false;
        int Size = 0;
        bool IsInput = false;
    };

    void AnswerYes() { yesNo_.push_back(Answer::Yes); }
    void AnswerNo() { yesNo_.push_back(Answer::No); }
    // The third answer of YesNoCancel; a Yes/No question takes it as No.
    void AnswerCancel() { yesNo_.push_back(Answer::Cancel); }
    void Type(const std::string& answer) { inputs_.push_back(answer); }

    bool MsgFn(const std::string& text, bool ask, int size) override;
    // Recorded as a question of size 0; with no scripted answer, No.
    Answer YesNoCancel(const std::string& text) override;
    std::string InputBoxFn(const std::string& prompt, const std::string& defaultText, bool sortChoice,
                           int maxLen) override;
    void Beep() override { ++beeps; }

    std::vector<Shown> shown;
    std::vector<std::string> defaults;  // the default text of each input box
    int beeps = 0;
    // Texts only, in order.
    std::vector<std::string> Texts() const;
    bool Saw(const std::string& text) const;

private:
    std::deque<Answer> yesNo_;
    std::deque<std::string> inputs_;
};

}  // namespace testsupport
