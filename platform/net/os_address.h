// Conversion from the C library's socket address structures; inside platform/net only.
#pragma once

#include <sys/socket.h>

#include "platform/net/sockets.h"

namespace platform {

// An IPv4 or IPv6 address with its port and zone; family None for anything else or null.
SocketAddress socketAddressFrom(const sockaddr* raw);

// The C library's form of an address; its length, 0 for no address (storage then zeroed).
socklen_t toSockaddr(const SocketAddress& address, sockaddr_storage& storage);

} // namespace platform
