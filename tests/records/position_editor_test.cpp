#include "records/position_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/board_coords.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"

namespace {

const std::string chessStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string shogiStart = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1";
const std::string checkersStart = "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12";

void useKind(GameKind kind)
{
    gameKind = kind;
    boardWidth = kind == GameKind::Shogi ? 9 : 8;
}

void resetEditor(GameKind kind)
{
    useKind(kind);
    editorBoard = std::string(boardCells, '.');
    editorPromoted = {};
    editorHand.clear();
    editorSideToMove = 0;
    editorPaletteChoice = -1;
    editorError = 0;
}

// A checkers board from (PDN square, letter) pairs.
void placeCheckers(const std::vector<std::pair<int, char>>& pieces)
{
    for (const auto& [square, letter] : pieces) editorBoard[static_cast<std::size_t>(checkersSquareToCell(square - 1))] = letter;
}

std::int32_t paletteIndex(char letter, bool promoted = false)
{
    const std::vector<PaletteEntry> palette = editorPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (palette[i].letter == letter && (palette[i].promoted != 0) == promoted) return static_cast<std::int32_t>(i);
    }
    ADD_FAILURE() << "no palette entry " << letter;
    return -1;
}

// A cell as the editor holds it: its letter, "+" in front when promoted.
std::string cellText(int cell)
{
    const std::string letter(1, editorBoard[static_cast<std::size_t>(cell)]);
    return editorPromoted[static_cast<std::size_t>(cell)] ? "+" + letter : letter;
}

// Every test leaves a chess editor behind, as the other tests expect the game kind.
template <typename Base>
class EditorTest : public Base {
protected:
    void TearDown() override { resetEditor(GameKind::Chess); }
};
using PositionEditorTest = EditorTest<testing::Test>;

TEST_F(PositionEditorTest, PaletteOfEachGameEndsWithTheEraser)
{
    const struct {
        GameKind kind;
        std::string letters;
        std::size_t promotedFrom; // first promoted entry, or the count when none
    } palettes[] = {
        {GameKind::Chess, "KQRBNPkqrbnp.", 13},
        {GameKind::Checkers, "PKpk.", 5},
        {GameKind::Shogi, "KRBGSNLPRBSNLPkrbgsnlprbsnlp.", 8},
    };
    for (const auto& expected : palettes) {
        useKind(expected.kind);
        const std::vector<PaletteEntry> palette = editorPalette();
        std::string letters;
        for (const PaletteEntry& entry : palette) letters += entry.letter;
        EXPECT_EQ(letters, expected.letters);
        if (expected.promotedFrom < palette.size()) {
            EXPECT_EQ(palette[expected.promotedFrom - 1].promoted, 0);
            EXPECT_EQ(palette[expected.promotedFrom].promoted, 1);
            EXPECT_EQ(palette[22].letter, 'r');
            EXPECT_EQ(palette[22].promoted, 1);
        }
        EXPECT_EQ(palette.back().promoted, 0);
    }
}

// What the window procedure's gestures call, in order, and the cells they leave.
enum class Step { Choose, ChoosePromoted, Place, PlaceForced, Move };
struct GestureStep {
    Step step;
    int a = 0;
    int b = 0; // the target of a move; the letter of a palette choice
};
struct GestureCase {
    const char* name;
    GameKind kind;
    std::vector<std::pair<int, std::string>> before; // cells filled first
    std::vector<GestureStep> steps;
    std::vector<std::pair<int, std::string>> after;
};

using EditorGestures = EditorTest<testing::TestWithParam<GestureCase>>;

TEST_P(EditorGestures, LeaveTheCellsAsExpected)
{
    const GestureCase& c = GetParam();
    resetEditor(c.kind);
    for (const auto& [cell, text] : c.before) {
        editorBoard[static_cast<std::size_t>(cell)] = text.back();
        editorPromoted[static_cast<std::size_t>(cell)] = text.size() > 1 ? 1 : 0;
    }
    for (const GestureStep& s : c.steps) {
        switch (s.step) {
        case Step::Choose: editorPaletteChoice = paletteIndex(static_cast<char>(s.a)); break;
        case Step::ChoosePromoted: editorPaletteChoice = paletteIndex(static_cast<char>(s.a), true); break;
        case Step::Place: editorPlacePiece(s.a, false); break;
        case Step::PlaceForced: editorPlacePiece(s.a, true); break;
        case Step::Move: editorMovePiece(s.a, s.b); break;
        }
    }
    for (const auto& [cell, text] : c.after) EXPECT_EQ(cellText(cell), text) << "cell " << cell;
    EXPECT_EQ(editorBoard.size(), static_cast<std::size_t>(boardCells));
}

