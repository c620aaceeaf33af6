// Threat hints against the rules: hanging pieces and pins found on chess positions, nothing in
// the other games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/game/threat_hints.h"

namespace {
// The board string of a FEN's piece placement: index 0 is a8.
PositionState chessPosition(const std::string& placement)
{
    PositionState position;
    std::size_t cell = 0;
    for (const char c : placement) {
        if (c == '/') continue;
        if (c >= '1' && c <= '8') {
            cell += static_cast<std::size_t>(c - '0');
        } else {
            position.board[cell++] = c;
        }
    }
    return position;
}

std::vector<std::int32_t> hanging(const ThreatReport& report)
{
    return {report.hanging.begin(), report.hanging.begin() + report.hangingCount};
}

std::vector<std::vector<std::int32_t>> pins(const ThreatReport& report)
{
    std::vector<std::vector<std::int32_t>> out;
    for (int i = 0; i < report.pinCount; ++i) {
        const Pin& pin = report.pins[static_cast<std::size_t>(i)];
        out.push_back({pin.pinner, pin.pinned, pin.king});
    }
    return out;
}

TEST(ThreatHints, HangingPiecesAndPinsOfChessPositions)
{
    struct Case {
        const char* what;
        const char* placement;
        std::vector<std::int32_t> hanging;
        std::vector<std::vector<std::int32_t>> pins;
    };
    // Squares: a8 = 0, h8 = 7, a1 = 56, e1 = 60.
    const Case cases[] = {
        {"a queen attacked by a pawn is hanging though defended", "3rk3/8/3q4/2P5/1P6/8/8/4K3", {19}, {}},
        {"a defended knight attacked only by a rook is not", "4k3/8/2p5/3n3R/8/8/8/4K3", {}, {}},
        {"a knight attacked by a bishop and defended is not", "4k3/8/2p5/3n4/8/8/B7/4K3", {}, {}},
        {"an undefended knight attacked by a rook is", "4k3/8/8/3n3R/8/8/8/4K3", {27}, {}},
        {"kings are never hanging", "8/8/8/3k4/8/8/3R4/4K3", {}, {}},
        {"a pawn between an enemy rook and its king is pinned", "4k3/4p3/8/8/8/8/8/4RK2", {}, {{60, 12, 4}}},
        {"two pieces between make no pin (the knight hangs)", "4k3/4p3/4n3/8/8/8/8/4RK2", {20}, {}},
        {"a piece of the attacker's colour between makes no pin", "4k3/4P3/8/8/8/8/8/4RK2", {}, {}},
        {"a diagonal pin by a bishop", "4k3/8/8/8/1b6/8/3N4/4K3", {}, {{33, 51, 60}}},
        {"both sides' threats at once", "r3k3/4p3/8/8/1b2Q3/8/3N4/R3K2R", {0, 33, 56}, {{36, 12, 4}, {33, 51, 60}}},
    };
    for (const Case& c : cases) {
        const ThreatReport report = findThreats(chessPosition(c.placement), GameKind::Chess);
        EXPECT_EQ(hanging(report), c.hanging) << c.what;
        EXPECT_EQ(pins(report), c.pins) << c.what;
    }
}

TEST(ThreatHints, PieceValuesAndSides)
{
    const std::pair<char, int> values[] = {{'P', 1}, {'n', 3}, {'B', 3}, {'r', 5}, {'Q', 9}, {'K', 100}, {'g', 100}};
    for (const auto& [letter, value] : values) EXPECT_EQ(pieceValue(letter), value) << letter;
    EXPECT_TRUE(isSecondSidePiece('q'));
    EXPECT_FALSE(isSecondSidePiece('Q'));
}

TEST(ThreatHints, NothingInTheOtherGames)
{
    const PositionState position = chessPosition("4k3/8/8/3n3R/8/8/8/4K3");
    EXPECT_EQ(findThreats(position, GameKind::Checkers).hangingCount, 0);
    EXPECT_EQ(findThreats(position, GameKind::Shogi).hangingCount, 0);
    PositionState shortBoard;
    shortBoard.board = "....";
    EXPECT_EQ(findThreats(shortBoard, GameKind::Chess).hangingCount, 0);
}
} // namespace
