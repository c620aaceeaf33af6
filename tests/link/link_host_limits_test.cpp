// The host's limits and its life: ports, per-address accounting, the unsent-output limit,
// local-only and LAN listening, stopping, and sockets kept from engine child processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/engine_process.h"
#include "link/link_addresses.h"
#include "link/link_host_thread.h"
#include "tests/support/engine_folder.h"
#include "tests/support/link_host_fixture.h"

namespace {

using LinkHostLimitsTest = LinkHostTest;

platform::SocketAddress numericAddress(const std::string& text)
{
    platform::SocketAddress address;
    EXPECT_TRUE(platform::resolveNumericAddress(text, 0, address)) << text;
    return address;
}

// Holds ports of the test range as another program would.
std::vector<platform::SocketHandle> occupyPorts(std::int32_t first, std::int32_t count)
{
    std::vector<platform::SocketHandle> sockets;
    for (std::int32_t port = first; port < first + count; ++port) {
        platform::SocketHandle socket = platform::openTcpSocket(platform::AddressFamily::IPv4);
        const auto address = platform::loopbackAddress(platform::AddressFamily::IPv4, static_cast<std::uint16_t>(port));
        // A port another process of the machine holds is just as busy.
        if (!platform::bindAndListen(socket, address, 1)) platform::closeSocket(socket);
        sockets.push_back(socket);
    }
    return sockets;
}

TEST(LinkHostStartTest, TakesTheFirstFreeOfTenPortsAndLeavesNothingOpenWhenNoneIs)
{
    const std::int32_t base = testPortBase();
    std::vector<platform::SocketHandle> busy = occupyPorts(base, 9);
    {
        LinkHost host;
        host.firstPort = base;
        ASSERT_TRUE(startHost(host));
        EXPECT_TRUE(isLinkHosting(host));
        EXPECT_EQ(host.port.load(), base + 9);
        EXPECT_TRUE(startHost(host)) << "a running host stays as it is";
        EXPECT_EQ(host.port.load(), base + 9);
        stopHost(host);
        EXPECT_FALSE(isLinkHosting(host));
        EXPECT_EQ(host.port.load(), 0);
    }
    std::vector<platform::SocketHandle> last = occupyPorts(base + 9, 1);
    LinkHost host;
    host.firstPort = base;
    EXPECT_FALSE(startHost(host));
    EXPECT_EQ(host.failure.load(), static_cast<std::int32_t>(HostFailure::Listen));
    EXPECT_FALSE(isLinkHosting(host));
    EXPECT_EQ(host.port.load(), 0);
    EXPECT_EQ(host.listenSocket, platform::invalidSocket);
    EXPECT_EQ(host.certificate.certificate, nullptr);
    for (const std::string& secret : host.secrets.roleSecrets) EXPECT_TRUE(secret.empty());
    EXPECT_FALSE(host.thread.joinable());
    for (platform::SocketHandle& socket : busy) platform::closeSocket(socket);
    platform::closeSocket(last.front());
    // The same record starts once a port is free again.
    EXPECT_TRUE(startHost(host));
    EXPECT_EQ(host.port.load(), base);
    stopHost(host);
}

// The accept rule alone, on a host that is not started: which addresses, how many at once,
// how many refusals, how many addresses remembered.
TEST(LinkHostAdmitTest, AddressesAndCountsDecideAtAccept)
{
    LinkHost host;
    const std::uint64_t now = 5'000'000;
    EXPECT_TRUE(admitConnection(host, numericAddress("192.168.1.20"), now));
    EXPECT_TRUE(admitConnection(host, numericAddress("::ffff:10.0.0.7"), now));
    EXPECT_TRUE(admitConnection(host, numericAddress("fe80::1"), now));
    EXPECT_FALSE(admitConnection(host, numericAddress("8.8.8.8"), now));
    EXPECT_FALSE(admitConnection(host, numericAddress("::ffff:8.8.8.8"), now));
    EXPECT_FALSE(admitConnection(host, numericAddress("2001:db8::1"), now));
    host.allowAnyAddress = 1;
    EXPECT_TRUE(admitConnection(host, numericAddress("8.8.8.8"), now));
    host.allowAnyAddress = 0;

    // Eight refusals within a minute bar the address until its minute is over.
    for (int i = 0; i < 7; ++i) countRefusal(host, "10.0.0.9", now);
    EXPECT_TRUE(admitConnection(host, numericAddress("10.0.0.9"), now));
    countRefusal(host, "10.0.0.9", now);
    EXPECT_FALSE(admitConnection(host, numericAddress("10.0.0.9"), now + addressWindowMs));
    EXPECT_TRUE(admitConnection(host, numericAddress("10.0.0.9"), now + addressWindowMs + 1));

    // Eight not yet joined from one address: the ninth waits; joined ones do not count.
    for (int i = 0; i < 8; ++i) {
        host.peers.push_back(std::make_unique<LinkPeer>());
        host.peers.back()->address = "10.0.0.10";
    }
    EXPECT_FALSE(admitConnection(host, numericAddress("10.0.0.10"), now));
    EXPECT_TRUE(admitConnection(host, numericAddress("10.0.0.11"), now));
    host.peers.back()->joined = 1;
    EXPECT_TRUE(admitConnection(host, numericAddress("10.0.0.10"), now));

    // 160 connections at the most, whatever their addresses: the oldest that has not joined
    // makes room for a newcomer; with all of them joined, the newcomer is refused.
    host.peers.clear();
    for (std::size_t i = 0; i < maxConnections; ++i) {
        host.peers.push_back(std::make_unique<LinkPeer>());
        host.peers.back()->connectTick = now - 1000 + i;
    }
    host.peers[9]->connectTick = now - 2000;
    EXPECT_TRUE(admitConnection(host, numericAddress("10.0.0.12"), now));
    for (std::size_t i = 0; i < maxConnections; ++i) EXPECT_EQ(host.peers[i]->closing, i == 9 ? 1 : 0) << i;
    host.peers[9]->closing = 0;
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) peer->joined = 1;
    EXPECT_FALSE(admitConnection(host, numericAddress("10.0.0.12"), now));
    host.peers.clear();

