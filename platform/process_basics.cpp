#include "platform/process_basics.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <csignal>
#include <ctime>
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

std::vector<int> childProcessIds()
{
    return childProcessIdsOf(static_cast<int>(::getpid()));
}

std::vector<int> childProcessIdsOf(int self)
{
    std::vector<int> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text)) continue; // gone meanwhile
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos || close + 4 >= text.size()) continue;
        const long parent = std::strtol(text.c_str() + close + 4, nullptr, 10);
        if (parent == self) children.push_back(std::atoi(name.c_str()));
    }
    return children;
}

bool processExists(int pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

int startProgram(const std::filesystem::path& program,
                 const std::vector<std::pair<std::string, std::string>>& environment)
{
    const std::string path = program.string();
    return forkAndRun([&] {
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
        ::execv(path.c_str(), arguments);
        ::_exit(127);
    });
}

void askProcessToEnd(int pid)
{
    if (pid > 0) ::kill(pid, SIGTERM);
}

int waitForExitCode(int pid, int limitMs)
{
    int status = 0;
    for (int waited = 0;; ++waited) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (waited >= limitMs / 10) {
            killAndReap(pid);
            return -1;
        }
        ::usleep(10000);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void killAndReap(int pid)
{
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::int64_t processCpuMicros(int pid)
{
    clockid_t clock{};
    if (pid <= 0 || ::clock_getcpuclockid(pid, &clock) != 0) return -1;
    timespec used{};
    if (::clock_gettime(clock, &used) != 0) return -1;
    return static_cast<std::int64_t>(used.tv_sec) * 1000000 + used.tv_nsec / 1000;
}

} // namespace platform
