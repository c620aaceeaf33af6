// The host's places and tables when some computers try to take them all: joined places per
// address and for spectators, the connection table, the address table, the resume table, and a
// sender's bucket while the host itself was held up. Scripted peers over real loopback
// connections, each from a loopback address of its own where it stands for another computer.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/link_host_thread.h"
#include "tests/support/link_host_fixture.h"

namespace {

using LinkHostCapacityTest = LinkHostTest;

// Loopback addresses of a block of their own, one per index.
std::string blockAddress(int block, std::size_t index)
{
    return "127." + std::to_string(block) + "." + std::to_string(index / 250) + "." + std::to_string(1 + index % 250);
}

TEST_F(LinkHostCapacityTest, OneAddressJoinsAtMostEightComputers)
{
    std::vector<JoinedPeer> windows;
    const LinkRole roles[] = {LinkRole::Player, LinkRole::Spectator, LinkRole::Scorekeeper};
    for (std::size_t i = 0; i < maxJoinedPerAddress; ++i)
        windows.push_back(join(roles[i % 3], std::to_string(i) + "w", "127.0.0.2"));
    for (const JoinedPeer& window : windows) EXPECT_GE(window.role, 0);

    for (LinkRole role : roles) {
        TestPeer more = connectTls("127.0.0.2");
        EXPECT_EQ(hello(more, role, "more"), "DENY full");
    }
    // Another address is not affected, and a place of the address comes free when one leaves.
    const JoinedPeer other = join(LinkRole::Player, "other", "127.0.0.3");
    EXPECT_EQ(other.role, 0);
    ASSERT_TRUE(sendPayload(windows.back().peer, "BYE"));
    EXPECT_EQ(awaitLeaving(), windows.back().peerId);
    EXPECT_EQ(join(LinkRole::Spectator, "again", "127.0.0.2").role, 1);
}

TEST_F(LinkHostCapacityTest, SpectatorsLeavePlacesForPlayersAndScorekeepers)
{
    std::vector<JoinedPeer> spectators;
    for (std::size_t i = 0; i < maxJoinedSpectators; ++i)
        spectators.push_back(join(LinkRole::Spectator, "s", blockAddress(1, i)));
    for (const JoinedPeer& spectator : spectators) ASSERT_EQ(spectator.role, 1);

    TestPeer late = connectTls(blockAddress(2, 0));
    EXPECT_EQ(hello(late, LinkRole::Spectator, "late"), "DENY full");
    const JoinedPeer player = join(LinkRole::Player, "p", blockAddress(2, 1));
    const JoinedPeer scorekeeper = join(LinkRole::Scorekeeper, "k", blockAddress(2, 2));
    EXPECT_EQ(player.role, 0);
    EXPECT_EQ(scorekeeper.role, 2);

    // A spectator that dropped comes back only while a spectator's place is free.
    JoinedPeer& dropped = spectators.front();
    platform::closeSocket(dropped.peer.socket);
    EXPECT_EQ(awaitLeaving(), dropped.peerId);
    JoinedPeer taking = join(LinkRole::Spectator, "taking", blockAddress(2, 3));
    EXPECT_EQ(taking.role, 1);
    TestPeer back = connectTls(blockAddress(2, 4));
    EXPECT_EQ(ask(back, "RESUME 1 " + dropped.token), "DENY full");
    ASSERT_TRUE(sendPayload(taking.peer, "BYE"));
    EXPECT_EQ(awaitLeaving(), taking.peerId);
    TestPeer backAgain = connectTls(blockAddress(2, 5));
    EXPECT_EQ(messageField(ask(backAgain, "RESUME 1 " + dropped.token), 2), std::to_string(dropped.peerId));
}

// Twenty addresses holding up to eight connections each that never say a word, and a few that
// shook hands and wait, fill the table.
TEST_F(LinkHostCapacityTest, AFullConnectionTableMakesRoomForNewcomersAndReturningPlayers)
{
    JoinedPeer player = join(LinkRole::Player, "Pat", "127.0.0.2");
    platform::closeSocket(player.peer.socket);
    EXPECT_EQ(awaitLeaving(), player.peerId);

    // Every fortieth a connection that shakes hands (and then waits too): accepted in order, so
    // the host has taken all before it, and no more wait at once than the listening socket queues.
    std::vector<TestPeer> silent(maxConnections - 4);
    std::vector<TestPeer> shaken;
    for (std::size_t i = 0; i < silent.size(); ++i) {
        ASSERT_TRUE(connectPeer(silent[i], "127.0.0.1", port(), "127.0.3." + std::to_string(1 + i / 8))) << i;
        if (i % 40 == 39 || i + 1 == silent.size()) shaken.push_back(connectTls("127.0.5." + std::to_string(i)));
    }
    ASSERT_EQ(silent.size() + shaken.size(), maxConnections);
    for (const TestPeer& peer : shaken) ASSERT_TRUE(peer.tls.established);

    // The newcomer and the returning player each take the place of the oldest silent one.
    const JoinedPeer newcomer = join(LinkRole::Spectator, "new", "127.0.4.1");
    EXPECT_EQ(newcomer.role, 1);
    TestPeer back = connectTls("127.0.4.2");
    EXPECT_EQ(messageField(ask(back, "RESUME 1 " + player.token), 2), std::to_string(player.peerId));
    // Two of them were closed to make room (the table was full each time), the others stay.
    std::vector<platform::SocketWait> waits;
    for (const TestPeer& peer : silent) waits.push_back(platform::SocketWait{peer.socket});
    platform::waitForSockets(waits, nullptr, 0);
    std::vector<std::size_t> closed;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        if (waits[i].readable || waits[i].broken) closed.push_back(i);
    }
    EXPECT_EQ(closed, (std::vector<std::size_t>{0, 1}));
}

