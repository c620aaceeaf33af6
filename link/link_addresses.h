// Which peer addresses Link talks to, and this computer's own addresses for invitations.
#pragma once

#include <string>
#include <vector>

#include "platform/net/sockets.h"

// Private, link-local and loopback addresses pass (IPv4 10/8, 127/8, 169.254/16, 172.16/12,
// 192.168/16, also inside IPv4-mapped IPv6; IPv6 ::1, fe80::/10, fc00::/7); with allowAny
// every address does.
bool isAllowedPeerAddress(const platform::SocketAddress& address, bool allowAny);

// The numeric address without its port.
std::string addressText(const platform::SocketAddress& address);

// This computer's private IPv4 addresses on interfaces that are up and not loopback, in the
// system's order, each once.
std::vector<std::string> localAddresses();
