// LAN discovery from the command line, with the program's own discovery code.
//   link-discover listen [--seconds S]      listens for S seconds (default 8, the program's
//                                           window) and prints each host as it is first heard:
//                                           its address and port, then its name
//   link-discover announce PORT [--seconds S]
//                                           broadcasts the beacon for Link port PORT every 1.8 s
//                                           for S seconds (default 10); prints the beacon
//   link-discover send TEXT [--to ADDRESS] [--from ADDRESS] [--port P]
//                                           sends TEXT as one datagram, as it stands, to ADDRESS
//                                           (default the broadcast address) port P (default
//                                           47099), from the local ADDRESS when given: for
//                                           checking listeners with foreign datagrams
// Bad options end with exit code 2 and the usage; a socket that cannot be opened, bound or
// used with 1.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "core/text_util.h"
#include "link/lan_discovery.h"
#include "link/link_codecs.h"
#include "link/link_types.h"
#include "platform/net/datagrams.h"

namespace {

const char* const usage = "link-discover listen [--seconds S] | link-discover announce PORT [--seconds S] | "
                          "link-discover send TEXT [--to ADDRESS] [--from ADDRESS] [--port P]";
constexpr std::int64_t pollMs = 100;
constexpr std::int64_t longestRunSeconds = 86'400;
constexpr std::int64_t defaultAnnounceSeconds = 10;

struct Options {
    std::string mode;
    std::string text;              // send: the datagram; announce: the port
    std::int64_t seconds = -1;     // -1: the mode's default
    std::string to;
    std::string from;
    std::int64_t port = discoveryPort;
};

bool readOptions(int argc, char** argv, Options& options)
{
    if (argc < 2) return false;
    options.mode = argv[1];
    int next = 2;
    if (options.mode == "announce" || options.mode == "send") {
        if (argc < 3) return false;
        options.text = argv[2];
        next = 3;
    } else if (options.mode != "listen") {
        return false;
    }
    for (int i = next; i < argc; i += 2) {
        if (i + 1 >= argc) return false;
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        const bool sendOnly = name == "--to" || name == "--from" || name == "--port";
        if (sendOnly != (options.mode == "send")) return false;
        if (name == "--seconds") {
            if (!parseBoundedInt(value, 0, longestRunSeconds, options.seconds)) return false;
        } else if (name == "--port") {
            if (!parseBoundedInt(value, 1, 65535, options.port)) return false;
        } else if (name == "--to") {
            options.to = value;
        } else if (name == "--from") {
            options.from = value;
        } else {
            return false;
        }
    }
    return true;
}

// Polls as the program's timer does, every 100 ms, for the given time; each poll's answer goes to step.
template <typename Step>
void pollFor(std::int64_t seconds, Step step)
{
    const auto start = static_cast<std::int64_t>(tickCount());
    for (;;) {
        const auto now = static_cast<std::int64_t>(tickCount());
        step(now);
        if (now - start >= seconds * 1000) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

int listen(const Options& options)
{
    LanDiscovery& discovery = lanDiscovery;
    discovery.windowMs = (options.seconds < 0 ? listenWindowMs / 1000 : options.seconds) * 1000;
    startListening(discovery, static_cast<std::int64_t>(tickCount()), false);
    if (discovery.listening == 0) {
        std::fprintf(stderr, "link-discover: cannot listen on UDP port %d\n", discoveryPort);
        return 1;
    }
    std::size_t shown = 0;
    while (discovery.listening != 0) {
        pollDiscovery(discovery, static_cast<std::int64_t>(tickCount()), true);
        const std::lock_guard lock(discovery.hostsLock);
        for (; shown < discovery.foundHosts.size(); ++shown) {
            const DiscoveredHost& host = discovery.foundHosts[shown];
            std::printf("%s %s\n", host.address.c_str(), toUtf8(host.displayName).c_str());
            std::fflush(stdout);
        }
        if (discovery.listening != 0) std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return 0;
}

int announce(const Options& options)
{
    std::int64_t port = 0;
    if (!parseBoundedInt(options.text, firstLinkPort, lastLinkPort, port)) {
        std::fprintf(stderr, "link-discover: the Link port is one of %d..%d\n", firstLinkPort, lastLinkPort);
        return 2;
    }
    LanDiscovery& discovery = lanDiscovery;
    if (!startAnnouncing(discovery, static_cast<std::int32_t>(port), false)) {
        std::fprintf(stderr, "link-discover: cannot open a broadcast socket\n");
        return 1;
    }
    std::printf("%s\n", discovery.beaconText.c_str());
    std::fflush(stdout);
    pollFor(options.seconds < 0 ? defaultAnnounceSeconds : options.seconds,
            [&](std::int64_t now) { pollDiscovery(discovery, now, false); });
    stopAnnouncing(discovery);
    return 0;
}

int send(const Options& options)
{
    platform::SocketAddress to = lanDiscovery.beaconTarget;
    const auto port = static_cast<std::uint16_t>(options.port);
    if (!options.to.empty() && !platform::resolveNumericAddress(options.to, port, to)) {
        std::fprintf(stderr, "link-discover: not a numeric address: %s\n", options.to.c_str());
        return 2;
    }
    to.port = port;
    platform::SocketAddress from;
    if (!options.from.empty() && !platform::resolveNumericAddress(options.from, 0, from)) {
        std::fprintf(stderr, "link-discover: not a numeric address: %s\n", options.from.c_str());
        return 2;
    }
    platform::SocketHandle socket = platform::openUdpSocket(to.family);
    bool sent = socket != platform::invalidSocket && platform::setBroadcast(socket);
    if (sent && !options.from.empty()) sent = platform::bindLocal(socket, from);
    if (sent) sent = platform::sendDatagram(socket, options.text, to);
    platform::closeSocket(socket);
    if (!sent) {
        std::fprintf(stderr, "link-discover: the datagram could not be sent\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    if (options.mode == "listen") return listen(options);
    if (options.mode == "announce") return announce(options);
    return send(options);
}
