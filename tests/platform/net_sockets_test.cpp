#include "platform/net/interfaces.h"
#include "platform/net/socket_wait.h"
#include "platform/net/sockets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr int patienceMs = 10000;
constexpr long closeOnExecFlag = 02000000; // O_CLOEXEC in /proc/self/fdinfo's octal flags

// Whether the kernel marks the descriptor close-on-exec, read from /proc.
bool closesOnExec(int fd)
{
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string key;
    while (info >> key) {
        if (key == "flags:") {
            std::string octal;
            info >> octal;
            return (std::stol(octal, nullptr, 8) & closeOnExecFlag) != 0;
        }
    }
    ADD_FAILURE() << "no flags for descriptor " << fd;
    return false;
}

// Containers and some CI machines run without IPv6.
bool hasIPv6Loopback()
{
    SocketHandle probe = openTcpSocket(AddressFamily::IPv6);
    const bool bound = probe != invalidSocket && bindAndListen(probe, loopbackAddress(AddressFamily::IPv6, 0), 1);
    closeSocket(probe);
    return bound;
}

bool waitReadable(SocketHandle socket)
{
    SocketWait wait{socket};
    waitForSockets({&wait, 1}, nullptr, patienceMs);
    return wait.readable;
}

// A connected pair over loopback: the listener, the client end and the accepted end.
struct LoopbackPair {
    SocketHandle listener = invalidSocket;
    SocketHandle client = invalidSocket;
    SocketHandle server = invalidSocket;

    explicit LoopbackPair(AddressFamily family = AddressFamily::IPv4)
    {
        listener = openTcpSocket(family);
        EXPECT_TRUE(bindAndListen(listener, loopbackAddress(family, 0), 4));
        const std::uint16_t port = boundAddress(listener).port;
        client = openTcpSocket(family);
        const ConnectStatus status = startConnect(client, loopbackAddress(family, port));
        EXPECT_NE(status, ConnectStatus::Failed);
        EXPECT_TRUE(waitReadable(listener));
        SocketAddress peer;
        server = acceptConnection(listener, peer);
        EXPECT_EQ(peer.family, family);
        SocketWait wait{client, true};
        waitForSockets({&wait, 1}, nullptr, patienceMs);
        EXPECT_TRUE(wait.writable);
        EXPECT_TRUE(connectSucceeded(client));
    }
    ~LoopbackPair()
    {
        closeSocket(listener);
        closeSocket(client);
        closeSocket(server);
    }
};

TEST(NetSockets, LoopbackConnectionCarriesBytesBothWays)
{
    for (AddressFamily family : {AddressFamily::IPv4, AddressFamily::IPv6}) {
        if (family == AddressFamily::IPv6 && !hasIPv6Loopback()) continue;
        LoopbackPair pair(family);
        ASSERT_NE(pair.server, invalidSocket);
        EXPECT_TRUE(setNoDelay(pair.client));
        const IoResult sent = sendSome(pair.client, "hello");
        EXPECT_EQ(sent.status, IoStatus::Done);
        EXPECT_EQ(sent.bytes, 5u);
        ASSERT_TRUE(waitReadable(pair.server));
        char buffer[16];
        const IoResult got = receiveSome(pair.server, buffer, sizeof buffer);
        EXPECT_EQ(got.status, IoStatus::Done);
        EXPECT_EQ(std::string(buffer, got.bytes), "hello");
        // Nothing more waits: the receive says so instead of blocking.
        EXPECT_EQ(receiveSome(pair.server, buffer, sizeof buffer).status, IoStatus::WouldBlock);
        closeSocket(pair.client);
        ASSERT_TRUE(waitReadable(pair.server));
        EXPECT_EQ(receiveSome(pair.server, buffer, sizeof buffer).status, IoStatus::Closed);
    }
}

TEST(NetSockets, EverySocketAndEventClosesOnExec)
{
    LoopbackPair pair;
    WakeEvent wake;
    ASSERT_TRUE(openWakeEvent(wake));
    for (int fd : {pair.listener, pair.client, pair.server, wake.fd}) EXPECT_TRUE(closesOnExec(fd)) << fd;
    closeWakeEvent(wake);
}

TEST(NetSockets, SendingToAClosedPeerFailsWithoutSignal)
{
    LoopbackPair pair;
    closeSocket(pair.server);
    // The first sends may still be accepted; once the reset arrives a send fails. Without
    // MSG_NOSIGNAL the process would die of SIGPIPE here.
    const std::string chunk(4096, 'x');
    IoStatus status = IoStatus::Done;
    for (int i = 0; i < 1000 && status != IoStatus::Failed; ++i) {
        status = sendSome(pair.client, chunk).status;
        if (status == IoStatus::WouldBlock) waitReadable(pair.client);
    }
    EXPECT_EQ(status, IoStatus::Failed);
}

