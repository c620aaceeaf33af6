// LAN discovery on this computer: the beacon's reader, who gets listed, and the listening and
// announcing sockets over loopback (a listener on a port of its own, beacons aimed at it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_util.h"
#include "link/lan_discovery.h"
#include "platform/net/datagrams.h"

namespace {

using platform::AddressFamily;
using platform::SocketAddress;

SocketAddress ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return SocketAddress{AddressFamily::IPv4, {a, b, c, d}, 50000, 0};
}

SocketAddress ipv6(const std::string& text)
{
    SocketAddress address;
    EXPECT_TRUE(platform::resolveNumericAddress(text, 50000, address)) << text;
    return address;
}

std::vector<std::string> listed(LanDiscovery& discovery)
{
    std::vector<std::string> texts;
    for (const DiscoveredHost& host : discovery.foundHosts) texts.push_back(host.address + " " + toUtf8(host.displayName));
    return texts;
}

TEST(LanBeacon, ReadsOnlyWellFormedBeacons)
{
    struct Case {
        std::string datagram;
        bool accepted;
        std::string identifier;
        std::int32_t port;
    };
    const Case cases[] = {
        {"TL10 0123abcd 47100", true, "0123abcd", 47100},
        {"TL10 ffffffff 47109", true, "ffffffff", 47109},
        {"TL10  0123abcd   47105", true, "0123abcd", 47105}, // runs of blanks are one separator
        {"  TL10 0123abcd 47105  ", true, "0123abcd", 47105},
        {"TL10 0123abcd 047105", true, "0123abcd", 47105}, // strict decimal allows leading zeros
        {"TL10 0123abcd 47099", false, "", 0},
        {"TL10 0123abcd 47110", false, "", 0},
        {"TL10 0123abcd -47100", false, "", 0},
        {"TL10 0123abcd +47100", false, "", 0},
        {"TL10 0123ABCD 47100", false, "", 0}, // upper-case hex
        {"TL10 0123abc 47100", false, "", 0},
        {"TL10 0123abcde 47100", false, "", 0},
        {"TL10 0123abcg 47100", false, "", 0},
        {"TL10 0123abcd 47100 x", false, "", 0},
        {"TL10 0123abcd", false, "", 0},
        {"TL11 0123abcd 47100", false, "", 0},
        {"tl10 0123abcd 47100", false, "", 0},
        {"TL10\t0123abcd 47100", false, "", 0},
        {"TL10 0123abcd 47100\n", false, "", 0},
        {std::string("TL10 0123\0bcd 47100", 19), false, "", 0},
        {"", false, "", 0},
        {"   ", false, "", 0},
    };
    for (const Case& c : cases) {
        Beacon beacon;
        EXPECT_EQ(readBeacon(c.datagram, beacon), c.accepted) << "[" << c.datagram << "]";
        if (c.accepted) {
            EXPECT_EQ(beacon.identifier, c.identifier);
            EXPECT_EQ(beacon.port, c.port);
        }
    }
    Beacon beacon;
    EXPECT_EQ(makeBeaconText("00c0ffee", 47107), "TL10 00c0ffee 47107");
    EXPECT_TRUE(readBeacon(makeBeaconText("00c0ffee", 47107), beacon));
}

