// The float form of the layered evaluation network, as trained: one first layer over the 128
// piece features per perspective, clipped to 0..1, then per bucket of piece counts two clipped
// layers and a linear output, scaled by 400 into engine units. Its export is the network file
// the engine reads, quantised as the engine's reader expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/checkers_board.h"

struct NnueModelShape {
    int hidden = 256;
    int l1 = 32;
    int l2 = 32;
    int buckets = 1;
    int clip = 511; // the accumulator's integer scale: first-layer weights are stored times this
};

// Where each weight block starts in NnueModel::params; the per-bucket blocks hold every bucket in
// turn.
struct NnueModelLayout {
    std::size_t w0 = 0; // 128 x hidden, feature-major
    std::size_t b0 = 0; // hidden
    std::size_t w1 = 0; // per bucket 2 hidden x l1, input-major
    std::size_t b1 = 0; // per bucket l1
    std::size_t w2 = 0; // per bucket l1 x l2, input-major
    std::size_t b2 = 0; // per bucket l2
    std::size_t w3 = 0; // per bucket l2
    std::size_t b3 = 0; // per bucket 1
    std::size_t total = 0;
};

struct NnueModel {
    NnueModelShape shape;
    NnueModelLayout layout;
    std::vector<float> params;
};

// A position as the model sees it: the active features of the side to move's perspective, then
// of the other's, and the bucket of its piece count.
struct NnueSample {
    std::uint8_t features[2][24] = {};
    std::uint8_t counts[2] = {0, 0};
    std::uint8_t bucket = 0;
    float target = 0.5f;
};

constexpr int nnueScoreScale = 400;

NnueModelLayout nnueModelLayout(const NnueModelShape& shape);
// The bucket of a piece count: the counts 1..24 split evenly, most pieces in bucket 0.
int nnueModelBucket(const NnueModelShape& shape, int pieceCount);
// Weights drawn from the seed, with biases that start the clipped units inside 0..1.
NnueModel initialNnueModel(const NnueModelShape& shape, std::uint32_t seed);
NnueSample nnueSampleOf(const NnueModelShape& shape, const CheckersPosition& position);

// The model's output in engine units for the side to move, before any rounding.
float nnueModelEvaluate(const NnueModel& model, const NnueSample& sample);

// Scratch of one thread's forward and backward passes.
struct NnueGradient {
    std::vector<float> grad;
    std::vector<float> scratch;
    double loss = 0;
    std::size_t count = 0;
};
void resetNnueGradient(const NnueModel& model, NnueGradient& gradient);
// Adds the gradient of (sigmoid(eval / scoreK) - target)^2 for one sample.
void accumulateNnueGradient(const NnueModel& model, const NnueSample& sample, float scoreK, NnueGradient& gradient);
// Keeps every weight where it quantises without overflow.
void clampNnueModel(NnueModel& model);

// The network file, padded with zeros to fileBytes; throws when it does not fit.
std::string exportNnueModel(const NnueModel& model, std::size_t fileBytes);
