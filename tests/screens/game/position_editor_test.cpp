// The position editor on the game screen: its commands through the real dispatcher, gestures
// through the window procedure, refusals that change nothing, and new games from an edited
// position confirmed (or refused) by the real rules service. Offscreen frames of the editor are
// written under the build folder (tests/editor_renders/).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board_coords.h"
#include "core/position_editor_services.h"
#include "records/position_editor.h"
#include "screens/game/position_editor_commands.h"
#include "shell/text_entry.h"
#include "tests/screens/game/render_fixture.h"
#include "tests/shell/pixel_checks.h"

namespace {

// Renders are made by some of the tests; the shell's data is loaded for all of them.
class PositionEditor : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        editorActive = 0;
        editorError = 0;
        paletteDragActive = 0;
    }

    void TearDown() override
    {
        editorActive = 0;
        paletteDragActive = 0;
        RenderTest::TearDown();
    }

    // A game of the kind at its start, confirmed by the rules service, with the editor opened on it.
    void openEditorOn(GameKind kind)
    {
        resetSession();
        resetBoardState();
        newGame(kind, GameMode::TwoPlayers);
        servePosition();
        runCommand(positionEditorCommand);
        ASSERT_EQ(editorActive, 1);
    }

    static void choose(char letter, bool promoted = false)
    {
        const std::vector<PaletteEntry> palette = editorPalette();
        for (std::size_t i = 0; i < palette.size(); ++i) {
            if (palette[i].letter == letter && (palette[i].promoted != 0) == promoted) {
                if (editorPaletteChoice != static_cast<std::int32_t>(i)) runCommand(firstPaletteCommand + static_cast<CommandId>(i));
                return;
            }
        }
        ADD_FAILURE() << "no palette entry " << letter;
    }

    // The live game as the tests compare it before and after a refused position.
    struct GameSnapshot {
        std::string positionText;
        std::size_t nodes = 0;
        std::int32_t node = 0;
        GameMode mode = GameMode::PlayPersona;
        std::string root;
        bool operator==(const GameSnapshot&) const = default;
    };
    static GameSnapshot liveSnapshot() { return {livePosition.positionText, moveTree.size(), currentNode, gameMode, rootText}; }
};

