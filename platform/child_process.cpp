#include "platform/child_process.h"

#include "platform/clock.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t readChunkBytes = 8192;

void closeFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void becomeChild(pid_t parent, int inputRead, int outputWrite, int standardError, int errorWrite,
                              const char* path, char* const* argv)
{
    ::setpgid(0, 0);
    // The death signal follows the thread that forked; the owner thread outlives its engines.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    // Ignored signals and the signal mask survive exec; the engine gets the defaults.
    struct sigaction defaults{};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &defaults, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Lift the pipe ends above 0..2 first, so dup2 neither clobbers one nor keeps close-on-exec.
    int fds[3] = {inputRead, outputWrite, standardError};
    for (int& fd : fds) {
        if (fd <= 2) {
            const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            if (moved < 0) ::_exit(127);
            fd = moved;
        }
    }
    if (::dup2(fds[0], 0) != 0 || ::dup2(fds[1], 1) != 1 || ::dup2(fds[2], 2) != 2) {
        const int error = errno;
        [[maybe_unused]] ssize_t ignored = ::write(errorWrite, &error, sizeof error);
        ::_exit(127);
    }
    ::execv(path, argv);
    const int error = errno;
    [[maybe_unused]] ssize_t ignored = ::write(errorWrite, &error, sizeof error);
    ::_exit(127);
}

void ignoreBrokenPipes()
{
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void reap(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

void startChild(ChildProcess& child, const std::filesystem::path& program, const std::vector<std::string>& arguments,
                ChildErrors errors)
{
    if (child.pid > 0) throw std::runtime_error("validation");
    ignoreBrokenPipes();

    // argv is built before fork: the child may not allocate.
    const std::string path = program.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
    int discard = -1;
    auto closeAll = [&] {
        for (int* pair : {input, output, error}) {
            closeFd(pair[0]);
            closeFd(pair[1]);
        }
        closeFd(discard);
    };
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(error, O_CLOEXEC) != 0) {
        closeAll();
        throw std::runtime_error("validation");
    }
    if (errors == ChildErrors::Discarded) {
        discard = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (discard < 0) {
            closeAll();
            throw std::runtime_error("validation");
        }
    }

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        closeAll();
        throw std::runtime_error("validation");
    }
    if (pid == 0)
        becomeChild(parent, input[0], output[1], discard >= 0 ? discard : output[1], error[1], path.c_str(), argv.data());

    ::setpgid(pid, pid); // also done by the child; whichever runs first wins the race
    closeFd(input[0]);
    closeFd(output[1]);
    closeFd(error[1]);
    closeFd(discard);

    // The error pipe closes on a successful exec; four bytes mean exec failed.
    int childError = 0;
    ssize_t n;
    do {
        n = ::read(error[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    closeFd(error[0]);

    child.pid = pid;
    child.inputFd = input[1];
    child.outputFd = output[0];
    if (n != 0) {
        stopChild(child);
        throw std::runtime_error("validation");
    }
}

void writeLineToChild(ChildProcess& child, std::string_view text)
{
    if (child.inputFd < 0) throw std::runtime_error("validation");
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(child.inputFd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) throw std::runtime_error("engine closed");
        if (n <= 0) throw std::runtime_error("validation");
        done += static_cast<std::size_t>(n);
    }
}

ChildOutput readFromChild(ChildProcess& child, std::string& output, int timeoutMs)
{
    if (child.outputFd < 0) return ChildOutput::Closed;
    const std::uint64_t deadline = monotonicMillis() + static_cast<std::uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const std::uint64_t now = monotonicMillis();
        const int remaining = now >= deadline ? 0 : static_cast<int>(deadline - now);
        pollfd waitFor{child.outputFd, POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, remaining);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return ChildOutput::Closed;
        }
        if (ready == 0) return ChildOutput::Timeout;

        char buffer[readChunkBytes];
        const ssize_t n = ::read(child.outputFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ChildOutput::Closed;
        output.append(buffer, static_cast<std::size_t>(n));
        return ChildOutput::Data;
    }
}

int finishChild(ChildProcess& child, int timeoutMs)
{
    if (child.pid <= 0) {
        stopChild(child);
        return -1;
    }
    constexpr unsigned pollMicros = 5000;
    const std::uint64_t deadline = monotonicMillis() + static_cast<std::uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    // Looked at without reaping: the zombie keeps its process group id from being reused while
    // the group is killed below.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0 &&
           monotonicMillis() < deadline) {
        ::usleep(pollMicros);
    }
    const bool exited = info.si_pid == child.pid;
    const int code = info.si_code == CLD_EXITED ? info.si_status : -1;
    stopChild(child); // kills what the child left in its group, or the child itself after the wait
    return exited ? code : -1;
}

void killChild(ChildProcess& child)
{
    if (child.pid > 0) {
        ::kill(-child.pid, SIGKILL);
        ::kill(child.pid, SIGKILL); // in case the group was never formed
        reap(child.pid);
    }
    child.pid = -1;
}

void stopChild(ChildProcess& child)
{
    killChild(child);
    closeFd(child.inputFd);
    closeFd(child.outputFd);
}

} // namespace platform
