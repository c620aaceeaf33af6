// Offscreen frames of the game screen with the real board painter, written as PNG pictures under
// the build folder (tests/board_renders/) for looking at: each game's start position, and a
// middle game with a selection, its targets, the last move and (chess, shogi) a check. The
// pixels that tell each of them apart are checked.
#include <gtest/gtest.h>


#include "core/board_coords.h"
#include "tests/screens/game/render_fixture.h"
#include "tests/shell/pixel_checks.h"

namespace {
class BoardRender : public RenderTest {
protected:
    static void render(const std::string& name) { renderTo("board_renders", name); }

    // The frame's pixel at a canvas point (scale 1).
    static std::uint32_t pixel(float x, float y) { return pixelAt(backBuffer.frame, static_cast<int>(x), static_cast<int>(y)); }

    static CanvasPoint corner(int square) { return boardCellCorner(square, boardWidth, boardFlipped != 0); }

    // Red clearly above green and blue: the check fill or the last-move tint.
    static bool reddish(std::uint32_t p) { return redOf(p) > greenOf(p) + 60 && redOf(p) > blueOf(p) + 60; }
    static bool greenish(std::uint32_t p) { return greenOf(p) > redOf(p) + 20 && greenOf(p) > blueOf(p); }
};

TEST_F(BoardRender, StartPositionsOfTheThreeGames)
{
    struct Case {
        GameKind kind;
        const char* name;
        int pieceSquare; // a square with a piece at the start
        int emptySquare;
    };
    const Case cases[] = {{GameKind::Chess, "chess-start", 52, 36},
                          {GameKind::Checkers, "checkers-start", checkersSquareToCell(9), checkersSquareToCell(14)},
                          {GameKind::Shogi, "shogi-start", 6 * 9 + 4, 4 * 9 + 4}};
    for (const Case& c : cases) {
        resetSession();
        resetBoardState();
        newGame(c.kind, GameMode::PlayPersona);
        servePosition();
        render(c.name);
        ASSERT_FALSE(livePosition.legalMoves.empty()) << c.name;
        // Nothing is marked: no selection, no last move, no check.
        const CanvasPoint empty = corner(c.emptySquare);
        EXPECT_FALSE(reddish(pixel(empty.x + 4, empty.y + 4))) << c.name;
        EXPECT_FALSE(greenish(pixel(empty.x + 4, empty.y + 4))) << c.name;
        // A piece differs from the bare square beside it.
        const CanvasPoint piece = corner(c.pieceSquare);
        const float half = 0.5f * boardCellSize(boardWidth);
        EXPECT_NE(pixel(piece.x + half, piece.y + half), pixel(empty.x + half, empty.y + half)) << c.name;
    }
}

TEST_F(BoardRender, ChessMiddleGameInCheckWithASelectionAndItsTargets)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    for (const char* move : {"e2e4", "f7f5", "d1h5"}) playAndServe(move);
    ASSERT_TRUE(livePosition.inCheck);
    selectedSquare = 14; // g7: the pawn that can block on g6
    jumpPath.clear();
    render("chess-middle-check");
    // Sampled at the middle of a square's left edge, clear of pieces, brackets and notches.
    const float sq = boardCellSize(8);
    const auto edge = [&](int square) { return pixel(corner(square).x + 0.12f * sq, corner(square).y + 0.75f * sq); };
    const int blackKing = 4;
    EXPECT_TRUE(reddish(edge(blackKing)));
    EXPECT_TRUE(greenish(edge(14)));
    const int queenTo = 31; // h5: the last move's target
    const int plainLight = 47; // h3, a light square like h5
    const auto warmth = [](std::uint32_t p) { return redOf(p) - blueOf(p); };
    EXPECT_GT(warmth(edge(queenTo)), warmth(edge(plainLight)) + 40);
    // The target marker's red and blue cross at g6.
    const CanvasPoint g6 = corner(22);
    const float half = 0.5f * sq;
    EXPECT_NE(pixel(g6.x + half, g6.y + half), pixel(g6.x + 3, g6.y + half));
}

TEST_F(BoardRender, ShogiMiddleGameInCheckWithTheKingSelected)
{
    startFrom(GameKind::Shogi, GameMode::TwoPlayers, "");
    for (const char* move : {"c3c4", "g7g6", "b2h8+", "g9h8"}) playAndServe(move);
    playAndServe("B@g7"); // the bishop from the hand checks the king down the diagonal
    ASSERT_TRUE(livePosition.inCheck);
    const int king = 4;
    selectedSquare = king;
    render("shogi-middle-check");
    const float sq = boardCellSize(9);
    const auto edge = [&](int square) { return pixel(corner(square).x + 0.08f * sq, corner(square).y + 0.75f * sq); };
    EXPECT_TRUE(reddish(edge(king)) || greenish(edge(king))); // in check and selected
    // The dropped bishop's square is tinted, its neighbour with a pawn is not: compared beside
    // the pieces' tapered tops.
    const auto topRight = [&](int square) { return pixel(corner(square).x + 0.9f * sq, corner(square).y + 0.1f * sq); };
    const int dropped = 2 * 9 + 6;
    const int neighbour = 2 * 9 + 5;
    const auto warmth = [](std::uint32_t p) { return redOf(p) - blueOf(p); };
    EXPECT_GT(warmth(topRight(dropped)), warmth(topRight(neighbour)) + 20);
}

TEST_F(BoardRender, CheckersMiddleGameWithAMultiJumpBeingEntered)
{
    startFrom(GameKind::Checkers, GameMode::TwoPlayers, "B:W18,26,27,32:B1,5,14");
    selectedSquare = checkersSquareToCell(13);
    jumpPath = {checkersSquareToCell(22)};
    render("checkers-middle-jump");
}
} // namespace
