// What painting the main window costs offscreen, at the canvas's own size and at 2560 x 1440,
// with the real board painter and a full set of pieces, the side panels with a ten-move list: a full render, a board-only render,
// selecting a piece on an idle board, and an animation frame that only copies the composite and
// draws the per-frame layers.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "shell/draw/background_art.h"
#include "shell/draw/chrome.h"
#include "shell/draw/draw_state.h"
#include "shell/window_paint.h"
#include "tests/support/shell_data.h"

namespace {
void prepare()
{
    static bool ready = false;
    if (ready) return;
    loadShellData();
    ready = true;
}

// Paints a full first frame at the benchmark's size, then times paints with `step` before each.
void timeFrames(benchmark::State& state, void (*setUp)(), void (*step)())
{
    prepare();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    motionLevel = 100;
    gameKind = GameKind::Chess;
    gameMode = GameMode::PlayPersona;
    livePosition = PositionState{};
    // The chess start: every piece glyph of the game on the board, and a last move to mark.
    const std::string start = "rnbqkbnrpppppppp................................PPPPPPPPRNBQKBNR";
    livePosition.board.replace(0, start.size(), start);
    // Ten moves in the game panel's list.
    moveTree.assign(1, MoveNode{});
    for (std::int32_t i = 1; i <= 10; ++i) {
        MoveNode node;
        node.parent = i - 1;
        node.move.notation = "Nf3";
        moveTree[static_cast<std::size_t>(i - 1)].children.push_back(i);
        moveTree.push_back(node);
    }
    currentNode = 10;
    selectedSquare = -1;
    sceneDirty = boardDirty = 1;
    composeFrame(width, height);
    setUp();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(composeFrame(width, height));
    }
}

void nothing() {}

void fullFrame(benchmark::State& state)
{
    timeFrames(state, nothing, [] { sceneDirty = boardDirty = 1; });
}
BENCHMARK(fullFrame)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

void boardRepaint(benchmark::State& state)
{
    // A busy board: no selection shortcut.
    timeFrames(state, [] { gameMode = GameMode::Analysis; }, [] { boardDirty = 1; });
}
BENCHMARK(boardRepaint)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

void selectionShortcut(benchmark::State& state)
{
    timeFrames(state, nothing, [] {
        selectedSquare = selectedSquare < 0 ? 52 : -1;
        boardDirty = 1;
    });
}
BENCHMARK(selectionShortcut)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

void animationFrame(benchmark::State& state)
{
    timeFrames(state, nothing, nothing);
}
BENCHMARK(animationFrame)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);
} // namespace
