#include "platform/process_basics.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

int forkAndRun(const std::function<void()>& body)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return static_cast<int>(pid);
    // Child. The parent may already be gone by the time the death signal is armed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    int code = 0;
    try {
        body();
    } catch (...) {
        code = 1;
    }
    // _exit: no atexit handlers or sanitizer reports from a copy of the test process.
    ::_exit(code);
}

void killAndReap(int pid)
{
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace platform
