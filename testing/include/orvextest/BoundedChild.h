// Runs a piece of work in a child process of its own, its address space and
// processor time limited, so that a fault of the code under test (a crash,
// a stack overflow, a runaway allocation, an endless loop) fails the test
// instead of ending the test program or burdening the machine. The work
// answers with a small exit code; the outcome tells how the child ended and
// the most memory it held.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace orvextest {

struct ChildOutcome {
    bool exited = false;      // ended by returning from the work
    int code = -1;            // the work's answer when it exited
    int signal = 0;           // the signal that ended it otherwise
    bool hung = false;        // still running after the wall-clock guard; killed
    long peakKilobytes = 0;   // largest resident size
};

// `wallSeconds` only guards against a child that waits for ever (a
// deadlock uses no processor time); it is not a measure of speed.
inline ChildOutcome runBoundedChild(const std::function<int()>& work, rlim_t addressSpaceBytes, rlim_t cpuSeconds,
                                    int wallSeconds = 300)
{
    std::fflush(nullptr);
    ChildOutcome outcome;
    const pid_t pid = fork();
    if (pid < 0)
        return outcome;
    if (pid == 0) {
        const rlimit space{addressSpaceBytes, addressSpaceBytes};
        const rlimit cpu{cpuSeconds, cpuSeconds};
        if (setrlimit(RLIMIT_AS, &space) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0)
            _exit(125);
        int code = 126;
        try {
            code = work();
        } catch (...) {
            code = 127;
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    rusage usage{};
    for (int waited = 0;; ++waited) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return outcome;
        if (waited >= wallSeconds * 20) {
            outcome.hung = true;
            kill(pid, SIGKILL);
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            break;
        }
        const timespec pause{0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    outcome.peakKilobytes = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        outcome.exited = !outcome.hung;
        outcome.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

}  // namespace orvextest
