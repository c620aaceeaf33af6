// The Link client against the real host over loopback and the real TLS channel, and against a
// scripted host that shows what reached the wire: the greeting, the pin, every refusal,
// reconnecting with RESUME and giving up, PING both ways, the outgoing queue and BYE.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "link/link_codecs.h"
#include "link/link_host_thread.h"
#include "tests/support/link_client_fixture.h"
#include "tests/support/link_client_rounds.h"
#include "tests/support/link_load.h"

namespace {

constexpr auto connected = static_cast<std::int64_t>(ClientState::Connected);
constexpr auto reconnecting = static_cast<std::int64_t>(ClientState::Reconnecting);
constexpr auto disconnected = static_cast<std::int64_t>(ClientState::Disconnected);

// The code with one bit of its secret half turned: this host's pin, no role's secret.
std::string wrongSecret(const std::string& code)
{
    std::string bytes;
    EXPECT_TRUE(base32Decode(code, invitationCodeBytes, bytes));
    bytes[fingerprintPrefixBytes + 3] = static_cast<char>(bytes[fingerprintPrefixBytes + 3] ^ 1);
    return base32Encode(bytes);
}

// The same with a bit of its pin turned: another host's certificate.
std::string wrongPin(const std::string& code)
{
    std::string bytes;
    EXPECT_TRUE(base32Decode(code, invitationCodeBytes, bytes));
    bytes[5] = static_cast<char>(bytes[5] ^ 1);
    return base32Encode(bytes);
}

using LinkClientHostTest = LinkClientTest;

TEST_F(LinkClientHostTest, JoinsInEachRoleWithTheCodeAsOneFieldAndItsAlias)
{
    const LinkRole roles[] = {LinkRole::Player, LinkRole::Spectator, LinkRole::Scorekeeper};
    // Names of their own: one that left keeps its name for a while, and a newcomer is told apart.
    const char16_t* aliases[] = {u"Ann", u"Bea", u"Cy"};
    for (LinkRole role : roles) {
        client->alias = aliases[static_cast<int>(role)];
        aim(code(role), port());
        // Typed with blanks between the groups: HELLO still carries the code as one field.
        client->invitationCodeText = code(role).substr(0, 12) + " " + code(role).substr(12, 30) + "  " + code(role).substr(42);
        ASSERT_TRUE(startClient(*client));
        EXPECT_TRUE(startClient(*client)) << "a running client starts at once";
        ASSERT_EQ(settledState(), ClientState::Connected);
        EXPECT_EQ(client->role.load(), static_cast<std::int32_t>(role));
        EXPECT_EQ(clientStatus(*client), ClientStatus::Ok);
        EXPECT_EQ(token().size(), 32u);
        EXPECT_EQ(clientTlsVersion(*client), u"TLS 1.3");
        const PeerInfo* listed = listedPeer(client->peerId.load());
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->name, aliases[static_cast<int>(role)]);
        EXPECT_EQ(listed->role, role);
        stopClient(*client);
        EXPECT_EQ(clientState(*client), ClientState::Idle);
        EXPECT_TRUE(token().empty());
        EXPECT_EQ(client->role.load(), static_cast<std::int32_t>(role)) << "kept after leaving, for the screens";
    }
    // A new start forgets the role of the last host before anything is known of the next.
    aim(wrongSecret(code(LinkRole::Player)), port());
    ASSERT_TRUE(startClient(*client));
    EXPECT_EQ(client->role.load(), -1);
    EXPECT_EQ(client->rttMs.load(), -1);
    EXPECT_EQ(settledState(), ClientState::Disconnected);
    EXPECT_EQ(client->role.load(), -1);
}

TEST(CanonicalInvitationCode, DropsOnlyBlanks)
{
    EXPECT_EQ(canonicalInvitationCode(" AB CDE-FG  H "), "ABCDE-FGH");
    EXPECT_EQ(canonicalInvitationCode(""), "");
}

