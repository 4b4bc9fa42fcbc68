/*
 * Starts a program with its three standard streams on pipes and collects what it writes. Drain is
 * the one place that reads the pipes; ReadLine, Running and Wait call it while they poll, so the
 * child can't stall on a full pipe. Once the child is reaped, ended_ keeps its process number from
 * being signalled again.
 */
#include "support/childprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps these ends out of children started later, which would otherwise hold the
    // pipes open and delay end of file. The copies made by dup2 lose the flag and survive the
    // exec.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool replaced = false;
        // Names are compared with their "=", so "HOME=" doesn't replace "HOMEDIR=".
        for (const auto& n : env)
            if (v.substr(0, v.find('=') + 1) == n.substr(0, n.find('=') + 1)) replaced = true;
        if (!replaced) vars.push_back(v);
    }
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    // The pointer arrays are ready before the fork, leaving the child only simple system calls.
    // args[0] must be a path, as execve does no search; a failed start exits with 127.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    for (int fd : {in_, outFd_, errFd_})
        if (fd >= 0) ::close(fd);
}

void ChildProcess::Drain(int timeoutMs)
{
    // poll skips negative descriptors, so a closed stream drops out, and with both closed the call
    // merely sleeps.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) <= 0) return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) (i == 0 ? out_ : err_).append(buf, static_cast<std::size_t>(n));
        else if (n == 0) {
            ::close(fds[i].fd);
            (i == 0 ? outFd_ : errFd_) = -1;
        }
    }
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Buffered lines come before the checks for end and timeout, so those left by an ended
        // child are still returned.
        if (const auto nl = out_.find('\n', taken_); nl != std::string::npos) {
            std::string line = out_.substr(taken_, nl - taken_);
            taken_ = nl + 1;
            return line;
        }
        if (outFd_ < 0 || std::chrono::steady_clock::now() >= until) return {};
        Drain(20);
    }
}

bool ChildProcess::Running()
{
    if (ended_ || pid_ <= 0) return false;
    // A child blocked on a full pipe would never end.
    Drain(0);
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
}

int ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
            ended_ = true;
            return -1;
        }
        Drain(10);
    }
    // What is left in the pipes (a grandchild keeping them open is not waited for long).
    for (int i = 0; i < 50 && (outFd_ >= 0 || errFd_ >= 0); ++i) Drain(40);
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void ChildProcess::Signal(int sig)
{
    if (pid_ > 0 && !ended_) ::kill(pid_, sig);
}

void ChildProcess::CloseInput()
{
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

}  // namespace testsupport
