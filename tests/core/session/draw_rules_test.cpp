// The draw rules of the live game: repetitions along the line, the claims of chess and checkers,
// the automatic chess draws, who may claim, and the shogi declaration beside them.
#include <gtest/gtest.h>

#include <functional>

#include "core/draw_rules.h"
#include "core/entering_king.h"
#include "tests/support/live_game_harness.h"

namespace {

using DrawRulesTest = LiveGameTest;

// Both knights out and back: the start position recurs every four plies.
constexpr const char* knightDance[] = {"g1f3", "g8f6", "f3g1", "f6g8"};

TEST_F(DrawRulesTest, RepetitionsGiveTheThreefoldClaimThenTheFivefoldDraw)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    EXPECT_EQ(repetitionCount(), 1);
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        for (const char* move : knightDance) playAndServe(move);
        EXPECT_EQ(repetitionCount(), round + 1);
        if (round == 1) {
            EXPECT_EQ(drawClaimCode(), 0);
            EXPECT_FALSE(canClaimDraw());
        } else if (round < 4) {
            EXPECT_EQ(drawClaimCode(), endThreefoldClaim);
            EXPECT_TRUE(canClaimDraw());
            EXPECT_EQ(livePosition.result, GameResult::Running);
        }
    }
    // The fifth occurrence ends the game by itself.
    EXPECT_EQ(livePosition.result, GameResult::Draw);
    EXPECT_EQ(livePosition.endReason, endFivefoldRepetition);
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].position.endReason, endFivefoldRepetition);
    EXPECT_EQ(lastClockTick, 0);
    EXPECT_EQ(serviceCalls.sounds.back(), soundGameOver);
    EXPECT_FALSE(canClaimDraw());
    playMove(0);
    EXPECT_EQ(pathToNode(currentNode).size(), 16u);
}

TEST_F(DrawRulesTest, AutomaticDrawsWaitForTheGameOutsideAnalysisAndLink)
{
    for (const auto& [mode, link] : {std::pair{GameMode::Analysis, false}, std::pair{GameMode::TwoPlayers, true}}) {
        SCOPED_TRACE(link ? "Link game" : "analysis");
        resetSession();
        newGame(GameKind::Chess, mode);
        servePosition();
        if (link) {
            matchSeats[seatLinkGame] = 3;
            applyingRemoteMove = 1; // the host's moves come in this way
        }
        for (int round = 0; round < 4; ++round) {
            for (const char* move : knightDance) playAndServe(move);
        }
        applyingRemoteMove = 0;
        EXPECT_EQ(repetitionCount(), 5);
        EXPECT_EQ(livePosition.result, GameResult::Running);
    }
}

TEST_F(DrawRulesTest, TheFiftyAndSeventyFiveMoveRules)
{
    const struct {
        const char* start;
        EndReason claim;
        GameResult result;
        EndReason end;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 97 60", 0, GameResult::Running, 0},
        // One ply short of the hundred: the rules service offers the claim with the move that reaches it.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 98 60", endFiftyMoveClaim, GameResult::Running, 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 99 60", endFiftyMoveClaim, GameResult::Running, 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 148 90", endFiftyMoveClaim, GameResult::Running, 0},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 149 90", 0, GameResult::Draw, endSeventyFiveMoveRule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        resetSession();
        startFrom(GameKind::Chess, GameMode::TwoPlayers, c.start);
        playAndServe("a1a2");
        EXPECT_EQ(livePosition.result, c.result);
        EXPECT_EQ(livePosition.endReason, c.end);
        if (c.result == GameResult::Running) {
            EXPECT_EQ(drawClaimCode(), c.claim);
        }
    }
}

// Built by hand: positions whose keys repeat, some not yet confirmed by the rules service.
TEST_F(DrawRulesTest, RepetitionCountsOnlyConfirmedPositionsOnThePlayedLine)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    const std::string repeated = "4k3/8/8/8/8/8/8/R3K3 w - - ";
    const auto addNode = [](std::int32_t parent, const std::string& text, bool confirmed) {
        MoveNode node;
        node.parent = parent;
        node.position.positionText = text;
        node.hasPosition = confirmed ? 1 : 0;
        moveTree.push_back(node);
        const auto index = static_cast<std::int32_t>(moveTree.size() - 1);
        moveTree[static_cast<std::size_t>(parent)].children.push_back(index);
        return index;
    };
    moveTree[0].position.positionText = repeated + "0 1";
    std::int32_t at = 0;
    at = addNode(at, repeated + "4 3", true);
    at = addNode(at, repeated + "8 5", false); // the answer has not come yet
    const std::int32_t branch = at;
    at = addNode(at, "4k3/8/8/8/8/8/8/R3K3 b - - 9 5", true);
    at = addNode(at, repeated + "160 90", true);
    addNode(branch, repeated + "12 7", true); // a side line does not count
    currentNode = at;
    livePosition = moveTree[static_cast<std::size_t>(at)].position;
    moveTree[0].hasPosition = 1;
    EXPECT_EQ(repetitionCount(), 3);
    EXPECT_EQ(drawClaimCode(), endThreefoldClaim);
    EXPECT_EQ(automaticDrawCode(), endSeventyFiveMoveRule);
    // A fifth occurrence wins over the seventy-five moves.
    moveTree[2].hasPosition = 1;
    at = addNode(at, "4k3/8/8/8/8/8/8/R3K3 b - - 161 90", true);
    at = addNode(at, repeated + "162 91", true);
    currentNode = at;
    livePosition = moveTree[static_cast<std::size_t>(at)].position;
    EXPECT_EQ(repetitionCount(), 5);
    EXPECT_EQ(automaticDrawCode(), endFivefoldRepetition);

    gameKind = GameKind::Checkers;
    EXPECT_EQ(repetitionCount(), 0);
    EXPECT_EQ(automaticDrawCode(), 0);
}