TEST_F(LinkClientHostTest, RealHostRefusalsEndWithoutReconnecting)
{
    struct Case {
        const char* what;
        std::int64_t hostClockMs; // moved on before the join
        std::string (*code)(const std::string&);
        ClientStatus status;
    };
    const Case cases[] = {
        {"another secret", 0, wrongSecret, ClientStatus::Refused},
        {"secrets past their twelve hours", 43'200'001, [](const std::string& c) { return c; }, ClientStatus::Expired},
    };
    for (const Case& c : cases) {
        advanceClockMs(c.hostClockMs);
        aim(c.code(code(LinkRole::Player)), port());
        ASSERT_TRUE(startClient(*client));
        EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected}) << c.what;
        EXPECT_EQ(clientStatus(*client), c.status) << c.what;
        EXPECT_EQ(client->denied.load(), 1) << c.what;
        EXPECT_TRUE(token().empty()) << c.what;
        stopClient(*client);
    }
    EXPECT_TRUE(connectedPeers(*host).empty());
}

TEST_F(LinkClientHostTest, KickedPlayerIsRemovedAndStaysOut)
{
    ASSERT_EQ(joinHost(LinkRole::Player), ClientState::Connected);
    queueHostCommand(*host, "kick " + std::to_string(client->peerId.load()));
    EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected});
    EXPECT_EQ(clientStatus(*client), ClientStatus::Removed);
    EXPECT_EQ(client->denied.load(), 1);
    EXPECT_TRUE(token().empty());
}

TEST_F(LinkClientHostTest, FullHostRefuses)
{
    const LoadSettings settings = sameCodeSettings(port(), pin(), code(LinkRole::Player), maxJoinedPeers);
    LoadRun run;
    joinLoadPeers(run, settings, clientCredentials);
    ASSERT_EQ(run.joined, maxJoinedPeers);
    aim(code(LinkRole::Player), port());
    ASSERT_TRUE(startClient(*client));
    EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected});
    EXPECT_EQ(clientStatus(*client), ClientStatus::Full);
    EXPECT_EQ(client->denied.load(), 1);
}

TEST_F(LinkClientHostTest, PinMismatchIsRefusedBeforeTheHostHearsAnything)
{
    aim(wrongPin(code(LinkRole::Player)), port());
    ASSERT_TRUE(startClient(*client));
    EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected});
    EXPECT_EQ(clientStatus(*client), ClientStatus::Refused);
    EXPECT_EQ(client->denied.load(), 0) << "the host never answered";
    EXPECT_TRUE(eventsOf(LinkEventKind::PeerJoined).empty());
    EXPECT_TRUE(connectedPeers(*host).empty());
}

