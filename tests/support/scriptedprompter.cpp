/*
 * Plays back answers from two queues, one for questions and one for input boxes, and logs each
 * prompt before looking for its answer. MsgFn and YesNoCancel draw on the same queue, so a test
 * must script answers in the order the questions come.
 */
#include "support/scriptedprompter.h"

#include <algorithm>
#include <cctype>

namespace testsupport {

bool ScriptedPrompter::MsgFn(const std::string& text, bool ask, int size)
{
    shown.push_back({text, ask, size, false});
    // A notice returns before the queue is touched, leaving the next answer for the next question.
    if (!ask) return false;
    if (yesNo_.empty()) return false;
    const Answer a = yesNo_.front();
    yesNo_.pop_front();
    return a == Answer::Yes;
}

ledger::Prompter::Answer ScriptedPrompter::YesNoCancel(const std::string& text)
{
    shown.push_back({text, true, 0, false});
    if (yesNo_.empty()) return Answer::No;
    const Answer a = yesNo_.front();
    yesNo_.pop_front();
    return a;
}

std::string ScriptedPrompter::InputBoxFn(const std::string& prompt, const std::string& defaultText, bool, int)
{
    shown.push_back({prompt, false, 0, true});
    defaults.push_back(defaultText);
    if (inputs_.empty()) return {};
    std::string a = inputs_.front();
    inputs_.pop_front();
    // The real input box trims and upper-cases the answer.
    const auto b = a.find_first_not_of(' ');
    // " ab " has b = 1 and its last non-space at 2, so substr(1, 2) gives "ab"; an answer of
    // spaces only becomes empty.
    a = b == std::string::npos ? std::string{} : a.substr(b, a.find_last_not_of(' ') - b + 1);
    std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return a;
}

std::vector<std::string> ScriptedPrompter::Texts() const
{
    std::vector<std::string> out;
    for (const auto& s : shown) out.push_back(s.Text);
    return out;
}

bool ScriptedPrompter::Saw(const std::string& text) const
{
    return std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.Text == text; });
}

}  // namespace testsupport
