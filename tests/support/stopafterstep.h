#pragma once
#include <functional>

// The crash of the kill-point tests: op runs in a forked child whose change unit ends the
// process (_exit, as a crash would: nothing more is written) right after step n.
namespace testsupport {

inline constexpr int kStoppedAtStep = 42;

// The child's exit status: kStoppedAtStep when it was stopped at step n, 0 when op
// finished (true) before reaching it, 1 when op failed; -1 when the child did not exit.
int RunStoppedAfterStep(int n, const std::function<bool()>& op);

}  // namespace testsupport
