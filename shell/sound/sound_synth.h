// The 30 sound effects, synthesised by the program itself: each a sum of decaying partials,
// chirps and filtered noise, rendered once into complete WAV images (44.1 kHz, 16-bit mono)
// at full level and at nine reduced levels. Pure computation, the same samples every time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int soundEffectCount = 30;
inline constexpr int soundSampleRate = 44100;
// Level steps 1..10 of the images; step 10 is full level.
inline constexpr int soundVolumeSteps = 10;
// The sound meter's envelope: one value per 441 samples (10 ms).
inline constexpr int soundEnvelopeSteps = 48;
inline constexpr std::size_t wavHeaderBytes = 44;

// Length of each effect in seconds, by id.
extern const std::array<double, soundEffectCount> soundDurations;

// The running state of one effect's synthesis: its one-pole noise filter, 0 at the start.
struct SynthState {
    double filter = 0;
};

// The value of effect id at t seconds from its start, given the sample's noise value.
double synthesizeSample(int id, double t, double noise, SynthState& state);
// truncate(duration x 44100).
int effectSampleCount(int id);
// The effect's full-level 16-bit samples: synthesised with its own noise seed, faded out over
// its last 240 samples, scaled by its gain and held within full scale.
std::vector<std::int16_t> renderEffectSamples(int id);
// A WAV file in memory: the 44-byte header of 44.1 kHz 16-bit mono PCM, then the samples.
std::vector<std::uint8_t> wavImage(const std::vector<std::int16_t>& samples);

// What rendering makes: the images of every effect and level, and what the sound meter reads.
struct RenderedSounds {
    // [id][step] for steps 1..10; step 0 has no image.
    std::array<std::array<std::vector<std::uint8_t>, soundVolumeSteps + 1>, soundEffectCount> images;
    // Peak of each 10 ms of the full-level image over 19000 (0 past the end).
    std::array<std::array<float, soundEnvelopeSteps>, soundEffectCount> soundEnvelope{};
    std::array<std::int32_t, soundEffectCount> soundDurationMs{};
};

void renderSoundEffects(RenderedSounds& sounds);
