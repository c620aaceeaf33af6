// What a frame costs the drawing toolkit: the backdrop, its glow and a screen of fitted text.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "shell/draw/backdrop_glow.h"
#include "shell/draw/background_art.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/image_cache.h"
#include "shell/draw/offscreen.h"

namespace {

void renderBackground(benchmark::State& state)
{
    for (auto _ : state) {
        renderWindowBackground();
        benchmark::DoNotOptimize(windowBackground.pixels.data());
    }
    state.SetLabel("1260 x 810 pixels computed");
}
BENCHMARK(renderBackground)->Unit(benchmark::kMillisecond);

// The backdrop drawn into a window 1.5 times the canvas: the first draw scales, later ones copy.
void drawBackgroundScaled(benchmark::State& state)
{
    renderWindowBackground();
    platform::PixelImage frame = platform::makePixelImage(1890, 1215);
    Canvas canvas = openCanvas(frame);
    currentCanvas = &canvas;
    scaleCanvas(1.5f, 1.5f);
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) scaledImageCache.clear();
        drawWindowBackground();
    }
    currentCanvas = nullptr;
    state.SetLabel(cold ? "scaling every time" : "scaled copy cached");
}
BENCHMARK(drawBackgroundScaled)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// About what a busy screen shows: 150 texts in boxes, some wrapped, in three sizes.
std::vector<std::u16string> screenTexts()
{
    std::vector<std::u16string> texts;
    const std::u16string words[] = {u"Knockout", u"Blood Rounds", u"Gauntlet", u"Duals", u"Round", u"Board",
                                    u"Tie-break", u"Standings", u"Result", u"Spectators", u"Connected", u"Draw"};
    for (int i = 0; i < 150; ++i) {
        std::u16string text = words[i % 12];
        for (int k = 0; k < i % 5; ++k) {
            text += u' ';
            text += words[(i * 7 + k) % 12];
        }
        text += u' ';
        text += static_cast<char16_t>(u'0' + i % 10);
        texts.push_back(text);
    }
    return texts;
}

void drawScreenOfText(const std::vector<std::u16string>& texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const float x = 20.0f + static_cast<float>(i % 5) * 245.0f;
        const float y = 20.0f + static_cast<float>(i / 5) * 26.0f;
        const bool wrap = i % 7 == 0;
        drawText(texts[i], x, y, 230, wrap ? 40.0f : 24.0f, 12.0f + static_cast<float>(i % 3) * 3.0f, 0xFFF5DF,
                 static_cast<int>(i % 3), i % 4 == 0, wrap, i % 9 == 0);
    }
}

void drawFittedTextScreen(benchmark::State& state)
{
    const auto texts = screenTexts();
    platform::PixelImage frame = platform::makePixelImage(1260, 810);
    Canvas canvas = openCanvas(frame);
    currentCanvas = &canvas;
    const bool cold = state.range(0) != 0;
    releaseTextCaches();
    for (auto _ : state) {
        if (cold) textFitCache.clear();
        drawScreenOfText(texts);
    }
    currentCanvas = nullptr;
    state.SetLabel(cold ? "150 texts, fitted afresh" : "150 texts, fits cached");
}
BENCHMARK(drawFittedTextScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void backdropGlowFrame(benchmark::State& state)
{
    renderWindowBackground();
    collectGlowPoints(windowBackground.pixels.data(), 1260, 810, 0, 0, 1);
    platform::PixelBuffer frame = windowBackground.pixels;
    std::uint64_t now = 0;
    for (auto _ : state) {
        applyBackdropGlow(frame.data(), frame.size(), GlowMood::Calm, BoardEffectKind::None, 0, now += 16);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetLabel(std::to_string(glowPoints.size()) + " glow points");
}
BENCHMARK(backdropGlowFrame)->Unit(benchmark::kMillisecond);

} // namespace
