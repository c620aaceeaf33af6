// The rules service: built-in start states, Fairy's state line, the dead-position test, checkers
// in process, and whole queries against a recording stand-in, our Fairy and Stockfish as an oracle.
#include "core/rules_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/board_coords.h"
#include "tests/support/engine_folder.h"

namespace {

const std::string chessStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

EngineRequest requestFor(GameKind kind, std::vector<std::string> moves = {}, std::string startText = {})
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(kind);
    request.moves = std::move(moves);
    request.startText = std::move(startText);
    return request;
}

std::vector<std::string> idsOf(const PositionState& state)
{
    std::vector<std::string> ids;
    for (const LegalMove& move : state.legalMoves) ids.push_back(move.id);
    return ids;
}

std::set<std::string> idSet(const PositionState& state)
{
    const std::vector<std::string> ids = idsOf(state);
    return {ids.begin(), ids.end()};
}

// The 64-cell board of a FEN placement, padded to 81 cells.
std::string boardOf(const std::string& placement)
{
    std::string board;
    for (const char c : placement) {
        if (c == '/') continue;
        if (c >= '1' && c <= '8') {
            board.append(static_cast<std::size_t>(c - '0'), '.');
        } else {
            board.push_back(c);
        }
    }
    board.resize(boardCells, '.');
    return board;
}

void expectSameState(const PositionState& actual, const PositionState& expected)
{
    EXPECT_EQ(actual.board, expected.board);
    EXPECT_EQ(actual.hand, expected.hand);
    EXPECT_EQ(actual.positionText, expected.positionText);
    EXPECT_EQ(actual.promoted, expected.promoted);
    EXPECT_EQ(actual.inCheck, expected.inCheck);
    EXPECT_EQ(actual.cannotWin, expected.cannotWin);
    EXPECT_EQ(actual.claimable, expected.claimable);
    EXPECT_EQ(actual.sideToMove, expected.sideToMove);
    EXPECT_EQ(actual.result, expected.result);
    EXPECT_EQ(actual.endReason, expected.endReason);
    ASSERT_EQ(actual.legalMoves.size(), expected.legalMoves.size());
    for (std::size_t i = 0; i < actual.legalMoves.size(); ++i) {
        const LegalMove& a = actual.legalMoves[i];
        const LegalMove& e = expected.legalMoves[i];
        EXPECT_EQ(a.id, e.id);
        EXPECT_EQ(a.notation, e.notation) << a.id;
        EXPECT_EQ(a.from, e.from) << a.id;
        EXPECT_EQ(a.to, e.to) << a.id;
        EXPECT_EQ(a.path, e.path) << a.id;
    }
}

TEST(InitialGameState, ChessStartsWithTheTwentyMovesInTheirFixedOrder)
{
    const PositionState chess = initialGameState(GameKind::Chess);
    EXPECT_EQ(chess.positionText, chessStartFen);
    EXPECT_EQ(chess.board, boardOf("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"));
    EXPECT_EQ(chess.sideToMove, 0);
    EXPECT_EQ(chess.result, GameResult::Running);
    EXPECT_TRUE(chess.hand.empty());
    ASSERT_EQ(chess.legalMoves.size(), 20u);
    EXPECT_EQ(chess.legalMoves.front().id, "a2a3");
    EXPECT_EQ(chess.legalMoves.back().id, "g1h3");
    const LegalMove& e4 = chess.legalMoves[static_cast<std::size_t>(findMoveIndex(chess, "e2e4"))];
    EXPECT_EQ(findMoveIndex(chess, "e2e4"), 12);
    EXPECT_EQ(e4.notation, "e4");
    EXPECT_EQ(e4.from, 52);
    EXPECT_EQ(e4.to, 36);
    EXPECT_TRUE(e4.path.empty());
    EXPECT_EQ(chess.legalMoves[17].notation, "Nc3");
    EXPECT_EQ(chess.legalMoves[17].from, 57);
    EXPECT_EQ(chess.legalMoves[17].to, 42);
}