TEST_F(LinkClientHostTest, DroppedConnectionResumesAsTheSamePeer)
{
    ASSERT_EQ(joinHost(LinkRole::Spectator), ClientState::Connected);
    const std::int32_t peerId = client->peerId.load();
    const std::string firstToken = token();
    // The host hears nothing for 46 s of its clock and drops the connection.
    advanceClockMs(46'000);
    wakeHost();
    EXPECT_EQ(awaitEvent(LinkEventKind::ClientState).a, reconnecting);
    const std::int64_t retryAt = awaitRetry();
    EXPECT_EQ(retryAt - clientNowMs(), 500);
    EXPECT_EQ(clientState(*client), ClientState::Reconnecting);
    advanceClientMs(500);
    EXPECT_EQ(settledState(), ClientState::Connected);
    // RESUME gave back the same identity under a new token.
    EXPECT_EQ(client->peerId.load(), peerId);
    EXPECT_EQ(client->role.load(), static_cast<std::int32_t>(LinkRole::Spectator));
    EXPECT_NE(token(), firstToken);
    EXPECT_EQ(token().size(), 32u);
    EXPECT_NE(listedPeer(peerId), nullptr);

    // Dropped again, and the host forgets the identity before the client is back: expired, for good.
    advanceClockMs(46'000);
    wakeHost();
    EXPECT_EQ(awaitEvent(LinkEventKind::ClientState).a, reconnecting);
    awaitRetry();
    advanceClockMs(600'001);
    advanceClientMs(500);
    EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected});
    EXPECT_EQ(clientStatus(*client), ClientStatus::Expired);
    EXPECT_TRUE(token().empty());
}

TEST_F(LinkClientHostTest, GivesUpReconnectingAfterTwoMinutesWithBackOff)
{
    ASSERT_EQ(joinHost(LinkRole::Player), ClientState::Connected);
    stopHost(*host);
    std::vector<std::int64_t> delays;
    std::int64_t waited = 0;
    for (;;) {
        const std::int64_t state = awaitEvent(LinkEventKind::ClientState).a;
        if (state != reconnecting) {
            EXPECT_EQ(state, disconnected);
            break;
        }
        const std::int64_t delay = awaitRetry() - clientNowMs();
        delays.push_back(delay);
        waited += delay;
        ASSERT_LT(delays.size(), 40u);
        advanceClientMs(delay);
    }
    EXPECT_EQ(clientStatus(*client), ClientStatus::Unreachable);
    EXPECT_EQ(clientState(*client), ClientState::Disconnected);
    // The first wait follows the drop, then each failure doubles the wait up to 8 s.
    ASSERT_GE(delays.size(), 8u);
    const std::vector<std::int64_t> first(delays.begin(), delays.begin() + 7);
    EXPECT_EQ(first, (std::vector<std::int64_t>{500, 500, 1000, 2000, 4000, 8000, 8000}));
    for (std::size_t i = 7; i < delays.size(); ++i) EXPECT_EQ(delays[i], 8000);
    // Counted from the end of the wait after the drop, the limit is two minutes.
    EXPECT_GT(waited - 500, 120'000);
    EXPECT_LE(waited - 500, 128'000);
    EXPECT_TRUE(client->running.load()) << "running until the user leaves";
}

TEST_F(LinkClientHostTest, OwnPingComesBackAsARoundTrip)
{
    ASSERT_EQ(joinHost(LinkRole::Player), ClientState::Connected);
    // The host's own PINGs are answered too; the scripted host below shows them on the wire.
    advanceClockMs(5001);
    wakeHost();
    // Five seconds on, the client's PING comes back as a PONG it measures (its clock stood still).
    EXPECT_EQ(client->rttMs.load(), -1);
    advanceClientMs(5001);
    const std::uint64_t deadline = platform::monotonicMillis() + peerPatienceMs;
    while (client->rttMs.load() < 0 && platform::monotonicMillis() < deadline) std::this_thread::yield();
    EXPECT_EQ(client->rttMs.load(), 0);
    EXPECT_EQ(clientState(*client), ClientState::Connected);
}

TEST_F(LinkClientHostTest, QueuedLinesReachTheHostInOrder)
{
    aim(code(LinkRole::Player), port());
    // Queued before the greeting: they wait for it.
    for (int game = 0; game < 20; ++game) queueClientLine(*client, "DISPUTE " + std::to_string(game));
    ASSERT_TRUE(startClient(*client));
    std::vector<std::int64_t> senders;
    for (int game = 0; game < 30; ++game) {
        if (game == 20) {
            // The host took them before its WELCOME reached the client.
            const std::uint64_t deadline = platform::monotonicMillis() + peerPatienceMs;
            while (clientState(*client) != ClientState::Connected && platform::monotonicMillis() < deadline)
                std::this_thread::yield();
            ASSERT_EQ(clientState(*client), ClientState::Connected);
            for (int later = 20; later < 30; ++later) queueClientLine(*client, "DISPUTE " + std::to_string(later));
        }
        const LinkEvent dispute = awaitEvent(LinkEventKind::Dispute);
        EXPECT_EQ(dispute.b, game);
        senders.push_back(dispute.a);
    }
    EXPECT_EQ(senders, std::vector<std::int64_t>(30, client->peerId.load()));
}

TEST_F(LinkClientHostTest, HostLinesReachTheUiWhole)
{
    ASSERT_EQ(joinHost(LinkRole::Player), ClientState::Connected);
    queueHostCommand(*host, "note " + std::to_string(client->peerId.load()) + " hello");
    EXPECT_EQ(awaitEvent(LinkEventKind::ClientLine).text, "NOTE hello");
    // Stopping says BYE: the host lets the peer go at once.
    stopClient(*client);
    EXPECT_EQ(awaitEvent(LinkEventKind::PeerLeft).a, client->peerId.load());
    EXPECT_TRUE(eventsOf(LinkEventKind::ClientState).empty()) << "stopping posts nothing";
}

// ---- The scripted host: what the client put on the wire ---------------------------------------------

class LinkClientWireTest : public LinkClientTest {
protected:
    ScriptedHost scripted;

    void SetUp() override
    {
        LinkClientTest::SetUp();
        ASSERT_TRUE(openScriptedHost(scripted));
    }

    // The client joins the scripted host, which has read the greeting when this returns.
    TestPeer greeted(std::string& greeting, bool aimFirst = true)
    {
        if (aimFirst) aim(scriptedCode(scripted), scripted.port);
        EXPECT_TRUE(startClient(*client));
        std::optional<TestPeer> peer = acceptScripted(scripted);
        EXPECT_TRUE(peer.has_value());
        if (!peer) return TestPeer{};
        EXPECT_TRUE(driveHandshake(*peer));
        greeting = nextPayload(*peer).value_or("(closed)");
        return std::move(*peer);
    }

    TestPeer welcomed()
    {
        std::string greeting;
        TestPeer peer = greeted(greeting);
        EXPECT_TRUE(greeting.starts_with("HELLO 1 ")) << greeting;
        EXPECT_TRUE(sendPayload(peer, "WELCOME 0 7 " + std::string(32, 'c')));
        EXPECT_EQ(settledState(), ClientState::Connected);
        return peer;
    }
};

TEST_F(LinkClientWireTest, PinMismatchSendsNothingOfTheInvitation)
{
    // The real host's pin, but this host shows a certificate of its own.
    aim(code(LinkRole::Player), scripted.port);
    client->alias = u"Secret alias";
    ASSERT_TRUE(startClient(*client));
    std::optional<TestPeer> peer = acceptScripted(scripted);
    ASSERT_TRUE(peer.has_value());
    driveHandshake(*peer);
    // Everything the client sends until it closes: not one byte after the handshake.
    const std::vector<std::string> received = readUntilClosed(*peer);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(peer->tls.plainIn.empty());
    EXPECT_TRUE(peer->ended);
    EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected});
    EXPECT_EQ(clientStatus(*client), ClientStatus::Refused);
    EXPECT_EQ(client->denied.load(), 0);
    // And no second attempt.
    EXPECT_FALSE(acceptScripted(scripted, 200).has_value());
}

TEST_F(LinkClientWireTest, GreetingCarriesTheCanonicalCodeAndTheAlias)
{
    client->alias = u"Zoë";
    std::string greeting;
    aim(scriptedCode(scripted), scripted.port);
    client->invitationCodeText = groupByFive(scriptedCode(scripted)).insert(12, "  ");
    TestPeer peer = greeted(greeting, false);
    EXPECT_EQ(greeting, "HELLO 1 " + canonicalInvitationCode(client->invitationCodeText) + "\nZo\xC3\xAB");
    EXPECT_EQ(messageField(greeting, 2), groupByFive(scriptedCode(scripted)));
}

TEST_F(LinkClientWireTest, EveryDenyReasonGivesItsStatus)
{
    const struct {
        std::string deny;
        ClientStatus status;
    } cases[] = {
        {"DENY full", ClientStatus::Full},       {"DENY expired", ClientStatus::Expired},
        {"DENY version", ClientStatus::WrongVersion}, {"DENY removed", ClientStatus::Removed},
        {"DENY code", ClientStatus::Refused},    {"DENY refused", ClientStatus::Refused},
        {"DENY later", ClientStatus::Refused},   {"DENY", ClientStatus::Refused},
    };
    for (const auto& c : cases) {
        std::string greeting;
        TestPeer peer = greeted(greeting);
        ASSERT_TRUE(sendPayload(peer, c.deny));
        EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected}) << c.deny;
        EXPECT_EQ(clientStatus(*client), c.status) << c.deny;
        EXPECT_EQ(client->denied.load(), 1) << c.deny;
        stopClient(*client);
    }
}