TEST_F(LinkHostCapacityTest, AConnectionThatSaysNothingGoesAfterFiveSeconds)
{
    TestPeer silent;
    ASSERT_TRUE(connectPeer(silent, "127.0.0.1", port(), "127.0.0.2"));
    // Through TLS but not greeted yet: it keeps the fifteen seconds to join.
    TestPeer talking = connectTls("127.0.0.3");
    ASSERT_TRUE(talking.tls.established);
    advanceClockMs(5001);
    wakeHost();
    EXPECT_TRUE(readUntilClosed(silent).empty());
    EXPECT_TRUE(silent.ended);
    EXPECT_EQ(messageField(hello(talking, LinkRole::Player, "t"), 0), "WELCOME");
}

// About 1,100 plain connections from as many addresses, each closed at once: more addresses
// than the table holds.
TEST_F(LinkHostCapacityTest, AFullAddressTableNeverRefusesANewcomer)
{
    constexpr std::size_t addresses = 1100;
    for (std::size_t i = 0; i < addresses; ++i) {
        TestPeer passing;
        ASSERT_TRUE(connectPeer(passing, "127.0.0.1", port(), blockAddress(1, i))) << i;
        // Now and then one that shakes hands: accepted in order, so the host has seen all before
        // it, and no more wait at once than the listening socket queues.
        if (i % 40 == 39) {
            EXPECT_TRUE(connectTls("127.0.0.2").tls.established) << i;
        }
    }
    EXPECT_EQ(join(LinkRole::Player, "fresh", "127.0.9.9").role, 0);
}

