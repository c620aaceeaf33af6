#include "platform/net/socket_wait.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

bool openWakeEvent(WakeEvent& event)
{
    closeWakeEvent(event);
    event.fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return event.fd >= 0;
}

void closeWakeEvent(WakeEvent& event)
{
    if (event.fd >= 0) ::close(event.fd);
    event.fd = -1;
}

void signalWakeEvent(const WakeEvent& event)
{
    if (event.fd < 0) return;
    const std::uint64_t one = 1;
    // A full counter (EAGAIN) is already signalled; nothing else can go wrong here.
    [[maybe_unused]] const ssize_t written = ::write(event.fd, &one, sizeof one);
}

bool waitForSockets(std::span<SocketWait> sockets, const WakeEvent* wake, int timeoutMs)
{
    std::vector<pollfd> fds;
    fds.reserve(sockets.size() + 1);
    for (const SocketWait& s : sockets) {
        const short events = static_cast<short>(POLLIN | (s.wantWrite ? POLLOUT : 0));
        fds.push_back(pollfd{s.socket, events, 0});
    }
    const bool watchWake = wake != nullptr && wake->fd >= 0;
    if (watchWake) fds.push_back(pollfd{wake->fd, POLLIN, 0});

    int ready;
    do {
        ready = ::poll(fds.data(), fds.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);

    for (std::size_t i = 0; i < sockets.size(); ++i) {
        const short r = ready > 0 ? fds[i].revents : 0;
        sockets[i].readable = (r & (POLLIN | POLLHUP)) != 0;
        sockets[i].writable = (r & POLLOUT) != 0;
        sockets[i].broken = (r & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
    if (!watchWake || ready <= 0 || (fds.back().revents & POLLIN) == 0) return false;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wake->fd, &count, sizeof count);
    return true;
}

} // namespace platform
