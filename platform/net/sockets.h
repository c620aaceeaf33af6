// TCP sockets for Link. Every socket is non-blocking and close-on-exec from the moment it is
// made (engine programs are child processes and must never inherit one), and no send raises
// SIGPIPE: a vanished peer is an ordinary failure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using SocketHandle = int;
inline constexpr SocketHandle invalidSocket = -1;

enum class AddressFamily : std::uint8_t { None, IPv4, IPv6 };

// A numeric socket address: 4 (IPv4) or 16 (IPv6) address bytes in network order, the port,
// and the IPv6 zone (interface index) of a link-local address.
struct SocketAddress {
    AddressFamily family = AddressFamily::None;
    std::array<std::uint8_t, 16> bytes{};
    std::uint16_t port = 0;
    std::uint32_t scopeId = 0;
};

SocketAddress loopbackAddress(AddressFamily family, std::uint16_t port);
SocketAddress anyAddress(AddressFamily family, std::uint16_t port);

// The address alone as the C library writes it (inet_ntop): dotted IPv4, IPv6 in its short
// form; empty for no address.
std::string numericAddressText(const SocketAddress& address);

// A numeric host (IPv4, or IPv6 with an optional "%zone") and a port; never a name lookup.
bool resolveNumericAddress(const std::string& host, std::uint16_t port, SocketAddress& address);

enum class IoStatus : std::uint8_t {
    Done,       // bytes moved (a count above zero)
    WouldBlock, // nothing now; wait for the socket
    Closed,     // the peer ended the connection (receive only)
    Failed,
};

struct IoResult {
    IoStatus status = IoStatus::Failed;
    std::size_t bytes = 0;
};

enum class ConnectStatus : std::uint8_t { Connected, InProgress, Failed };

// A TCP socket of the family; invalidSocket on failure.
SocketHandle openTcpSocket(AddressFamily family);
void closeSocket(SocketHandle& socket);

// Sends each small write at once (Nagle off).
bool setNoDelay(SocketHandle socket);
// An IPv6 listener that also takes IPv4 connections (IPV6_V6ONLY off).
bool setDualStack(SocketHandle socket);
// Binds and listens. A port another socket listens on counts as busy.
bool bindAndListen(SocketHandle socket, const SocketAddress& address, int backlog);
// The local address the socket is bound to (the port chosen for port 0).
SocketAddress boundAddress(SocketHandle socket);
// One waiting connection, itself non-blocking and close-on-exec; invalidSocket when none waits.
SocketHandle acceptConnection(SocketHandle listener, SocketAddress& peer);

// Gives a socket this local address: one about to connect (a loopback address of its own, say,
// so that the other end sees the connection come from it), or a UDP socket its receiving port.
bool bindLocal(SocketHandle socket, const SocketAddress& address);

ConnectStatus startConnect(SocketHandle socket, const SocketAddress& address);
// After an InProgress connect has made the socket writable: whether the connection was made.
bool connectSucceeded(SocketHandle socket);

IoResult sendSome(SocketHandle socket, std::string_view bytes);
IoResult receiveSome(SocketHandle socket, char* buffer, std::size_t size);

} // namespace platform
