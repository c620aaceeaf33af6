// The synthesised effects: WAV images byte-exact in their headers and lengths, the same bytes on
// every rendering, the reduced levels, the levels the effects peak at, and the pitch of the plucks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "shell/sound/sound_synth.h"

namespace {
// Sample counts by id: truncate(duration x 44100), worked out by hand.
constexpr int expectedSamples[soundEffectCount] = {
    3660,  5336,  8114,  9172,  16140, 7188,  3836,  3263,  1896,  4233,  18522, 22932, 26460, 13230, 15876,
    14994, 14994, 16758, 21168, 7056,  8820,  13230, 18522, 20286, 18522, 14994, 7056,  14112, 13230, 26460};

// Rendering every effect takes a while (in the sanitizer build); the tests share one rendering.
const RenderedSounds& rendered()
{
    static const std::unique_ptr<RenderedSounds> sounds = [] {
        auto made = std::make_unique<RenderedSounds>();
        renderSoundEffects(*made);
        return made;
    }();
    return *sounds;
}

std::int16_t sampleOf(const std::vector<std::uint8_t>& image, std::size_t i)
{
    std::int16_t sample = 0;
    std::memcpy(&sample, image.data() + wavHeaderBytes + 2 * i, 2); // little-endian, as this machine
    return sample;
}

int peakOf(const std::vector<std::uint8_t>& image)
{
    int peak = 0;
    for (std::size_t i = 0; 2 * i + wavHeaderBytes < image.size(); ++i) peak = std::max(peak, std::abs(sampleOf(image, i)));
    return peak;
}

// Power of one frequency over the first samples (Goertzel).
double powerAt(const std::vector<std::uint8_t>& image, double hz, std::size_t count)
{
    const double w = 2 * 3.141592653589793 * hz / soundSampleRate;
    const double k = 2 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = sampleOf(image, i) + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}
} // namespace

TEST(SoundSynth, WavImagesHaveExactHeadersAndLengths)
{
    for (int id = 0; id < soundEffectCount; ++id) {
        SCOPED_TRACE(id);
        const auto n = static_cast<std::uint32_t>(expectedSamples[id]);
        EXPECT_EQ(effectSampleCount(id), expectedSamples[id]);
        const std::uint32_t riff = 36 + 2 * n;
        const std::uint32_t data = 2 * n;
        const std::uint8_t header[wavHeaderBytes] = {
            'R', 'I', 'F', 'F', static_cast<std::uint8_t>(riff), static_cast<std::uint8_t>(riff >> 8),
            static_cast<std::uint8_t>(riff >> 16), 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
            1, 0, 1, 0,             // PCM, mono
            0x44, 0xAC, 0, 0,       // 44100 Hz
            0x88, 0x58, 0x01, 0,    // 88200 bytes a second
            2, 0, 16, 0,            // block align 2, 16 bits
            'd', 'a', 't', 'a', static_cast<std::uint8_t>(data), static_cast<std::uint8_t>(data >> 8),
            static_cast<std::uint8_t>(data >> 16), 0};
        for (int step = 1; step <= soundVolumeSteps; ++step) {
            const auto& image = rendered().images[static_cast<std::size_t>(id)][static_cast<std::size_t>(step)];
            ASSERT_EQ(image.size(), wavHeaderBytes + data) << "step " << step;
            EXPECT_EQ(std::memcmp(image.data(), header, wavHeaderBytes), 0) << "step " << step;
        }
        EXPECT_TRUE(rendered().images[static_cast<std::size_t>(id)][0].empty());
        EXPECT_EQ(rendered().soundDurationMs[static_cast<std::size_t>(id)], static_cast<int>(n * 1000 / 44100));
    }
}

