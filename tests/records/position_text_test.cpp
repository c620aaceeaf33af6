#include "records/position_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/live_game.h"

namespace {

const std::string chessStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string shogiStart = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1";

struct PositionCase {
    const char* name;
    GameKind kind;
    std::string text;
    bool accepted;
};

class PositionTextTest : public testing::TestWithParam<PositionCase> {
protected:
    void TearDown() override { gameKind = GameKind::Chess; }
};

TEST_P(PositionTextTest, JudgesTheShapeForTheLiveGameKind)
{
    gameKind = GetParam().kind;
    EXPECT_EQ(isValidPositionText(GetParam().text), GetParam().accepted);
}

const PositionCase positionCases[] = {
    {"Empty", GameKind::Chess, "", false},
    {"ChessStart", GameKind::Chess, chessStart, true},
    {"PaddedTo250Bytes", GameKind::Chess, chessStart + std::string(250 - chessStart.size(), ' '), true},
    {"PaddedTo251Bytes", GameKind::Chess, chessStart + std::string(251 - chessStart.size(), ' '), false},
    {"RunsOfBlanksAreOneSeparator", GameKind::Chess, "  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w  KQkq - 0 1 ", true},
    {"SeventhField", GameKind::Chess, chessStart + " 7", false},
    {"FiveFields", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", false},
    {"SideNeitherWNorB", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR - KQkq - 0 1", false},
    {"HalfMoveClockOf1000", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1000 1", false},
    {"MoveNumberOf1000", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1000", true},
    {"MoveNumberOf10000", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 10000", false},
    {"TwoWhiteKings", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w - - 0 1", false},
    {"NoWhiteKing", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQQBNR w - - 0 1", false},
    {"ShogiLetterOnChessBoard", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNS w - - 0 1", false},
    {"LongCastlingFieldIsLeftToTheRules", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqKQkq - 0 1", true},
    {"CharacterOutsideTheAlphabet", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq x 0 1", false},
    {"TabAsSeparator", GameKind::Chess, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\tw KQkq - 0 1", false},
    {"ShogiStart", GameKind::Shogi, shogiStart, true},
    {"ShogiStartJudgedAsChess", GameKind::Chess, shogiStart, false},
    {"ShogiGoteToMove", GameKind::Shogi, "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1", true},
    {"ShogiThirdFieldNotMinus", GameKind::Shogi, "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w 0 - 0 1", false},
    {"ShogiWithoutBrackets", GameKind::Shogi, "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL w - - 0 1", false},
    {"ShogiKingInHandCounts", GameKind::Shogi, "lnsg1gsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[k] w - - 0 1", true},
    {"CheckersKingsAndRanges", GameKind::Checkers, "W:W21,22:B1-3,K12", true},
    {"CheckersKingOnTheLastRow", GameKind::Checkers, "B:W18,K25:B1", true},
    {"CheckersSide1ManOnSquare1", GameKind::Checkers, "B:W1:B5", false},
    {"CheckersSide1KingOnSquare1", GameKind::Checkers, "B:WK1:B5", true},
    {"CheckersSide0ManOnSquare29", GameKind::Checkers, "B:W5:B29", false},
    {"CheckersSide0KingOnSquare29", GameKind::Checkers, "B:W5:BK29", true},
    {"CheckersThirteenPieces", GameKind::Checkers, "B:W20-32:B1-3", false},
    {"CheckersTwelvePieces", GameKind::Checkers, "B:W21-32:B1-3", true},
    {"CheckersLowerCaseSide", GameKind::Checkers, "w:W21:B1", false},
    {"CheckersThreeColons", GameKind::Checkers, "W:W21:B1:B2", false},
    {"CheckersFinalFullStop", GameKind::Checkers, "W:W21:B1.", false},
    {"CheckersBlank", GameKind::Checkers, "W:W21, 22:B1", false},
    {"CheckersNoPieces", GameKind::Checkers, "W:W:B", true},
    {"CheckersTextJudgedAsChess", GameKind::Chess, "W:W21,22:B1-3,K12", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PositionTextTest, testing::ValuesIn(positionCases),
                         [](const testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

} // namespace