using S = GestureStep;
const GestureCase gestureCases[] = {
    {"ChessSecondClickWithTheSamePieceTakesItOff", GameKind::Chess, {},
     {{Step::Choose, 'N'}, {Step::Place, 20}, {Step::Place, 20}}, {{20, "."}}},
    {"ChessOtherPieceReplaces", GameKind::Chess, {},
     {{Step::Choose, 'N'}, {Step::Place, 20}, {Step::Choose, 'q'}, {Step::Place, 20}}, {{20, "q"}}},
    {"ChessDropFromThePaletteNeverToggles", GameKind::Chess, {{20, "N"}},
     {{Step::Choose, 'N'}, {Step::PlaceForced, 20}}, {{20, "N"}}},
    {"ChessEraserEmpties", GameKind::Chess, {{20, "N"}}, {{Step::Choose, '.'}, {Step::Place, 20}}, {{20, "."}}},
    {"ChessNoChoicePlacesNothing", GameKind::Chess, {}, {{Step::Place, 20}}, {{20, "."}}},
    {"ChessOffTheBoardPlacesNothing", GameKind::Chess, {}, {{Step::Choose, 'K'}, {Step::Place, 64}, {Step::Place, -1}},
     {{64, "."}}},
    {"ChessMoveReplacesTheTarget", GameKind::Chess, {{20, "N"}, {30, "q"}}, {{Step::Move, 20, 30}}, {{20, "."}, {30, "N"}}},
    {"ChessMoveFromAnEmptyCellDoesNothing", GameKind::Chess, {{30, "q"}}, {{Step::Move, 21, 30}}, {{21, "."}, {30, "q"}}},
    {"ChessMoveOntoItsOwnCellKeepsIt", GameKind::Chess, {{20, "N"}}, {{Step::Move, 20, 20}}, {{20, "N"}}},
    {"ChessMoveOffTheBoardDoesNothing", GameKind::Chess, {{20, "N"}}, {{Step::Move, 20, 64}}, {{20, "N"}, {64, "."}}},
    {"ShogiOtherPromotionReplacesThenToggles", GameKind::Shogi, {},
     {{Step::Choose, 'P'}, {Step::Place, 40}, {Step::ChoosePromoted, 'P'}, {Step::Place, 40}}, {{40, "+P"}}},
    {"ShogiSamePromotedPieceToggles", GameKind::Shogi, {{40, "+P"}}, {{Step::ChoosePromoted, 'P'}, {Step::Place, 40}},
     {{40, "."}}},
    {"ShogiEraserClearsThePromotion", GameKind::Shogi, {{40, "+r"}}, {{Step::Choose, '.'}, {Step::Place, 40}}, {{40, "."}}},
    {"ShogiMoveCarriesThePromotion", GameKind::Shogi, {{10, "+R"}}, {{Step::Move, 10, 80}}, {{10, "."}, {80, "+R"}}},
    {"CheckersLightCellRefusesAPiece", GameKind::Checkers, {}, {{Step::Choose, 'P'}, {Step::Place, 0}, {Step::Place, 1}},
     {{0, "."}, {1, "P"}}},
    {"CheckersMoveOntoALightCellDoesNothing", GameKind::Checkers, {{1, "k"}}, {{Step::Move, 1, 2}}, {{1, "k"}, {2, "."}}},
    {"CheckersMoveBetweenDarkCells", GameKind::Checkers, {{1, "k"}}, {{Step::Move, 1, 62}}, {{1, "."}, {62, "k"}}},
};

