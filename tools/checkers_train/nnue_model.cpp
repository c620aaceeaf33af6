/*
 * Implements the float model of the evaluation network: an accumulator for each player's view, two
 * small layers and one output. The weights lie in one flat array divided by a table of offsets,
 * and gradients use the same offsets, so an optimizer can treat both as plain lists. A position
 * first becomes a sample of active feature numbers and a bucket. One forward pass serves
 * evaluation and training, and the gradient then walks its stored sums backwards. A gradient must
 * be reset before samples are accumulated, which also sizes its buffers. Clamping and export
 * prepare the weights for the engine's file.
 */
#include "nnue_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "nnue_writer.h"

namespace {
// Two owners times two kinds of piece times 32 squares.
constexpr int featureCount = 128;
constexpr int maxActive = 24;
// Bias plus at most 24 active rows must stay inside the 16-bit accumulator.
constexpr float accumulatorTerms = maxActive + 1;
// First-layer weights are stored times 1024 in 16 bits.
constexpr float firstLayerLimit = 31.0f;
// Bound for the weights after the first layer's: its biases, the second layer and the output.
constexpr float floatLimit = 100.0f;

// Numbers a piece as the given player sees it, with the board turned round for player 1, so both
// views can share one set of weights. Player 1's own king on square 0 gives 0 + 32 + 31 = 63; an
// enemy man on square 5 seen by player 0 gives 64 + 5 = 69.
int featureOf(int perspective, int side, bool king, int square)
{
    const int own = perspective == 0 ? square : 31 - square;
    return (side == perspective ? 0 : 64) + (king ? 32 : 0) + own;
}

float unit(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

// The slope of unit: a clipped value passes no gradient back, and the exact ends 0 and 1 count as
// clipped.
float inside(float x)
{
    return x > 0.0f && x < 1.0f ? 1.0f : 0.0f;
}

// The forward pass's values, kept for the backward pass: the accumulators (2 hidden), the first
// layer's sums (l1) and the second's (l2).
struct ForwardValues {
    // Sums are kept before clipping, because the backward pass needs both unit and inside of them.
    float* accumulators;
    float* first;
    float* second;
};

float forward(const NnueModel& model, const NnueSample& sample, ForwardValues values)
{
    const NnueModelShape& shape = model.shape;
    const NnueModelLayout& at = model.layout;
    const float* p = model.params.data();
    const int h = shape.hidden;
    // Half 0 is the mover's view and half 1 the opponent's. Both add rows of the same w0 to the
    // same biases.
    for (int half = 0; half < 2; ++half) {
        float* sums = values.accumulators + half * h;
        std::copy(p + at.b0, p + at.b0 + h, sums);
        for (int i = 0; i < sample.counts[half]; ++i) {
            const float* row = p + at.w0 + static_cast<std::size_t>(sample.features[half][i]) * h;
            for (int j = 0; j < h; ++j) sums[j] += row[j];
        }
    }
    const int b = sample.bucket;
    // The layers after the accumulators have separate weights for each bucket, so a sample reads,
    // and later trains, just its own bucket's block.
    const float* w1 = p + at.w1 + static_cast<std::size_t>(b) * 2 * h * shape.l1;
    std::copy(p + at.b1 + b * shape.l1, p + at.b1 + (b + 1) * shape.l1, values.first);
    for (int i = 0; i < 2 * h; ++i) {
        const float x = unit(values.accumulators[i]);
        // Only a shortcut: a zero input would add nothing to the sums.
        if (x == 0.0f) continue;
        const float* row = w1 + static_cast<std::size_t>(i) * shape.l1;
        for (int n = 0; n < shape.l1; ++n) values.first[n] += x * row[n];
    }
    const float* w2 = p + at.w2 + static_cast<std::size_t>(b) * shape.l1 * shape.l2;
    std::copy(p + at.b2 + b * shape.l2, p + at.b2 + (b + 1) * shape.l2, values.second);
    for (int n = 0; n < shape.l1; ++n) {
        const float x = unit(values.first[n]);
        if (x == 0.0f) continue;
        for (int k = 0; k < shape.l2; ++k) values.second[k] += x * w2[n * shape.l2 + k];
    }
    const float* w3 = p + at.w3 + b * shape.l2;
    float out = p[at.b3 + b];
    for (int k = 0; k < shape.l2; ++k) out += unit(values.second[k]) * w3[k];
    return out * nnueScoreScale;
}

// The forward pass's sums come first (2 hidden + l1 + l2), then the backward pass's gradients (2
// hidden + l1). The pointer offsets in accumulateNnueGradient must match this order.
std::size_t scratchSize(const NnueModelShape& shape)
{
    return 2 * static_cast<std::size_t>(shape.hidden) + shape.l1 + shape.l2 + 2 * shape.hidden + shape.l1;
}
} // namespace

// Blocks lie end to end in this order. Initialising and clamping run from one offset to the next,
// so moving a block changes which weights those loops touch.
NnueModelLayout nnueModelLayout(const NnueModelShape& shape)
{
    const std::size_t h = shape.hidden;
    const std::size_t buckets = shape.buckets;
    NnueModelLayout at;
    at.w0 = 0;
    at.b0 = at.w0 + featureCount * h;
    at.w1 = at.b0 + h;
    at.b1 = at.w1 + buckets * 2 * h * shape.l1;
    at.w2 = at.b1 + buckets * shape.l1;
    at.b2 = at.w2 + buckets * shape.l1 * shape.l2;
    at.w3 = at.b2 + buckets * shape.l2;
    at.b3 = at.w3 + buckets * shape.l2;
    at.total = at.b3 + buckets;
    return at;
}

// Bucket 0 is the full board and the number grows as pieces go: with 4 buckets, 24 pieces give 0,
// 18 give 6 * 4 / 24 = 1 and 1 piece gives 3. Counts outside 1 to 24 are treated as the nearest
// end.
int nnueModelBucket(const NnueModelShape& shape, int pieceCount)
{
    const int missing = maxActive - std::clamp(pieceCount, 1, maxActive);
    return std::min(shape.buckets - 1, missing * shape.buckets / maxActive);
}

NnueModel initialNnueModel(const NnueModelShape& shape, std::uint32_t seed)
{
    NnueModel model;
    model.shape = shape;
    model.layout = nnueModelLayout(shape);
    model.params.assign(model.layout.total, 0.0f);
    std::mt19937 random(seed);
    // Drawn from the raw generator, so the weights are the same with any standard library.
    auto uniform = [&](float limit) {
        // The divisor is the generator's largest value, so draws spread from -limit to limit.
        return (static_cast<float>(random()) / 4294967295.0f * 2.0f - 1.0f) * limit;
    };
    const NnueModelLayout& at = model.layout;
    float* p = model.params.data();
    for (std::size_t i = at.w0; i < at.b0; ++i) p[i] = uniform(0.1f);
    // A bias of 0.5 starts the sums in the middle of the clipping range, where gradients pass. The
    // output biases keep their zeros.
    std::fill(p + at.b0, p + at.w1, 0.5f);
    // The limit shrinks as inputs are added, which holds the spread of the sums steady: hidden 128
    // means 256 inputs and a limit of 1/16.
    const float firstLimit = 1.0f / std::sqrt(2.0f * static_cast<float>(shape.hidden));
    for (std::size_t i = at.w1; i < at.b1; ++i) p[i] = uniform(firstLimit);
    std::fill(p + at.b1, p + at.w2, 0.5f);
    const float secondLimit = 1.0f / std::sqrt(static_cast<float>(shape.l1));
    for (std::size_t i = at.w2; i < at.b2; ++i) p[i] = uniform(secondLimit);
    std::fill(p + at.b2, p + at.w3, 0.5f);
    const float outLimit = 1.0f / std::sqrt(static_cast<float>(shape.l2));
    for (std::size_t i = at.w3; i < at.b3; ++i) p[i] = uniform(outLimit);
    return model;
}

// Leaves the target to the caller, since the position alone does not hold it.
NnueSample nnueSampleOf(const NnueModelShape& shape, const CheckersPosition& position)
{
    NnueSample sample;
    const int mover = position.sideToMove & 1;
    for (int half = 0; half < 2; ++half) {
        const int perspective = half == 0 ? mover : mover ^ 1;
        int count = 0;
        for (int side = 0; side < 2; ++side) {
            // Each pass clears the lowest set bit, so squares come in rising order. The cap holds
            // the count to 24 whatever the position contains.
            for (std::uint32_t set = position.pieces[side]; set != 0 && count < maxActive; set &= set - 1) {
                const int square = std::countr_zero(set);
                sample.features[half][count++] =
                    static_cast<std::uint8_t>(featureOf(perspective, side, (position.kings >> square) & 1u, square));
            }
        }
        sample.counts[half] = static_cast<std::uint8_t>(count);
    }
    sample.bucket =
        static_cast<std::uint8_t>(nnueModelBucket(shape, std::popcount(position.pieces[0] | position.pieces[1])));
    return sample;
}

// Makes its own scratch on each call, so calls on a shared model do not disturb each other, at the
// price of an allocation.
float nnueModelEvaluate(const NnueModel& model, const NnueSample& sample)
{
    std::vector<float> scratch(scratchSize(model.shape));
    const int h = model.shape.hidden;
    return forward(model, sample, {scratch.data(), scratch.data() + 2 * h, scratch.data() + 2 * h + model.shape.l1});
}

void resetNnueGradient(const NnueModel& model, NnueGradient& gradient)
{
    gradient.grad.assign(model.params.size(), 0.0f);
    gradient.scratch.assign(scratchSize(model.shape), 0.0f);
    gradient.loss = 0;
    gradient.count = 0;
}

// Adds one sample's gradient, loss and count to what is there. The model is only read, so threads
// can share it as long as each has its own gradient.
void accumulateNnueGradient(const NnueModel& model, const NnueSample& sample, float scoreK, NnueGradient& gradient)
{
    const NnueModelShape& shape = model.shape;
    const NnueModelLayout& at = model.layout;
    const int h = shape.hidden;
    const int l1 = shape.l1;
    const int l2 = shape.l2;
    float* scratch = gradient.scratch.data();
    const ForwardValues values{scratch, scratch + 2 * h, scratch + 2 * h + l1};
    // These gradients are overwritten for each sample, so the scratch needs no clearing in
    // between.
    float* inputGrad = scratch + 2 * h + l1 + l2; // 2 hidden
    float* firstGrad = inputGrad + 2 * h;         // l1
    const float eval = forward(model, sample, values);
    const float predicted = 1.0f / (1.0f + std::exp(-eval / scoreK));
    const float error = predicted - sample.target;
    gradient.loss += static_cast<double>(error) * error;
    ++gradient.count;

    const float* p = model.params.data();
    float* g = gradient.grad.data();
    const int b = sample.bucket;
    // The chain rule from squared error through the sigmoid to the unscaled output. With a
    // prediction of 0.5 and a target of 1 it is 2 * -0.5 * 0.25 = -0.25 times scale / K; being
    // negative, it makes a descent step raise the output.
    const float dOut = 2.0f * error * predicted * (1.0f - predicted) * nnueScoreScale / scoreK;
    const float* w3 = p + at.w3 + b * l2;
    const float* w2 = p + at.w2 + static_cast<std::size_t>(b) * l1 * l2;
    const float* w1 = p + at.w1 + static_cast<std::size_t>(b) * 2 * h * l1;
    float* gw3 = g + at.w3 + b * l2;
    float* gw2 = g + at.w2 + static_cast<std::size_t>(b) * l1 * l2;
    float* gw1 = g + at.w1 + static_cast<std::size_t>(b) * 2 * h * l1;
    float* gb2 = g + at.b2 + b * l2;
    float* gb1 = g + at.b1 + b * l1;
    g[at.b3 + b] += dOut;

    // Sized for the largest l2 the command line accepts; a larger one would write past the end.
    float secondGrad[64];
    for (int k = 0; k < l2; ++k) {
        gw3[k] += dOut * unit(values.second[k]);
        // A weight's gradient uses the clipped input, but what passes further back also takes the
        // slope, so a saturated sum stops here.
        secondGrad[k] = dOut * w3[k] * inside(values.second[k]);
        gb2[k] += secondGrad[k];
    }
    for (int n = 0; n < l1; ++n) {
        const float x = unit(values.first[n]);
        float sum = 0;
        for (int k = 0; k < l2; ++k) {
            gw2[n * l2 + k] += x * secondGrad[k];
            sum += w2[n * l2 + k] * secondGrad[k];
        }
        // The full sum over the second layer must be done before the slope is applied and the
        // result handed to the loop below.
        firstGrad[n] = sum * inside(values.first[n]);
        gb1[n] += firstGrad[n];
    }
    for (int i = 0; i < 2 * h; ++i) {
        const float a = values.accumulators[i];
        const float x = unit(a);
        const float* row = w1 + static_cast<std::size_t>(i) * l1;
        float* gradRow = gw1 + static_cast<std::size_t>(i) * l1;
        float sum = 0;
        for (int n = 0; n < l1; ++n) {
            gradRow[n] += x * firstGrad[n];
            sum += row[n] * firstGrad[n];
        }
        inputGrad[i] = sum * inside(a);
    }
    for (int half = 0; half < 2; ++half) {
        const float* grads = inputGrad + half * h;
        // Both views add to the same biases, and a feature active in both gets both contributions.
        // Rows of inactive features get nothing from this sample.
        for (int j = 0; j < h; ++j) g[at.b0 + j] += grads[j];
        for (int i = 0; i < sample.counts[half]; ++i) {
            float* row = g + at.w0 + static_cast<std::size_t>(sample.features[half][i]) * h;
            for (int j = 0; j < h; ++j) row[j] += grads[j];
        }
    }
}

void clampNnueModel(NnueModel& model)
{
    const NnueModelLayout& at = model.layout;
    float* p = model.params.data();
    // The limit falls as clip grows, since weights are stored times clip: a clip of 255 gives
    // 32767 / (25 * 255), about 5.14.
    const float accumulatorLimit = 32767.0f / (accumulatorTerms * static_cast<float>(model.shape.clip));
    for (std::size_t i = at.w0; i < at.w1; ++i) p[i] = std::clamp(p[i], -accumulatorLimit, accumulatorLimit);
    for (std::size_t i = at.w1; i < at.b1; ++i) p[i] = std::clamp(p[i], -firstLayerLimit, firstLayerLimit);
    for (std::size_t i = at.b1; i < at.total; ++i) p[i] = std::clamp(p[i], -floatLimit, floatLimit);
}

std::string exportNnueModel(const NnueModel& model, std::size_t fileBytes)
{
    const NnueModelShape& shape = model.shape;
    NnueFileShape file;
    file.version = 4;
    file.hidden = static_cast<std::uint32_t>(shape.hidden);
    file.clip = static_cast<std::uint32_t>(shape.clip);
    file.scale = 1; // not read by this version's forward pass
    file.buckets = static_cast<std::uint32_t>(shape.buckets);
    // Filled by the function that picks buckets in training, so the file's table agrees with it.
    // Entry 0 equals entry 1, and entries above 24 equal entry 24.
    for (int n = 0; n < 28; ++n) file.bucketTable[n] = static_cast<std::uint8_t>(nnueModelBucket(shape, n));
    file.l1 = static_cast<std::uint32_t>(shape.l1);
    file.l2 = static_cast<std::uint32_t>(shape.l2);
    const float* p = model.params.data();
    // The index goes straight into the flat array, whose front is w0 followed by b0. With a clip
    // of 255 a weight of 0.2 is stored as 51.
    const auto shortAt = [&](std::uint64_t i) {
        const float scaled = std::nearbyint(p[i] * static_cast<float>(shape.clip));
        return static_cast<std::int16_t>(std::clamp(scaled, -32767.0f, 32767.0f));
    };
    // The file's floats run bucket by bucket; the model keeps each kind of block together.
    const NnueModelLayout& at = model.layout;
    const std::size_t h = shape.hidden;
    const std::size_t l1 = shape.l1;
    const std::size_t l2 = shape.l2;
    std::vector<float> floats;
    for (std::size_t b = 0; b < static_cast<std::size_t>(shape.buckets); ++b) {
        // count must be the block's size for one bucket, as it is also the stride: with l1 16,
        // bucket 2's biases run from b1 + 32 up to b1 + 48.
        auto take = [&](std::size_t start, std::size_t count) {
            floats.insert(floats.end(), p + start + b * count, p + start + (b + 1) * count);
        };
        take(at.w1, 2 * h * l1);
        take(at.b1, l1);
        take(at.w2, l1 * l2);
        take(at.b2, l2);
        take(at.w3, l2);
        take(at.b3, 1);
    }
    std::string bytes = buildNnueFile(file, shortAt, [](std::uint64_t) { return 0; },
                                      [&](std::uint64_t i) { return floats[i]; });
    // Checked before the resize, which would otherwise cut a large network short without notice.
    // Smaller ones are padded with zeros to the fixed size.
    if (bytes.size() > fileBytes) throw std::runtime_error("the network does not fit the file");
    bytes.resize(fileBytes, '\0');
    return bytes;
}
