#include "platform/net/sockets.h"
#include "platform/net/os_address.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

int osFamily(AddressFamily family)
{
    return family == AddressFamily::IPv6 ? AF_INET6 : AF_INET;
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

bool setFlag(SocketHandle socket, int level, int option, int value)
{
    return ::setsockopt(socket, level, option, &value, sizeof value) == 0;
}

} // namespace

socklen_t toSockaddr(const SocketAddress& address, sockaddr_storage& storage)
{
    std::memset(&storage, 0, sizeof storage);
    if (address.family == AddressFamily::IPv4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(address.port);
        std::memcpy(&in->sin_addr, address.bytes.data(), 4);
        return sizeof(sockaddr_in);
    }
    if (address.family == AddressFamily::IPv6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(address.port);
        in6->sin6_scope_id = address.scopeId;
        std::memcpy(&in6->sin6_addr, address.bytes.data(), 16);
        return sizeof(sockaddr_in6);
    }
    return 0;
}

SocketAddress loopbackAddress(AddressFamily family, std::uint16_t port)
{
    SocketAddress address;
    address.family = family;
    address.port = port;
    if (family == AddressFamily::IPv4) address.bytes = {127, 0, 0, 1};
    if (family == AddressFamily::IPv6) address.bytes[15] = 1;
    return address;
}

SocketAddress anyAddress(AddressFamily family, std::uint16_t port)
{
    SocketAddress address;
    address.family = family;
    address.port = port;
    return address;
}

SocketAddress socketAddressFrom(const sockaddr* raw)
{
    SocketAddress address;
    if (raw == nullptr) return address;
    if (raw->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(raw);
        address.family = AddressFamily::IPv4;
        address.port = ntohs(in->sin_port);
        std::memcpy(address.bytes.data(), &in->sin_addr, 4);
    } else if (raw->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(raw);
        address.family = AddressFamily::IPv6;
        address.port = ntohs(in6->sin6_port);
        address.scopeId = in6->sin6_scope_id;
        std::memcpy(address.bytes.data(), &in6->sin6_addr, 16);
    }
    return address;
}

std::string numericAddressText(const SocketAddress& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.family == AddressFamily::None) return {};
    const int family = osFamily(address.family);
    if (::inet_ntop(family, address.bytes.data(), text, sizeof text) == nullptr) return {};
    return text;
}

bool resolveNumericAddress(const std::string& host, std::uint16_t port, SocketAddress& address)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) return false;
    address = socketAddressFrom(found->ai_addr);
    ::freeaddrinfo(found);
    return address.family != AddressFamily::None;
}

SocketHandle openTcpSocket(AddressFamily family)
{
    if (family == AddressFamily::None) return invalidSocket;
    const int fd = ::socket(osFamily(family), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd < 0 ? invalidSocket : fd;
}

void closeSocket(SocketHandle& socket)
{
    if (socket != invalidSocket) ::close(socket);
    socket = invalidSocket;
}

bool setNoDelay(SocketHandle socket)
{
    return setFlag(socket, IPPROTO_TCP, TCP_NODELAY, 1);
}

bool setDualStack(SocketHandle socket)
{
    return setFlag(socket, IPPROTO_IPV6, IPV6_V6ONLY, 0);
}

bool bindAndListen(SocketHandle socket, const SocketAddress& address, int backlog)
{
    // On Linux SO_REUSEADDR only lets a port in TIME_WAIT be bound again; two listeners on
    // one port are still refused, which is the exclusive use the host wants.
    if (!setFlag(socket, SOL_SOCKET, SO_REUSEADDR, 1)) return false;
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(address, storage);
    if (length == 0) return false;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&storage), length) != 0) return false;
    return ::listen(socket, backlog) == 0;
}

SocketAddress boundAddress(SocketHandle socket)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return {};
    return socketAddressFrom(reinterpret_cast<const sockaddr*>(&storage));
}

SocketHandle acceptConnection(SocketHandle listener, SocketAddress& peer)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    int fd;
    do {
        fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&storage), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return invalidSocket;
    peer = socketAddressFrom(reinterpret_cast<const sockaddr*>(&storage));
    return fd;
}

bool bindLocal(SocketHandle socket, const SocketAddress& address)
{
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(address, storage);
    return length != 0 && ::bind(socket, reinterpret_cast<const sockaddr*>(&storage), length) == 0;
}

ConnectStatus startConnect(SocketHandle socket, const SocketAddress& address)
{
    sockaddr_storage storage;
    const socklen_t length = toSockaddr(address, storage);
    if (length == 0) return ConnectStatus::Failed;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&storage), length) == 0) return ConnectStatus::Connected;
    return errno == EINPROGRESS || errno == EINTR ? ConnectStatus::InProgress : ConnectStatus::Failed;
}

bool connectSucceeded(SocketHandle socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
}

IoResult sendSome(SocketHandle socket, std::string_view bytes)
{
    if (bytes.empty()) return {IoStatus::Done, 0};
    ssize_t sent;
    do {
        sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent >= 0) return {IoStatus::Done, static_cast<std::size_t>(sent)};
    return {wouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Failed, 0};
}

IoResult receiveSome(SocketHandle socket, char* buffer, std::size_t size)
{
    ssize_t received;
    do {
        received = ::recv(socket, buffer, size, 0);
    } while (received < 0 && errno == EINTR);
    if (received > 0) return {IoStatus::Done, static_cast<std::size_t>(received)};
    if (received == 0) return {IoStatus::Closed, 0};
    return {wouldBlock(errno) ? IoStatus::WouldBlock : IoStatus::Failed, 0};
}

} // namespace platform
