#pragma once
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A program a test runs beside itself (another VOZE, a helper holding a lock): its
// standard output and error read through pipes, its standard input held open until
// CloseInput, the variables of env ("NAME=VALUE") added to the test's own environment.
// A child still running when the object goes is killed.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The next line of standard output (without its newline); empty when the child ended
    // or nothing came within timeout.
    std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // True while the child has not ended.
    bool Running();
    // Waits for the end (at most timeout, then kills it): the exit status, or -1 for a
    // child ended by a signal or killed here.
    int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    void Signal(int sig);
    void CloseInput();
    // What the child wrote (all of it once Wait returned).
    const std::string& Output() const { return out_; }
    const std::string& Errors() const { return err_; }

private:
    void Drain(int timeoutMs);
    pid_t pid_ = -1;
    int in_ = -1, outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
    std::size_t taken_ = 0;  // of out_, returned by ReadLine
    int status_ = 0;
    bool ended_ = false;
};

}  // namespace testsupport
