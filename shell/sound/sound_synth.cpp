#include "shell/sound/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <random>

const std::array<double, soundEffectCount> soundDurations = {
    0.083, 0.121, 0.184, 0.208, 0.366, 0.163, 0.087, 0.074, 0.043, 0.096, 0.42, 0.52, 0.6, 0.3, 0.36,
    0.34,  0.34,  0.38,  0.48,  0.16,  0.2,   0.3,   0.42,  0.46,  0.42,  0.34, 0.16, 0.32, 0.3, 0.6};

namespace {
// The synthesis is defined with this value of 2 pi, and its samples with it.
constexpr double twoPi = 6.283185;
constexpr double pi = twoPi / 2;

// Base frequencies of the plucked effects 0..9, in Hz.
constexpr std::array<double, 10> soundBaseFrequencies = {370, 212, 452, 540, 310, 340, 507, 277, 408, 598};
// Level of every effect at full scale: the normalised ones peak at sample 19000; the two
// clicks (8 and 9) sit at about 0.43 of that.
constexpr double effectGain = 0.5798516800439466;
constexpr double clickGain = 0.24933622241889705;
constexpr int firstClick = 8;
constexpr int lastClick = 9;
// Effects from here on are always normalised to full scale; the ones before only when they clip.
constexpr int firstNormalisedEffect = 13;
constexpr int fadeOutSamples = 240;
constexpr int noiseSeedBase = 410;
constexpr int fullScale = 32767;
constexpr int envelopeWindow = soundSampleRate / 100;
constexpr double envelopeScale = 19000.0;

double ramp(double k, double tau)
{
    return std::min(1.0, k * tau);
}

double frac(double x)
{
    return x - std::floor(x);
}

double pluck(double f, double d, double t, double n)
{
    if (t < d) return 0;
    const double tau = t - d;
    const double w = twoPi * f * tau;
    return (0.42 * n * std::exp(-380 * tau) + 0.42 * std::sin(w) * std::exp(-60 * tau) +
            0.22 * std::sin(2.63 * w) * std::exp(-120 * tau) + 0.08 * std::sin(4.15 * w) * std::exp(-190 * tau)) *
           ramp(650, tau);
}

double bell(double f, double k, double d, double t)
{
    if (t < d) return 0;
    const double tau = t - d;
    const double w = twoPi * f * tau;
    return (std::sin(w) + 0.35 * std::sin(2.01 * w) + 0.12 * std::sin(3.98 * w)) * std::exp(-k * tau) *
           ramp(400, tau);
}

double tone(double f, double k, double t)
{
    return std::sin(twoPi * f * t) * std::exp(-k * t) * ramp(300, t);
}

// A rising chirp starting at f Hz, sounding while its own time tau is positive.
double chirp(double sweep, double f, double tau)
{
    return std::sin(twoPi * (sweep * tau + f) * tau);
}

// s <- s + k (n - s): the one-pole low-pass of the noise.
double filtered(SynthState& state, double k, double n)
{
    state.filter += k * (n - state.filter);
    return state.filter;
}

} // namespace