TEST(NetSockets, ABusyPortIsRefused)
{
    SocketHandle first = openTcpSocket(AddressFamily::IPv4);
    ASSERT_TRUE(bindAndListen(first, loopbackAddress(AddressFamily::IPv4, 0), 4));
    const std::uint16_t port = boundAddress(first).port;
    SocketHandle second = openTcpSocket(AddressFamily::IPv4);
    EXPECT_FALSE(bindAndListen(second, loopbackAddress(AddressFamily::IPv4, port), 4));
    closeSocket(first);
    closeSocket(second);
}

TEST(NetSockets, DualStackListenerTakesIPv4)
{
    if (!hasIPv6Loopback()) GTEST_SKIP() << "this machine has no IPv6";
    SocketHandle listener = openTcpSocket(AddressFamily::IPv6);
    ASSERT_TRUE(setDualStack(listener));
    ASSERT_TRUE(bindAndListen(listener, anyAddress(AddressFamily::IPv6, 0), 4));
    SocketHandle client = openTcpSocket(AddressFamily::IPv4);
    startConnect(client, loopbackAddress(AddressFamily::IPv4, boundAddress(listener).port));
    ASSERT_TRUE(waitReadable(listener));
    SocketAddress peer;
    SocketHandle accepted = acceptConnection(listener, peer);
    EXPECT_NE(accepted, invalidSocket);
    // An IPv4 peer on a dual-stack socket shows as IPv4-mapped IPv6.
    EXPECT_EQ(numericAddressText(peer), "::ffff:127.0.0.1");
    for (SocketHandle* s : {&listener, &client, &accepted}) closeSocket(*s);
}

TEST(NetSockets, NumericAddressesOnly)
{
    const struct {
        const char* host;
        bool accepted;
        const char* text;
    } cases[] = {
        {"192.168.1.20", true, "192.168.1.20"},
        {"::1", true, "::1"},
        {"fe80::1%1", true, "fe80::1"},
        {"FE80:0:0::A", true, "fe80::a"},
        {"localhost", false, ""},
        {"example.invalid", false, ""},
        {"", false, ""},
        {"1.2.3.4.5", false, ""},
    };
    for (const auto& c : cases) {
        SocketAddress address;
        EXPECT_EQ(resolveNumericAddress(c.host, 47100, address), c.accepted) << c.host;
        if (!c.accepted) continue;
        EXPECT_EQ(numericAddressText(address), c.text);
        EXPECT_EQ(address.port, 47100);
    }
    SocketAddress zoned;
    ASSERT_TRUE(resolveNumericAddress("fe80::1%1", 1, zoned));
    EXPECT_EQ(zoned.scopeId, 1u);
    EXPECT_EQ(numericAddressText(SocketAddress{}), "");
}

TEST(SocketWait, WakeEventEndsAWaitFromAnotherThread)
{
    WakeEvent wake;
    ASSERT_TRUE(openWakeEvent(wake));
    LoopbackPair pair;
    SocketWait wait{pair.server};
    // Signalled before the wait and again while it runs: each wait sees one wake-up, then
    // the event is clear again.
    signalWakeEvent(wake);
    signalWakeEvent(wake);
    EXPECT_TRUE(waitForSockets({&wait, 1}, &wake, patienceMs));
    EXPECT_FALSE(wait.readable);
    std::thread waker([&] { signalWakeEvent(wake); });
    EXPECT_TRUE(waitForSockets({&wait, 1}, &wake, patienceMs));
    waker.join();
    EXPECT_FALSE(waitForSockets({&wait, 1}, &wake, 0));
    closeWakeEvent(wake);
}

TEST(SocketWait, ReportsReadableAndWritableSockets)
{
    LoopbackPair pair;
    std::vector<SocketWait> waits = {{pair.server}, {pair.client, true}};
    EXPECT_FALSE(waitForSockets(waits, nullptr, 0));
    EXPECT_FALSE(waits[0].readable);
    EXPECT_TRUE(waits[1].writable);
    sendSome(pair.client, "x");
    waitForSockets({&waits[0], 1}, nullptr, patienceMs);
    EXPECT_TRUE(waits[0].readable);
    EXPECT_FALSE(waits[0].broken);
}

TEST(Interfaces, ListsTheLoopbackInterface)
{
    bool loopbackSeen = false;
    for (const InterfaceAddress& entry : interfaceIPv4Addresses()) {
        EXPECT_EQ(entry.address.family, AddressFamily::IPv4);
        if (entry.loopback && numericAddressText(entry.address) == "127.0.0.1") loopbackSeen = true;
    }
    EXPECT_TRUE(loopbackSeen);
}

} // namespace
