// Whole games of each kind played by scripted peers through a running host: the host's own rules
// service checks every move, the host keeps the clocks on a manual clock and decides every ending.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/rules_service.h"
#include "link/link_live_games.h"
#include "tests/support/link_games_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tournament/tourney_journal.h"

namespace {

constexpr int running = 0;
constexpr int firstWins = 1;
constexpr int secondWins = 2;
constexpr int draw = 3;

TEST_F(LinkGamesTest, ChessMovesAreRefereedUntilMate)
{
    seatPlayers();
    JoinedPeer outsider = join(LinkRole::Player, "outsider", "127.0.0.4");
    const GameLine start = startGame(7, GameKind::Chess);
    EXPECT_EQ(start.game, 7);
    EXPECT_EQ(start.moves, 0);
    EXPECT_EQ(start.running, 0);
    EXPECT_EQ(start.offer, -1);

    // Refusals change nothing: each answer carries the unchanged game.
    struct Refusal {
        std::size_t side;
        std::string payload;
        std::vector<std::string> replies;
    };
    const Refusal refusals[] = {
        {0, "MOVE 7 0 e2e5", {"NOTE illegal", "STATE"}},
        {1, "MOVE 7 0 e7e5", {"STATE"}},        // not on turn
        {0, "MOVE 7 1 e2e4", {"STATE"}},        // a stale move count
        {0, "MOVE 7 0", {"STATE"}},             // no move
        {0, "CLAIM 7 0", {"NOTE refused"}},     // nothing to claim
        {1, "CLAIM 7 0", {"NOTE refused"}},     // off turn
        {0, "DECLARE 7 0", {"NOTE refused"}},   // not shogi
    };
    for (const Refusal& r : refusals) {
        ASSERT_TRUE(sendPayload(seat(r.side).peer, r.payload));
        for (const std::string& verb : r.replies) {
            const std::string reply = nextReply(seat(r.side).peer).value_or("");
            EXPECT_EQ(reply.substr(0, verb.size()), verb) << r.payload;
            if (verb == "STATE") {
                EXPECT_EQ(readGameLine(reply).revision, start.revision) << r.payload;
            }
        }
    }
    // Not seated: refused; an unknown game or a short action: ignored.
    EXPECT_EQ(ask(outsider.peer, "MOVE 7 0 e2e4"), "NOTE refused");
    ASSERT_TRUE(sendPayload(outsider.peer, "MOVE 8 0 e2e4"));
    ASSERT_TRUE(sendPayload(outsider.peer, "RESIGN 7"));
    EXPECT_EQ(ask(outsider.peer, "PING 1"), "PONG 1");

    const GameLine mate = playAll(7, {"f2f3", "e7e5", "g2g4", "d8h4"});
    EXPECT_EQ(mate.result, secondWins);
    EXPECT_EQ(mate.reason, endFromPosition);
    EXPECT_EQ(mate.body, "f2f3 e7e5 g2g4 d8h4 ");
    EXPECT_EQ(mate.revision, start.revision + 4);
    // Over: every action gets the final STATE.
    EXPECT_EQ(readGameLine(ask(seat(0).peer, "MOVE 7 4 e1f2")).result, secondWins);
    // A friendly game never reaches the organiser's results.
    EXPECT_TRUE(eventsOf(LinkEventKind::GameFinished).empty());
}

TEST_F(LinkGamesTest, RepetitionsAreClaimedAtThreeAndDrawnAtFive)
{
    seatPlayers();
    startGame(1, GameKind::Chess);
    const std::vector<std::string> dance = {"g1f3", "g8f6", "f3g1", "f6g8"};
    playAll(1, dance);
    // The start position has been on the board twice: nothing to claim yet.
    EXPECT_EQ(ask(seat(0).peer, "CLAIM 1 4"), "NOTE refused");
    playAll(1, dance, 4);
    ASSERT_TRUE(sendPayload(seat(0).peer, "CLAIM 1 8"));
    const GameLine claimed = nextLine(seat(0).peer);
    EXPECT_EQ(claimed.result, draw);
    EXPECT_EQ(claimed.reason, endThreefoldClaim);
    EXPECT_EQ(nextLine(seat(1).peer).reason, endThreefoldClaim);

    // Nobody claims in the next game: the fifth time ends it by itself.
    startGame(2, GameKind::Chess);
    for (std::size_t round = 0; round < 3; ++round) EXPECT_EQ(playAll(2, dance, 4 * round).result, running);
    const GameLine fifth = playAll(2, dance, 12);
    EXPECT_EQ(fifth.result, draw);
    EXPECT_EQ(fifth.reason, endFivefoldRepetition);
}

TEST_F(LinkGamesTest, DrawOffersAndResignations)
{
    seatPlayers();
    struct Case {
        std::vector<std::pair<std::size_t, std::string>> actions; // side, verb
        int result;
        EndReason reason;
    };
    const Case cases[] = {
        {{{0, "DRAW"}, {0, "DRAW"}, {1, "DRAW"}}, draw, endAgreedDraw},
        {{{1, "DRAW"}, {0, "DRAW"}}, draw, endAgreedDraw},
        {{{0, "RESIGN"}}, secondWins, endResignation},
        {{{1, "RESIGN"}}, firstWins, endResignation}, // resigning off turn
        {{{0, "DRAW"}, {1, "RESIGN"}}, firstWins, endResignation},
    };
    std::int32_t game = 20;
    for (const Case& c : cases) {
        const GameLine start = startGame(++game, GameKind::Chess);
        GameLine last;
        std::int64_t offer = -1;
        for (const auto& [side, verb] : c.actions) {
            const bool repeated = verb == "DRAW" && offer == static_cast<std::int64_t>(side);
            ASSERT_TRUE(sendPayload(seat(side).peer, verb + " " + std::to_string(game) + " 0"));
            last = nextLine(seat(side).peer);
            // A repeated offer only brings the STATE back to its sender.
            if (!repeated) {
                EXPECT_EQ(nextLine(seat(1 - side).peer).revision, last.revision);
            }
            if (verb == "DRAW" && offer < 0) offer = static_cast<std::int64_t>(side);
        }
        EXPECT_EQ(last.result, c.result) << game;
        EXPECT_EQ(last.reason, c.reason) << game;
        const std::int64_t changes = static_cast<std::int64_t>(c.actions.size()) -
                                     (c.actions.size() == 3 ? 1 : 0); // the repeated offer changed nothing
        EXPECT_EQ(last.revision, start.revision + changes) << game;
    }
    // A played move withdraws the pending offer.
    startGame(30, GameKind::Chess);
    ASSERT_TRUE(sendPayload(seat(0).peer, "DRAW 30 0"));
    EXPECT_EQ(nextLine(seat(0).peer).offer, 0);
    nextLine(seat(1).peer);
    EXPECT_EQ(play(30, 0, 0, "e2e4").offer, -1);
}

TEST_F(LinkGamesTest, ClocksRunWithIncrementAndByoyomiUntilTheFlagFalls)
{
    seatPlayers();
    // Base 5 s, increment 1 s, byoyomi 10 s, a tournament game of players 3 and 4.
    const GameLine start = startGame(40, GameKind::Chess, "5 1 10", false, {}, {3, 4});
    EXPECT_EQ(start.clock0, 5000);
    EXPECT_EQ(start.running, 0);

    // The first move costs nothing and earns the increment; from then on the clock runs.
    advanceClockMs(3000);
    GameLine line = play(40, 0, 0, "e2e4");
    EXPECT_EQ(line.clock0, 6000);
    EXPECT_EQ(line.clock1, 5000);
    EXPECT_EQ(line.running, 1);

    // Black uses its main time and all but a millisecond of its grace: the move counts, the
    // clock shows nothing left but the increment.
    advanceClockMs(14'999);
    line = play(40, 1, 1, "e7e5");
    EXPECT_EQ(line.clock1, 1000);
    EXPECT_EQ(line.result, running);

    // STATE shows the running turn deducted, below zero during byoyomi.
    advanceClockMs(7000);
    ASSERT_TRUE(sendPayload(seat(0).peer, "DRAW 40 1")); // a stale count brings the STATE
    EXPECT_EQ(nextLine(seat(0).peer).clock0, -1000);

    // White's main time plus grace run out: the flag falls without anyone acting.
    advanceClockMs(8999);
    wakeHost();
    ASSERT_TRUE(sendPayload(seat(0).peer, "PING 9"));
    EXPECT_EQ(nextReply(seat(0).peer), "PONG 9");
    advanceClockMs(1);
    wakeHost();
    const GameLine flag = nextLine(seat(0).peer);
    EXPECT_EQ(flag.result, secondWins);
    EXPECT_EQ(flag.reason, endTimeForfeit);
    EXPECT_EQ(flag.clock0, 0);
    EXPECT_EQ(flag.running, 0);
    EXPECT_EQ(nextLine(seat(1).peer).reason, endTimeForfeit);
    const LinkEvent finished = awaitEvent(LinkEventKind::GameFinished);
    EXPECT_EQ(finished.a, 40);
    EXPECT_EQ(finished.b, secondWins);
    EXPECT_EQ(finished.c, endTimeForfeit);
}

TEST_F(LinkGamesTest, AMoveTooLateLosesOnTimeAndAnIncrementAloneIsNoClock)
{
    seatPlayers();
    startGame(41, GameKind::Chess, "1 0 0");
    play(41, 0, 0, "d2d4");
    // The flag has fallen when the move arrives: the move is dropped and the game ends. (The
    // host's own pass may find the fallen flag first; the move then gets the final STATE again.)
    advanceClockMs(1000);
    ASSERT_TRUE(sendPayload(seat(1).peer, "MOVE 41 1 d7d5"));
    const GameLine late = nextLine(seat(1).peer);
    EXPECT_EQ(late.moves, 1);
    EXPECT_EQ(late.result, firstWins);
    EXPECT_EQ(late.reason, endTimeForfeit);
    EXPECT_EQ(nextLine(seat(0).peer).revision, late.revision);
    ASSERT_TRUE(sendPayload(seat(1).peer, "PING 7"));
    for (std::string reply; reply != "PONG 7";) {
        reply = nextReply(seat(1).peer).value_or("PONG 7");
        if (reply != "PONG 7") {
            EXPECT_EQ(readGameLine(reply).revision, late.revision);
        }
    }

    // Long turns, though shorter than the host's patience with a silent peer.
    const GameLine untimed = startGame(42, GameKind::Chess, "0 5 0");
    advanceClockMs(20'000);
    const GameLine after = play(42, 0, 0, "d2d4");
    EXPECT_EQ(after.running, 0);
    EXPECT_EQ(after.clock0, untimed.clock0);
    advanceClockMs(20'000);
    EXPECT_EQ(play(42, 1, 1, "d7d5").result, running);
}

TEST_F(LinkGamesTest, CheckersFromAStartTextEndsWhenTheLastPieceIsTaken)
{
    seatPlayers();
    startGame(50, GameKind::Checkers, "0 0 0", false, "B:W14:B9,1", {0, 1});
    EXPECT_EQ(ask(seat(0).peer, "MOVE 50 0 9-13"), "NOTE illegal"); // the jump is compulsory
    nextReply(seat(0).peer);
    EXPECT_EQ(ask(seat(0).peer, "DECLARE 50 0"), "NOTE refused");
    const GameLine end = play(50, 0, 0, "9x18");
    EXPECT_EQ(end.result, firstWins);
    EXPECT_EQ(end.reason, endFromPosition);
    const LinkEvent finished = awaitEvent(LinkEventKind::GameFinished);
    EXPECT_EQ(finished.a, 50);
    EXPECT_EQ(finished.b, firstWins);
}

TEST_F(LinkGamesTest, ShogiRefusesClaimsAndUnfoundedDeclarations)
{
    seatPlayers();
    startGame(60, GameKind::Shogi, "600 0 30");
    const GameLine moved = playAll(60, {"g3g4", "c7c6"}); // shogi ids count files from the left
    EXPECT_EQ(moved.result, running);
    EXPECT_EQ(ask(seat(0).peer, "CLAIM 60 2"), "NOTE refused");
    EXPECT_EQ(ask(seat(0).peer, "DECLARE 60 2"), "NOTE refused");
    EXPECT_EQ(ask(seat(1).peer, "DECLARE 60 2"), "NOTE refused"); // off turn
    ASSERT_TRUE(sendPayload(seat(1).peer, "RESIGN 60 2"));
    const GameLine resigned = nextLine(seat(1).peer);
    EXPECT_EQ(resigned.result, firstWins);
    EXPECT_EQ(resigned.reason, endResignation);
}

TEST_F(LinkGamesTest, AReturningPlayerGetsItsGameBackAndPlaysOn)
{
    seatPlayers();
    startGame(70, GameKind::Chess, "300 2 0");
    playAll(70, {"e2e4", "c7c5"});
    advanceClockMs(4000);

    const std::string token = seat(0).token;
    platform::closeSocket(seat(0).peer.socket);
    seat(0).peer.ended = true;
    EXPECT_EQ(awaitLeaving(), seat(0).peerId);

    TestPeer back = connectTls("127.0.0.2");
    ASSERT_TRUE(sendPayload(back, "RESUME 1 " + token));
    EXPECT_EQ(messageField(nextReply(back).value_or(""), 0), "WELCOME");
    // Side 0's remaining clock in whole seconds stands in the base field.
    EXPECT_EQ(nextReply(back), "MATCH 70 0 0 302 2 0 1 - resume");
    const GameLine state = readGameLine(nextReply(back).value_or(""));
    EXPECT_EQ(state.body, "e2e4 c7c5 ");
    EXPECT_EQ(state.clock0, 298'000);
    seat(0).peer = std::move(back);
    EXPECT_EQ(play(70, 0, 2, "g1f3").moves, 3);
}

TEST_F(LinkGamesTest, AbortedAndReplacedGames)
{
    seatPlayers();
    const GameLine first = startGame(80, GameKind::Chess, "0 0 0", false, {}, {5, 6});
    // A running game is not replaced.
    queueHostCommand(*host, "match 80 1 1 2 5 6 0 0 0 0");
    commandsDone(seat(0));
    playAll(80, {"e2e4"});
    queueHostCommand(*host, "abort 80");
    const GameLine aborted = nextLine(seat(0).peer);
    EXPECT_EQ(aborted.result, draw);
    EXPECT_EQ(aborted.reason, endAborted);
    nextLine(seat(1).peer);
    // Gone: actions on it are ignored, and no result reaches the organiser.
    ASSERT_TRUE(sendPayload(seat(1).peer, "MOVE 80 1 e7e5"));
    EXPECT_EQ(ask(seat(1).peer, "PING 2"), "PONG 2");
    EXPECT_TRUE(eventsOf(LinkEventKind::GameFinished).empty());

    // A finished game under the same id is replaced by a new one that goes on counting.
    startGame(81, GameKind::Chess);
    ASSERT_TRUE(sendPayload(seat(0).peer, "RESIGN 81 0"));
    const GameLine resigned = nextLine(seat(0).peer);
    nextLine(seat(1).peer);
    const GameLine replay = startGame(81, GameKind::Checkers);
    EXPECT_GT(replay.revision, resigned.revision);
    EXPECT_GT(resigned.revision, first.revision);
}

TEST_F(LinkGamesTest, AJournalledGameIsTakenUpWithItsMovesAndClocks)
{
    seatPlayers();
    LiveGame saved;
    saved.id = 90;
    saved.players = {2, 3};
    saved.moves = {"e2e4", "e7e5", "g1f3"};
    saved.clockMs = {41'000, 37'000};
    saved.incrementMs = 2000;
    saved.clocksOn = 1;
    saved.revision = 5;
    {
        EngineContext rules;
        EngineRequest request;
        request.moves = saved.moves;
        saved.position = queryPositionState(rules, request);
        stopEngines(rules);
    }
    {
        std::lock_guard hold(journal.lock);
        journal.savedGames[saved.id] = saved;
    }
    // The command's own times give way to the journal's.
    const GameLine resumed = startGame(90, GameKind::Chess, "600 0 0", false, {}, {2, 3});
    {
        std::lock_guard hold(journal.lock);
        journal.savedGames.clear();
    }
    EXPECT_EQ(resumed.moves, 3);
    EXPECT_EQ(resumed.body, "e2e4 e7e5 g1f3 ");
    EXPECT_EQ(resumed.clock0, 41'000);
    EXPECT_EQ(resumed.clock1, 37'000);
    EXPECT_EQ(resumed.revision, 5);
    // The turn starts at the resumption: black's time runs from now.
    advanceClockMs(2000);
    EXPECT_EQ(play(90, 1, 3, "b8c6").clock1, 37'000);
}

// A rules helper that describes the chess start position twice (the host's warm-up and the new
// game) and then never answers again.
std::filesystem::path writeHungRulesHelper(const std::filesystem::path& folder)
{
    const std::filesystem::path program = folder / "Fairy";
    std::ofstream(program) << "#!/bin/sh\n"
                              "n=0\n"
                              "while IFS= read -r line; do\n"
                              "  case \"$line\" in\n"
                              "    uci) echo uciok ;;\n"
                              "    isready) echo readyok ;;\n"
                              "    state) n=$((n+1)); if [ $n -le 2 ]; then echo '"
                           << "state 0 99999 0 0 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1| a2a3:a3 b2b3:b3 "
                              "c2c3:c3 d2d3:d3 e2e3:e3 f2f3:f3 g2g3:g3 h2h3:h3 a2a4:a4 b2b4:b4 c2c4:c4 d2d4:d4 e2e4:e4 "
                              "f2f4:f4 g2g4:g4 h2h4:h4 b1a3:Na3 b1c3:Nc3 g1f3:Nf3 g1h3:Nh3"
                           << "'; fi ;;\n"
                              "  esac\n"
                              "done\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return folder;
}

class LinkHungRulesTest : public LinkGamesTest {
protected:
    ScratchFolder scratch;
    CurrentFolder hungFolder{writeHungRulesHelper(scratch.path)};
};

// Whether anything from the host has arrived, without waiting.
bool anythingArrived(TestPeer& peer)
{
    pumpPeer(peer);
    tlsDecrypt(peer.tls);
    return !peer.tls.plainIn.empty();
}

TEST_F(LinkHungRulesTest, AHungRulesHelperFailsTheMoveWithoutHoldingUpTheOthers)
{
    seatPlayers();
    startGame(1, GameKind::Chess);
    ASSERT_TRUE(sendPayload(seat(0).peer, "MOVE 1 0 e2e4"));
    // Actions on the game wait for the move's answer; everything else goes on meanwhile.
    ASSERT_TRUE(sendPayload(seat(0).peer, "RESIGN 1 0"));
    EXPECT_EQ(ask(seat(1).peer, "PING 5"), "PONG 5");
    JoinedPeer late = join(LinkRole::Spectator, "late", "127.0.0.9");
    EXPECT_EQ(late.role, 1);
    // Had the host waited for the helper, the move's answer would have gone out first.
    EXPECT_FALSE(anythingArrived(seat(0).peer));

    // The reply limit ends the query: the move fails and the game is as it was when the
    // resignation that waited is taken.
    EXPECT_EQ(nextReply(seat(0).peer), "NOTE illegal");
    const GameLine resigned = nextLine(seat(0).peer);
    EXPECT_EQ(resigned.moves, 0);
    EXPECT_EQ(resigned.result, secondWins);
    EXPECT_EQ(resigned.reason, endResignation);
    EXPECT_EQ(nextLine(seat(1).peer).result, secondWins);
}

// An entering-king declaration needs a position no short game reaches: the host's game is set
// up directly and the action handed to it as the dispatcher would.
TEST(LinkGameDeclarationTest, TheDeclarationWinsOnlyWhenItHolds)
{
    CurrentFolder folder{programFolder};
    struct Case {
        const char* position;
        int result;
        EndReason reason;
    };
    const Case cases[] = {
        // King, 16 pieces in the zone and 24 points, 4 more in hand: 28.
        {"KRBGGGGSS/PPPPPPPP1/9/9/9/9/9/9/8k[PPPP] w - - 0 1", firstWins, endEnteringKing},
        {"KRBGGGGSS/PPPPPPPP1/9/9/9/9/9/9/8k[PPP] w - - 0 1", running, endFromPosition},
    };
    for (const Case& c : cases) {
        auto host = std::make_unique<LinkHost>();
        LinkPeer peer;
        peer.joined = 1;
        peer.peerId = 1;
        LiveGame& game = host->liveGames[3];
        game.id = 3;
        game.kind = GameKind::Shogi;
        game.seats = {1, 2};
        game.friendly = 1;
        game.startText = c.position;
        ASSERT_TRUE(validateLiveGame(*host, game)) << c.position;
        handlePlayerAction(*host, peer, LinkMessage{{"DECLARE", "3", "0"}, {}});
        EXPECT_EQ(static_cast<int>(game.result), c.result) << c.position;
        EXPECT_EQ(game.endReason, c.reason) << c.position;
        stopEngines(host->engine);
    }
}

} // namespace