TEST_F(LinkClientWireTest, WelcomeIsCheckedAndOtherLinesBeforeItEndTheAttempt)
{
    struct Case {
        std::string first;  // the host's answer to HELLO
        bool waits;         // ignored: the client still waits for a WELCOME
    };
    const Case cases[] = {
        {"WELCOME 0 7 " + std::string(31, 'c'), true},
        {"WELCOME 3 7 " + std::string(32, 'c'), true},
        {"WELCOME -0 1073741825 " + std::string(32, 'c'), true},
        {"WELCOME +1 7 " + std::string(32, 'c'), true},
        {"WELCOME 0 7", false},
        {"NOTE hello", false},
        {std::string("WELCOME 0 7 \x01"), false}, // no message at all
    };
    for (const Case& c : cases) {
        std::string greeting;
        TestPeer peer = greeted(greeting);
        ASSERT_TRUE(sendPayload(peer, c.first));
        if (c.waits) {
            // The next good WELCOME is taken.
            ASSERT_TRUE(sendPayload(peer, "WELCOME 2 1073741824 " + std::string(32, 'd')));
            EXPECT_EQ(settledState(), ClientState::Connected) << c.first;
            EXPECT_EQ(client->role.load(), 2) << c.first;
            EXPECT_EQ(client->peerId.load(), 1073741824) << c.first;
        } else {
            EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected}) << c.first;
            EXPECT_EQ(clientStatus(*client), ClientStatus::Ok) << c.first << ": the host closed without a DENY";
            EXPECT_EQ(client->denied.load(), 0);
        }
        stopClient(*client);
        takeLinkEvents();
    }
}

