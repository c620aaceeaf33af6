// What painting the main window costs offscreen, at the canvas's own size and at 2560 x 1440:
// a full render, a board-only render, selecting a piece on an idle board, and an animation
// frame that only copies the composite and draws the per-frame layers.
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

namespace {
void prepare()
{
    static bool ready = false;
    if (ready) return;
    const std::filesystem::path data = std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(data);
    loadUiTextAndDialogue();
    std::filesystem::current_path(previous);
    loadPracticeTexts();
    loadTournamentTexts();
    loadMiscTexts();
    loadGameTexts();
    if (auto picture = platform::readPng(data / "Tovrin.png")) windowPicture = std::move(*picture);
    renderWindowBackground();
    ready = true;
}

void startFrame(int width, int height)
{
    prepare();
    motionLevel = 100;
    gameKind = GameKind::Chess;
    gameMode = GameMode::PlayPersona;
    livePosition = PositionState{};
    livePosition.board[52] = 'P';
    selectedSquare = -1;
    sceneDirty = boardDirty = 1;
    composeFrame(width, height);
}

void fullFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    startFrame(width, height);
    for (auto _ : state) {
        sceneDirty = boardDirty = 1;
        benchmark::DoNotOptimize(composeFrame(width, height));
    }
}
BENCHMARK(fullFrame)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

void boardRepaint(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    startFrame(width, height);
    gameMode = GameMode::Analysis; // a busy board: no selection shortcut
    for (auto _ : state) {
        boardDirty = 1;
        benchmark::DoNotOptimize(composeFrame(width, height));
    }
}
BENCHMARK(boardRepaint)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

void selectionShortcut(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    startFrame(width, height);
    for (auto _ : state) {
        selectedSquare = selectedSquare < 0 ? 52 : -1;
        boardDirty = 1;
        benchmark::DoNotOptimize(composeFrame(width, height));
    }
}
BENCHMARK(selectionShortcut)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);

void animationFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    startFrame(width, height);
    for (auto _ : state) benchmark::DoNotOptimize(composeFrame(width, height));
}
BENCHMARK(animationFrame)->Args({1260, 810})->Args({2560, 1440})->Unit(benchmark::kMillisecond);
} // namespace