TEST(InitialGameState, ShogiStartsWithThirtyMovesAndEmptyHands)
{
    const PositionState shogi = initialGameState(GameKind::Shogi);
    EXPECT_EQ(shogi.positionText, "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1");
    EXPECT_EQ(shogi.board.substr(0, 18), "lnsgkgsnl.r.....b.");
    EXPECT_EQ(shogi.board.substr(63, 18), ".B.....R.LNSGKGSNL");
    EXPECT_TRUE(shogi.hand.empty());
    EXPECT_EQ(shogi.sideToMove, 0);
    ASSERT_EQ(shogi.legalMoves.size(), 30u);
    EXPECT_EQ(shogi.legalMoves[0].id, "h2c2");
    EXPECT_EQ(shogi.legalMoves[0].notation, "R-7h");
    EXPECT_EQ(shogi.legalMoves[0].from, 70);
    EXPECT_EQ(shogi.legalMoves[0].to, 65);
    EXPECT_EQ(shogi.legalMoves[findMoveIndex(shogi, "d1e2")].notation, "G6i-5h");
}

TEST(InitialGameState, CheckersListsItsSevenMovesInOrderAndAgreesWithTheGenerator)
{
    const PositionState checkers = initialGameState(GameKind::Checkers);
    EXPECT_EQ(checkers.positionText, "");
    EXPECT_EQ(idsOf(checkers), (std::vector<std::string>{"9-13", "9-14", "10-14", "10-15", "11-15", "11-16", "12-16"}));
    EXPECT_EQ(std::count(checkers.board.begin(), checkers.board.end(), 'P'), 12);
    EXPECT_EQ(std::count(checkers.board.begin(), checkers.board.end(), 'p'), 12);
    EXPECT_EQ(checkers.board.substr(0, 8), ".P.P.P.P");
    for (const LegalMove& move : checkers.legalMoves) {
        EXPECT_EQ(move.notation, move.id);
        EXPECT_EQ(move.path, std::vector<std::int32_t>{move.to});
    }
    EXPECT_EQ(checkers.legalMoves[0].from, checkersSquareToCell(8));
    EXPECT_EQ(checkers.legalMoves[0].to, checkersSquareToCell(12));

    // The generator lists the same moves (in its own order) on the same board.
    EngineContext context;
    PositionState generated = checkersPositionState(context, requestFor(GameKind::Checkers));
    EXPECT_EQ(generated.board, checkers.board);
    std::sort(generated.legalMoves.begin(), generated.legalMoves.end(),
              [&](const LegalMove& a, const LegalMove& b) { return findMoveIndex(checkers, a.id) < findMoveIndex(checkers, b.id); });
    generated.positionText.clear();
    expectSameState(generated, checkers);
}

struct ReplyCase {
    const char* name;
    GameKind kind;
    const char* reply;
    GameResult result;
    EndReason endReason;
    int inCheck;
    int claimable;
    const char* claimMove;
    std::uint32_t claimCode;
    std::size_t moves;
};