    // 1024 addresses remembered: a new one comes in all the same, the oldest records of
    // addresses with no connection giving way; a recent one keeps its refusals.
    host.addressMap.clear();
    for (int i = 0; host.addressMap.size() < 1024; ++i)
        EXPECT_TRUE(admitConnection(host, numericAddress("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250)),
                                    now + static_cast<std::uint64_t>(i)));
    for (int i = 0; i < 8; ++i) countRefusal(host, "10.1.4.23", now + 1023); // the newest: barred
    host.peers.push_back(std::make_unique<LinkPeer>());
    host.peers.back()->address = "10.1.0.0"; // the oldest, still connected
    EXPECT_TRUE(admitConnection(host, numericAddress("10.2.0.1"), now + 2000));
    EXPECT_LE(host.addressMap.size(), 1024u);
    EXPECT_EQ(host.addressMap.count("10.1.0.0"), 1u);
    EXPECT_EQ(host.addressMap.count("10.1.0.1"), 0u);
    EXPECT_FALSE(admitConnection(host, numericAddress("10.1.4.23"), now + 2000));
}

TEST_F(LinkHostLimitsTest, NinthWaitingConnectionFromOneAddressIsClosed)
{
    std::vector<TestPeer> waiting;
    for (int i = 0; i < 8; ++i) waiting.push_back(connectTls("127.0.0.2"));
    for (const TestPeer& peer : waiting) ASSERT_TRUE(peer.tls.established);
    TestPeer ninth;
    ASSERT_TRUE(connectPeer(ninth, "127.0.0.1", port(), "127.0.0.2"));
    EXPECT_FALSE(handshakePeer(ninth, clientCredentials, pin()));
    EXPECT_TRUE(ninth.ended);
    // The eight are still there, and once one has joined another may wait.
    EXPECT_EQ(messageField(hello(waiting[0], LinkRole::Player, "w"), 0), "WELCOME");
    TestPeer next = connectTls("127.0.0.2");
    EXPECT_TRUE(next.tls.established);
}

TEST_F(LinkHostLimitsTest, EightRefusalsBarAnAddressForItsMinute)
{
    for (int i = 0; i < 8; ++i) {
        TestPeer peer = connectTls("127.0.0.2");
        ASSERT_TRUE(sendPayload(peer, "HELLO 1 wrong"));
        EXPECT_EQ(readUntilClosed(peer), std::vector<std::string>{"DENY code"});
    }
    TestPeer barred;
    ASSERT_TRUE(connectPeer(barred, "127.0.0.1", port(), "127.0.0.2"));
    EXPECT_FALSE(handshakePeer(barred, clientCredentials, pin()));
    // Other addresses are not affected, and the minute passes.
    EXPECT_EQ(join(LinkRole::Player, "o", "127.0.0.3").role, 0);
    advanceClockMs(static_cast<std::int64_t>(addressWindowMs) + 1);
    EXPECT_EQ(join(LinkRole::Player, "b", "127.0.0.2").role, 0);
}

TEST(LinkHostOutputTest, APeerThatStopsReadingIsClosedPastTwoMebibytes)
{
    ChannelPair pair;
    ASSERT_TRUE(prepareCredentials(pair));
    resetChannels(pair);
    LoopbackSockets sockets;
    ASSERT_TRUE(openListener(sockets));
    ASSERT_TRUE(connectLoopback(sockets));
    ASSERT_TRUE(handshakeOverLoopback(pair, sockets));
    LinkPeer peer;
    peer.socket = std::exchange(sockets.server, platform::invalidSocket);
    peer.tls = std::move(pair.server);

    const std::string payload(60'000, 'x');
    std::size_t frames = 0;
    std::size_t mostHeld = 0;
    while (peer.closing == 0 && frames < 10'000) {
        sendFrame(peer, payload);
        flushPeer(peer);
        mostHeld = std::max(mostHeld, peer.tls.cipherOut.size());
        ++frames;
    }
    EXPECT_EQ(peer.closing, 1);
    EXPECT_GT(mostHeld, std::size_t{2'097'152});
    EXPECT_LT(mostHeld, std::size_t{2'097'152} + 2 * payload.size());
    // Nothing more is taken for a closing peer.
    const std::size_t held = peer.tls.cipherOut.size();
    sendFrame(peer, "PING 1");
    EXPECT_EQ(peer.tls.cipherOut.size(), held);
    closeTlsChannel(peer.tls);
    platform::closeSocket(peer.socket);
    closeConnection(sockets);
    platform::closeSocket(sockets.listener);
    freeHostCertificate(pair.host);
}

TEST(LinkHostCommandsTest, TheQueueHoldsAtMost4096Lines)
{
    LinkHost host;
    for (int i = 0; i < 5000; ++i) queueHostCommand(host, "note 1 n" + std::to_string(i));
    ASSERT_EQ(host.commandQueue.size(), 4096u);
    EXPECT_EQ(host.commandQueue.back(), "note 1 n4095"); // the later lines were dropped
}

TEST(LinkHostWaitTest, TheLoopWakesForTheNextFlagFall)
{
    LinkHost host;
    const std::uint64_t now = 100'000;
    EXPECT_EQ(hostWaitMs(host, now), 1000);
    LiveGame game;
    game.clocksOn = 1;
    game.moves = {"e2e4"};
    game.position.sideToMove = 1;
    game.clockMs = {900'000, 300};
    game.byoyomiMs = 200;
    game.turnStartTick = now - 100;
    host.liveGames[1] = game; // side 1 has 400 ms left
    EXPECT_EQ(hostWaitMs(host, now), 401);
    game.turnStartTick = now - 600;
    host.liveGames[2] = game; // already over its time
    EXPECT_EQ(hostWaitMs(host, now), 1);
    host.liveGames[2].result = GameResult::Draw;
    host.liveGames[3] = game;
    host.liveGames[3].moves.clear(); // no clock before the first move
    host.liveGames[4] = game;
    host.liveGames[4].clocksOn = 0;
    EXPECT_EQ(hostWaitMs(host, now), 401);
}

TEST_F(LinkHostLimitsTest, StoppingClosesEveryConnectionAndARestartListensAgain)
{
    JoinedPeer joined = join(LinkRole::Player, "j", "127.0.0.2");
    TestPeer waiting = connectTls("127.0.0.3");
    queueHostCommand(*host, "policy 0");
    stopHost(*host);
    EXPECT_FALSE(isLinkHosting(*host));
    EXPECT_TRUE(readUntilClosed(joined.peer).empty());
    EXPECT_TRUE(joined.peer.ended);
    EXPECT_TRUE(readUntilClosed(waiting).empty());
    EXPECT_TRUE(waiting.ended);
    EXPECT_TRUE(connectedPeers(*host).empty());
    EXPECT_EQ(host->publishedRevision, -1);
    EXPECT_TRUE(host->commandQueue.empty());
    EXPECT_TRUE(host->peers.empty());
    EXPECT_TRUE(host->resumeMap.empty());

    ASSERT_TRUE(startHost(*host));
    EXPECT_EQ(host->livePolicy, LivePolicy::Nobody);
    JoinedPeer again = join(LinkRole::Player, "a", "127.0.0.2");
    EXPECT_GT(again.peerId, joined.peerId) << "peer ids are never given twice";
    // The old identity went with the old run.
    TestPeer resume = connectTls("127.0.0.4");
    ASSERT_TRUE(sendPayload(resume, "RESUME 1 " + joined.token));
    EXPECT_EQ(readUntilClosed(resume), std::vector<std::string>{"DENY expired"});
}

TEST_F(LinkHostLimitsTest, LocalOnlyHostCannotBeReachedFromTheNetwork)
{
    const std::vector<std::string> addresses = localAddresses();
    if (addresses.empty()) GTEST_SKIP() << "this machine has no network address besides loopback";
    TestPeer peer;
    EXPECT_FALSE(connectPeer(peer, addresses.front(), port()));
}

// Containers and some CI machines run without IPv6.
bool hasIPv6Loopback()
{
    platform::SocketHandle probe = platform::openTcpSocket(platform::AddressFamily::IPv6);
    const bool bound = probe != platform::invalidSocket &&
                       platform::bindAndListen(probe, platform::loopbackAddress(platform::AddressFamily::IPv6, 0), 1);
    platform::closeSocket(probe);
    return bound;
}

TEST_F(LinkHostLimitsTest, LanHostListensOnOneDualStackSocket)
{
    if (!hasIPv6Loopback()) GTEST_SKIP() << "no IPv6 on this machine";
    stopHost(*host);
    host->localOnly = 0;
    ASSERT_TRUE(startHost(*host));
    EXPECT_EQ(platform::boundAddress(host->listenSocket).family, platform::AddressFamily::IPv6);
    // Loopback in either family, IPv4 arriving in its mapped form, is a private source.
    for (const char* address : {"127.0.0.1", "::1"}) {
        TestPeer peer;
        ASSERT_TRUE(connectPeer(peer, address, port()));
        ASSERT_TRUE(handshakePeer(peer, clientCredentials, pin()));
        EXPECT_EQ(messageField(hello(peer, LinkRole::Spectator, address), 0), "WELCOME") << address;
    }
}

// Descriptors of another process that are sockets, read from /proc.
std::vector<std::string> socketsOf(int pid)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.starts_with("socket:")) found.push_back(target);
    }
    return found;
}

TEST_F(LinkHostLimitsTest, RealFairyStartedWhilePeersAreConnectedInheritsNoSocket)
{
    JoinedPeer joined = join(LinkRole::Player, "j", "127.0.0.2");
    TestPeer waiting = connectTls("127.0.0.3");
    CurrentFolder folder(programFolder);
    EngineProcess engine;
    startEngineProcess(engine, fairyProgram);
    ASSERT_TRUE(engineRunning(engine));
    EXPECT_TRUE(socketsOf(engine.child.pid).empty());
    EXPECT_FALSE(socketsOf(platform::processId()).empty()) << "the test itself holds sockets";
    stopEngineProcess(engine);
}

} // namespace