TEST(SoundSynth, RenderingIsDeterministic)
{
    const auto again = std::make_unique<RenderedSounds>();
    renderSoundEffects(*again);
    for (int id = 0; id < soundEffectCount; ++id)
        for (int step = 1; step <= soundVolumeSteps; ++step)
            EXPECT_EQ(again->images[static_cast<std::size_t>(id)][static_cast<std::size_t>(step)],
                      rendered().images[static_cast<std::size_t>(id)][static_cast<std::size_t>(step)])
                << id << " " << step;
    EXPECT_EQ(again->soundEnvelope, rendered().soundEnvelope);
    // And not silence, nor the same samples for every effect.
    EXPECT_NE(rendered().images[7][soundVolumeSteps], rendered().images[8][soundVolumeSteps]);
}

TEST(SoundSynth, ReducedLevelsAreTenthsOfFullLevelTruncatedTowardsZero)
{
    for (const int id : {0, 10, 23}) {
        const auto& images = rendered().images[static_cast<std::size_t>(id)];
        const std::size_t count = static_cast<std::size_t>(expectedSamples[id]);
        bool sawNegativeRemainder = false;
        for (std::size_t i = 0; i < count; ++i) {
            const int full = sampleOf(images[soundVolumeSteps], i);
            for (const int step : {1, 5, 9}) {
                // Worked without the division of negatives: the magnitude shrinks, the sign stays.
                const int magnitude = step * std::abs(full) / 10;
                const int expected = full < 0 ? -magnitude : magnitude;
                ASSERT_EQ(sampleOf(images[static_cast<std::size_t>(step)], i), expected) << id << " " << i;
            }
            sawNegativeRemainder = sawNegativeRemainder || (full < 0 && full % 10 != 0);
        }
        EXPECT_TRUE(sawNegativeRemainder);
    }
}

TEST(SoundSynth, EffectsPeakAtTheirLevels)
{
    // Full scale times each gain: the normalised effects reach it exactly, the others stay under.
    constexpr int effectPeak = 19000;
    constexpr int clickPeak = 8170;
    for (int id = 0; id < soundEffectCount; ++id) {
        SCOPED_TRACE(id);
        const auto& images = rendered().images[static_cast<std::size_t>(id)];
        const int peak = peakOf(images[soundVolumeSteps]);
        if (id >= 13) {
            EXPECT_EQ(peak, effectPeak);
        } else if (id == 8 || id == 9) {
            EXPECT_LE(peak, clickPeak);
            EXPECT_GT(peak, clickPeak / 3);
        } else {
            EXPECT_LE(peak, effectPeak);
            EXPECT_GT(peak, effectPeak / 3);
        }
        // The meter's envelope is the full-level peak per 10 ms over 19000, 0 past the end.
        float envelopePeak = 0;
        for (const float level : rendered().soundEnvelope[static_cast<std::size_t>(id)]) envelopePeak = std::max(envelopePeak, level);
        if (expectedSamples[id] <= soundEnvelopeSteps * 441) {
            EXPECT_FLOAT_EQ(envelopePeak, peak / 19000.0f);
        }
        const std::size_t usedWindows = static_cast<std::size_t>((expectedSamples[id] + 440) / 441);
        for (std::size_t j = usedWindows; j < soundEnvelopeSteps; ++j)
            EXPECT_EQ(rendered().soundEnvelope[static_cast<std::size_t>(id)][j], 0.0f);
    }
}

TEST(SoundSynth, PlucksSoundAtTheirBaseFrequencies)
{
    const struct {
        int id;
        double hz;
    } plucks[] = {{0, 370}, {7, 277}, {8, 408}, {9, 598}};
    for (const auto& p : plucks) {
        SCOPED_TRACE(p.id);
        const auto& image = rendered().images[static_cast<std::size_t>(p.id)][soundVolumeSteps];
        double bestHz = 0;
        double bestPower = 0;
        for (double hz = 100; hz <= 2000; hz += 2) {
            const double power = powerAt(image, hz, 1500);
            if (power > bestPower) {
                bestPower = power;
                bestHz = hz;
            }
        }
        EXPECT_NEAR(bestHz, p.hz, 12);
    }
}
