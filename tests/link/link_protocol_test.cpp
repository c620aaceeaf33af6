// The host's answers to every message a joined or joining computer may send, over real
// loopback connections and the real TLS channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/link_host_fixture.h"

namespace {

using LinkProtocolTest = LinkHostTest;

TEST_F(LinkProtocolTest, PingIsEchoedAndPongMeasuresTheHostsLastPing)
{
    JoinedPeer peer = join(LinkRole::Player);
    EXPECT_EQ(ask(peer.peer, "PING abc"), "PONG abc");

    // The host's PING tokens tell nothing of its clock: neither its reading nor how far it moved.
    std::vector<std::int64_t> tokens;
    for (int i = 0; i < 3; ++i) {
        advanceClockMs(5001);
        wakeHost();
        const std::string ping = nextPayload(peer.peer).value_or("");
        ASSERT_EQ(messageField(ping, 0), "PING");
        tokens.push_back(numberField(ping, 1));
        ASSERT_GE(tokens.back(), 0);
        ASSERT_LE(tokens.back(), std::int64_t{1} << 62);
        EXPECT_NE(tokens.back(), startMicros + (i + 1) * 5'001'000);
    }
    EXPECT_FALSE(tokens[1] - tokens[0] == 5'001'000 && tokens[2] - tokens[1] == 5'001'000);
    const std::string token = std::to_string(tokens.back());

    // A PONG that is not the echo of the last PING is ignored; the echo 40 ms later counts.
    advanceClockMs(40);
    ASSERT_TRUE(sendPayload(peer.peer, "PONG 12345"));
    ASSERT_TRUE(sendPayload(peer.peer, "PONG -" + token));
    commandsDone(peer);
    queueHostCommand(*host, "assign 0 0"); // publishes the list
    commandsDone(peer);
    EXPECT_EQ(listedPeer(peer.peerId)->rttMs, -1);
    ASSERT_TRUE(sendPayload(peer.peer, "PONG " + token));
    commandsDone(peer);
    queueHostCommand(*host, "assign 0 0");
    commandsDone(peer);
    EXPECT_EQ(listedPeer(peer.peerId)->rttMs, 40);
}

TEST_F(LinkProtocolTest, UnknownVerbsAndWrongFieldCountsGetNoteUnknown)
{
    JoinedPeer peer = join(LinkRole::Spectator);
    const char* unknown[] = {
        "FOO",         "move 1 0 e2e4", "HELLO 1 x", "RESUME 1 x", "RESYNC 1", "GRID",   "GRID 1 2",
        "WATCH",       "PING",          "PONG",      "DISPUTE",    "RESULT 1 2", "BYE!",
    };
    for (const char* payload : unknown) EXPECT_EQ(ask(peer.peer, payload), "NOTE unknown") << payload;

    // Verbs the live games, the mirror and the feed take are passed on, not refused as unknown:
    // what they answer on a host with no game and the policy Nobody, then the next PING's answer.
    struct Passed {
        const char* payload;
        const char* reply; // empty: nothing before the PONG
    };
    const Passed passed[] = {
        {"RESYNC", ""},        {"RESYNC\n", ""},      {"GRID 1", "NOTE refused"}, {"GRID 7", "NOTE refused"},
        {"WATCH 5", "NOTE refused"}, {"WATCH -2", ""}, {"MOVE 7 12 e2e4", ""},    {"MOVE", ""},
        {"RESIGN 1 0", ""},    {"DRAW 1 0", ""},      {"CLAIM 1 0", ""},         {"DECLARE 1 0", ""},
    };
    int probe = 0;
    for (const Passed& p : passed) {
        ASSERT_TRUE(sendPayload(peer.peer, p.payload));
        if (*p.reply != '\0') {
            EXPECT_EQ(nextReply(peer.peer), p.reply) << p.payload;
        }
        const std::string ping = "PING " + std::to_string(++probe);
        EXPECT_EQ(ask(peer.peer, ping), "PONG " + std::to_string(probe)) << p.payload;
    }
}

TEST_F(LinkProtocolTest, ScorekeeperResultsGoToTheOrganiser)
{
    JoinedPeer scorekeeper = join(LinkRole::Scorekeeper, "Sam", "127.0.0.2");
    JoinedPeer player = join(LinkRole::Player, "Pat", "127.0.0.3");
    takeLinkEvents();
    struct Case {
        const char* payload;
        std::int64_t number; // the event's third value; -1: refused
    };
    const Case cases[] = {
        {"RESULT 3 0 -1", 0},         {"RESULT 3 7 2", 7 * 16 + 3},      {"RESULT 40000 1073741824 4", 1073741824LL * 16 + 5},
        {"RESULT 3 0 5", -1},         {"RESULT 3 0 -2", -1},             {"RESULT 40001 0 1", -1},
        {"RESULT 3 1073741825 1", -1}, {"RESULT 03x 0 1", -1},           {"RESULT -1 0 1", -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sendPayload(scorekeeper.peer, c.payload));
        if (c.number < 0) {
            EXPECT_EQ(nextReply(scorekeeper.peer), "NOTE refused") << c.payload;
            continue;
        }
        const LinkEvent event = awaitEvent(LinkEventKind::ScorekeeperResult);
        EXPECT_EQ(event.a, scorekeeper.peerId);
        EXPECT_EQ(event.b, std::stoll(messageField(c.payload, 1)));
        EXPECT_EQ(event.c, c.number) << c.payload;
    }
    // Only a scorekeeper enters results.
    EXPECT_EQ(ask(player.peer, "RESULT 3 0 1"), "NOTE refused");
    EXPECT_EQ(ask(scorekeeper.peer, "PING x"), "PONG x");
    EXPECT_TRUE(eventsOf(LinkEventKind::ScorekeeperResult).empty());
}

// A scorekeeper that keeps sending results while the organiser has not taken them yet leaves one
// pending result per game, the newest, in the place of the first.
TEST_F(LinkProtocolTest, OneScorekeepersPendingResultsForAGameAreOne)
{
    JoinedPeer scorekeeper = join(LinkRole::Scorekeeper, "Sam", "127.0.0.2");
    JoinedPeer other = join(LinkRole::Scorekeeper, "Sue", "127.0.0.3");
    takeLinkEvents();
    std::string results;
    for (int i = 0; i < 150; ++i) results += framePayload("RESULT 3 " + std::to_string(i) + " 1");
    results += framePayload("RESULT 4 0 2");
    results += framePayload("RESULT 3 150 0");
    ASSERT_TRUE(sendPlaintext(scorekeeper.peer, results));
    ASSERT_TRUE(sendPayload(other.peer, "RESULT 3 9 2"));
    EXPECT_EQ(ask(scorekeeper.peer, "PING x"), "PONG x");
    EXPECT_EQ(ask(other.peer, "PING y"), "PONG y");
    const std::vector<LinkEvent> pending = eventsOf(LinkEventKind::ScorekeeperResult);
    ASSERT_EQ(pending.size(), 3u);
    const auto numbers = [](const LinkEvent& event) { return std::vector<std::int64_t>{event.a, event.b, event.c}; };
    EXPECT_EQ(numbers(pending[0]), (std::vector<std::int64_t>{scorekeeper.peerId, 3, 150 * 16 + 0 + 1}));
    EXPECT_EQ(numbers(pending[1]), (std::vector<std::int64_t>{scorekeeper.peerId, 4, 2 + 1}));
    EXPECT_EQ(numbers(pending[2]), (std::vector<std::int64_t>{other.peerId, 3, 9 * 16 + 2 + 1}));
}

TEST_F(LinkProtocolTest, DisputesCarryThePeersPlayer)
{
    JoinedPeer player = join(LinkRole::Player, "Pat", "127.0.0.2");
    JoinedPeer spectator = join(LinkRole::Spectator, "Sid", "127.0.0.3");
    queueHostCommand(*host, "assign " + std::to_string(player.peerId) + " 2");
    EXPECT_EQ(nextReply(player.peer), "YOU 2");
    takeLinkEvents();

    ASSERT_TRUE(sendPayload(player.peer, "DISPUTE 40001"));
    ASSERT_TRUE(sendPayload(player.peer, "DISPUTE 3"));
    ASSERT_TRUE(sendPayload(spectator.peer, "DISPUTE 0 extra"));
    EXPECT_EQ(ask(player.peer, "PING x"), "PONG x");
    EXPECT_EQ(ask(spectator.peer, "PING x"), "PONG x");
    std::vector<LinkEvent> disputes = eventsOf(LinkEventKind::Dispute);
    ASSERT_EQ(disputes.size(), 2u);
    std::sort(disputes.begin(), disputes.end(), [](const LinkEvent& x, const LinkEvent& y) { return x.b > y.b; });
    EXPECT_EQ(disputes[0].a, player.peerId);
    EXPECT_EQ(disputes[0].b, 3);
    EXPECT_EQ(disputes[0].c, 2);
    EXPECT_EQ(disputes[1].a, spectator.peerId);
    EXPECT_EQ(disputes[1].b, 0);
    EXPECT_EQ(disputes[1].c, -1);
}

TEST_F(LinkProtocolTest, ByeEndsTheConnection)
{
    JoinedPeer peer = join(LinkRole::Player);
    // After BYE nothing more is served, even what came with it.
    ASSERT_TRUE(sendPlaintext(peer.peer, framePayload("BYE") + framePayload("PING late")));
    EXPECT_TRUE(readUntilClosed(peer.peer).empty());
    EXPECT_TRUE(peer.peer.ended);
    EXPECT_EQ(awaitLeaving(), peer.peerId);
}

TEST_F(LinkProtocolTest, TwoHundredMessagesInOneBurstPassAndTheNextClosesThePeer)
{
    JoinedPeer peer = join(LinkRole::Player);
    // The clock stands still from here, so the bucket is not refilled during the burst.
    advanceClockMs(2000);
    std::string burst;
    for (int i = 0; i <= 200; ++i) burst += framePayload("PING " + std::to_string(i));
    ASSERT_TRUE(sendPlaintext(peer.peer, burst));
    const std::vector<std::string> replies = readUntilClosed(peer.peer);
    EXPECT_TRUE(peer.peer.ended);
    ASSERT_EQ(replies.size(), 200u);
    EXPECT_EQ(replies.front(), "PONG 0");
    EXPECT_EQ(replies.back(), "PONG 199");
}

TEST_F(LinkProtocolTest, TheBucketRefillsWithTime)
{
    JoinedPeer peer = join(LinkRole::Player);
    for (int round = 0; round < 3; ++round) {
        // 200 tokens come back in two seconds, however long the peer was quiet.
        advanceClockMs(round == 0 ? 2000 : 60'000);
        std::string burst;
        for (int i = 0; i < 200; ++i) burst += framePayload("PING " + std::to_string(i));
        ASSERT_TRUE(sendPlaintext(peer.peer, burst));
        for (int i = 0; i < 200; ++i) ASSERT_EQ(nextReply(peer.peer), "PONG " + std::to_string(i));
    }
    advanceClockMs(10); // one token more
    EXPECT_EQ(ask(peer.peer, "PING a"), "PONG a");
    ASSERT_TRUE(sendPayload(peer.peer, "PING b"));
    EXPECT_TRUE(readUntilClosed(peer.peer).empty());
    EXPECT_TRUE(peer.peer.ended);
}

TEST_F(LinkProtocolTest, BrokenFramesCloseWithoutAReply)
{
    const std::string tooLong = std::string("\x00\x01\x00\x01", 4) + "PING x";
    const std::vector<std::string> broken = {
        tooLong,
        framePayload("PING\x01x"),
        framePayload(""),
        framePayload("\nbody only"),
        framePayload(std::string(2049, 'A')),
        framePayload("PING " + std::string(257, 'x')),
    };
    for (std::size_t joined = 0; joined < 2; ++joined) {
        for (const std::string& bytes : broken) {
            const std::string source = peerSourceAddress(joined * broken.size() + (&bytes - broken.data()));
            TestPeer peer = joined != 0 ? join(LinkRole::Player, "p", source).peer : connectTls(source);
            ASSERT_TRUE(sendPlaintext(peer, bytes));
            EXPECT_TRUE(readUntilClosed(peer).empty());
            EXPECT_TRUE(peer.ended);
        }
    }
    // A frame of the largest size is still a frame.
    JoinedPeer peer = join(LinkRole::Player, "p", "127.0.0.2");
    EXPECT_EQ(ask(peer.peer, "PING y\n" + std::string(maxFramePayload - 7, 'b')), "PONG y");
}

TEST_F(LinkProtocolTest, JoinAndSilenceTimersUseTheHostsClock)
{
    TestPeer slowJoiner = connectTls("127.0.0.2");
    TestPeer neverJoins = connectTls("127.0.0.3");
    JoinedPeer quiet = join(LinkRole::Player, "q", "127.0.0.4");
    JoinedPeer talker = join(LinkRole::Player, "t", "127.0.0.5");

    // 15 s after connecting a computer may still join; a moment later it is closed.
    advanceClockMs(15'000);
    EXPECT_EQ(messageField(hello(slowJoiner, LinkRole::Spectator, "s"), 0), "WELCOME");
    advanceClockMs(1);
    wakeHost();
    EXPECT_TRUE(readUntilClosed(neverJoins).empty());
    EXPECT_TRUE(neverJoins.ended);

    // 45 s of silence are allowed, not more; any message counts as a sign of life.
    advanceClockMs(29'999);
    EXPECT_EQ(ask(talker.peer, "PING 1"), "PONG 1");
    advanceClockMs(1);
    wakeHost();
    EXPECT_TRUE(quiet.peer.tls.established);
    for (const std::string& message : readUntilClosed(quiet.peer)) EXPECT_EQ(messageField(message, 0), "PING");
    EXPECT_TRUE(quiet.peer.ended);
    EXPECT_EQ(awaitLeaving(), quiet.peerId);
    advanceClockMs(44'999);
    EXPECT_EQ(ask(talker.peer, "PING 2"), "PONG 2");
}

} // namespace
