// LAN discovery. A hosting computer may broadcast a small beacon (a random identifier and its
// Link port) so that nearby computers list it without typing an address; a listening computer
// collects the senders it hears during a short window. Nothing secret travels: choosing a listed
// host only fills in its address and port, and the invitation code still authenticates the host.
// UI thread only; the Link tab reads foundHosts under hostsLock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/sockets.h"

inline constexpr std::uint16_t discoveryPort = 47099;
inline constexpr std::int64_t beaconIntervalMs = 1800;
inline constexpr std::int64_t listenWindowMs = 8000;
// Every poll reads all that waits, so junk cannot starve the beacons behind it; past this many in
// one poll the rest wait for the next, so a flood cannot hold the UI thread.
inline constexpr int datagramsPerPoll = 1024;
// A beacon is at most 4 + 1 + 8 + 1 + 5 bytes; anything longer than this is not one.
inline constexpr std::size_t beaconBufferBytes = 48;
inline constexpr std::size_t maxFoundHosts = 8;

struct DiscoveredHost {
    std::string address;        // the sender's numeric address, ":", the beacon's port in decimal
    std::u16string displayName; // "Tovrin " and the beacon's identifier
};

struct LanDiscovery {
    platform::SocketHandle beaconSocket = platform::invalidSocket;
    platform::SocketHandle listenSocket = platform::invalidSocket;
    std::uint8_t announcing = 0;
    std::uint8_t listening = 0;
    std::int64_t listenUntil = 0;    // ms
    std::int64_t nextBeaconTick = 0; // ms; 0 sends at the next poll
    std::string beaconText;          // fixed while announcing
    std::mutex hostsLock;
    std::vector<DiscoveredHost> foundHosts; // in order of first arrival

    // Where beacons go, the port listened on and the window's length. Tests and tools move them
    // (a loopback target, a port of their own, a longer window); the program keeps these.
    platform::SocketAddress beaconTarget{platform::AddressFamily::IPv4, {255, 255, 255, 255}, discoveryPort, 0};
    std::uint16_t listenPort = discoveryPort;
    std::int64_t windowMs = listenWindowMs;
};

extern LanDiscovery lanDiscovery;

// A beacon's fields: the identifier (8 lower-case hex digits) and the port.
struct Beacon {
    std::string identifier;
    std::int32_t port = 0;
};

// "TL10", the identifier and the port, separated by single blanks.
std::string makeBeaconText(std::string_view identifier, std::int32_t port);
// Exactly three blank-separated fields (runs of blanks count as one): "TL10", 8 digits of
// 0-9 or a-f, and a port of 47100..47109 in strict decimal. False for anything else.
bool readBeacon(std::string_view datagram, Beacon& beacon);
// Lists the sender of one datagram when it comes from a private, link-local or loopback address,
// reads as a beacon, is not listed yet (by address and port: "047100" is port 47100 too) and the
// list has room. True when it was added.
bool noteBeacon(LanDiscovery& discovery, const platform::SocketAddress& sender, std::string_view datagram);

// Starts broadcasting beacons for the Link port with a fresh identifier. True at once when
// already announcing; false when the host serves this computer only or the socket fails.
bool startAnnouncing(LanDiscovery& discovery, std::int32_t hostPort, bool localOnly);
void stopAnnouncing(LanDiscovery& discovery);

// Empties the list and opens a fresh listening window from now, unless refused (this computer
// hosts or its Link client runs) or the port cannot be bound; a previous window is closed first.
void startListening(LanDiscovery& discovery, std::int64_t now, bool refused);
// Closes the listening window; the list keeps what it heard.
void stopListening(LanDiscovery& discovery);

// One step, every 100 ms: sends the beacon when it is due, and while listening reads every
// waiting datagram (up to datagramsPerPoll), skipping those from senders that are not on the
// local network, too long or no beacon, or closes the window when it has passed or keepListening
// is false. True when the list or the window changed, so the caller repaints.
bool pollDiscovery(LanDiscovery& discovery, std::int64_t now, bool keepListening);
