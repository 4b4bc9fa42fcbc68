/*
 * Runs op in a forked child that a step hook can end midway, while the parent lives on to examine
 * the files left behind.
 */
#include "support/stopafterstep.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "ledger/changeunit.h"

namespace testsupport {

int RunStoppedAfterStep(int n, const std::function<bool()>& op)
{
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ledger::ChangeHooks hooks;
        hooks.AfterStep = [n](int step, const std::string&) {
            if (step == n) ::_exit(kStoppedAtStep);
            return true;
        };
        ledger::SetChangeHooks(hooks);
        ::_exit(op() ? 0 : 1);
    }
    int status = 0;
    // A child ended by a signal has no exit status to read.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testsupport