TEST(LanBeacon, ListsPrivateSendersOncePerAddressAndPortAndAtMostEight)
{
    LanDiscovery discovery;
    // Public senders are never listed, whatever the host admits for connections.
    EXPECT_FALSE(noteBeacon(discovery, ipv4(8, 8, 8, 8), "TL10 0123abcd 47100"));
    EXPECT_FALSE(noteBeacon(discovery, ipv4(172, 32, 0, 1), "TL10 0123abcd 47100"));
    EXPECT_FALSE(noteBeacon(discovery, ipv6("2001:db8::1"), "TL10 0123abcd 47100"));
    EXPECT_FALSE(noteBeacon(discovery, ipv4(192, 168, 1, 5), "TL10 0123abcd 47110"));
    EXPECT_TRUE(discovery.foundHosts.empty());

    EXPECT_TRUE(noteBeacon(discovery, ipv4(192, 168, 1, 5), "TL10 0123abcd 47100"));
    // The same computer and port under a new identifier (it announced again), or with the port
    // written with leading zeros: one entry.
    EXPECT_FALSE(noteBeacon(discovery, ipv4(192, 168, 1, 5), "TL10 99999999 47100"));
    EXPECT_FALSE(noteBeacon(discovery, ipv4(192, 168, 1, 5), "TL10 0123abcd 047100"));
    EXPECT_FALSE(noteBeacon(discovery, ipv4(192, 168, 1, 5), "TL10 0123abcd 0000047100"));
    // The same identifier from another address, and the same address on another port: new hosts.
    EXPECT_TRUE(noteBeacon(discovery, ipv4(10, 0, 0, 7), "TL10 0123abcd 47100"));
    EXPECT_TRUE(noteBeacon(discovery, ipv4(192, 168, 1, 5), "TL10 0123abcd 47101"));
    EXPECT_TRUE(noteBeacon(discovery, ipv6("fe80::1"), "TL10 0000fe80 47102"));
    EXPECT_EQ(listed(discovery), (std::vector<std::string>{"192.168.1.5:47100 Tovrin 0123abcd",
                                                            "10.0.0.7:47100 Tovrin 0123abcd",
                                                            "192.168.1.5:47101 Tovrin 0123abcd",
                                                            "fe80::1:47102 Tovrin 0000fe80"}));
    for (std::uint8_t last = 1; last <= 4; ++last)
        EXPECT_TRUE(noteBeacon(discovery, ipv4(172, 16, 0, last), "TL10 0123abcd 47100"));
    // A ninth host is not listed.
    EXPECT_FALSE(noteBeacon(discovery, ipv4(172, 31, 255, 255), "TL10 0123abcd 47100"));
    EXPECT_EQ(discovery.foundHosts.size(), maxFoundHosts);
}

// A sender on its own loopback address (127.0.0.x), as another computer would be.
class Sender {
public:
    explicit Sender(std::uint8_t last)
    {
        socket_ = platform::openUdpSocket(AddressFamily::IPv4);
        EXPECT_TRUE(platform::bindLocal(socket_, SocketAddress{AddressFamily::IPv4, {127, 0, 0, last}, 0, 0}));
    }
    ~Sender() { platform::closeSocket(socket_); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    void send(const std::string& bytes, std::uint16_t port) const
    {
        EXPECT_TRUE(platform::sendDatagram(socket_, bytes, platform::loopbackAddress(AddressFamily::IPv4, port)));
    }

private:
    platform::SocketHandle socket_ = platform::invalidSocket;
};

class LanListening : public ::testing::Test {
protected:
    void SetUp() override
    {
        discovery.listenPort = 0; // a free port of its own; the test sends there
        startListening(discovery, start, false);
        ASSERT_EQ(discovery.listening, 1);
        port = platform::boundAddress(discovery.listenSocket).port;
    }
    void TearDown() override
    {
        stopListening(discovery);
        stopAnnouncing(discovery);
    }