TEST(ParseStateReply, GameEndsClaimsAndResultsFollowTheReply)
{
    const ReplyCase cases[] = {
        {"chess checkmate", GameKind::Chess,
         "state 1 99999 0 0 rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3|", GameResult::SecondWins, 0,
         1, 0, "", 0, 0},
        {"chess checkmate of black", GameKind::Chess, "state 1 99999 0 0 R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1|",
         GameResult::FirstWins, 0, 1, 0, "", 0, 0},
        {"chess stalemate", GameKind::Chess, "state 0 99999 0 0 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1|", GameResult::Draw, 0,
         0, 0, "", 0, 0},
        {"chess claimable now stays running", GameKind::Chess,
         "state 0 0 0 0 4k3/8/8/8/8/8/8/R3K3 w - - 100 80| e1d1:Kd1 a1a2:Ra2", GameResult::Running, 0, 0, 1, "", 0, 2},
        {"chess fifty-move claim tail", GameKind::Chess,
         "state 0 99999 0 0 4k3/8/8/8/8/8/8/R3K3 w - - 99 80| e1d1:Kd1 a1a2:Ra2|50:a1a2", GameResult::Running, 0, 0, 0,
         "a1a2", 101, 2},
        {"chess repetition claim tail", GameKind::Chess,
         "state 0 99999 0 0 4k3/8/8/8/8/8/8/R3K3 w - - 9 80| e1d1:Kd1 a1a2:Ra2|3:e1d1", GameResult::Running, 0, 0, 0,
         "e1d1", 100, 2},
        {"chess claim naming an illegal move", GameKind::Chess,
         "state 0 99999 0 0 4k3/8/8/8/8/8/8/R3K3 w - - 9 80| e1d1:Kd1|3:a7a8", GameResult::Running, 0, 0, 0, "", 0, 1},
        {"chess claim tail of three pieces", GameKind::Chess,
         "state 0 99999 0 0 4k3/8/8/8/8/8/8/R3K3 w - - 9 80| e1d1:Kd1|3:e1d1:x", GameResult::Running, 0, 0, 0, "", 0, 1},
        {"chess engine says cannot win for both", GameKind::Chess, "state 0 99999 1 1 4k3/8/8/8/8/8/8/4K3 w - - 0 1| e1d1:Kd1",
         GameResult::Draw, 0, 0, 0, "", 0, 1},
        {"chess blocked pawns", GameKind::Chess,
         "state 0 99999 0 0 4k3/8/8/p1p1p1p1/P1P1P1P1/8/8/4K3 w - - 0 1| e1d1:Kd1 e1f1:Kf1", GameResult::Draw, 0, 0, 0,
         "", 0, 2},
        {"chess blocked pawns with a capture", GameKind::Chess,
         "state 0 99999 0 0 4k3/8/8/3pp3/3PP3/8/8/4K3 w - - 0 1| d4e5:dxe5 e1d1:Kd1", GameResult::Running, 0, 0, 0, "",
         0, 2},
        {"chess decided by the engine", GameKind::Chess, "state 0 -1 0 0 4k3/8/8/8/8/8/8/R3K3 b - - 0 1| e8d8:Kd8",
         GameResult::FirstWins, 0, 0, 0, "", 0, 1},
        {"shogi no moves without check loses", GameKind::Shogi,
         "state 0 99999 0 0 8k/9/9/9/9/9/9/9/K8[] w - - 0 1|", GameResult::SecondWins, 0, 0, 0, "", 0, 0},
        {"shogi perpetual check won", GameKind::Shogi, "state 0 5 0 0 8k/9/9/9/9/9/9/9/K8[] w - - 0 1| a1a2:K-9h",
         GameResult::FirstWins, 105, 0, 0, "", 0, 1},
        {"shogi perpetual check lost", GameKind::Shogi, "state 0 -5 0 0 8k/9/9/9/9/9/9/9/K8[] w - - 0 1| a1a2:K-9h",
         GameResult::SecondWins, 105, 0, 0, "", 0, 1},
        {"shogi perpetual check won by gote", GameKind::Shogi,
         "state 0 5 0 0 8k/9/9/9/9/9/9/9/K8[] b - - 0 1| i9i8:K-1b", GameResult::SecondWins, 105, 0, 0, "", 0, 1},
        {"shogi drawn", GameKind::Shogi, "state 0 0 0 0 8k/9/9/9/9/9/9/9/K8[] w - - 0 1| a1a2:K-9h", GameResult::Draw, 0,
         0, 0, "", 0, 1},
        {"shogi ignores the claim tail", GameKind::Shogi,
         "state 0 99999 0 0 8k/9/9/9/9/9/9/9/K8[] w - - 0 1| a1a2:K-9h|3:a1a2", GameResult::Running, 0, 0, 0, "", 0, 1},
        {"repeated blanks in the move list", GameKind::Chess,
         "state 0 99999 0 0 4k3/8/8/8/8/8/8/R3K3 w - - 0 1|   e1d1:Kd1    a1a2:Ra2  ", GameResult::Running, 0, 0, 0, "",
         0, 2},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PositionState state = parseStateReply(requestFor(c.kind), c.reply);
        EXPECT_EQ(state.result, c.result);
        EXPECT_EQ(state.endReason, c.endReason);
        EXPECT_EQ(state.inCheck, c.inCheck);
        EXPECT_EQ(state.claimable, c.claimable);
        EXPECT_EQ(state.claimMove, c.claimMove);
        EXPECT_EQ(state.claimCode, c.claimCode);
        EXPECT_EQ(state.legalMoves.size(), c.moves);
        EXPECT_EQ(state.board.size(), static_cast<std::size_t>(boardCells));
    }
}