double synthesizeSample(int id, double t, double n, SynthState& state)
{
    const double* base = soundBaseFrequencies.data();
    switch (id) {
    case 0: return pluck(base[0], 0, t, n);
    case 1: {
        double v = pluck(base[1], 0, t, n) + 0.6 * pluck(1.43 * base[1], 0.008, t, n);
        constexpr double starts[] = {0.018, 0.042, 0.066};
        constexpr double freqs[] = {590, 760, 930};
        for (int k = 0; k < 3; ++k) {
            const double tau = t - starts[k];
            if (tau > 0) v += 0.12 * chirp(1800, freqs[k], tau) * std::exp(-95 * tau);
        }
        return v;
    }
    case 2: return pluck(base[2], 0, t, n) + 0.65 * pluck(1.25 * base[2], 0.066, t, n);
    case 3:
        return pluck(base[3], 0, t, n) + 0.38 * pluck(864, 0.127, t, n) + 0.65 * pluck(1.5 * base[3], 0.066, t, n);
    case 4:
        return pluck(base[4], 0, t, n) + 0.65 * pluck(0.82 * base[4], 0.066, t, n) +
               0.9 * pluck(0.62 * base[4], 0.157, t, n);
    case 5: return pluck(base[5], 0, t, n) + 0.8 * pluck(0.81 * base[5], 0.077, t, n);
    case 6: return pluck(base[6], 0, t, n) + 0.6 * pluck(1.43 * base[6], 0.008, t, n);
    case 7:
    case 8:
    case 9: return pluck(base[id], 0, t, n);
    case 10: {
        const double f = 88 + 105 * ramp(5, t) - 30 * std::max(0.0, t - 0.3);
        const double saw = 2 * frac(t * f) - 1;
        const double gate = std::sin(pi * t * f) > 0 ? 1 : 0;
        state.filter += 0.22 * (0.55 * saw * (0.6 + 0.4 * gate) + 0.12 * n - state.filter);
        return 1.6 * state.filter * ramp(30, t) * std::min(1.0, 10 * (0.42 - t));
    }
    case 11:
        return pluck(392, 0, t, n) + 0.9 * pluck(523, 0.12, t, n) + 0.9 * pluck(659, 0.24, t, n) +
               0.7 * pluck(784, 0.36, t, n);
    case 12: return pluck(330, 0, t, n) + 0.9 * pluck(262, 0.16, t, n) + 0.95 * pluck(196, 0.34, t, n);
    case 13: {
        double v = 0;
        for (int k = 0; k < 4; ++k) v += 0.22 * bell(2100 + 530 * k, 70 + 12 * k, 0.004 * k, t);
        const double x = t - 0.05;
        if (x >= 0) v += 0.5 * std::sin(twoPi * (180 + 260 * std::exp(-30 * x)) * x) * std::exp(-24 * x) * ramp(300, x);
        constexpr double starts[] = {0.12, 0.17, 0.22};
        constexpr double freqs[] = {420, 510, 600};
        for (int k = 0; k < 3; ++k) {
            const double tau = t - starts[k];
            if (tau > 0 && tau < 0.04) v += 0.18 * chirp(3000, freqs[k], tau) * std::sin(pi * tau / 0.04);
        }
        return v;
    }
    case 14: {
        const double s = filtered(state, 0.06, n);
        return 2.4 * s * (0.5 + 0.5 * std::sin(twoPi * 15 * t - 1.5)) * std::exp(-5 * t) * ramp(20, t) +
               0.25 * std::sin(twoPi * 95 * t) * std::exp(-8 * t) * ramp(300, t);
    }
    case 15:
        return 0.45 * std::sin(twoPi * (300 + 500 * ramp(6, t)) * t) * std::exp(-9 * t) * ramp(80, t) +
               0.3 * bell(880, 18, 0.09, t);
    case 16: {
        double v = 0.9 * std::sin(twoPi * (62 + 40 * std::exp(-25 * t)) * t) * std::exp(-14 * t) * ramp(300, t) +
                   0.4 * tone(124, 30, t);
        const double s = filtered(state, 0.08, n);
        if (t > 0.03) v += 1.3 * s * std::exp(-18 * (t - 0.03));
        return v;
    }
    case 17: {
        double v = 0.6 * tone(74, 12, t) + 0.35 * bell(523, 16, 0.01, t) + 0.25 * bell(784, 20, 0.03, t);
        const double s = filtered(state, 0.3, n);
        if (t < 0.18 && frac(37 * t) < 0.18) v += 0.18 * s;
        return v;
    }
    case 18: return 0.5 * bell(262, 6, 0, t) + 0.35 * bell(392, 7, 0.06, t) + 0.25 * tone(65, 9, t);
    case 19: {
        const double s = filtered(state, 0.35, n);
        return 1.2 * s * std::exp(-260 * t) * ramp(900, t) + 0.5 * tone(240, 45, t) + 0.2 * tone(480, 70, t);
    }
    case 20: {
        const double s = filtered(state, 0.12, n);
        const double decay = t >= 0.12 ? std::exp(-40 * (t - 0.12)) : 1.0;
        return 2 * s * ramp(25, t) * decay * (0.4 + 5 * t) + 0.35 * pluck(900, 0.12, t, n);
    }
    case 21: {
        double v = 0.3 * tone(1160, 22, t) + 0.22 * tone(1610, 30, t) + 0.18 * tone(2210, 40, t);
        const double w = t - 0.07;
        if (w >= 0) v += 0.25 * std::sin(twoPi * 1240 * w) * std::exp(-26 * w) * ramp(300, w);
        return v;
    }
    case 22: return 0.4 * bell(349, 9, 0, t) + 0.3 * bell(440, 9, 0, t) + 0.25 * bell(523, 10, 0, t);
    case 23: {
        const double s = filtered(state, 0.04, n);
        double v = 3 * s * ramp(12, t) * std::exp(-4 * t) + 0.45 * tone(55, 5, t);
        if (frac(23 * t) < 0.07) v += 0.2 * n * std::exp(-3 * t);
        return v;
    }
    case 24:
        return 0.3 * bell(660, 8, 0, t) + 0.25 * bell(990, 9, 0.05, t) +
               0.2 * std::sin(twoPi * (330 + 60 * std::sin(30 * t)) * t) * std::exp(-7 * t);
    case 25:
        return 0.55 * (pluck(300, 0, t, n) + pluck(370, 0.07, t, n) + pluck(440, 0.14, t, n) + pluck(510, 0.21, t, n));
    case 26: return 0.8 * pluck(260, 0, t, n) + 0.45 * pluck(410, 0.012, t, n);
    case 27: return 0.45 * bell(523, 8, 0, t) + 0.45 * bell(784, 7, 0.11, t);
    case 28: {
        const double s = filtered(state, 0.35, n);
        return 1.1 * s * std::exp(-200 * t) + 0.4 * tone(300, 40, t) + 0.4 * bell(587, 9, 0.07, t);
    }
    case 29:
        return 0.4 * bell(392, 5, 0, t) + 0.35 * bell(523, 5, 0.1, t) + 0.3 * bell(659, 4, 0.2, t) +
               0.2 * tone(98, 6, t);
    default: return 0;
    }
}

