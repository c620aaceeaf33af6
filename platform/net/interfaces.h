// This computer's network interfaces and their IPv4 addresses.
#pragma once

#include <vector>

#include "platform/net/sockets.h"

namespace platform {

struct InterfaceAddress {
    SocketAddress address;
    bool up = false;
    bool loopback = false;
};

// Every IPv4 address of every interface, in the order the system lists them (getifaddrs);
// empty when the list cannot be read.
std::vector<InterfaceAddress> interfaceIPv4Addresses();

} // namespace platform