TEST(ParseStateReply, BoardHandPromotionsAndDropsAreRead)
{
    const PositionState shogi = parseStateReply(
        requestFor(GameKind::Shogi),
        "state 0 99999 0 0 8k/9/9/9/4+p4/9/9/9/K8[PPrb] b - - 0 1| P@e5:P*5e p@a2:P*9h K@b2:K*8h e5e4+:+P-5f+ i9h9:K-2a");
    EXPECT_EQ(shogi.sideToMove, 1);
    EXPECT_EQ(shogi.hand, "PPrb");
    EXPECT_EQ(shogi.board[40], 'p');
    EXPECT_EQ(shogi.promoted[40], 1);
    EXPECT_EQ(std::count(shogi.promoted.begin(), shogi.promoted.end(), 1), 1);
    EXPECT_EQ(shogi.board[72], 'K');
    EXPECT_EQ(shogi.board[8], 'k');
    ASSERT_EQ(shogi.legalMoves.size(), 5u);
    EXPECT_EQ(shogi.legalMoves[0].from, 81); // pawn drop
    EXPECT_EQ(shogi.legalMoves[0].to, 40);
    EXPECT_EQ(shogi.legalMoves[1].from, 81); // lower-case letter still a pawn
    EXPECT_EQ(shogi.legalMoves[2].from, 80); // not a piece that can be dropped
    EXPECT_EQ(shogi.legalMoves[3].id, "e5e4+");
    EXPECT_EQ(shogi.legalMoves[3].from, 40);
    EXPECT_EQ(shogi.legalMoves[3].to, 49);
    EXPECT_EQ(shogi.legalMoves[4].from, 8);

    const PositionState chess =
        parseStateReply(requestFor(GameKind::Chess), "state 0 99999 0 0 4k3/P7/8/8/8/8/8/4K3 w - - 0 1| a7a8q:a8=Q+");
    EXPECT_EQ(chess.board.substr(64), std::string(17, '.'));
    EXPECT_EQ(chess.legalMoves[0].from, 8);
    EXPECT_EQ(chess.legalMoves[0].to, 0);
    EXPECT_EQ(chess.positionText, "4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
}

TEST(ParseStateReply, MalformedRepliesFail)
{
    const struct {
        const char* name;
        GameKind kind;
        const char* reply;
        const char* outcome;
    } cases[] = {
        {"no bar", GameKind::Chess, "state 0 99999 0 0 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "validation"},
        {"the broken-position answer", GameKind::Chess, "state error", "validation"},
        {"too few cells", GameKind::Chess, "state 0 99999 0 0 4k3/8/8 w - - 0 1| e1d1:Kd1", "validation"},
        {"chess board of 81 cells", GameKind::Chess, "state 0 99999 0 0 8/8/8/8/8/8/8/8/8/8/p w - - 0 1|", "validation"},
        {"shogi board of 64 cells", GameKind::Shogi, "state 0 99999 0 0 4k3/8/8/8/8/8/8/4K3[] w - - 0 1|", "validation"},
        {"a piece past the last cell", GameKind::Shogi, "state 0 99999 0 0 9/9/9/9/9/9/9/9/9/p[] w - - 0 1|", "range"},
        {"short move id", GameKind::Chess, "state 0 99999 0 0 4k3/8/8/8/8/8/8/4K3 w - - 0 1| e1d:Kd1", "validation"},
        {"move without notation", GameKind::Chess, "state 0 99999 0 0 4k3/8/8/8/8/8/8/4K3 w - - 0 1| e1d1", "range"},
        {"move off the board", GameKind::Chess, "state 0 99999 0 0 4k3/8/8/8/8/8/8/4K3 w - - 0 1| e1z9:K??", "validation"},
        {"chess move on a shogi rank", GameKind::Chess, "state 0 99999 0 0 4k3/8/8/8/8/8/8/4K3 w - - 0 1| e1e9:K", "validation"},
        {"one-field position text", GameKind::Chess, "state 0 99999 0 0 4k3/8/8/8/8/8/8/4K3| e1d1:Kd1", "range"},
        {"missing numbers", GameKind::Chess, "state 0 99999| e1d1:Kd1", "range"},
        {"shorter than its prefix", GameKind::Chess, "st|", "range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] { parseStateReply(requestFor(c.kind), c.reply); }), c.outcome);
    }
}

TEST(BlockedPawnDeadPosition, OnlyLockedPawnChainsTheKingsCannotBreakAreDead)
{
    const struct {
        const char* placement;
        bool dead;
    } cases[] = {
        {"4k3/8/8/p1p1p1p1/P1P1P1P1/8/8/4K3", true},
        {"4k3/8/8/8/8/8/8/4K3", true},               // bare kings: no pawn to win
        {"4k3/8/8/3pp3/3PP3/8/8/4K3", false},        // d4xe5 is possible
        {"4k3/8/8/p1p1p1p1/P1P1P1P1/8/8/4KN2", false}, // any other piece
        {"4k3/8/8/p7/P7/8/8/4K3", false},            // the king walks round to the pawn
        {"8/8/8/p1p1p1p1/P1P1P1P1/8/8/4K3", false},  // a king is missing
        {"4k3/8/8/8/P7/8/8/4K3", false},             // a pawn with nothing in front
        {"P3k3/8/8/8/8/8/8/4K3", false},             // a pawn on the last row cannot be blocked
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isBlockedPawnDeadPosition(boardOf(c.placement)), c.dead) << c.placement;
    }
}

TEST(PositionCommand, NamesTheStartAndAlwaysSaysMoves)
{
    EXPECT_EQ(positionCommand(requestFor(GameKind::Chess)), "position startpos moves");
    EXPECT_EQ(positionCommand(requestFor(GameKind::Chess, {"e2e4", "e7e5"})), "position startpos moves e2e4 e7e5");
    EXPECT_EQ(positionCommand(requestFor(GameKind::Chess, {"e1d1"}, "4k3/8/8/8/8/8/8/4K3 w - - 0 1")),
              "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1d1");
}

TEST(FindMoveIndex, MatchesWholeIdsOnly)
{
    const PositionState chess = initialGameState(GameKind::Chess);
    EXPECT_EQ(findMoveIndex(chess, "a2a3"), 0);
    EXPECT_EQ(findMoveIndex(chess, "g1h3"), 19);
    EXPECT_EQ(findMoveIndex(chess, "e2e"), -1);
    EXPECT_EQ(findMoveIndex(chess, "e2e4 "), -1);
    EXPECT_EQ(findMoveIndex(chess, ""), -1);
}

// Kings on 1 and 32 stepping out and back: every fourth ply repeats the position.
std::vector<std::string> kingShuffle(int plies)
{
    const char* cycle[] = {"1-6", "32-28", "6-1", "28-32"};
    std::vector<std::string> moves;
    for (int i = 0; i < plies; ++i) moves.push_back(cycle[i % 4]);
    return moves;
}

TEST(CheckersPositionState, RepetitionAndMoveLimitClaims)
{
    const struct {
        int plies;
        int claimable;
        std::uint32_t code;
        const char* claimMove;
    } cases[] = {
        {6, 0, 0, ""},         // the next move repeats a position only once before
        {7, 1, 6, "28-32"},    // 28-32 brings the start position back a third time
        {79, 1, 6, "28-32"},
        {80, 1, 7, ""},        // the move limit needs no move
        {83, 1, 7, ""},
    };
    EngineContext context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plies);
        const PositionState state =
            checkersPositionState(context, requestFor(GameKind::Checkers, kingShuffle(c.plies), "B:WK32:BK1"));
        EXPECT_EQ(state.result, GameResult::Running);
        EXPECT_EQ(state.claimable, c.claimable);
        EXPECT_EQ(state.claimCode, c.code);
        EXPECT_EQ(state.claimMove, c.claimMove);
        EXPECT_EQ(context.reversiblePlies, c.plies);
        EXPECT_EQ(context.history.size(), static_cast<std::size_t>(c.plies));
    }
}