TEST_F(LinkClientWireTest, PingIsEchoedAndPongMeasuredWithTheStrictNumberRule)
{
    TestPeer peer = welcomed();
    const std::int64_t now = platform::clockMicros(client->clock);
    ASSERT_TRUE(sendPayload(peer, "PING 12345"));
    ASSERT_TRUE(sendPayload(peer, "PING +5"));
    ASSERT_TRUE(sendPayload(peer, "PING 007x"));
    ASSERT_TRUE(sendPayload(peer, "PING 99"));
    EXPECT_EQ(nextPayload(peer), "PONG 12345");
    EXPECT_EQ(nextPayload(peer), "PONG 99") << "only numbers are echoed";
    // A PONG 40 ms old, one from the future and one beyond 2^62.
    ASSERT_TRUE(sendPayload(peer, "PONG " + std::to_string(now + 1000)));
    ASSERT_TRUE(sendPayload(peer, "PONG 4611686018427387905"));
    ASSERT_TRUE(sendPayload(peer, "PONG " + std::to_string(now - 40'000)));
    ASSERT_TRUE(sendPayload(peer, "NOTE after"));
    EXPECT_EQ(awaitEvent(LinkEventKind::ClientLine).text, "NOTE after");
    EXPECT_EQ(client->rttMs.load(), 40);
    // PING and PONG without their number are the UI's to ignore.
    ASSERT_TRUE(sendPayload(peer, "PING"));
    EXPECT_EQ(awaitEvent(LinkEventKind::ClientLine).text, "PING");
    // The client's own PING carries its clock in microseconds.
    advanceClientMs(5001);
    EXPECT_EQ(nextPayload(peer), "PING " + std::to_string(platform::clockMicros(client->clock)));
}

TEST_F(LinkClientWireTest, QueueKeepsFiveHundredTwelveLinesInOrder)
{
    aim(scriptedCode(scripted), scripted.port);
    for (int i = 0; i < 520; ++i) queueClientLine(*client, "NOTE " + std::to_string(i));
    {
        std::lock_guard hold(client->mutex);
        EXPECT_EQ(client->outgoingLines.size(), clientQueueLimit);
    }
    std::string greeting;
    TestPeer peer = greeted(greeting);
    EXPECT_TRUE(greeting.starts_with("HELLO 1 ")) << "the greeting goes first";
    ASSERT_TRUE(sendPayload(peer, "WELCOME 0 7 " + std::string(32, 'c')));
    for (int i = 0; i < 512; ++i) ASSERT_EQ(nextPayload(peer), "NOTE " + std::to_string(i));
    queueClientLine(*client, "NOTE last");
    EXPECT_EQ(nextPayload(peer), "NOTE last") << "the lines past the limit were dropped";
}

TEST_F(LinkClientWireTest, StopSaysByeLast)
{
    TestPeer peer = welcomed();
    // A resignation just before leaving still goes, and BYE once, after it.
    queueClientLine(*client, "RESIGN 4");
    stopClient(*client);
    EXPECT_EQ(readUntilClosed(peer), (std::vector<std::string>{"RESIGN 4", "BYE"}));
    EXPECT_TRUE(peer.ended);
    EXPECT_EQ(clientState(*client), ClientState::Idle);
}

TEST_F(LinkClientWireTest, FirstConnectionThatNeverGetsThroughIsUnreachable)
{
    // Nothing listens there any more.
    const std::uint16_t closedPort = scripted.port;
    platform::closeSocket(scripted.listener);
    aim(scriptedCode(scripted), closedPort);
    ASSERT_TRUE(startClient(*client));
    EXPECT_EQ(statesUntilSettled(), std::vector<std::int64_t>{disconnected});
    EXPECT_EQ(clientStatus(*client), ClientStatus::Unreachable);
}

TEST_F(LinkClientWireTest, SilentHostIsLeftAfterThirtySeconds)
{
    TestPeer peer = welcomed();
    advanceClientMs(30'001);
    EXPECT_EQ(awaitEvent(LinkEventKind::ClientState).a, reconnecting);
    const std::optional<std::string> ping = nextPayload(peer);
    EXPECT_TRUE(ping.value_or("PING ").starts_with("PING ")) << ping.value_or("");
    // Back after the wait with its token.
    advanceClientMs(500);
    std::optional<TestPeer> again = acceptScripted(scripted);
    ASSERT_TRUE(again.has_value());
    ASSERT_TRUE(driveHandshake(*again));
    EXPECT_EQ(nextPayload(*again), "RESUME 1 " + std::string(32, 'c'));
}

} // namespace

namespace {

// A host that sends PING after PING and never reads: the client's answers wait unsent, and past
// 2 MiB of them the client ends the connection rather than grow. One connection's rounds, driven
// in memory with the real TLS channel.
TEST(LinkClientRoundTest, AHostThatNeverReadsIsLeftPastTwoMebibytesOfAnswers)
{
    ChannelPair pair;
    LinkClient client;
    ClientConnection connection;
    ASSERT_TRUE(openClientRounds(pair, client, connection));
    ASSERT_TRUE(tlsEncrypt(pair.server, framePayload("WELCOME 0 7 " + std::string(32, 'a'))));

    std::size_t mostUnsent = 0;
    for (int round = 0; round < 400 && !connection.tls.failed; ++round) {
        for (int i = 0; i < 2000; ++i) tlsEncrypt(pair.server, framePayload("PING " + std::to_string(i)));
        shuttle(pair.server, connection.tls);
        runClientRound(client, connection, false);
        mostUnsent = std::max(mostUnsent, connection.tls.cipherOut.size());
    }
    EXPECT_TRUE(connection.welcomed);
    EXPECT_TRUE(connection.tls.failed);
    EXPECT_GT(mostUnsent, maxUnsentBytes);
    EXPECT_LT(mostUnsent, maxUnsentBytes + 256);
    closeClientRounds(pair, connection);
    takeLinkEvents();
}

} // namespace
