#include "link/link_addresses.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/net/interfaces.h"

namespace {

using platform::AddressFamily;

bool isPrivateIPv4(const std::uint8_t* b)
{
    return b[0] == 10 || b[0] == 127 || (b[0] == 169 && b[1] == 254) || (b[0] == 172 && b[1] >= 16 && b[1] <= 31) ||
           (b[0] == 192 && b[1] == 168);
}

bool hasZeroPrefix(const std::array<std::uint8_t, 16>& b, std::size_t count)
{
    return std::all_of(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(count), [](std::uint8_t x) { return x == 0; });
}

} // namespace

bool isAllowedPeerAddress(const platform::SocketAddress& address, bool allowAny)
{
    if (allowAny) return true;
    const auto& b = address.bytes;
    if (address.family == AddressFamily::IPv4) return isPrivateIPv4(b.data());
    if (address.family != AddressFamily::IPv6) return false;
    const bool ipv4Mapped = hasZeroPrefix(b, 10) && b[10] == 0xFF && b[11] == 0xFF;
    if (ipv4Mapped) return isPrivateIPv4(b.data() + 12);
    const bool loopback = hasZeroPrefix(b, 15) && b[15] == 1;
    const bool linkLocal = b[0] == 0xFE && (b[1] & 0xC0) == 0x80;
    const bool uniqueLocal = (b[0] & 0xFE) == 0xFC;
    return loopback || linkLocal || uniqueLocal;
}

std::string addressText(const platform::SocketAddress& address)
{
    return platform::numericAddressText(address);
}

std::vector<std::string> localAddresses()
{
    std::vector<std::string> texts;
    for (const platform::InterfaceAddress& entry : platform::interfaceIPv4Addresses()) {
        if (!entry.up || entry.loopback || !isAllowedPeerAddress(entry.address, false)) continue;
        std::string text = addressText(entry.address);
        if (text.empty() || text.starts_with("127.")) continue;
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(std::move(text));
    }
    return texts;
}