TEST(CheckersPositionState, JumpsCarryTheirPathAndIrreversibleMovesResetTheCount)
{
    EngineContext context;
    const PositionState jump = checkersPositionState(context, requestFor(GameKind::Checkers, {}, "B:W14,23:B9"));
    ASSERT_EQ(jump.legalMoves.size(), 1u);
    const LegalMove& move = jump.legalMoves[0];
    EXPECT_EQ(move.id, "9x18x27");
    EXPECT_EQ(move.notation, "9x18x27");
    EXPECT_EQ(move.from, checkersSquareToCell(8));
    EXPECT_EQ(move.to, checkersSquareToCell(26));
    EXPECT_EQ(move.path, (std::vector<std::int32_t>{checkersSquareToCell(17), checkersSquareToCell(26)}));
    EXPECT_EQ(jump.positionText, "B:W14,23:B9");
    EXPECT_EQ(jump.board[static_cast<std::size_t>(checkersSquareToCell(8))], 'P');
    EXPECT_EQ(jump.board[static_cast<std::size_t>(checkersSquareToCell(13))], 'p');
    EXPECT_EQ(jump.board.substr(64), std::string(17, '.'));

    // The short form of the jump is accepted; the side left without pieces has lost.
    const PositionState after = checkersPositionState(context, requestFor(GameKind::Checkers, {"9x27"}, "B:W14,23:B9"));
    EXPECT_EQ(after.sideToMove, 1);
    EXPECT_EQ(after.result, GameResult::FirstWins);
    EXPECT_TRUE(after.legalMoves.empty());
    EXPECT_EQ(context.reversiblePlies, 0);

    // King moves count, a man's move starts again from zero.
    checkersPositionState(context, requestFor(GameKind::Checkers, {"1-6", "32-28", "6-1", "21-17"}, "B:WK32,21:BK1"));
    EXPECT_EQ(context.reversiblePlies, 0);
    checkersPositionState(context, requestFor(GameKind::Checkers, {"1-6", "21-17", "6-1"}, "B:WK32,21:BK1"));
    EXPECT_EQ(context.reversiblePlies, 1);

    const PositionState kings = checkersPositionState(context, requestFor(GameKind::Checkers, {}, "W:WK32:BK1"));
    EXPECT_EQ(kings.sideToMove, 1);
    EXPECT_EQ(kings.board[static_cast<std::size_t>(checkersSquareToCell(31))], 'k');
    EXPECT_EQ(kings.board[static_cast<std::size_t>(checkersSquareToCell(0))], 'K');
}

