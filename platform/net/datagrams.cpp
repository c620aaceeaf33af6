#include "platform/net/datagrams.h"
#include "platform/net/os_address.h"

#include <cerrno>

#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

SocketHandle openUdpSocket(AddressFamily family)
{
    if (family == AddressFamily::None) return invalidSocket;
    const int domain = family == AddressFamily::IPv6 ? AF_INET6 : AF_INET;
    const int fd = ::socket(domain, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    return fd < 0 ? invalidSocket : fd;
}

bool setBroadcast(SocketHandle socket)
{
    const int on = 1;
    return ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool sendDatagram(SocketHandle socket, std::string_view bytes, const SocketAddress& to)
{
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(to, storage);
    if (length == 0) return false;
    ssize_t sent;
    do {
        sent = ::sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&storage),
                        length);
    } while (sent < 0 && errno == EINTR);
    return sent >= 0 && static_cast<std::size_t>(sent) == bytes.size();
}

DatagramResult receiveDatagram(SocketHandle socket, char* buffer, std::size_t size)
{
    DatagramResult result;
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    ssize_t received;
    // MSG_TRUNC makes the call report the datagram's real length, so a cut one is recognised.
    do {
        received = ::recvfrom(socket, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&storage), &length);
    } while (received < 0 && errno == EINTR);
    if (received < 0) {
        result.status = errno == EAGAIN || errno == EWOULDBLOCK ? DatagramStatus::WouldBlock : DatagramStatus::Failed;
        return result;
    }
    result.sender = socketAddressFrom(reinterpret_cast<const sockaddr*>(&storage));
    if (static_cast<std::size_t>(received) > size) {
        result.status = DatagramStatus::TooLong;
        return result;
    }
    result.status = DatagramStatus::Done;
    result.bytes = static_cast<std::size_t>(received);
    return result;
}

} // namespace platform
