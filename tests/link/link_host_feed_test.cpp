// The spectator feed: who may see which game, the throttled LIVE list, the watched game's STATE
// lines and the Spectators' board grid, over a running host with scripted peers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_feed.h"
#include "tests/support/link_games_fixture.h"

namespace {

TEST(LinkVisibilityTest, WhoSeesWhichGame)
{
    enum Game { Tournament, Friendly, Own }; // Own: a tournament game of the peer's assigned player
    struct Case {
        LinkRole role;
        Game game;
        bool everyone;
        bool spectatorsOnly;
        bool nobody;
    };
    const Case cases[] = {
        {LinkRole::Player, Tournament, true, false, false},
        {LinkRole::Spectator, Tournament, true, true, false},
        {LinkRole::Scorekeeper, Tournament, true, true, true},
        {LinkRole::Player, Friendly, false, false, false},
        {LinkRole::Spectator, Friendly, false, false, false},
        {LinkRole::Scorekeeper, Friendly, false, false, false},
        {LinkRole::Player, Own, true, true, true},
    };
    LinkHost host;
    for (const Case& c : cases) {
        LinkPeer peer;
        peer.role = static_cast<std::int32_t>(c.role);
        LiveGame game;
        game.players = {4, 9};
        game.friendly = c.game == Friendly;
        if (c.game == Own) peer.assignedPlayer = 9;
        const bool expected[] = {c.everyone, c.spectatorsOnly, c.nobody};
        for (int policy = 0; policy < 3; ++policy) {
            host.livePolicy = static_cast<LivePolicy>(policy);
            EXPECT_EQ(maySeeGame(host, peer, game), expected[policy])
                << "role " << peer.role << " game " << c.game << " policy " << policy;
        }
    }
    // A friendly game is seen by the player it names, never by an unassigned peer whose -1 matches.
    LinkPeer unassigned;
    LiveGame friendly;
    friendly.friendly = 1;
    EXPECT_FALSE(maySeeGame(host, unassigned, friendly));
}

class LinkFeedTest : public LinkGamesTest {
protected:
    // Every command queued so far has run, and nothing else came first.
    void settled(JoinedPeer& peer) { commandsDone(peer); }

    void setPolicy(LivePolicy policy, JoinedPeer& witness)
    {
        queueHostCommand(*host, "policy " + std::to_string(static_cast<int>(policy)));
        settled(witness);
    }

    // Nothing but the PING's answer comes back: no line was sent before it.
    void expectQuiet(JoinedPeer& peer)
    {
        const std::string probe = "PING " + std::to_string(++probes);
        EXPECT_EQ(ask(peer.peer, probe), "PONG " + std::to_string(probes));
    }