TEST(CheckersPositionState, UnreadableStartsAndIllegalMovesFail)
{
    EngineContext context;
    for (const auto& [start, moves] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"X:W21:B1", {}}, {"B:W33:B1", {}}, {"", {"9-14", "9-14"}}, {"", {"13-17"}}, {"", {"9x18"}}, {"", {""}}}) {
        EXPECT_EQ(failureOf([&] { checkersPositionState(context, requestFor(GameKind::Checkers, moves, start)); }),
                  "validation")
            << start;
    }
}

// Fairy's replies from the recording stand-in, which lists the commands it received.
class RulesQueryTest : public ::testing::Test {
protected:
    CurrentFolder folder{fakeEngineFolder};
    void TearDown() override { expectNoChildProcesses(); }

    static std::string commandsSeen(EngineContext& context)
    {
        sendEngineLine(context.fairy, "log");
        return readEngineReply(context.fairy, "log");
    }
};

TEST_F(RulesQueryTest, TheVariantIsSentOnlyWhenItChangesAndValidateOnlyForStartTexts)
{
    EngineContext context;
    const PositionState chess = queryPositionState(context, requestFor(GameKind::Chess));
    EXPECT_EQ(chess.legalMoves.size(), 20u);
    EXPECT_EQ(commandsSeen(context),
              "log uci;setoption name Hash value 16;setoption name UCI_Variant value chess;position startpos moves;state");

    queryPositionState(context, requestFor(GameKind::Chess, {"e2e4"}, chessStartFen));
    EXPECT_EQ(commandsSeen(context), "log validate " + chessStartFen + ";position fen " + chessStartFen +
                                         " moves e2e4;state");

    const PositionState shogi = queryPositionState(context, requestFor(GameKind::Shogi, {"h2c2"}));
    EXPECT_EQ(shogi.board.substr(72), "LNSGKGSNL");
    EXPECT_EQ(commandsSeen(context), "log setoption name UCI_Variant value shogi;position startpos moves h2c2;state");
    queryPositionState(context, requestFor(GameKind::Shogi));
    EXPECT_EQ(commandsSeen(context), "log position startpos moves;state");

    // After a reset the variant is sent again.
    context.fairyVariant = -1;
    queryPositionState(context, requestFor(GameKind::Shogi));
    EXPECT_EQ(commandsSeen(context), "log setoption name UCI_Variant value shogi;position startpos moves;state");
}