TEST_F(PositionEditor, OpensOnTheCurrentPositionNotAPreviewedOne)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    playAndServe("e2e4");
    playAndServe("e7e5");
    previewNode(1);
    ASSERT_EQ(viewedNode, 1);
    selectedSquare = 52;
    findBestMoveActive = 1;
    editorPaletteChoice = 3;
    runCommand(positionEditorCommand);
    EXPECT_EQ(editorActive, 1);
    EXPECT_EQ(editorBoard, livePosition.board);
    EXPECT_EQ(editorBoard[28], 'p'); // e5: the current node's position
    EXPECT_EQ(editorSideToMove, 0);
    EXPECT_EQ(editorPaletteChoice, -1);
    EXPECT_EQ(selectedSquare, -1);
    EXPECT_EQ(findBestMoveActive, 0);
    EXPECT_EQ(editorPositionText(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1");
}

TEST_F(PositionEditor, PanelCommandsEditTheCopyOnly)
{
    openEditorOn(GameKind::Shogi);
    const GameSnapshot before = liveSnapshot();

    // A palette entry arms the drag; choosing it again takes the choice back.
    runCommand(firstPaletteCommand + 7);
    EXPECT_EQ(editorPaletteChoice, 7);
    EXPECT_EQ(paletteDragActive, 1);
    runCommand(firstPaletteCommand + 7);
    EXPECT_EQ(editorPaletteChoice, -1);

    // Hand buttons add, also with no choice; with the eraser chosen they remove.
    runCommand(firstEditorHandCommand + 6);     // sente rook
    runCommand(firstEditorHandCommand + 7);     // gote pawn
    runCommand(firstEditorHandCommand + 7 + 6); // gote rook
    EXPECT_EQ(editorHand, "Rpr");
    choose('.');
    runCommand(firstEditorHandCommand + 7);
    runCommand(firstEditorHandCommand + 5); // no sente bishop: nothing
    EXPECT_EQ(editorHand, "Rr");

    runCommand(editorSecondSideCommand);
    EXPECT_EQ(editorSideToMove, 1);
    runCommand(editorClearCommand);
    EXPECT_EQ(editorPositionText(), "9/9/9/9/9/9/9/9/9[] b - - 0 1");
    runCommand(editorStartPositionCommand);
    EXPECT_EQ(editorPositionText(), "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1");
    EXPECT_EQ(liveSnapshot(), before);

    // Flip and settings leave the editor open; Back and any other game command close it.
    runCommand(16);
    EXPECT_EQ(editorActive, 1);
    runCommand(editorBackCommand);
    EXPECT_EQ(editorActive, 0);
    runCommand(positionEditorCommand);
    runCommand(historyBack);
    EXPECT_EQ(editorActive, 0);
    runCommand(positionEditorCommand);
    runCommand(editorPositionTextCommand);
    EXPECT_EQ(editorActive, 0);
    EXPECT_TRUE(textEntryOpen());
    EXPECT_EQ(positionEntryMode, 1);
    closeTextEntry();
    runCommand(analysisPositionTextCommand);
    EXPECT_TRUE(textEntryOpen());
    EXPECT_EQ(positionEntryMode, 1);
    closeTextEntry();
    EXPECT_EQ(liveSnapshot(), before);
}

TEST_F(PositionEditor, GesturesThroughTheWindow)
{
    openEditorOn(GameKind::Checkers);
    const int man = checkersSquareToCell(8); // square 9, a black man
    const int light = 0;
    choose('k');
    clickSquare(checkersSquareToCell(15)); // square 16
    EXPECT_EQ(editorBoard[static_cast<std::size_t>(checkersSquareToCell(15))], 'k');
    clickSquare(light);
    EXPECT_EQ(editorBoard[light], '.');
    dragPiece(man, light); // a light cell takes nothing: the man stays
    EXPECT_EQ(editorBoard[static_cast<std::size_t>(man)], 'P');
    dragPiece(man, checkersSquareToCell(13));
    EXPECT_EQ(editorBoard[static_cast<std::size_t>(man)], '.');
    EXPECT_EQ(editorBoard[static_cast<std::size_t>(checkersSquareToCell(13))], 'P');

    // Escape during a drag: the piece stays, the capture ends.
    send(platform::WindowEventKind::MouseDown, pixelX(checkersSquareToCell(13)), pixelY(checkersSquareToCell(13)));
    send(platform::WindowEventKind::MouseMove, pixelX(checkersSquareToCell(17)), pixelY(checkersSquareToCell(17)));
    EXPECT_EQ(windowPointer.editorDragMoved, 1);
    cancelPieceDrag();
    EXPECT_EQ(windowPointer.editorDragSource, -1);
    EXPECT_EQ(windowPointer.mouseCaptured, 0);
    send(platform::WindowEventKind::MouseUp, pixelX(checkersSquareToCell(17)), pixelY(checkersSquareToCell(17)));
    EXPECT_EQ(editorBoard[static_cast<std::size_t>(checkersSquareToCell(13))], 'P');
    EXPECT_EQ(editorBoard[static_cast<std::size_t>(checkersSquareToCell(17))], '.');

    // A right press erases.
    send(platform::WindowEventKind::MouseDown, pixelX(checkersSquareToCell(13)), pixelY(checkersSquareToCell(13)), 3);
    EXPECT_EQ(editorBoard[static_cast<std::size_t>(checkersSquareToCell(13))], '.');
}

struct RefusedCase {
    const char* name;
    GameKind kind;
    std::vector<std::pair<int, char>> cells; // placed on a cleared board
    std::int32_t sideToMove;
    std::int32_t refusal;
};

TEST_F(PositionEditor, RefusedPositionsShowTheReasonAndChangeNothing)
{
    const RefusedCase cases[] = {
        {"chess without a black king", GameKind::Chess, {{60, 'K'}}, 0, 1},
        {"chess pawn on the last row", GameKind::Chess, {{60, 'K'}, {4, 'k'}, {7, 'P'}}, 0, 2},
        {"chess waiting king in check", GameKind::Chess, {{60, 'K'}, {4, 'k'}, {12, 'Q'}}, 0, 4},
        {"shogi sente knight on row 1", GameKind::Shogi, {{76, 'K'}, {4, 'k'}, {9, 'N'}}, 0, 2},
        {"shogi two gote pawns on a file", GameKind::Shogi, {{76, 'K'}, {4, 'k'}, {20, 'p'}, {38, 'p'}}, 1, 3},
        {"shogi gote pawn on the last row", GameKind::Shogi, {{76, 'K'}, {4, 'k'}, {80, 'p'}}, 1, 2},
        {"checkers man on its crowning row", GameKind::Checkers, {{checkersSquareToCell(29), 'P'}}, 0, 5},
        {"checkers thirteen white men", GameKind::Checkers, {}, 0, 5},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        openEditorOn(c.kind);
        runCommand(editorClearCommand);
        choose('K'); // any piece; the cells are written below as the gestures would leave them
        for (const auto& [cell, letter] : c.cells) editorBoard[static_cast<std::size_t>(cell)] = letter;
        if (c.cells.empty()) {
            for (int square = 20; square < 32; ++square) editorBoard[static_cast<std::size_t>(checkersSquareToCell(square))] = 'p';
            editorBoard[static_cast<std::size_t>(checkersSquareToCell(17))] = 'p';
        }
        editorSideToMove = c.sideToMove;
        const std::string edited = editorPositionText();
        const GameSnapshot before = liveSnapshot();
        const std::size_t sounds = serviceCalls.sounds.size();
        for (const CommandId command : {editorPlayCommand, editorAnalyseCommand}) {
            runCommand(command);
            EXPECT_EQ(editorError, c.refusal);
            EXPECT_EQ(editorActive, 1);
            EXPECT_EQ(editorPositionText(), edited);
            EXPECT_EQ(liveSnapshot(), before);
            EXPECT_EQ(undoSnapshot.held, 0);
            EXPECT_EQ(editorPlayPending, 0);
        }
        EXPECT_EQ(serviceCalls.sounds.size(), sounds + 4); // each command's click, then the error
        EXPECT_EQ(serviceCalls.sounds.back(), soundError);
        // An edit takes the message away.
        clickSquare(c.kind == GameKind::Checkers ? 1 : 40);
        EXPECT_EQ(editorError, 0);
    }
}

TEST_F(PositionEditor, PlayFromHereStartsANewGameFromTheEditedPosition)
{
    const std::int32_t chosenSide = playAs;
    playAs = 1; // the user takes Black, who moves first in the edited position: no engine move follows
    startWorker();
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    awaitWorker();
    ASSERT_TRUE(play("e2e4"));
    awaitWorker();
    runCommand(positionEditorCommand);
    runCommand(editorClearCommand);
    choose('K');
    clickSquare(62);
    choose('k');
    clickSquare(4);
    choose('R');
    clickSquare(56);
    runCommand(editorSecondSideCommand);
    runCommand(editorPlayCommand);
    awaitWorker();
    EXPECT_EQ(editorActive, 0);
    EXPECT_EQ(gameMode, GameMode::PlayPersona);
    EXPECT_EQ(rootText, "4k3/8/8/8/8/8/8/R5K1 b - - 0 1");
    EXPECT_EQ(livePosition.positionText, rootText);
    EXPECT_EQ(livePosition.sideToMove, 1);
    EXPECT_EQ(moveTree.size(), 1u);
    EXPECT_EQ(moveTree[0].position.positionText, rootText);
    EXPECT_EQ(undoSnapshot.held, 0);
    EXPECT_EQ(editorPlayPending, 0);
    // The two-player game was put aside with its move.
    const StashedGame& stashed = stashedGames[static_cast<std::size_t>(GameKind::Chess)][static_cast<std::size_t>(GameMode::TwoPlayers)];
    EXPECT_EQ(stashed.valid, 1);
    EXPECT_EQ(stashed.game.tree.size(), 2u);
    playAs = chosenSide;
}

TEST_F(PositionEditor, PositionTheRulesRefuseBringsTheGameAndTheEditorBack)
{
    // Three rooks pass the editor's own checks; the rules service refuses them.
    startWorker();
    newGame(GameKind::Shogi, GameMode::Analysis);
    awaitWorker();
    ASSERT_TRUE(play("g3g4"));
    awaitWorker();
    const GameSnapshot before = liveSnapshot();
    runCommand(positionEditorCommand);
    runCommand(editorFirstSideCommand);
    runCommand(firstEditorHandCommand + 6); // a third rook, in sente's hand
    const std::string edited = editorPositionText();
    ASSERT_EQ(validateEditorPosition(), 0);
    runCommand(editorAnalyseCommand);
    EXPECT_EQ(editorActive, 0);
    EXPECT_EQ(editorPlayPending, 1);
    awaitWorker();
    EXPECT_EQ(editorActive, 1);
    EXPECT_EQ(editorError, 5);
    EXPECT_EQ(editorPositionText(), edited);
    EXPECT_EQ(liveSnapshot(), before);
    EXPECT_EQ(undoSnapshot.held, 0);
}

class EditorRender : public PositionEditor {
protected:
    static void render(const std::string& name) { renderTo("editor_renders", name); }

    static std::uint32_t pixel(int square, float dx, float dy)
    {
        const CanvasPoint corner = boardCellCorner(square, boardWidth, boardFlipped != 0);
        return pixelAt(backBuffer.frame, static_cast<int>(corner.x + dx), static_cast<int>(corner.y + dy));
    }
};

TEST_F(EditorRender, EachGameWithAPalettePieceBeingDragged)
{
    struct Case {
        GameKind kind;
        const char* name;
        std::string setup; // read into the editor (chess and shogi)
        char dragged;
        bool promoted;
        int target;  // the square the dragged piece hovers over
        int placed;  // a square the edit filled
        int emptied; // a square the edit emptied
    };
    const Case cases[] = {
        {GameKind::Chess, "chess-editor", "r3k3/1p3ppp/8/3N4/8/8/PP3PPP/4K2R w - - 0 1", 'Q', false, 27, 27, 3},
        {GameKind::Checkers, "checkers-editor", "", 'K', false, checkersSquareToCell(17), checkersSquareToCell(13),
         checkersSquareToCell(8)},
        {GameKind::Shogi, "shogi-editor", "ln2k2nl/4g4/p1ppppp1p/9/4+B4/9/P1PPPPP1P/4G4/LN2K2NL[RSpr] w - - 0 1", 'S', true, 49,
         40, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openEditorOn(c.kind);
        if (c.kind == GameKind::Checkers) {
            editorMovePiece(checkersSquareToCell(8), checkersSquareToCell(13));
        } else {
            ASSERT_TRUE(loadEditorFromText(c.setup));
        }
        render(std::string(c.name) + "-still");
        const std::uint32_t targetBefore = pixel(c.target, 3, 3);
        // A palette piece pressed and dragged over the target square.
        choose(c.dragged, c.promoted);
        windowPointer.mouseButtonDown = 1;
        windowPointer.editorPressPoint[0] = 1000;
        windowPointer.editorPressPoint[1] = 200;
        send(platform::WindowEventKind::MouseMove, pixelX(c.target), pixelY(c.target));
        ASSERT_EQ(windowPointer.editorDragMoved, 1);
        render(c.name);
        const float half = 0.5f * boardCellSize(boardWidth);
        EXPECT_NE(pixel(c.placed, half, half), pixel(c.emptied, half, half));
        // The target square is outlined in green while the piece hovers over it.
        EXPECT_NE(pixel(c.target, 3, 3), targetBefore);
        EXPECT_GT(greenOf(pixel(c.target, 3, 3)), redOf(pixel(c.target, 3, 3)));
        send(platform::WindowEventKind::MouseUp, pixelX(c.target), pixelY(c.target));
        EXPECT_EQ(editorBoard[static_cast<std::size_t>(c.target)], c.dragged);
        EXPECT_EQ(editorPromoted[static_cast<std::size_t>(c.target)], c.promoted ? 1 : 0);
        EXPECT_EQ(paletteDragActive, 0);
    }
}

} // namespace