TEST_F(DrawRulesTest, WhoMayClaimADraw)
{
    const struct {
        const char* name;
        GameMode mode;
        std::function<void()> arrange;
        bool may;
    } cases[] = {
        {"two players", GameMode::TwoPlayers, [] {}, true},
        {"the user against the persona", GameMode::PlayPersona, [] {}, true},
        {"the persona's turn", GameMode::PlayPersona, [] { aiSide = 0; }, false},
        {"analysis", GameMode::Analysis, [] {}, false},
        {"an answer awaited", GameMode::TwoPlayers, [] { engineBusy = 1; }, false},
        {"game over", GameMode::TwoPlayers, [] { livePosition.result = GameResult::Draw; }, false},
        {"Link, the local seat to move", GameMode::TwoPlayers, [] { matchSeats[seatLinkGame] = 1; matchSeats[seatLinkSide] = 0; }, true},
        {"Link, the opponent to move", GameMode::TwoPlayers, [] { matchSeats[seatLinkGame] = 1; matchSeats[seatLinkSide] = 1; }, false},
        {"no claim", GameMode::TwoPlayers, [] { livePosition.positionText = "4k3/8/8/8/8/8/8/R3K3 w - - 3 60"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        newGame(GameKind::Chess, c.mode);
        livePosition.positionText = "4k3/8/8/8/8/8/8/R3K3 w - - 100 60";
        c.arrange();
        EXPECT_EQ(canClaimDraw(), c.may);
    }
}

TEST_F(DrawRulesTest, CheckersRepetitionAndMoveLimitClaims)
{
    // Two kings walking to and fro.
    startFrom(GameKind::Checkers, GameMode::TwoPlayers, "B:WK32:BK1");
    const char* shuffle[] = {"1-5", "32-28", "5-1", "28-32"};
    std::int32_t firstClaim = -1;
    for (int ply = 0; ply < 80; ++ply) {
        playAndServe(shuffle[ply % 4]);
        if (firstClaim < 0 && drawClaimCode() != 0) firstClaim = ply + 1;
        if (ply + 1 < 80) {
            EXPECT_NE(drawClaimCode(), endCheckersMoveLimit) << ply;
        }
    }
    EXPECT_EQ(firstClaim, 7);
    EXPECT_EQ(drawClaimCode(), endCheckersMoveLimit);
    EXPECT_TRUE(canClaimDraw());
    EXPECT_EQ(livePosition.result, GameResult::Running); // a claim is the players' choice

    // Against the persona, the engine claims the repetition on its turn by itself.
    resetSession();
    startFrom(GameKind::Checkers, GameMode::PlayPersona, "B:WK32:BK1");
    for (int ply = 0; ply < 6; ++ply) {
        if (livePosition.sideToMove == aiSide) {
            post(engineMoveResult(jobCounter, shuffle[ply % 4]));
            servePosition();
        } else {
            playAndServe(shuffle[ply % 4]);
        }
        EXPECT_EQ(livePosition.result, GameResult::Running);
    }
    const std::int32_t job = jobCounter;
    playAndServe(shuffle[2]); // the user's seventh ply: now the engine could repeat
    EXPECT_EQ(livePosition.result, GameResult::Draw);
    EXPECT_EQ(livePosition.endReason, endCheckersRepetition);
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].position.result, GameResult::Draw);
    EXPECT_EQ(currentJob.load(), job + 2); // the search for the engine's move is called off
    EXPECT_EQ(serviceCalls.sounds.back(), soundGameOver);
}

TEST_F(DrawRulesTest, ShogiOffersNoClaimButTheEnteringKingDeclaration)
{
    newGame(GameKind::Shogi, GameMode::TwoPlayers);
    PositionState declared;
    declared.board[4] = 'K';
    for (int cell = 9; cell < 19; ++cell) declared.board[static_cast<std::size_t>(cell)] = 'P';
    declared.board[0] = 'R';
    declared.board[1] = 'B';
    declared.hand = "RBPPPPPPPP";
    declared.board[76] = 'k';
    declared.positionText = "declaration";
    declared.legalMoves = {LegalMove{"e9d9", "K-6a", 4, 3, {}}};
    declared.claimCode = endThreefoldClaim; // what a confused answer could say: shogi ignores it
    post(positionResult(jobCounter, declared));
    EXPECT_TRUE(canDeclareEnteringKing(livePosition, 0));
    EXPECT_FALSE(canDeclareEnteringKing(livePosition, 1));
    EXPECT_EQ(drawClaimCode(), 0);
    EXPECT_FALSE(canClaimDraw());
    livePosition.inCheck = 1;
    EXPECT_FALSE(canDeclareEnteringKing(livePosition, 0));
}

} // namespace