TEST_F(RulesQueryTest, RefusedStartTextsAndTextsThatWouldBreakTheCommandLineFail)
{
    EngineContext context;
    EXPECT_EQ(failureOf([&] { queryPositionState(context, requestFor(GameKind::Chess, {}, "bad position")); }),
              "validation");
    EXPECT_EQ(commandsSeen(context),
              "log uci;setoption name Hash value 16;setoption name UCI_Variant value chess;validate bad position");

    const std::vector<EngineRequest> smuggling = {
        requestFor(GameKind::Chess, {}, chessStartFen + "\nposition startpos"),
        requestFor(GameKind::Chess, {"e2e4\nquit"}),
        requestFor(GameKind::Chess, {"e2e4 e7e5"}),
        requestFor(GameKind::Chess, {""}),
        requestFor(static_cast<GameKind>(7)),
    };
    for (const EngineRequest& request : smuggling) {
        EXPECT_EQ(failureOf([&] { queryPositionState(context, request); }), "validation");
    }
    EXPECT_EQ(commandsSeen(context), "log"); // none of them reached the program
}

// Our Fairy program answering chess, with Debian's Stockfish as an independent judge of the moves.
class FairyRulesTest : public ::testing::Test {
protected:
    CurrentFolder folder{programFolder};
    void TearDown() override { expectNoChildProcesses(); }
};

