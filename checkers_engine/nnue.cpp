#include "checkers_engine/nnue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "checkers_engine/search_state.h"

namespace {
constexpr std::size_t minimumFileSize = 64;
constexpr int featureCount = 128;
constexpr int maxBuckets = 8;
constexpr int bucketTableSize = 28;
constexpr int maxLayerSize = 64;
constexpr int maxPatternLength = 6;
constexpr int maxPatternWidth = 32;
constexpr int maxInputs = 2 * nnueMaxHidden + 2 * maxPatternWidth;
constexpr int scoreLimit = 9000;

struct Pattern {
    int length = 0;
    std::uint8_t squares[maxPatternLength] = {};
    std::uint32_t offset = 0; // first row of its states in the shared state table
};

// Where a pattern square is used: by which pattern, with which base-5 multiplier.
struct PatternUse {
    std::uint8_t pattern = 0;
    std::uint16_t multiplier = 0;
};

// What a header says, with the sizes of the parts that follow it.
struct NnueLayout {
    std::uint32_t version = 0;
    std::uint32_t hidden = 0;
    std::uint32_t clip = 255;
    std::uint32_t scale = 64;
    std::uint32_t buckets = 1;
    std::uint8_t bucketTable[bucketTableSize] = {};
    std::uint32_t l1 = 0;
    std::uint32_t l2 = 0;
    std::uint32_t patternCount = 0;
    std::uint32_t patternWidth = 0;
    Pattern patterns[nnueMaxPatterns];
    std::uint64_t stateCount = 0;
    std::uint64_t headerBytes = 0;
    std::uint64_t shortCount = 0; // signed 16-bit values
    std::uint64_t intCount = 0;   // signed 32-bit output biases
    std::uint64_t floatCount = 0;
    std::uint64_t inputs = 0;
    std::uint64_t floatsPerBucket = 0;
    std::uint64_t weightsSize = 0;
};

struct NnueNet {
    NnueLayout layout;
    int hiddenSize = 0; // 0: no network
    const std::int16_t* featureWeights = nullptr;
    const std::int16_t* accumulatorBias = nullptr;
    const std::int16_t* patternWeights = nullptr; // version 5: rows of H; version 7: rows of M
    const std::int16_t* patternBias = nullptr;    // version 7
    const std::int16_t* outputWeights = nullptr;  // versions 1 to 3: per bucket 2H
    const std::int32_t* outputBias = nullptr;     // versions 1 to 3: per bucket
    std::vector<std::int16_t> firstWeights;       // per bucket, input-major, quantised
    std::vector<std::int32_t> firstBias;          // per bucket, quantised
    bool firstFits32 = false; // no first-layer sum can leave 32 bits, so it is summed in 32
    std::vector<float> secondWeights;
    std::vector<float> secondBias;
    std::vector<float> outWeights;
    std::vector<float> outBias;
    std::vector<float> patternValues; // version 6: per bucket, one per state
    PatternUse uses[32][nnueMaxPatterns * maxPatternLength];
    int useCount[32] = {};
};

NnueNet net;

std::uint32_t read32(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::int16_t read16(const unsigned char* bytes)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

float readFloat(const unsigned char* bytes)
{
    return std::bit_cast<float>(read32(bytes));
}

// Rounded to the nearest integer, ties to even, and clamped; a NaN becomes 0.
std::int64_t quantise(double value, double low, double high)
{
    if (std::isnan(value)) return 0;
    return static_cast<std::int64_t>(std::nearbyint(std::clamp(value, low, high)));
}

bool readLayout(const unsigned char* file, std::size_t byteCount, NnueLayout& layout)
{
    layout = NnueLayout{};
    if (file == nullptr || byteCount < minimumFileSize || std::memcmp(file, "XQNN", 4) != 0) return false;
    const std::uint32_t version = read32(file + 4);
    if (version < 1 || version > 7) return false;
    layout.version = version;
    layout.hidden = read32(file + 8);
    if (layout.hidden < 1 || layout.hidden > nnueMaxHidden) return false;
    layout.headerBytes = 12;
    if (version >= 2) {
        layout.clip = read32(file + 12);
        layout.scale = read32(file + 16);
        // Both divide scores.
        if (layout.clip == 0 || layout.scale == 0) return false;
        layout.headerBytes = 20;
    }
    if (version >= 3) {
        layout.buckets = read32(file + 20);
        if (layout.buckets < 1 || layout.buckets > maxBuckets) return false;
        std::memcpy(layout.bucketTable, file + 24, bucketTableSize);
        layout.headerBytes = 52;
    }
    if (version >= 4) {
        layout.l1 = read32(file + 52);
        layout.l2 = read32(file + 56);
        if (layout.l1 < 1 || layout.l1 > maxLayerSize || layout.l2 < 1 || layout.l2 > maxLayerSize) return false;
        layout.headerBytes = 60;
    }
    if (version >= 5) {
        layout.patternCount = read32(file + 60);
        if (layout.patternCount > nnueMaxPatterns) return false;
        layout.headerBytes = 64 + 8 * std::uint64_t{layout.patternCount} + (version == 7 ? 4 : 0);
        if (byteCount < layout.headerBytes) return false;
        std::uint64_t states = 0;
        for (std::uint32_t p = 0; p < layout.patternCount; ++p) {
            const unsigned char* record = file + 64 + 8 * p;
            Pattern& pattern = layout.patterns[p];
            pattern.length = record[0];
            if (pattern.length < 1 || pattern.length > maxPatternLength) return false;
            for (int i = 0; i < pattern.length; ++i) {
                if (record[1 + i] > 31) return false;
                pattern.squares[i] = record[1 + i];
            }
            pattern.offset = static_cast<std::uint32_t>(states);
            std::uint64_t count = 1;
            for (int i = 0; i < pattern.length; ++i) count *= 5;
            states += count;
        }
        layout.stateCount = states;
    }
    if (version == 7) {
        layout.patternWidth = read32(file + 64 + 8 * std::uint64_t{layout.patternCount});
        const std::uint32_t width = layout.patternWidth;
        if (layout.patternCount < 1 || (width != 8 && width != 16 && width != 24 && width != 32)) return false;
    }

    // Every count below is bounded (H 512, S 64 x 5^6, B 8, layers 64), so 64 bits cannot overflow.
    const std::uint64_t h = layout.hidden;
    const std::uint64_t b = layout.buckets;
    layout.shortCount = featureCount * h + h;
    if (version == 5) layout.shortCount += layout.stateCount * h;
    if (version == 7) layout.shortCount += layout.stateCount * layout.patternWidth + layout.patternWidth;
    if (version <= 3) {
        layout.shortCount += b * 2 * h;
        layout.intCount = b;
        layout.weightsSize = 2 * layout.shortCount + 4 * layout.intCount + 4;
    } else {
        layout.inputs = 2 * h + (version == 7 ? 2 * std::uint64_t{layout.patternWidth} : 0);
        layout.floatsPerBucket =
            layout.inputs * layout.l1 + layout.l1 + std::uint64_t{layout.l1} * layout.l2 + 2 * layout.l2 + 1;
        layout.floatCount = b * layout.floatsPerBucket + (version == 6 ? b * layout.stateCount : 0);
        layout.weightsSize = 2 * layout.shortCount + 4;
    }
    const std::uint64_t needed = layout.headerBytes + 2 * layout.shortCount + 4 * layout.intCount + 4 * layout.floatCount;
    return needed <= byteCount;
}

void buildPatternUses()
{
    std::fill(std::begin(net.useCount), std::end(net.useCount), 0);
    for (std::uint32_t p = 0; p < net.layout.patternCount; ++p) {
        const Pattern& pattern = net.layout.patterns[p];
        for (int i = 0; i < pattern.length; ++i) {
            int multiplier = 1;
            for (int k = i + 1; k < pattern.length; ++k) multiplier *= 5;
            const int square = pattern.squares[i];
            net.uses[square][net.useCount[square]++] = {static_cast<std::uint8_t>(p),
                                                        static_cast<std::uint16_t>(multiplier)};
        }
    }
}

bool hasPatterns()
{
    return net.layout.version >= 5;
}

// The feature of a piece of side on board square, seen from perspective.
int featureOf(int perspective, int side, bool king, int square)
{
    const int own = perspective == 0 ? square : 31 - square;
    return (side == perspective ? 0 : 64) + (king ? 32 : 0) + own;
}

// 0 empty, 1 own man, 2 own king, 3 opponent man, 4 opponent king.
int codeAt(const CheckersPosition& position, int perspective, int square)
{
    const std::uint32_t bit = 1u << square;
    const bool king = (position.kings & bit) != 0;
    if ((position.pieces[perspective] & bit) != 0) return king ? 2 : 1;
    if ((position.pieces[perspective ^ 1] & bit) != 0) return king ? 4 : 3;
    return 0;
}

void addRow(std::int16_t* sums, const std::int16_t* row, int count)
{
    // Sums wrap as 16-bit integers.
    for (int j = 0; j < count; ++j) sums[j] = static_cast<std::int16_t>(sums[j] + row[j]);
}

void subtractRow(std::int16_t* sums, const std::int16_t* row, int count)
{
    for (int j = 0; j < count; ++j) sums[j] = static_cast<std::int16_t>(sums[j] - row[j]);
}

const std::int16_t* featureRow(int feature)
{
    return net.featureWeights + static_cast<std::size_t>(feature) * net.hiddenSize;
}

const std::int16_t* patternRow(std::uint32_t pattern, std::uint32_t state)
{
    return net.patternWeights + (std::size_t{net.layout.patterns[pattern].offset} + state) * net.hiddenSize;
}

int bucketFor(int pieceCount)
{
    const int entry = net.layout.bucketTable[std::clamp(pieceCount, 0, bucketTableSize - 1)];
    return entry < static_cast<int>(net.layout.buckets) ? entry : 0;
}

int linearForward(const NnueAccumulator& accumulator, int sideToMove, int bucket)
{
    const int h = net.hiddenSize;
    const std::int64_t clip = net.layout.clip;
    const std::int16_t* weights = net.outputWeights + static_cast<std::size_t>(bucket) * 2 * h;
    std::int64_t value = net.outputBias[bucket];
    for (int half = 0; half < 2; ++half) {
        const std::int16_t* sums = accumulator.sums[half == 0 ? sideToMove : sideToMove ^ 1];
        for (int j = 0; j < h; ++j) value += std::clamp<std::int64_t>(sums[j], 0, clip) * weights[half * h + j];
    }
    // The product of two 32-bit values fits in 64 unsigned bits; a divisor above any possible
    // numerator (|value x 400| < 2^50) gives 0.
    const std::uint64_t divisor = std::uint64_t{net.layout.clip} * net.layout.scale;
    const std::int64_t score = divisor > (std::uint64_t{1} << 62) ? 0 : value * 400 / static_cast<std::int64_t>(divisor);
    // Beyond the ordinary range a score would read as a won or lost game.
    return static_cast<int>(std::clamp<std::int64_t>(score, -scoreLimit, scoreLimit));
}

// 0..1; a NaN counts as 0.
float unitClamp(float x)
{
    if (!(x > 0.0f)) return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

// Eight 32-bit lanes and eight 16-bit weights; on processors without wide vectors the compiler
// splits them.
using Lanes32 = std::int32_t __attribute__((vector_size(32)));
using Lanes16 = std::int16_t __attribute__((vector_size(16)));

// sums[n] += input[i] x weights[i][n] over the inputs listed in active; Width (a multiple of 8)
// fixed at compile time keeps the sums in registers.
template <int Width>
[[gnu::always_inline]] inline void addRows32(const std::uint16_t* active, int count, const std::int32_t* input,
                                             const std::int16_t* weights, std::int32_t* sums)
{
    constexpr int vectors = Width / 8;
    Lanes32 local[vectors];
    std::memcpy(local, sums, sizeof local);
    for (int a = 0; a < count; ++a) {
        const int i = active[a];
        const Lanes32 x = Lanes32{} + input[i];
        const std::int16_t* row = weights + static_cast<std::size_t>(i) * Width;
        for (int v = 0; v < vectors; ++v) {
            Lanes16 w;
            std::memcpy(&w, row + 8 * v, sizeof w);
            local[v] += __builtin_convertvector(w, Lanes32) * x;
        }
    }
    std::memcpy(sums, local, sizeof local);
}

// The caller has made sure that no sum leaves 32 bits. Built twice: the wider vectors are picked
// at run time where the processor has them.
__attribute__((target_clones("avx2", "default"))) void addFirstLayer32(const std::int32_t* input, int inputCount,
                                                                       const std::int16_t* weights, int l1,
                                                                       std::int32_t* sums)
{
    // The non-zero inputs listed first without a branch: about half are zero, in no order a
    // branch predictor could follow.
    std::uint16_t active[maxInputs];
    int count = 0;
    for (int i = 0; i < inputCount; ++i) {
        active[count] = static_cast<std::uint16_t>(i);
        count += input[i] != 0;
    }
    switch (l1) {
    case 8: addRows32<8>(active, count, input, weights, sums); return;
    case 16: addRows32<16>(active, count, input, weights, sums); return;
    case 32: addRows32<32>(active, count, input, weights, sums); return;
    case 64: addRows32<64>(active, count, input, weights, sums); return;
    default: break;
    }
    for (int a = 0; a < count; ++a) {
        const int i = active[a];
        const std::int16_t* row = weights + static_cast<std::size_t>(i) * l1;
        for (int n = 0; n < l1; ++n) sums[n] += input[i] * row[n];
    }
}

// Whether every first-layer sum stays within 32 bits for inputs in 0..clip.
bool firstLayerFits32(const NnueLayout& layout)
{
    const std::size_t inputs = static_cast<std::size_t>(layout.inputs);
    const std::size_t l1 = layout.l1;
    for (std::size_t b = 0; b < layout.buckets; ++b) {
        for (std::size_t n = 0; n < l1; ++n) {
            std::int64_t weightSum = 0;
            for (std::size_t i = 0; i < inputs; ++i) weightSum += std::abs(net.firstWeights[(b * inputs + i) * l1 + n]);
            const std::int64_t bound = std::abs(std::int64_t{net.firstBias[b * l1 + n]}) + weightSum * layout.clip;
            if (bound > std::numeric_limits<std::int32_t>::max()) return false;
        }
    }
    return true;
}

int layeredForward(const NnueAccumulator& accumulator, int sideToMove, int bucket)
{
    const NnueLayout& layout = net.layout;
    const int h = net.hiddenSize;
    const std::int64_t clip = layout.clip;
    const int inputCount = static_cast<int>(layout.inputs);
    std::int32_t input[maxInputs];
    // A 16-bit sum never exceeds a larger clip; in 32 bits the clamp vectorises.
    const std::int32_t top16 = static_cast<std::int32_t>(std::min<std::int64_t>(clip, 32767));
    for (int half = 0; half < 2; ++half) {
        const std::int16_t* sums = accumulator.sums[half == 0 ? sideToMove : sideToMove ^ 1];
        for (int j = 0; j < h; ++j) input[half * h + j] = std::min(std::max(std::int32_t{sums[j]}, 0), top16);
    }
    if (layout.version == 7) {
        const int width = static_cast<int>(layout.patternWidth);
        for (int half = 0; half < 2; ++half) {
            const std::uint16_t* states = accumulator.patternStates[half == 0 ? sideToMove : sideToMove ^ 1];
            std::int64_t vector[maxPatternWidth];
            for (int m = 0; m < width; ++m) vector[m] = net.patternBias[m];
            for (std::uint32_t p = 0; p < layout.patternCount; ++p) {
                const std::int16_t* row =
                    net.patternWeights + (std::size_t{layout.patterns[p].offset} + states[p]) * width;
                for (int m = 0; m < width; ++m) vector[m] += row[m];
            }
            for (int m = 0; m < width; ++m) {
                input[2 * h + half * width + m] = static_cast<std::int32_t>(std::clamp<std::int64_t>(vector[m], 0, clip));
            }
        }
    }

    const int l1 = static_cast<int>(layout.l1);
    const int l2 = static_cast<int>(layout.l2);
    const std::int16_t* weights = net.firstWeights.data() + static_cast<std::size_t>(bucket) * inputCount * l1;
    const std::int32_t* bias = net.firstBias.data() + static_cast<std::size_t>(bucket) * l1;
    std::int64_t first[maxLayerSize];
    if (net.firstFits32) {
        std::int32_t sums[maxLayerSize];
        std::copy(bias, bias + l1, sums);
        addFirstLayer32(input, inputCount, weights, l1, sums);
        std::copy(sums, sums + l1, first);
    } else {
        // Inputs up to the clip times 16-bit weights can overflow 32 bits.
        std::copy(bias, bias + l1, first);
        for (int i = 0; i < inputCount; ++i) {
            if (input[i] == 0) continue;
            const std::int16_t* row = weights + static_cast<std::size_t>(i) * l1;
            for (int n = 0; n < l1; ++n) first[n] += std::int64_t{input[i]} * row[n];
        }
    }
    const std::int64_t top = clip * 1024;
    float hidden[maxLayerSize];
    for (int n = 0; n < l1; ++n) {
        hidden[n] = static_cast<float>(std::clamp<std::int64_t>(first[n], 0, top)) / static_cast<float>(top);
    }

    const float* second = net.secondWeights.data() + static_cast<std::size_t>(bucket) * l1 * l2;
    const float* secondBias = net.secondBias.data() + static_cast<std::size_t>(bucket) * l2;
    const float* outWeights = net.outWeights.data() + static_cast<std::size_t>(bucket) * l2;
    // Row by row, so the rows are read in order; each sum still adds its terms in the order n.
    float sums[maxLayerSize];
    std::copy(secondBias, secondBias + l2, sums);
    for (int n = 0; n < l1; ++n) {
        const float* row = second + static_cast<std::size_t>(n) * l2;
        for (int k = 0; k < l2; ++k) sums[k] += hidden[n] * row[k];
    }
    float output = net.outBias[bucket];
    for (int k = 0; k < l2; ++k) output += unitClamp(sums[k]) * outWeights[k];
    if (layout.version == 6) {
        const float* values = net.patternValues.data() + static_cast<std::size_t>(bucket) * layout.stateCount;
        for (std::uint32_t p = 0; p < layout.patternCount; ++p) {
            output += values[layout.patterns[p].offset + accumulator.patternStates[sideToMove][p]];
        }
    }
    const float score = output * 400.0f;
    if (std::isnan(score)) return 0;
    return static_cast<int>(std::clamp(score, static_cast<float>(-scoreLimit), static_cast<float>(scoreLimit)));
}
} // namespace

std::size_t nnueWeightsSize(const void* bytes, std::size_t byteCount)
{
    NnueLayout layout;
    if (!readLayout(static_cast<const unsigned char*>(bytes), byteCount, layout)) return 0;
    return static_cast<std::size_t>(layout.weightsSize);
}

bool loadNnue(const void* bytes, std::size_t byteCount, void* buffer, std::size_t bufferBytes)
{
    net.hiddenSize = 0;
    const auto* file = static_cast<const unsigned char*>(bytes);
    NnueLayout& layout = net.layout;
    if (!readLayout(file, byteCount, layout) || buffer == nullptr) return false;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(buffer);
    const std::size_t skip = static_cast<std::size_t>((64 - address % 64) % 64);
    if (bufferBytes < skip || bufferBytes - skip < layout.weightsSize) return false;

    auto* shorts = reinterpret_cast<std::int16_t*>(static_cast<unsigned char*>(buffer) + skip);
    const unsigned char* source = file + layout.headerBytes;
    for (std::uint64_t i = 0; i < layout.shortCount; ++i) shorts[i] = read16(source + 2 * i);
    source += 2 * layout.shortCount;

    const std::size_t h = layout.hidden;
    const std::size_t states = static_cast<std::size_t>(layout.stateCount);
    const std::size_t width = layout.patternWidth;
    net.featureWeights = shorts;
    net.accumulatorBias = shorts + featureCount * h;
    const std::int16_t* next = net.accumulatorBias + h;
    net.patternWeights = nullptr;
    net.patternBias = nullptr;
    net.outputWeights = nullptr;
    net.outputBias = nullptr;
    if (layout.version == 5) {
        net.patternWeights = next;
    } else if (layout.version == 7) {
        net.patternWeights = next;
        net.patternBias = next + states * width;
    } else if (layout.version <= 3) {
        net.outputWeights = next;
        // The 4 spare bytes of the size leave room to align the 32-bit biases.
        const std::size_t shortBytes = (2 * static_cast<std::size_t>(layout.shortCount) + 3) & ~std::size_t{3};
        auto* ints = reinterpret_cast<std::int32_t*>(reinterpret_cast<unsigned char*>(shorts) + shortBytes);
        for (std::uint64_t i = 0; i < layout.intCount; ++i) ints[i] = static_cast<std::int32_t>(read32(source + 4 * i));
        net.outputBias = ints;
    }

    const std::size_t buckets = layout.buckets;
    if (layout.version >= 4) {
        const std::size_t inputs = static_cast<std::size_t>(layout.inputs);
        const std::size_t l1 = layout.l1;
        const std::size_t l2 = layout.l2;
        const double clipScale = static_cast<double>(layout.clip) * 1024.0;
        net.firstWeights.assign(buckets * inputs * l1, 0);
        net.firstBias.assign(buckets * l1, 0);
        net.secondWeights.assign(buckets * l1 * l2, 0.0f);
        net.secondBias.assign(buckets * l2, 0.0f);
        net.outWeights.assign(buckets * l2, 0.0f);
        net.outBias.assign(buckets, 0.0f);
        for (std::size_t b = 0; b < buckets; ++b) {
            const unsigned char* floats = source + 4 * b * static_cast<std::size_t>(layout.floatsPerBucket);
            for (std::size_t i = 0; i < inputs * l1; ++i) {
                net.firstWeights[b * inputs * l1 + i] =
                    static_cast<std::int16_t>(quantise(readFloat(floats + 4 * i) * 1024.0, -32768.0, 32767.0));
            }
            floats += 4 * inputs * l1;
            for (std::size_t n = 0; n < l1; ++n) {
                net.firstBias[b * l1 + n] = static_cast<std::int32_t>(
                    quantise(readFloat(floats + 4 * n) * clipScale, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()));
            }
            floats += 4 * l1;
            for (std::size_t i = 0; i < l1 * l2; ++i) net.secondWeights[b * l1 * l2 + i] = readFloat(floats + 4 * i);
            floats += 4 * l1 * l2;
            for (std::size_t k = 0; k < l2; ++k) net.secondBias[b * l2 + k] = readFloat(floats + 4 * k);
            floats += 4 * l2;
            for (std::size_t k = 0; k < l2; ++k) net.outWeights[b * l2 + k] = readFloat(floats + 4 * k);
            floats += 4 * l2;
            net.outBias[b] = readFloat(floats);
        }
        net.firstFits32 = firstLayerFits32(layout);
        net.patternValues.clear();
        if (layout.version == 6) {
            const unsigned char* values = source + 4 * buckets * static_cast<std::size_t>(layout.floatsPerBucket);
            net.patternValues.resize(buckets * states);
            for (std::size_t i = 0; i < buckets * states; ++i) net.patternValues[i] = readFloat(values + 4 * i);
        }
    }
    buildPatternUses();
    net.hiddenSize = static_cast<int>(layout.hidden);
    return true;
}

bool nnueReady()
{
    return net.hiddenSize > 0;
}

int nnueHiddenSize()
{
    return net.hiddenSize;
}

void nnueRefresh(const CheckersPosition& position, NnueAccumulator& accumulator)
{
    const int h = net.hiddenSize;
    if (h == 0) return;
    for (int perspective = 0; perspective < 2; ++perspective) {
        std::int16_t* sums = accumulator.sums[perspective];
        std::copy(net.accumulatorBias, net.accumulatorBias + h, sums);
        for (int side = 0; side < 2; ++side) {
            for (std::uint32_t set = position.pieces[side]; set != 0; set &= set - 1) {
                const int square = std::countr_zero(set);
                addRow(sums, featureRow(featureOf(perspective, side, (position.kings >> square) & 1u, square)), h);
            }
        }
        if (!hasPatterns()) continue;
        std::uint16_t* states = accumulator.patternStates[perspective];
        for (std::uint32_t p = 0; p < net.layout.patternCount; ++p) {
            const Pattern& pattern = net.layout.patterns[p];
            int state = 0;
            for (int i = 0; i < pattern.length; ++i) {
                const int square = perspective == 0 ? pattern.squares[i] : 31 - pattern.squares[i];
                state = state * 5 + codeAt(position, perspective, square);
            }
            states[p] = static_cast<std::uint16_t>(state);
            if (net.layout.version == 5) addRow(sums, patternRow(p, states[p]), h);
        }
    }
}

void nnueUpdate(const NnueAccumulator& parent, const CheckersPosition& parentPosition, const CheckersMove& move,
                NnueAccumulator& accumulator)
{
    const int h = net.hiddenSize;
    if (h == 0) return;
    CheckersPosition child = parentPosition;
    checkersMakeMove(child, move);
    const std::uint32_t changed = (1u << move.from) | (1u << move.to) | move.captured;
    const std::uint32_t patternCount = hasPatterns() ? net.layout.patternCount : 0;

    for (int perspective = 0; perspective < 2; ++perspective) {
        std::int16_t* sums = accumulator.sums[perspective];
        const std::int16_t* parentSums = parent.sums[perspective];
        std::uint16_t* states = accumulator.patternStates[perspective];
        std::copy(parent.patternStates[perspective], parent.patternStates[perspective] + patternCount, states);

        // At most one row leaves and one comes in per changed square.
        const std::int16_t* leaving[32];
        const std::int16_t* coming[32];
        int leavingCount = 0;
        int comingCount = 0;
        for (std::uint32_t set = changed; set != 0; set &= set - 1) {
            const int square = std::countr_zero(set);
            const int before = codeAt(parentPosition, perspective, square);
            const int after = codeAt(child, perspective, square);
            if (before == after) continue;
            // Codes 1..4 are own man, own king, other man, other king: the feature order.
            const int own = perspective == 0 ? square : 31 - square;
            if (before != 0) leaving[leavingCount++] = featureRow((before - 1) * 32 + own);
            if (after != 0) coming[comingCount++] = featureRow((after - 1) * 32 + own);
            for (int u = 0; u < net.useCount[own] && patternCount != 0; ++u) {
                const PatternUse& use = net.uses[own][u];
                // Modular 16-bit steps; the final state is the true one.
                states[use.pattern] = static_cast<std::uint16_t>(states[use.pattern] + (after - before) * use.multiplier);
            }
        }
        // A plain move, the usual case, in one pass over the sums; the sums wrap, so order is free.
        if (leavingCount == 1 && comingCount == 1) {
            const std::int16_t* out = leaving[0];
            const std::int16_t* in = coming[0];
            for (int j = 0; j < h; ++j) sums[j] = static_cast<std::int16_t>(parentSums[j] - out[j] + in[j]);
        } else {
            std::copy(parentSums, parentSums + h, sums);
            for (int i = 0; i < leavingCount; ++i) subtractRow(sums, leaving[i], h);
            for (int i = 0; i < comingCount; ++i) addRow(sums, coming[i], h);
        }
        if (net.layout.version == 5) {
            for (std::uint32_t p = 0; p < patternCount; ++p) {
                const std::uint16_t old = parent.patternStates[perspective][p];
                if (states[p] == old) continue;
                subtractRow(sums, patternRow(p, old), h);
                addRow(sums, patternRow(p, states[p]), h);
            }
        }
    }
}

int nnueForward(const NnueAccumulator& accumulator, int sideToMove, int pieceCount)
{
    if (net.hiddenSize == 0) return 0;
    const int side = sideToMove & 1;
    const int bucket = bucketFor(pieceCount);
    return net.layout.version <= 3 ? linearForward(accumulator, side, bucket)
                                   : layeredForward(accumulator, side, bucket);
}

int nnueEvaluate(const CheckersPosition& position)
{
    NnueAccumulator accumulator;
    nnueRefresh(position, accumulator);
    return nnueForward(accumulator, position.sideToMove,
                       std::popcount(position.pieces[0] | position.pieces[1]));
}

bool nnueSameAccumulator(const NnueAccumulator& a, const NnueAccumulator& b)
{
    const int h = net.hiddenSize;
    const std::uint32_t patterns = hasPatterns() ? net.layout.patternCount : 0;
    for (int perspective = 0; perspective < 2; ++perspective) {
        if (!std::equal(a.sums[perspective], a.sums[perspective] + h, b.sums[perspective])) return false;
        if (!std::equal(a.patternStates[perspective], a.patternStates[perspective] + patterns,
                        b.patternStates[perspective])) {
            return false;
        }
    }
    return true;
}

void ensureAccumulator(SearchThreadState& state, int ply, const CheckersPosition& position)
{
    if (state.accumulatorValid[ply]) return;
    int base = ply;
    while (base > 0 && !state.accumulatorValid[base]) --base;
    if (!state.accumulatorValid[base]) {
        // Ply 0 holds the root: the given position, or the parent recorded at ply 1.
        nnueRefresh(base == ply ? position : state.parentPositions[1], state.accumulators[0]);
        state.accumulatorValid[0] = true;
    }
    for (int p = base + 1; p <= ply; ++p) {
        nnueUpdate(state.accumulators[p - 1], state.parentPositions[p], state.plyMoves[p], state.accumulators[p]);
        state.accumulatorValid[p] = true;
    }
}
