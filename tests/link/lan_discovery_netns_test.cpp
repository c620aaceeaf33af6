// LAN discovery between two computers, played by two network namespaces joined by a virtual
// Ethernet pair that the test makes and removes. The listener runs here, its sockets opened
// inside the first namespace; the senders are link-discover runs inside the second, which has
// a private address and a public one. Needs root and the ip command; skipped without them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/text_util.h"
#include "link/lan_discovery.h"
#include "link/link_addresses.h"
#include "link/link_codecs.h"
#include "link/link_host.h"
#include "platform/net/datagrams.h"
#include "platform/net/namespaces.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* listenerAddress = "10.201.7.1/24";
constexpr const char* privateSender = "10.201.7.2";
constexpr const char* publicSender = "203.0.113.2"; // documentation range: not private
constexpr std::uint16_t controlPort = 47098;

fs::path findIp()
{
    for (const char* candidate : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
        if (fs::exists(candidate)) return candidate;
    return {};
}

bool run(const std::string& command)
{
    const bool ok = std::system(command.c_str()) == 0;
    EXPECT_TRUE(ok) << command;
    return ok;
}

// The two namespaces and their link, removed on every way out of the test (removing a namespace
// removes its end of the pair, and with it the other end).
class NamespacePair {
public:
    explicit NamespacePair(const fs::path& ip) : ip_(ip.string())
    {
        const std::string tag = toHex(randomBytes(3));
        listener = "tovrin-disc-l-" + tag;
        sender = "tovrin-disc-s-" + tag;
        const std::string listenerLink = "tvl" + tag;
        const std::string senderLink = "tvs" + tag;
        if (!run(ip_ + " netns add " + listener)) return;
        made_ = 1;
        if (!run(ip_ + " netns add " + sender)) return;
        made_ = 2;
        const std::vector<std::string> steps = {
            "link add " + listenerLink + " netns " + listener + " type veth peer name " + senderLink + " netns " + sender,
            "-n " + listener + " addr add " + listenerAddress + " dev " + listenerLink,
            "-n " + listener + " link set " + listenerLink + " up",
            "-n " + sender + " addr add " + privateSender + "/24 dev " + senderLink,
            "-n " + sender + " addr add " + publicSender + "/24 dev " + senderLink,
            "-n " + sender + " link set " + senderLink + " up",
            // The broadcast address needs a route to leave by; the first address is the source.
            "-n " + sender + " route add default dev " + senderLink,
        };
        for (const std::string& step : steps)
            if (!run(ip_ + " " + step)) return;
        ready = true;
    }
    ~NamespacePair()
    {
        if (made_ >= 1) run(ip_ + " netns del " + listener);
        if (made_ >= 2) run(ip_ + " netns del " + sender);
    }
    NamespacePair(const NamespacePair&) = delete;
    NamespacePair& operator=(const NamespacePair&) = delete;

    // A command run inside the sender's namespace.
    std::string inSender(const std::string& command) const { return ip_ + " netns exec " + sender + " " + command; }

    std::string listener;
    std::string sender;
    bool ready = false;

private:
    std::string ip_;
    int made_ = 0;
};

std::string tool()
{
    return std::string(TOVRIN_TOOLS_DIR) + "/link-discover";
}

TEST(LanDiscoveryAcrossComputers, ListsPrivateBeaconsAndSkipsPublicAndOverLongOnes)
{
    if (!platform::isSuperUser()) GTEST_SKIP() << "making network namespaces needs root";
    const fs::path ip = findIp();
    if (ip.empty()) GTEST_SKIP() << "the ip command is missing";
    NamespacePair net(ip);
    ASSERT_TRUE(net.ready);

    // The listener's sockets belong to the namespace of the thread that opens them.
    LanDiscovery discovery;
    discovery.windowMs = 60000;
    platform::SocketHandle control = platform::invalidSocket;
    std::thread opener([&] {
        if (!platform::joinNetworkNamespace(net.listener)) return;
        startListening(discovery, static_cast<std::int64_t>(tickCount()), false);
        control = platform::openUdpSocket(platform::AddressFamily::IPv4);
        platform::bindLocal(control, platform::anyAddress(platform::AddressFamily::IPv4, controlPort));
    });
    opener.join();
    ASSERT_EQ(discovery.listening, 1);
    ASSERT_NE(control, platform::invalidSocket);

    // Trusted VPN addresses allowed for connections change nothing for discovery.
    linkHost.allowAnyAddress = 1;
    const std::string foreign = "'TL10 0badf00d 47100'";
    // The same public beacon to a plain socket first: it does reach this computer.
    run(net.inSender(tool() + " send " + foreign + " --from " + publicSender + " --port " + std::to_string(controlPort)));
    run(net.inSender(tool() + " send " + foreign + " --from " + publicSender));
    // A trickle of junk from the public address, over-long and empty, ahead of the real beacons.
    for (int i = 0; i < 10; ++i) {
        const std::string junk = i % 2 == 0 ? "'" + std::string(100, 'j') + "'" : "''";
        run(net.inSender(tool() + " send " + junk + " --from " + publicSender));
    }
    // A beacon padded past the buffer, which cut to the buffer's size would read as valid.
    const std::string padded = "'TL10 00c0ffee 47101" + std::string(60 - 19, ' ') + "'";
    run(net.inSender(tool() + " send " + padded + " --from " + privateSender));
    // The real announcer, one beacon from the private address.
    const fs::path announced = fs::temp_directory_path() / ("tovrin-beacon-" + net.sender);
    run(net.inSender(tool() + " announce 47102 --seconds 0 > " + announced.string()));
    const std::string beaconLine = readWholeFile(announced);
    fs::remove(announced);
    Beacon beacon;
    ASSERT_TRUE(readBeacon(beaconLine.substr(0, beaconLine.find('\n')), beacon)) << beaconLine;

    // Everything is waiting now: the first poll already gets past the junk to the beacon.
    pollDiscovery(discovery, static_cast<std::int64_t>(tickCount()), true);
    EXPECT_EQ(discovery.foundHosts.size(), 1u) << "the beacon behind the junk is heard at the first poll";

    char buffer[64];
    platform::DatagramResult controlGot;
    const std::uint64_t deadline = tickCount() + 3000;
    while (tickCount() < deadline && (discovery.foundHosts.empty() || controlGot.status != platform::DatagramStatus::Done)) {
        pollDiscovery(discovery, static_cast<std::int64_t>(tickCount()), true);
        if (controlGot.status != platform::DatagramStatus::Done)
            controlGot = platform::receiveDatagram(control, buffer, sizeof buffer);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A few more polls, so that anything still waiting would have been read.
    for (int i = 0; i < 5; ++i) {
        pollDiscovery(discovery, static_cast<std::int64_t>(tickCount()), true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    linkHost.allowAnyAddress = 0;

    ASSERT_EQ(controlGot.status, platform::DatagramStatus::Done);
    EXPECT_EQ(addressText(controlGot.sender), publicSender);
    EXPECT_EQ(std::string(buffer, controlGot.bytes), "TL10 0badf00d 47100");
    std::vector<std::string> listed;
    for (const DiscoveredHost& host : discovery.foundHosts) listed.push_back(host.address + " " + toUtf8(host.displayName));
    EXPECT_EQ(listed, (std::vector<std::string>{std::string(privateSender) + ":47102 Tovrin " + beacon.identifier}));

    stopListening(discovery);
    platform::closeSocket(control);
}

} // namespace
