// UDP sockets for LAN discovery. Like the TCP sockets they are non-blocking and close-on-exec
// from the moment they are made; bindLocal gives one its receiving address and port.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/net/sockets.h"

namespace platform {

// A UDP socket of the family; invalidSocket on failure.
SocketHandle openUdpSocket(AddressFamily family);

// Lets the socket send to broadcast addresses.
bool setBroadcast(SocketHandle socket);

// One datagram to the address, whole or not at all. False when it could not be sent now.
bool sendDatagram(SocketHandle socket, std::string_view bytes, const SocketAddress& to);

enum class DatagramStatus : std::uint8_t {
    Done,       // a datagram of `bytes` bytes (possibly 0) is in the buffer
    WouldBlock, // none waits
    TooLong,    // one waited that did not fit the buffer; it is gone
    Failed,
};

struct DatagramResult {
    DatagramStatus status = DatagramStatus::Failed;
    std::size_t bytes = 0;
    SocketAddress sender;
};

// Takes the next waiting datagram. A datagram longer than the buffer is consumed and reported
// TooLong, never handed over cut short.
DatagramResult receiveDatagram(SocketHandle socket, char* buffer, std::size_t size);

} // namespace platform
