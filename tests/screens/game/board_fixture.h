// A live game at the board for the game screens' tests: the session and the window state reset,
// the canvas at its own size, and helpers that reach squares through synthetic mouse events.
#pragma once

#include <string>
#include <vector>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/text_util.h"
#include "screens/game/game_screen_state.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/chrome.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/text_entry.h"
#include "shell/window_procedure.h"
#include "tests/support/live_game_harness.h"
#include "tests/support/shell_data.h"

class BoardTest : public LiveGameTest {
protected:
    void SetUp() override
    {
        LiveGameTest::SetUp();
        resetBoardState();
    }

    static void resetBoardState()
    {
        canvasPlace = canvasPlacement(1260, 810);
        windowPointer = PointerState{};
        hitRegions.clear();
        screenState = ScreenState::Game;
        textEntryKind = TextEntryKind::None;
        textEntryBox = TextEntryBox{};
        premovesOn = 1;
        showLegalMoves = 1;
        showThreats = 0;
        hidePieces = 0;
        keyCursor = -1;
        promotionToastTime = 0;
        userArrows.clear();
        motionLevel = 0; // no slides: renders are the same on every run
        reducedMotion = 0;
    }

    // Centre of board index square in window pixels (the window is the canvas's own size).
    static int pixelX(int square)
    {
        const CanvasPoint corner = boardCellCorner(square, boardWidth, boardFlipped != 0);
        return static_cast<int>(corner.x + 0.5f * boardCellSize(boardWidth));
    }
    static int pixelY(int square)
    {
        const CanvasPoint corner = boardCellCorner(square, boardWidth, boardFlipped != 0);
        return static_cast<int>(corner.y + 0.5f * boardCellSize(boardWidth));
    }

    static void send(platform::WindowEventKind kind, int x, int y, int button = 1)
    {
        platform::WindowEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.button = button;
        event.clicks = 1;
        handleWindowEvent(event, tickCount());
    }

    // The step (1 up, 2 down, 3 left, 4 right, as the screen shows the board) that takes a cursor
    // from one square towards another: the row first, then the column.
    static std::int32_t cursorStepTowards(std::int32_t cursor, std::int32_t square)
    {
        const std::int32_t w = boardWidth;
        const bool flipped = boardFlipped != 0;
        if (cursor / w != square / w) return ((square / w > cursor / w) != flipped) ? 2 : 1;
        return ((square % w > cursor % w) != flipped) ? 4 : 3;
    }

    // The ids of the moves from the start to the current node.
    static std::vector<std::string> movesPlayed()
    {
        std::vector<std::string> ids;
        for (std::int32_t node = currentNode; node > 0; node = moveTree[static_cast<std::size_t>(node)].parent)
            ids.insert(ids.begin(), moveTree[static_cast<std::size_t>(node)].move.id);
        return ids;
    }

    // A press and a release on the square: a click.
    static void clickSquare(int square)
    {
        send(platform::WindowEventKind::MouseDown, pixelX(square), pixelY(square));
        send(platform::WindowEventKind::MouseUp, pixelX(square), pixelY(square));
    }

    // A press on one square, the pointer moved to another, the release there: drag and drop.
    static void dragPiece(int from, int to)
    {
        send(platform::WindowEventKind::MouseDown, pixelX(from), pixelY(from));
        send(platform::WindowEventKind::MouseMove, pixelX(to), pixelY(to));
        send(platform::WindowEventKind::MouseUp, pixelX(to), pixelY(to));
    }

    // A click on whatever region carries the command in the last painted frame; false when none does.
    static bool clickCommand(CommandId command)
    {
        for (const HitRegion& region : hitRegions) {
            if (region.command != command) continue;
            const int x = static_cast<int>(region.x + region.width / 2);
            const int y = static_cast<int>(region.y + region.height / 2);
            send(platform::WindowEventKind::MouseDown, x, y);
            send(platform::WindowEventKind::MouseUp, x, y);
            return true;
        }
        return false;
    }
};

// A board test that paints frames: the texts, the persona's picture and the backdrop, loaded once.
class PaintedBoardTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        static bool shellDataLoaded = false;
        if (!shellDataLoaded) loadShellData();
        shellDataLoaded = true;
    }
};
