// Datagrams heard on the discovery port: the first byte picks the sender (private, public,
// IPv6), the rest is the datagram. A listed host always comes from a private sender with a
// well-formed beacon, is listed once under its port in plain decimal (however the beacon wrote
// it), and the list never grows past eight.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/lan_discovery.h"
#include "link/link_addresses.h"

namespace {

platform::SocketAddress senderFor(std::uint8_t pick)
{
    platform::SocketAddress address;
    address.family = pick % 3 == 2 ? platform::AddressFamily::IPv6 : platform::AddressFamily::IPv4;
    switch (pick % 6) {
    case 0: address.bytes = {192, 168, 0, static_cast<std::uint8_t>(pick % 4)}; break;
    case 1: address.bytes = {203, 0, 113, 9}; break;
    case 2: address.bytes = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}; break;
    case 3: address.bytes = {10, pick, 0, 1}; break;
    case 4: address.bytes = {172, static_cast<std::uint8_t>(pick / 8), 0, 1}; break;
    default: address.bytes = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}; break;
    }
    return address;
}

LanDiscovery discovery; // one list across runs, so the cap of eight is reached

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const platform::SocketAddress sender = senderFor(data[0]);
    const std::string_view datagram(reinterpret_cast<const char*>(data + 1), size - 1);

    Beacon beacon;
    const bool wellFormed = readBeacon(datagram, beacon);
    if (wellFormed) {
        if (beacon.identifier.size() != 8 || beacon.port < 47100 || beacon.port > 47109) std::abort();
        Beacon again;
        if (!readBeacon(makeBeaconText(beacon.identifier, beacon.port), again) || again.identifier != beacon.identifier ||
            again.port != beacon.port)
            std::abort();
    }
    const std::size_t before = discovery.foundHosts.size();
    const bool added = noteBeacon(discovery, sender, datagram);
    if (added && (!wellFormed || !isAllowedPeerAddress(sender, false))) std::abort();
    if (discovery.foundHosts.size() != before + (added ? 1 : 0) || discovery.foundHosts.size() > maxFoundHosts)
        std::abort();
    if (added) {
        const DiscoveredHost& host = discovery.foundHosts.back();
        if (host.address != addressText(sender) + ":" + std::to_string(beacon.port)) std::abort();
        if (noteBeacon(discovery, sender, datagram)) std::abort(); // listed once
        // Also when the port comes again with leading zeros.
        if (noteBeacon(discovery, sender, "TL10 " + beacon.identifier + " 0" + std::to_string(beacon.port)))
            std::abort();
    }
    if (discovery.foundHosts.size() == maxFoundHosts) discovery.foundHosts.clear();
    return 0;
}
