// What the sound thread does once at start: synthesise the 30 effects into their 300 WAV images.
#include <memory>

#include <benchmark/benchmark.h>

#include "shell/sound/sound_synth.h"

namespace {
void renderAllSoundEffects(benchmark::State& state)
{
    const auto sounds = std::make_unique<RenderedSounds>();
    for (auto _ : state) {
        renderSoundEffects(*sounds);
        benchmark::DoNotOptimize(sounds->images[0][soundVolumeSteps].data());
    }
    state.SetLabel("30 effects x 10 levels");
}
BENCHMARK(renderAllSoundEffects)->Unit(benchmark::kMillisecond);
} // namespace