INSTANTIATE_TEST_SUITE_P(EachGame, EditorGestures, testing::ValuesIn(gestureCases),
                         [](const testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST_F(PositionEditorTest, AnEditClearsTheShownRefusal)
{
    resetEditor(GameKind::Chess);
    editorPaletteChoice = paletteIndex('K');
    editorError = 3;
    editorPlacePiece(4, false);
    EXPECT_EQ(editorError, 0);
    editorError = 4;
    editorMovePiece(4, 5);
    EXPECT_EQ(editorError, 0);
    editorError = 1;
    editorAdjustHand(0, 0, 1);
    EXPECT_EQ(editorError, 0);
}

TEST_F(PositionEditorTest, HandsKeepTheirLimitsAndRemoveOnlyWhatTheyHold)
{
    resetEditor(GameKind::Shogi);
    for (int i = 0; i < 19; ++i) editorAdjustHand(0, 0, +1); // a nineteenth sente pawn does nothing
    EXPECT_EQ(editorHand, std::string(18, 'P'));
    for (int i = 0; i < 3; ++i) editorAdjustHand(1, 6, +1);
    EXPECT_EQ(editorHand, std::string(18, 'P') + "rr");
    editorAdjustHand(1, 5, -1); // no gote bishop in hand
    editorAdjustHand(0, 6, -1); // no sente rook
    EXPECT_EQ(editorHand, std::string(18, 'P') + "rr");
    editorAdjustHand(1, 6, -1);
    editorAdjustHand(0, 0, -1);
    EXPECT_EQ(editorHand, std::string(17, 'P') + "r");
    editorAdjustHand(2, 0, +1);
    editorAdjustHand(0, 7, +1);
    editorAdjustHand(0, -1, +1);
    EXPECT_EQ(editorHand, std::string(17, 'P') + "r");
    EXPECT_EQ(editorHandLimit('g'), 4);
    EXPECT_EQ(editorHandLimit('B'), 2);
}

TEST_F(PositionEditorTest, ClearKeepsTheSideToMoveAndStartRestoresTheGame)
{
    resetEditor(GameKind::Shogi);
    ASSERT_TRUE(loadEditorFromText("+P3k4/9/9/9/9/9/9/9/4K4[Pr] b - - 0 1"));
    editorPaletteChoice = 3;
    clearEditorBoard();
    EXPECT_EQ(editorBoard, std::string(boardCells, '.'));
    EXPECT_EQ(editorPromoted[0], 0);
    EXPECT_EQ(editorHand, "");
    EXPECT_EQ(editorSideToMove, 1);
    EXPECT_EQ(editorPaletteChoice, 3);

    resetEditorToStart();
    EXPECT_EQ(editorPositionText(), shogiStart);
    useKind(GameKind::Checkers);
    resetEditorToStart();
    EXPECT_EQ(editorPositionText(), checkersStart);
    useKind(GameKind::Chess);
    resetEditorToStart();
    EXPECT_EQ(editorPositionText(), chessStart);
}

TEST_F(PositionEditorTest, PositionTextOfTheEditedBoard)
{
    resetEditor(GameKind::Chess);
    ASSERT_TRUE(loadEditorFromText("r3k2r/8/8/8/8/8/8/R3K2R b - - 7 40"));
    EXPECT_EQ(editorPositionText(), "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    editorMovePiece(60, 61); // the king leaves e1: both white rights go
    EXPECT_EQ(editorPositionText(), "r3k2r/8/8/8/8/8/8/R4K1R b kq - 0 1");
    editorMovePiece(0, 1);
    editorMovePiece(7, 15);
    EXPECT_EQ(editorPositionText(), "1r2k3/7r/8/8/8/8/8/R4K1R b - - 0 1");

    resetEditor(GameKind::Shogi);
    ASSERT_TRUE(loadEditorFromText("4k4/9/9/9/4+r4/9/9/9/4K4[] w - - 0 1"));
    editorHand = "pPbRPgxN";
    editorSideToMove = 1;
    EXPECT_EQ(editorPositionText(), "4k4/9/9/9/4+r4/9/9/9/4K4[RNPPbgp] b - - 0 1");

    resetEditor(GameKind::Checkers);
    placeCheckers({{1, 'p'}, {12, 'K'}, {30, 'k'}, {32, 'P'}});
    editorSideToMove = 1;
    EXPECT_EQ(editorPositionText(), "W:W1,K30:BK12,32");
    clearEditorBoard();
    EXPECT_EQ(editorPositionText(), "W:W:B");
}

struct RefusalCase {
    const char* name;
    GameKind kind;
    std::string text;                           // chess and shogi
    std::vector<std::pair<int, char>> checkers; // (square, letter)
    std::int32_t sideToMove;
    EditorRefusal refusal;
};

using EditorRefusals = EditorTest<testing::TestWithParam<RefusalCase>>;

TEST_P(EditorRefusals, NameTheReasonAndChangeNothing)
{
    const RefusalCase& c = GetParam();
    resetEditor(c.kind);
    if (c.kind == GameKind::Checkers) placeCheckers(c.checkers);
    else ASSERT_TRUE(loadEditorFromText(c.text));
    editorSideToMove = c.sideToMove;
    const std::string board = editorBoard;
    const auto promoted = editorPromoted;
    const std::string text = editorPositionText();
    EXPECT_EQ(validateEditorPosition(), static_cast<std::int32_t>(c.refusal));
    EXPECT_EQ(editorBoard, board);
    EXPECT_EQ(editorPromoted, promoted);
    EXPECT_EQ(editorPositionText(), text);
    EXPECT_EQ(editorSideToMove, c.sideToMove);
}

std::vector<std::pair<int, char>> men(char letter, int first, int last)
{
    std::vector<std::pair<int, char>> pieces;
    for (int square = first; square <= last; ++square) pieces.emplace_back(square, letter);
    return pieces;
}

const RefusalCase refusalCases[] = {
    {"ChessStart", GameKind::Chess, chessStart, {}, 0, EditorRefusal::None},
    {"ChessNoWhiteKing", GameKind::Chess, "4k3/8/8/8/8/8/8/8 w - - 0 1", {}, 0, EditorRefusal::KingCount},
    {"ChessTwoBlackKings", GameKind::Chess, "k3k3/8/8/8/8/8/8/4K3 w - - 0 1", {}, 0, EditorRefusal::KingCount},
    {"ChessWhitePawnOnTheLastRow", GameKind::Chess, "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", {}, 0, EditorRefusal::PieceCannotMove},
    {"ChessBlackPawnOnItsFirstRow", GameKind::Chess, "4k3/8/8/8/8/8/8/p3K3 w - - 0 1", {}, 0, EditorRefusal::PieceCannotMove},
    {"ChessKingCountBeforePawns", GameKind::Chess, "P7/8/8/8/8/8/8/4K3 w - - 0 1", {}, 0, EditorRefusal::KingCount},
    {"ChessWhiteToMoveGivesCheck", GameKind::Chess, "4k3/8/8/8/8/8/8/4RK2 w - - 0 1", {}, 0, EditorRefusal::WaitingSideInCheck},
    {"ChessSideToMoveInCheckIsAllowed", GameKind::Chess, "4k3/8/8/8/8/8/8/4RK2 b - - 0 1", {}, 1, EditorRefusal::None},
    {"ChessBlackKnightChecksWhiteToMoveNext", GameKind::Chess, "4k3/8/8/8/8/8/3n4/5K2 b - - 0 1", {}, 1,
     EditorRefusal::WaitingSideInCheck},
    {"ChessBlockedRookGivesNoCheck", GameKind::Chess, "4k3/4p3/8/8/8/8/8/4RK2 w - - 0 1", {}, 0, EditorRefusal::None},
    {"ShogiStart", GameKind::Shogi, shogiStart, {}, 0, EditorRefusal::None},
    {"ShogiNoGoteKing", GameKind::Shogi, "9/9/9/9/9/9/9/9/4K4[] w - - 0 1", {}, 0, EditorRefusal::KingCount},
    {"ShogiKingInHandStillCountsAsMissing", GameKind::Shogi, "9/9/9/9/9/9/9/9/4K4[k] w - - 0 1", {}, 0, EditorRefusal::KingCount},
    {"ShogiSentePawnOnTheFarRow", GameKind::Shogi, "P3k4/9/9/9/9/9/9/9/4K4[] w - - 0 1", {}, 0, EditorRefusal::PieceCannotMove},
    {"ShogiSenteKnightOnTheSecondRow", GameKind::Shogi, "4k4/N8/9/9/9/9/9/9/4K4[] w - - 0 1", {}, 0,
     EditorRefusal::PieceCannotMove},
    {"ShogiGoteLanceOnTheLastRow", GameKind::Shogi, "4k4/9/9/9/9/9/9/9/l3K4[] w - - 0 1", {}, 0, EditorRefusal::PieceCannotMove},
    {"ShogiGoteKnightOnTheEighthRow", GameKind::Shogi, "4k4/9/9/9/9/9/9/n8/4K4[] b - - 0 1", {}, 1,
     EditorRefusal::PieceCannotMove},
    {"ShogiPromotedPawnOnTheFarRowMoves", GameKind::Shogi, "+P3k4/9/9/9/9/9/9/9/4K4[] w - - 0 1", {}, 0, EditorRefusal::None},
    {"ShogiTwoGotePawnsOnOneFile", GameKind::Shogi, "4k4/p8/p8/9/9/9/9/9/4K4[] w - - 0 1", {}, 0, EditorRefusal::TwoPawnsOnFile},
    {"ShogiPromotedPawnBesideAPawnIsFine", GameKind::Shogi, "4k4/p8/+p8/9/9/9/9/9/4K4[] w - - 0 1", {}, 0, EditorRefusal::None},
    {"ShogiPawnsOfBothSidesShareAFile", GameKind::Shogi, "4k4/p8/9/9/9/9/P8/9/4K4[] w - - 0 1", {}, 0, EditorRefusal::None},
    {"ShogiStuckPieceBeforeTwoPawns", GameKind::Shogi, "4k4/p8/p8/9/9/9/9/9/4K3l[] w - - 0 1", {}, 0,
     EditorRefusal::PieceCannotMove},
    {"ShogiWaitingSideInCheckIsLeftToTheRules", GameKind::Shogi, "4k4/9/9/9/9/9/9/9/4R3K[] w - - 0 1", {}, 0, EditorRefusal::None},
    {"CheckersStart", GameKind::Checkers, "", [] {
         auto pieces = men('P', 1, 12);
         for (const auto& piece : men('p', 21, 32)) pieces.push_back(piece);
         return pieces;
     }(), 0, EditorRefusal::None},
    {"CheckersEmptyBoard", GameKind::Checkers, "", {}, 0, EditorRefusal::None},
    {"CheckersThirteenBlackMen", GameKind::Checkers, "", men('P', 1, 13), 0, EditorRefusal::Unplayable},
    {"CheckersBlackManOnItsCrowningRow", GameKind::Checkers, "", {{30, 'P'}, {1, 'p'}}, 0, EditorRefusal::Unplayable},
    {"CheckersWhiteManOnItsCrowningRow", GameKind::Checkers, "", {{1, 'p'}}, 1, EditorRefusal::Unplayable},
    {"CheckersKingsMayStandAnywhere", GameKind::Checkers, "", {{30, 'K'}, {1, 'k'}}, 1, EditorRefusal::None},
};

INSTANTIATE_TEST_SUITE_P(EachGame, EditorRefusals, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct LoadCase {
    const char* name;
    GameKind kind;
    std::string text;
    bool loaded;
    std::string reread; // editorPositionText afterwards when loaded
};

using EditorLoads = EditorTest<testing::TestWithParam<LoadCase>>;

TEST_P(EditorLoads, ReadsThePositionOrLeavesTheEditorAsItWas)
{
    const LoadCase& c = GetParam();
    resetEditor(c.kind);
    editorBoard[5] = 'q';
    editorHand = "G";
    editorSideToMove = 1;
    const std::string boardBefore = editorBoard;
    EXPECT_EQ(loadEditorFromText(c.text), c.loaded);
    if (c.loaded) {
        EXPECT_EQ(editorPositionText(), c.reread);
    } else {
        EXPECT_EQ(editorBoard, boardBefore);
        EXPECT_EQ(editorHand, "G");
        EXPECT_EQ(editorSideToMove, 1);
    }
}

const LoadCase loadCases[] = {
    {"ChessAnyCastlingAndCounters", GameKind::Chess, "4k3/8/8/8/8/8/8/4K3 w KQkqXY 12 999", true,
     "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"ChessBlackToMove", GameKind::Chess, "4k3/8/8/8/8/8/8/4K3 b", true, "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
    {"ChessNinthColumnFails", GameKind::Chess, "4k3Q/8/8/8/8/8/8/4K3 w - - 0 1", false, ""},
    {"ChessExtraEmptyRowsPass", GameKind::Chess, "4k3/8/8/8/8/8/8/4K3/8/8 w - - 0 1", true, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"ChessPieceBelowTheBoardFails", GameKind::Chess, "4k3/8/8/8/8/8/8/4K3/Q w - - 0 1", false, ""},
    {"OneFieldFails", GameKind::Chess, "4k3/8/8/8/8/8/8/4K3", false, ""},
    {"UnknownCharacterFails", GameKind::Chess, "4k3/8/8/8/8/8/8/4K2# w - - 0 1", false, ""},
    {"HugeDigitRunsStayOffTheBoard", GameKind::Chess, std::string(300, '9') + "Q w - - 0 1", false, ""},
    {"ShogiHandAndPromotions", GameKind::Shogi, "ln2k2nl/9/9/9/4+B4/9/9/9/LN2K2NL[PPrs] b - - 0 1", true,
     "ln2k2nl/9/9/9/4+B4/9/9/9/LN2K2NL[PPrs] b - - 0 1"},
    {"ShogiHandWithoutItsClosingBracketFails", GameKind::Shogi, "4k4/9/9/9/9/9/9/9/4K4[P w - - 0 1", false, ""},
    {"ShogiStart", GameKind::Shogi, shogiStart, true, shogiStart},
};

INSTANTIATE_TEST_SUITE_P(ChessAndShogi, EditorLoads, testing::ValuesIn(loadCases),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

} // namespace