    int probes = 0;
};

TEST_F(LinkFeedTest, TheLiveListIsThrottledAndSparesBusyPlayers)
{
    seatPlayers();
    JoinedPeer spectator = join(LinkRole::Spectator, "watcher", "127.0.0.5");
    setPolicy(LivePolicy::Everyone, spectator);
    startGame(5, GameKind::Chess, "0 0 0", false, {}, {0, 1});
    // The first change goes out at once.
    GameLine live = nextLine(spectator.peer);
    EXPECT_EQ(live.verb, "LIVE");
    EXPECT_EQ(live.moves, 0);

    // Four moves within 250 ms: one line, with the latest state, once the interval is over.
    playAll(5, {"e2e4", "e7e5", "g1f3", "b8c6"});
    expectQuiet(spectator);
    advanceClockMs(250);
    wakeHost();
    live = nextLine(spectator.peer);
    EXPECT_EQ(live.verb, "LIVE");
    EXPECT_EQ(live.moves, 4);
    EXPECT_TRUE(live.body.empty());
    expectQuiet(spectator);
    // The players follow their own game move by move and get no LIVE lines.
    expectQuiet(seat(0));
    expectQuiet(seat(1));

    // A second game: its players are busy, the first game's players too until it ends, and then
    // they are given the list of what runs.
    JoinedPeer third = join(LinkRole::Player, "c", "127.0.0.6");
    JoinedPeer fourth = join(LinkRole::Player, "d", "127.0.0.7");
    EXPECT_EQ(nextLine(third.peer).game, 5); // the list at joining
    EXPECT_EQ(nextLine(fourth.peer).game, 5);
    queueHostCommand(*host, "match 6 0 " + std::to_string(third.peerId) + " " + std::to_string(fourth.peerId) +
                                " 2 3 0 0 0 0");
    for (JoinedPeer* p : {&third, &fourth}) {
        EXPECT_EQ(messageField(nextReply(p->peer).value_or(""), 0), "MATCH");
        EXPECT_EQ(nextLine(p->peer).verb, "STATE");
    }
    advanceClockMs(250);
    wakeHost();
    EXPECT_EQ(nextLine(spectator.peer).game, 6);
    expectQuiet(seat(0));
    ASSERT_TRUE(sendPayload(seat(0).peer, "RESIGN 5 4"));
    EXPECT_EQ(nextLine(seat(0).peer).verb, "STATE");
    const GameLine snapshot = nextLine(seat(0).peer);
    EXPECT_EQ(snapshot.verb, "LIVE");
    EXPECT_EQ(snapshot.game, 6);
    EXPECT_EQ(nextLine(seat(1).peer).verb, "STATE");
    EXPECT_EQ(nextLine(seat(1).peer).game, 6);
}

TEST_F(LinkFeedTest, AWatcherGetsEveryMoveAndNoLiveLineForIt)
{
    seatPlayers();
    JoinedPeer spectator = join(LinkRole::Spectator, "watcher", "127.0.0.5");
    JoinedPeer scorekeeper = join(LinkRole::Scorekeeper, "scores", "127.0.0.6");
    startGame(8, GameKind::Checkers, "0 0 0", false, {}, {0, 1});
    startGame(9, GameKind::Chess, "0 0 0", true);
    // Policy Nobody (the start): the Spectator sees nothing, the Scorekeeper the list.
    EXPECT_EQ(nextLine(scorekeeper.peer).game, 8);
    EXPECT_EQ(ask(spectator.peer, "WATCH 8"), "NOTE refused");
    EXPECT_EQ(ask(scorekeeper.peer, "WATCH 9"), "NOTE refused"); // friendly: only its players
    EXPECT_EQ(ask(scorekeeper.peer, "WATCH 12"), "NOTE refused"); // no such game, watched anyway
    ASSERT_TRUE(sendPayload(scorekeeper.peer, "WATCH -2"));       // out of range: ignored
    expectQuiet(scorekeeper);

    setPolicy(LivePolicy::SpectatorsOnly, spectator);
    EXPECT_EQ(readGameLine(ask(spectator.peer, "WATCH 8")).verb, "STATE");
    play(8, 0, 0, "11-15");
    EXPECT_EQ(nextLine(spectator.peer).body, "11-15 ");
    // The watcher follows game 8 move by move; the list brings it nothing more about it, while
    // the Scorekeeper (still watching the missing game 12) gets the LIVE line.
    advanceClockMs(250);
    wakeHost();
    EXPECT_EQ(nextLine(scorekeeper.peer).moves, 1);
    expectQuiet(spectator);
    // Watching stops with -1.
    ASSERT_TRUE(sendPayload(spectator.peer, "WATCH -1"));
    expectQuiet(spectator);
    play(8, 1, 1, "22-18");
    expectQuiet(spectator);
}

TEST_F(LinkFeedTest, TheBoardGridFollowsThePolicyAndTheLiveBoards)
{
    seatPlayers();
    JoinedPeer spectator = join(LinkRole::Spectator, "grid", "127.0.0.5");
    JoinedPeer player = join(LinkRole::Player, "p", "127.0.0.6");
    startGame(3, GameKind::Shogi, "60 0 10", false, {}, {0, 1});
    startGame(4, GameKind::Chess, "0 0 0", true);
    EXPECT_EQ(ask(spectator.peer, "GRID 1"), "NOTE refused"); // policy Nobody
    setPolicy(LivePolicy::Everyone, spectator);
    EXPECT_EQ(ask(player.peer, "GRID 1"), "NOTE refused");    // not a Spectator
    ASSERT_TRUE(sendPayload(spectator.peer, "GRID 2"));       // nothing at all
    expectQuiet(spectator);

    // Only the tournament game shows, with its 81 cells, 81 promoted digits and the hand.
    const std::string board = ask(spectator.peer, "GRID 1");
    EXPECT_EQ(board.substr(0, board.find('\n')), "BOARD 3 2 0 0 0 60000 60000 0");
    EXPECT_EQ(board.size() - board.find('\n') - 1, 162u);
    expectQuiet(spectator);
    ASSERT_TRUE(sendPayload(spectator.peer, "GRID 1")); // already on: nothing again
    expectQuiet(spectator);
    {
        std::lock_guard hold(liveBoardsLock);
        ASSERT_EQ(liveBoards.size(), 1u);
        EXPECT_EQ(liveBoards.begin()->first, 3);
        EXPECT_EQ(liveBoards.begin()->second.kind, 2);
    }
    // A bishop taken goes into the hand; the clock runs from the first move.
    playAll(3, {"c3c4", "g7g6"});
    const GameLine state = play(3, 0, 2, "b2h8+");
    EXPECT_EQ(state.moves, 3);
    std::string line;
    for (int i = 0; i < 3; ++i) line = nextReply(spectator.peer).value_or("");
    EXPECT_EQ(line.substr(0, line.find('\n')), "BOARD 3 2 3 1 0 60000 60000 1");
    EXPECT_EQ(line.substr(line.find('\n') + 163), "B");

    // Nobody stops the grid at once; Everyone again does not restart it.
    setPolicy(LivePolicy::Nobody, spectator);
    setPolicy(LivePolicy::Everyone, spectator);
    play(3, 1, 3, "g9h8");
    advanceClockMs(250);
    wakeHost();
    EXPECT_EQ(nextLine(spectator.peer).verb, "LIVE");
    expectQuiet(spectator);

    // An ended game leaves the table.
    ASSERT_TRUE(sendPayload(seat(0).peer, "RESIGN 3 4"));
    nextLine(seat(0).peer);
    nextLine(seat(1).peer);
    expectQuiet(seat(0));
    std::lock_guard hold(liveBoardsLock);
    EXPECT_TRUE(liveBoards.empty());
}

} // namespace
