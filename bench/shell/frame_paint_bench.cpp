// What painting the main window costs offscreen, at the canvas's own size and at 2560 x 1440,
// with the real board painter and a full set of pieces and the side panels with a ten-move list: a
// full render (of an unchanged scene, after a hover, after a move, and with nothing kept), a
// board-only render, selecting a piece on an idle board, an animation frame that only
// copies the composite and draws the per-frame layers, and frames while board effects run (one kind,
// or eight at once).
#include <filesystem>
#include <utility>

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

// The chess start on the board and a full first frame painted at the size.
void firstFrame(int width, int height)
{
    prepare();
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
}

// Paints a full first frame at the benchmark's size, then times paints with `step` before each.
void timeFrames(benchmark::State& state, void (*setUp)(), void (*step)())
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    firstFrame(width, height);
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

// Full frames after a change: a button lit by the pointer and dark again, or a pawn moved there
// and back with the move list's selection: only the tiles they change are drawn again.
void fullFrameAfterHover(benchmark::State& state)
{
    timeFrames(state, nothing, [] {
        hoveredCommand = hoveredCommand < 0 ? 16 : -1; // the Flip button
        sceneDirty = boardDirty = 1;
    });
}
BENCHMARK(fullFrameAfterHover)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

void fullFrameAfterMove(benchmark::State& state)
{
    timeFrames(state, nothing, [] {
        const bool forward = livePosition.board[52] == 'P';
        livePosition.board[52] = forward ? '.' : 'P';
        livePosition.board[36] = forward ? 'P' : '.';
        currentNode = forward ? 9 : 10;
        sceneDirty = boardDirty = 1;
    });
    currentNode = 10;
}
BENCHMARK(fullFrameAfterMove)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

// A full frame with nothing kept from the last (as after a resize): each render goes to a
// composite of its own, swapped in without making one.
platform::PixelImage spareComposite;
void fullFrameDrawnWhole(benchmark::State& state)
{
    timeFrames(
        state, [] { spareComposite = platform::makePixelImage(backBuffer.width, backBuffer.height); },
        [] {
            std::swap(spareComposite, backBuffer.compositePixels);
            sceneDirty = boardDirty = 1;
        });
}
BENCHMARK(fullFrameDrawnWhole)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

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

// Frames while board effects run, at motion level 180 (the most elements) and half-way through
// every effect: the clock stands still.
constexpr std::int64_t effectClockStart = 1'000'000;
std::int64_t effectClock()
{
    return effectClockStart + 500;
}

// The ring holds kind, or (kind 0) eight of the busiest kinds at once, or (kind -1) nothing: the
// frame's own cost.
void fillEffectRing(std::int32_t kind)
{
    static constexpr std::int32_t busiest[effectSlotCount] = {13, 14, 2, 10, 23, 18, 7, 20};
    effectSlots = {};
    const std::size_t slots = kind < 0 ? 0 : kind == 0 ? effectSlotCount : 1;
    for (std::size_t i = 0; i < slots; ++i) {
        EffectSlot& slot = effectSlots[i];
        slot.kind = kind == 0 ? busiest[i] : kind;
        slot.x = 310 + 76.25f * static_cast<float>(2 + i % 4);
        slot.y = 110 + 76.25f * static_cast<float>(2 + i / 4 * 3);
        slot.a = 2;
        slot.start = effectClockStart;
        slot.duration = 1000;
        slot.dx = -144;
        slot.dy = 144;
        slot.colour = 0x9A6BFF;
        slot.seed = 3;
        slot.count = 3;
        slot.xs = {-72, 0, 72};
        slot.ys = {72, 0, -72};
    }
}

void timeEffectFrames(benchmark::State& state, bool fullScene)
{
    firstFrame(1260, 810);
    motionLevel = 180;
    sessionClock = effectClock;
    fillEffectRing(static_cast<std::int32_t>(state.range(0)));
    // The pulse of the move that started them: the board is not idle, so it is rendered.
    boardEffectKind = BoardEffectKind::Capture;
    boardEffectSquare = 28;
    boardEffectStart = effectClockStart;
    for (auto _ : state) {
        // The board layer is repainted for each animation frame; a full frame redraws everything.
        boardDirty = 1;
        if (fullScene) sceneDirty = 1;
        benchmark::DoNotOptimize(composeFrame(1260, 810));
    }
    effectSlots = {};
}

void effectBoardFrame(benchmark::State& state)
{
    timeEffectFrames(state, false);
}
BENCHMARK(effectBoardFrame)->Arg(-1)->Arg(2)->Arg(7)->Arg(10)->Arg(13)->Arg(14)->Arg(18)->Arg(23)->Arg(0)->Unit(benchmark::kMillisecond);

void effectFullFrame(benchmark::State& state)
{
    timeEffectFrames(state, true);
}
BENCHMARK(effectFullFrame)->Arg(-1)->Arg(2)->Arg(10)->Arg(13)->Arg(0)->Unit(benchmark::kMillisecond);