TEST_F(LinkHostCapacityTest, SpectatorChurnNeverCostsAPlayerItsResume)
{
    JoinedPeer player = join(LinkRole::Player, "Pat", "127.0.0.2");
    constexpr std::size_t cycles = 600;
    for (std::size_t i = 0; i < cycles; ++i) {
        JoinedPeer spectator = join(LinkRole::Spectator, "s", blockAddress(1, i));
        ASSERT_EQ(spectator.role, 1) << i;
    }
    for (std::size_t i = 0; i < cycles; ++i) ASSERT_NE(awaitEvent(LinkEventKind::PeerLeft).a, -1) << i;

    platform::closeSocket(player.peer.socket);
    EXPECT_EQ(awaitLeaving(), player.peerId);
    // More churn after the player left takes nothing of its place either.
    for (std::size_t i = 0; i < 20; ++i) join(LinkRole::Spectator, "t", blockAddress(2, i));
    for (std::size_t i = 0; i < 20; ++i) ASSERT_NE(awaitEvent(LinkEventKind::PeerLeft).a, -1) << i;
    TestPeer back = connectTls("127.0.0.3");
    EXPECT_EQ(messageField(ask(back, "RESUME 1 " + player.token), 2), std::to_string(player.peerId));
}

TEST_F(LinkHostCapacityTest, AnAddressKeepsOnlyItsNewestIdentityInARole)
{
    JoinedPeer player = join(LinkRole::Player, "Pat", "127.0.0.2");
    ASSERT_TRUE(sendPayload(player.peer, "BYE"));
    EXPECT_EQ(awaitLeaving(), player.peerId);
    std::vector<std::string> tokens;
    for (int i = 0; i < 3; ++i) {
        JoinedPeer spectator = join(LinkRole::Spectator, "s", "127.0.0.2");
        tokens.push_back(spectator.token);
        ASSERT_TRUE(sendPayload(spectator.peer, "BYE"));
        EXPECT_EQ(awaitLeaving(), spectator.peerId);
    }
    for (int i = 0; i < 2; ++i) {
        TestPeer stale = connectTls("127.0.0.3");
        EXPECT_EQ(ask(stale, "RESUME 1 " + tokens[i]), "DENY expired") << i;
    }
    TestPeer newest = connectTls("127.0.0.4");
    EXPECT_EQ(messageField(ask(newest, "RESUME 1 " + tokens[2]), 0), "WELCOME");
    // The player's identity from the same address is of another role and stays.
    TestPeer playerBack = connectTls("127.0.0.5");
    EXPECT_EQ(messageField(ask(playerBack, "RESUME 1 " + player.token), 2), std::to_string(player.peerId));
}

// The host is held up for a second in the middle of a pass (handing an event over to a UI that
// does not take it), while a peer goes on sending at its rate: what waited is not a burst.
TEST_F(LinkHostCapacityTest, InputThatWaitedWhileTheHostWasBusyIsNoBurst)
{
    JoinedPeer peer = join(LinkRole::Player, "Pat", "127.0.0.2");
    constexpr int heldMs = 1000;
    // 200 at once and 100 a second: the dispute and 249 PINGs are within the rate.
    constexpr int pings = 249;
    {
        std::unique_lock holdUi(postedMessagesLock);
        ASSERT_TRUE(sendPayload(peer.peer, "DISPUTE 3"));
        ASSERT_EQ(awaitEvent(LinkEventKind::Dispute).b, 3);
        const std::uint64_t heldFrom = platform::monotonicMillis();
        advanceClockMs(heldMs);
        std::string sent;
        for (int i = 0; i < pings; ++i) sent += framePayload("PING " + std::to_string(i));
        ASSERT_TRUE(sendPlaintext(peer.peer, sent));
        // The host stays held for the time its clock was moved on.
        while (platform::monotonicMillis() < heldFrom + heldMs) std::this_thread::yield();
    }
    for (int i = 0; i < pings; ++i) ASSERT_EQ(nextReply(peer.peer), "PONG " + std::to_string(i));
    // A real burst is still cut: 200 more at once with the clock standing, and the next closes it.
    std::string burst;
    for (int i = 0; i <= 200; ++i) burst += framePayload("PING b" + std::to_string(i));
    advanceClockMs(10'000);
    ASSERT_TRUE(sendPlaintext(peer.peer, burst));
    std::size_t answered = 0;
    for (const std::string& reply : readUntilClosed(peer.peer)) answered += reply.starts_with("PONG b") ? 1 : 0;
    EXPECT_TRUE(peer.peer.ended);
    EXPECT_EQ(answered, 200u);
}

} // namespace