namespace {
void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

int effectSampleCount(int id)
{
    if (id < 0 || id >= soundEffectCount) return 0;
    return static_cast<int>(soundDurations[static_cast<std::size_t>(id)] * soundSampleRate);
}

std::vector<std::int16_t> renderEffectSamples(int id)
{
    const int count = effectSampleCount(id);
    std::vector<double> buffer(static_cast<std::size_t>(count));
    std::mt19937 random(static_cast<std::mt19937::result_type>(id + noiseSeedBase));
    SynthState state;
    double noise = 0;
    double peak = 1e-9;
    for (int i = 0; i < count; ++i) {
        // Uniform in [-1, 1), then smoothed a little.
        const double u = static_cast<double>(random()) * 0x1p-31 - 1;
        noise = 0.6 * noise + 0.4 * u;
        const double fade = std::min(1.0, static_cast<double>(count - i) / fadeOutSamples);
        const double value = synthesizeSample(id, i / static_cast<double>(soundSampleRate), noise, state) * fade;
        buffer[static_cast<std::size_t>(i)] = value;
        peak = std::max(peak, std::fabs(value));
    }
    const double divisor = id < firstNormalisedEffect ? std::max(peak, 1.0) : peak;
    const double gain = id >= firstClick && id <= lastClick ? clickGain : effectGain;
    std::vector<std::int16_t> samples(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double v = buffer[i] * gain / divisor;
        const double q = v < -1 ? -fullScale : std::min(v, 1.0) * fullScale;
        samples[i] = static_cast<std::int16_t>(std::lround(q));
    }
    return samples;
}

std::vector<std::uint8_t> wavImage(const std::vector<std::int16_t>& samples)
{
    constexpr std::uint32_t formatBytes = 16;
    constexpr std::uint32_t pcmFormat = 1;
    constexpr std::uint32_t channels = 1;
    constexpr std::uint32_t bytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(bytesPerSample * samples.size());
    std::vector<std::uint8_t> image;
    image.reserve(wavHeaderBytes + dataBytes);
    putTag(image, "RIFF");
    putLe(image, 36 + dataBytes, 4);
    putTag(image, "WAVE");
    putTag(image, "fmt ");
    putLe(image, formatBytes, 4);
    putLe(image, pcmFormat, 2);
    putLe(image, channels, 2);
    putLe(image, soundSampleRate, 4);
    putLe(image, soundSampleRate * channels * bytesPerSample, 4);
    putLe(image, channels * bytesPerSample, 2);
    putLe(image, 8 * bytesPerSample, 2);
    putTag(image, "data");
    putLe(image, dataBytes, 4);
    for (const std::int16_t sample : samples) putLe(image, static_cast<std::uint16_t>(sample), 2);
    return image;
}

void renderSoundEffects(RenderedSounds& sounds)
{
    for (int id = 0; id < soundEffectCount; ++id) {
        const auto slot = static_cast<std::size_t>(id);
        const std::vector<std::int16_t> full = renderEffectSamples(id);
        auto& images = sounds.images[slot];
        images[soundVolumeSteps] = wavImage(full);
        std::vector<std::int16_t> reduced(full.size());
        for (int step = 1; step < soundVolumeSteps; ++step) {
            // Integer division truncates towards zero, as the levels are defined.
            for (std::size_t i = 0; i < full.size(); ++i)
                reduced[i] = static_cast<std::int16_t>(step * full[i] / soundVolumeSteps);
            images[static_cast<std::size_t>(step)] = wavImage(reduced);
        }
        const auto count = static_cast<std::int64_t>(full.size());
        sounds.soundDurationMs[slot] = static_cast<std::int32_t>(count * 1000 / soundSampleRate);
        for (int j = 0; j < soundEnvelopeSteps; ++j) {
            const std::int64_t from = std::int64_t{envelopeWindow} * j;
            const std::int64_t to = std::min<std::int64_t>(from + envelopeWindow, count);
            int peak = 0;
            for (std::int64_t i = from; i < to; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(full[static_cast<std::size_t>(i)])));
            sounds.soundEnvelope[slot][static_cast<std::size_t>(j)] = static_cast<float>(peak / envelopeScale);
        }
    }
}