    LanDiscovery discovery;
    std::int64_t start = 5000;
    std::uint16_t port = 0;
};

TEST_F(LanListening, JunkIsSkippedAndOnePollReadsEverythingWaiting)
{
    const Sender first(1);
    const Sender second(2);
    first.send("TL10 0000aaaa 47100", port);
    // A beacon padded with blanks to the buffer's size still fits; one byte more does not, and
    // is skipped like the empty datagram and the junk after it.
    first.send("TL10 0000bbbb 47101" + std::string(beaconBufferBytes - 19, ' '), port);
    first.send("TL10 0000cccc 47102" + std::string(beaconBufferBytes - 18, ' '), port);
    first.send("", port);
    for (int i = 0; i < 40; ++i) first.send(i % 2 == 0 ? std::string(200, 'x') : "TL10 zz 1", port);
    second.send("TL10 0000dddd 47103", port);
    second.send("TL10 0000dddd 047103", port);

    EXPECT_TRUE(pollDiscovery(discovery, start + 100, true));
    EXPECT_EQ(listed(discovery), (std::vector<std::string>{"127.0.0.1:47100 Tovrin 0000aaaa",
                                                            "127.0.0.1:47101 Tovrin 0000bbbb",
                                                            "127.0.0.2:47103 Tovrin 0000dddd"}));
    EXPECT_FALSE(pollDiscovery(discovery, start + 200, true));
}

TEST_F(LanListening, TheWindowClosesOnTimeKeepsItsListAndANewOneStartsEmpty)
{
    const Sender first(1);
    first.send("TL10 0000aaaa 47100", port);
    EXPECT_TRUE(pollDiscovery(discovery, start + listenWindowMs - 1, true));
    EXPECT_EQ(discovery.listening, 1);
    EXPECT_TRUE(pollDiscovery(discovery, start + listenWindowMs, true));
    EXPECT_EQ(discovery.listening, 0);
    EXPECT_EQ(discovery.listenSocket, platform::invalidSocket);
    EXPECT_EQ(discovery.foundHosts.size(), 1u);
    EXPECT_FALSE(pollDiscovery(discovery, start + listenWindowMs + 100, true));

    // Refused (this computer hosts, or has joined): the list empties and nothing listens.
    startListening(discovery, start, true);
    EXPECT_EQ(discovery.listening, 0);
    EXPECT_EQ(discovery.listenSocket, platform::invalidSocket);
    EXPECT_TRUE(discovery.foundHosts.empty());
}

TEST_F(LanListening, AnnouncingSendsTheBeaconAtOnceThenEveryIntervalUntilStopped)
{
    EXPECT_FALSE(startAnnouncing(discovery, 47105, true)); // the host serves this computer only
    EXPECT_EQ(discovery.announcing, 0);
    EXPECT_EQ(discovery.beaconSocket, platform::invalidSocket);

    discovery.beaconTarget = platform::loopbackAddress(AddressFamily::IPv4, port);
    ASSERT_TRUE(startAnnouncing(discovery, 47105, false));
    const std::string text = discovery.beaconText;
    Beacon beacon;
    ASSERT_TRUE(readBeacon(text, beacon)) << text;
    EXPECT_EQ(beacon.port, 47105);
    EXPECT_TRUE(startAnnouncing(discovery, 47106, false)); // already on: the beacon stays
    EXPECT_EQ(discovery.beaconText, text);

    // The first poll sends, and the same poll hears it back over loopback.
    EXPECT_TRUE(pollDiscovery(discovery, start + 100, true));
    EXPECT_EQ(listed(discovery), (std::vector<std::string>{"127.0.0.1:47105 Tovrin " + beacon.identifier}));

    // The next beacon is due 1800 ms later: a fresh list shows whether it was sent.
    discovery.listenPort = port; // listening again on the same port, where the beacons go
    const auto heardAt = [&](std::int64_t now) {
        startListening(discovery, start, false);
        pollDiscovery(discovery, now, true);
        return !discovery.foundHosts.empty();
    };
    EXPECT_FALSE(heardAt(start + 100 + beaconIntervalMs - 1));
    EXPECT_TRUE(heardAt(start + 100 + beaconIntervalMs));

    stopAnnouncing(discovery);
    EXPECT_EQ(discovery.announcing, 0);
    EXPECT_TRUE(discovery.beaconText.empty());
    EXPECT_EQ(discovery.beaconSocket, platform::invalidSocket);
    ASSERT_TRUE(startAnnouncing(discovery, 47105, false));
    EXPECT_NE(discovery.beaconText, text); // a fresh identifier each start
}

} // namespace