TEST_F(FairyRulesTest, ChessPositionsFromFairy)
{
    EngineContext context;
    expectSameState(queryPositionState(context, requestFor(GameKind::Chess)), initialGameState(GameKind::Chess));

    const PositionState mate = queryPositionState(context, requestFor(GameKind::Chess, {"f2f3", "e7e5", "g2g4", "d8h4"}));
    EXPECT_EQ(mate.result, GameResult::SecondWins);
    EXPECT_EQ(mate.inCheck, 1);
    EXPECT_TRUE(mate.legalMoves.empty());

    const PositionState stalemate =
        queryPositionState(context, requestFor(GameKind::Chess, {}, "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"));
    EXPECT_EQ(stalemate.result, GameResult::Draw);
    EXPECT_EQ(stalemate.sideToMove, 1);

    const PositionState locked =
        queryPositionState(context, requestFor(GameKind::Chess, {"e1d1"}, "4k3/8/8/p1p1p1p1/P1P1P1P1/8/8/4K3 w - - 0 1"));
    EXPECT_EQ(locked.result, GameResult::Draw);
    EXPECT_EQ(locked.cannotWin, (std::array<std::uint8_t, 2>{1, 1}));

    const PositionState shuffle = queryPositionState(
        context, requestFor(GameKind::Chess, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"}));
    EXPECT_EQ(shuffle.result, GameResult::Running);
    EXPECT_EQ(shuffle.claimMove, "f6g8");
    EXPECT_EQ(shuffle.claimCode, 100u);
    EXPECT_EQ(shuffle.sideToMove, 1);

    EXPECT_EQ(failureOf([&] { queryPositionState(context, requestFor(GameKind::Chess, {}, "8/8/8/8/8/8/8/8 w - - 0 1")); }),
              "validation");
    EXPECT_EQ(failureOf([&] { queryPositionState(context, requestFor(GameKind::Chess, {"e2e5"})); }), "validation");
    // The same program answers the next query after a refused one.
    EXPECT_EQ(queryPositionState(context, requestFor(GameKind::Chess, {"e2e4"})).sideToMove, 1);
}

// Stockfish's own list of legal moves ("go perft 1").
std::set<std::string> stockfishMoves(EngineProcess& stockfish, const std::string& fen, const std::vector<std::string>& moves)
{
    EngineRequest request = requestFor(GameKind::Chess, moves, fen);
    sendEngineLine(stockfish, positionCommand(request));
    sendEngineLine(stockfish, "go perft 1");
    std::set<std::string> ids;
    for (;;) {
        const std::string line = readEngineReply(stockfish, "");
        if (line.starts_with("Nodes searched")) return ids;
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) ids.insert(line.substr(0, colon));
    }
}

TEST_F(FairyRulesTest, LegalMovesAgreeWithStockfish)
{
    EngineContext context;
    startEngineProcess(context.stockfish, stockfishProgram);
    const struct {
        const char* fen;
        std::vector<std::string> moves;
    } cases[] = {
        {"", {}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {}},
        {"", {"e2e4", "a7a6", "e4e5", "d7d5"}}, // en passant
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {"e2e4"}},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {}}, // promotions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const PositionState state = queryPositionState(context, requestFor(GameKind::Chess, c.moves, c.fen));
        EXPECT_EQ(idSet(state), stockfishMoves(context.stockfish, c.fen, c.moves));
        for (const LegalMove& move : state.legalMoves) {
            EXPECT_EQ(move.from, squareIndexAt(move.id, 8, 0)) << move.id;
            EXPECT_EQ(move.to, squareIndexAt(move.id, 8, 2)) << move.id;
        }
    }
}

TEST_F(FairyRulesTest, ShogiStartFromFairyMatchesTheBuiltInStart)
{
    EngineContext context;
    const PositionState shogi = queryPositionState(context, requestFor(GameKind::Shogi));
    const PositionState builtIn = initialGameState(GameKind::Shogi);
    EXPECT_EQ(shogi.board, builtIn.board);
    EXPECT_EQ(shogi.positionText, builtIn.positionText);
    EXPECT_EQ(shogi.hand, "");
    EXPECT_EQ(idSet(shogi), idSet(builtIn));
    const PositionState after = queryPositionState(context, requestFor(GameKind::Shogi, {"c3c4", "g7g6", "b2h8+"}));
    EXPECT_EQ(after.hand, "B");
    EXPECT_EQ(after.sideToMove, 1);
}

} // namespace
