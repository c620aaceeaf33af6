// A full host under load, over real loopback connections and the real TLS channel: 152
// computers joined at once, each pinging, one of them no longer reading; 152 players in 76
// games at once. Only correctness is checked here; the timing figures come from the link-load tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/link_games_fixture.h"
#include "tests/support/link_host_fixture.h"
#include "tests/support/link_load.h"
#include "tests/support/link_load_games.h"

namespace {

using LinkHostLoadTest = LinkHostTest;

constexpr std::size_t fullHost = 152;
constexpr std::size_t pingsEach = 20;

TEST_F(LinkHostLoadTest, FullHostAnswersEveryPingWhileOnePeerStopsReading)
{
    LoadSettings settings;
    settings.port = port();
    settings.pin = pin();
    settings.codes = {code(LinkRole::Player), code(LinkRole::Spectator), code(LinkRole::Scorekeeper)};
    settings.peers = fullHost + 1;
    settings.pingsPerPeer = pingsEach;
    settings.pingIntervalMs = 1;
    settings.slowReader = true;
    LoadRun run;
    joinLoadPeers(run, settings, clientCredentials);
    EXPECT_EQ(run.joined, fullHost);
    EXPECT_EQ(run.refused, 1u);
    EXPECT_EQ(run.peers[fullHost - 1].greeting.substr(0, 8), "WELCOME ");
    EXPECT_EQ(run.peers[fullHost].greeting, "DENY full");
    EXPECT_EQ(connectedPeers(*host).size(), fullHost);

    ASSERT_TRUE(pingLoadPeers(run, settings));
    EXPECT_EQ(run.roundTripsMicros.size(), (fullHost - 1) * pingsEach);
    EXPECT_EQ(run.peers[0].answered, 0u) << "the first peer does not read";

    // RESUME is not held to the limit: one leaves, a newcomer fills its place, it comes back.
    LoadPeer& leaver = run.peers[1];
    platform::closeSocket(leaver.peer.socket);
    const std::int32_t leaverId = static_cast<std::int32_t>(numberField(leaver.greeting, 2));
    EXPECT_EQ(awaitLeaving(), leaverId);
    JoinedPeer newcomer = join(LinkRole::Spectator, "late", peerSourceAddress(fullHost + 1));
    EXPECT_EQ(newcomer.role, 1);
    TestPeer back = connectTls(peerSourceAddress(fullHost + 2));
    EXPECT_EQ(messageField(ask(back, "RESUME 1 " + messageField(leaver.greeting, 3)), 2), std::to_string(leaverId));
    EXPECT_EQ(connectedPeers(*host).size(), fullHost + 1);

    // 160 connections at the most: with 153 joined, seven more may wait to join; the next one,
    // from an address of its own, takes the place of the oldest one waiting.
    std::vector<TestPeer> waiting;
    for (std::size_t i = 0; i < 7; ++i) waiting.push_back(connectTls(peerSourceAddress(fullHost + 3 + i)));
    for (const TestPeer& peer : waiting) EXPECT_TRUE(peer.tls.established);
    TestPeer next = connectTls(peerSourceAddress(fullHost + 10));
    EXPECT_TRUE(next.tls.established);
    EXPECT_TRUE(readUntilClosed(waiting.front()).empty());
    EXPECT_TRUE(waiting.front().ended);
    EXPECT_EQ(messageField(ask(newcomer.peer, "PING 1"), 0), "PONG");
}

using LinkHostGamesLoadTest = LinkGamesTest;

TEST_F(LinkHostGamesLoadTest, SeventySixGamesAmongAFullHostAnswerEveryMove)
{
    const LoadSettings settings = sameCodeSettings(port(), pin(), code(LinkRole::Player), fullHost);
    LoadRun run;
    joinLoadPeers(run, settings, clientCredentials);
    ASSERT_EQ(run.joined, fullHost);

    // Two rounds: the second game under each id replaces the first, ended one.
    LoadGamesRun games;
    EXPECT_TRUE(playLoadGames(*host, run, games, 2, 0));
    EXPECT_EQ(games.games.size(), fullHost / 2);
    EXPECT_EQ(games.answered, 2 * games.games.size() * loadGameScript.size());
    for (const LoadGame& game : games.games) {
        EXPECT_EQ(game.rounds, 2u) << game.id;
        EXPECT_EQ(game.lastResult, 3) << game.id;
        EXPECT_EQ(game.lastReason, endFivefoldRepetition) << game.id;
    }
}

} // namespace
