// Trains the evaluation network on self-play records and writes it as the engine's network file.
//   checkers-train --out FILE [--epochs N] [--seed S] [--threads N] [--hidden H] [--l1 N] [--l2 N]
//                  [--buckets B] [--clip C] [--batch N] [--rate R] [--k K] [--lambda L] DATA...
// The target mixes the game's result (weight lambda) with sigmoid(score / K) of the recorded
// search; the loss is on sigmoid(eval / K). A run with the same options and files gives the same
// network. After training the file is read back by the engine and its evaluations compared with
// the float model's on the held-out positions.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "checkers_engine/nnue.h"
#include "core/engine_play/checkers_engine_setup.h"
#include "core/text_util.h"
#include "nnue_model.h"
#include "selfplay_records.h"
#include "tools/engine_tool_start.h"

namespace {
// The held-out count is rounded down: 19 positions hold out none, 20 hold out one.
constexpr double validationShare = 0.05;

struct Options {
    std::string out;
    std::vector<std::string> data;
    int epochs = 10;
    std::uint32_t seed = 1;
    int threads = 4;
    NnueModelShape shape;
    int batch = 1024;
    float rate = 0.001f;
    float scoreK = 200.0f;
    float lambda = 0.5f;
};

// Text that does not start with a number makes std::stod throw, and a NaN fails both comparisons,
// so it is refused as well.
float readToolFraction(std::string_view text, float low, float high)
{
    const double value = std::stod(std::string(text));
    requireValid(value >= low && value <= high);
    return static_cast<float>(value);
}

// Options may come in any order, and a repeated one keeps its last value. Bad input throws, which
// main answers with the usage text and exit code 2.
Options readOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // An argument without leading dashes is a data file wherever it stands. An option takes
        // the next argument as its value, even if that begins with dashes too.
        if (name.substr(0, 2) != "--") {
            options.data.emplace_back(name);
            continue;
        }
        requireValid(i + 1 < argc);
        const std::string_view value = argv[++i];
        if (name == "--out") {
            options.out = std::string(value);
        } else if (name == "--epochs") {
            options.epochs = static_cast<int>(readToolNumber(value, 0, 10000));
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint32_t>(readToolNumber(value, 0, 0xFFFFFFFFu));
        } else if (name == "--threads") {
            options.threads = static_cast<int>(readToolNumber(value, 1, 64));
        } else if (name == "--hidden") {
            options.shape.hidden = static_cast<int>(readToolNumber(value, 1, nnueMaxHidden));
        } else if (name == "--l1") {
            options.shape.l1 = static_cast<int>(readToolNumber(value, 1, 64));
        } else if (name == "--l2") {
            // This cap is tied to the fixed secondGrad array of 64 in accumulateNnueGradient;
            // raising one needs the other raised.
            options.shape.l2 = static_cast<int>(readToolNumber(value, 1, 64));
        } else if (name == "--clip") {
            options.shape.clip = static_cast<int>(readToolNumber(value, 1, 32767));
        } else if (name == "--buckets") {
            options.shape.buckets = static_cast<int>(readToolNumber(value, 1, 8));
        } else if (name == "--batch") {
            options.batch = static_cast<int>(readToolNumber(value, 1, 1 << 20));
        } else if (name == "--rate") {
            options.rate = readToolFraction(value, 1e-7f, 1.0f);
        } else if (name == "--k") {
            options.scoreK = readToolFraction(value, 1.0f, 10000.0f);
        } else if (name == "--lambda") {
            options.lambda = readToolFraction(value, 0.0f, 1.0f);
        } else {
            requireValid(false);
        }
    }
    requireValid(!options.out.empty() && !options.data.empty());
    return options;
}

// Adam over the flat weights.
struct Adam {
    // Running mean of each weight's gradient. It must be as long as the weights before the first
    // adamStep, which does not size it.
    std::vector<float> m;
    // Running mean of each weight's squared gradient, sized like m.
    std::vector<float> v;
    // Steps taken so far, which the start-up corrections depend on.
    long step = 0;
};

void adamStep(Adam& adam, std::vector<float>& params, const std::vector<float>& grad, float rate)
{
    constexpr float beta1 = 0.9f;
    constexpr float beta2 = 0.999f;
    constexpr float epsilon = 1e-8f;
    // Counted before use: at step 0 both corrections would be zero and the divisions below would
    // fail.
    ++adam.step;
    // The means start at zero and lean towards it early on. At step 1 m is 0.1 times the gradient
    // and correction1 is 0.1, so the quotient is the gradient itself.
    const float correction1 = 1.0f - std::pow(beta1, static_cast<float>(adam.step));
    const float correction2 = 1.0f - std::pow(beta2, static_cast<float>(adam.step));
    for (std::size_t i = 0; i < params.size(); ++i) {
        adam.m[i] = beta1 * adam.m[i] + (1 - beta1) * grad[i];
        adam.v[i] = beta2 * adam.v[i] + (1 - beta2) * grad[i] * grad[i];
        // Dividing by the root of the squared mean makes the first move about as large as rate,
        // whatever the gradient's size. Epsilon keeps a weight with no gradient so far at 0 /
        // epsilon, so it stays put.
        params[i] -= rate * (adam.m[i] / correction1) / (std::sqrt(adam.v[i] / correction2) + epsilon);
    }
}

// The gradients of samples[order[first..last)] summed over threads into gradients[0].
void batchGradient(const NnueModel& model, const std::vector<NnueSample>& samples, const std::vector<std::size_t>& order,
                   std::size_t first, std::size_t last, float scoreK, std::vector<NnueGradient>& gradients)
{
    // The number of gradient buffers sets the number of threads.
    const std::size_t threads = gradients.size();
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
        resetNnueGradient(model, gradients[t]);
        // t is captured by value because the loop changes it while workers run. The rest is shared
        // by reference and outlives them, since they are joined below.
        workers.emplace_back([&, t] {
            // Each worker takes every threads-th sample: with first 0, last 10 and 4 threads,
            // worker 1 takes 1, 5 and 9. This fixed split, unlike a shared queue, gives a worker
            // the same samples on each run.
            for (std::size_t i = first + t; i < last; i += threads) {
                accumulateNnueGradient(model, samples[order[i]], scoreK, gradients[t]);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    // Added in thread order after the joins, so rounding repeats from run to run. Another thread
    // count groups the float sums differently and can change the last digits.
    for (std::size_t t = 1; t < threads; ++t) {
        for (std::size_t i = 0; i < gradients[0].grad.size(); ++i) gradients[0].grad[i] += gradients[t].grad[i];
        gradients[0].loss += gradients[t].loss;
        gradients[0].count += gradients[t].count;
    }
}

// Mean squared error over the first count samples, the part main keeps out of training. An empty
// set gives 0 rather than a division by zero.
double validationLoss(const NnueModel& model, const std::vector<NnueSample>& samples, std::size_t count, float scoreK)
{
    double loss = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float eval = nnueModelEvaluate(model, samples[i]);
        // An eval of 0 predicts 0.5, so against a target of 1 the sample adds 0.25.
        const double error = 1.0 / (1.0 + std::exp(-eval / scoreK)) - samples[i].target;
        loss += error * error;
    }
    return count == 0 ? 0 : loss / static_cast<double>(count);
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = readOptions(argc, argv);
    } catch (const std::exception& failure) {
        std::fprintf(stderr,
                     "checkers-train: %s\nusage: checkers-train --out FILE [--epochs N] [--seed S] [--threads N] "
                     "[--hidden H] [--l1 N] [--l2 N] [--buckets B] [--clip C] [--batch N] [--rate R] [--k K] [--lambda L] "
                     "DATA...\n",
                     failure.what());
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };

    std::vector<SelfplayRecord> records;
    for (const std::string& path : options.data) {
        try {
            const std::string bytes = readWholeFile(path);
            const std::vector<SelfplayRecord> part = decodeSelfplayRecords(bytes.data(), bytes.size());
            // Files are joined in command-line order, so that order is part of what makes a run
            // repeatable. One unreadable file ends the run before training.
            records.insert(records.end(), part.begin(), part.end());
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "checkers-train: %s: %s\n", path.c_str(), failure.what());
            return 1;
        }
    }
    // One generator drives the record shuffle and then the shuffle of each epoch, so an extra draw
    // anywhere changes all that follow.
    std::mt19937 random(options.seed);
    // The raw generator's shuffle is the same with any standard library.
    auto shuffle = [&](auto& items) {
        // Works from the back: slot i - 1 receives one of the first i items, itself included.
        // Lists of zero or one item draw nothing.
        for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[random() % i]);
    };
    // Shuffling before the samples are built mixes the files in the held-out front. It also keeps
    // records[i] and samples[i] the same position, which the comparison at the end relies on.
    shuffle(records);
    std::vector<NnueSample> samples;
    samples.reserve(records.size());
    for (const SelfplayRecord& record : records) {
        NnueSample sample = nnueSampleOf(options.shape, record.position);
        const float searched = 1.0f / (1.0f + std::exp(-static_cast<float>(record.score) / options.scoreK));
        // A win with score 200, K 200 and lambda 0.5 gives 0.5 * 1 + 0.5 * 0.731, about 0.866.
        // Both parts lie in 0 to 1, like the prediction they are compared with.
        sample.target = options.lambda * (static_cast<float>(record.result) / 2.0f) + (1.0f - options.lambda) * searched;
        samples.push_back(sample);
    }
    const auto validationCount = static_cast<std::size_t>(static_cast<double>(samples.size()) * validationShare);
    std::printf("%zu positions (%zu held out) from %zu files\n", samples.size(), validationCount, options.data.size());

    NnueModel model = initialNnueModel(options.shape, options.seed);
    Adam adam;
    adam.m.assign(model.params.size(), 0.0f);
    adam.v.assign(model.params.size(), 0.0f);
    std::vector<std::size_t> order(samples.size() - validationCount);
    // Training indices start behind the held-out front: of 100 samples, 5 are held out and order
    // holds 5 to 99. Shuffling order leaves samples itself in place.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = validationCount + i;
    std::vector<NnueGradient> gradients(static_cast<std::size_t>(options.threads));
    // The untrained network's loss is the baseline. With zero epochs this network is still
    // exported below.
    std::printf("epoch 0: validation loss %.6f\n", validationLoss(model, samples, validationCount, options.scoreK));
    for (int epoch = 1; epoch <= options.epochs; ++epoch) {
        shuffle(order);
        // A slow decay over the run: the last epochs settle rather than jump.
        const float rate = options.rate * std::pow(0.8f, static_cast<float>(epoch - 1));
        double trainLoss = 0;
        std::size_t trained = 0;
        for (std::size_t first = 0; first < order.size(); first += static_cast<std::size_t>(options.batch)) {
            // The last batch of an epoch may be shorter than the rest.
            const std::size_t last = std::min(order.size(), first + static_cast<std::size_t>(options.batch));
            batchGradient(model, samples, order, first, last, options.scoreK, gradients);
            NnueGradient& total = gradients[0];
            // Dividing by the samples counted, not by the batch option, makes a short last batch a
            // true mean too. The count is at least 1 because first is below order.size().
            for (float& value : total.grad) value /= static_cast<float>(total.count);
            trainLoss += total.loss;
            trained += total.count;
            adamStep(adam, model.params, total.grad, rate);
            // Clamping after each step, not just at export, lets the next batch and the validation
            // loss see the limited weights.
            clampNnueModel(model);
        }
        std::printf("epoch %d: training loss %.6f, validation loss %.6f, %.0f s\n", epoch,
                    trained == 0 ? 0.0 : trainLoss / static_cast<double>(trained),
                    validationLoss(model, samples, validationCount, options.scoreK), elapsed());
        std::fflush(stdout);
    }

    const std::string bytes = exportNnueModel(model, nnueFileBytes);
    if (!writeFileAtomically(options.out, bytes, false)) {
        std::fprintf(stderr, "checkers-train: cannot write %s\n", options.out.c_str());
        return 1;
    }
    // The engine's integer evaluation of the file against the float model.
    initCheckersTables();
    std::vector<unsigned char> buffer(nnueWeightsSize(bytes.data(), bytes.size()) + 64);
    // The file is already written at this point, so a failed load leaves it on disk and shows only
    // in the exit code.
    if (!loadNnue(bytes.data(), bytes.size(), buffer.data(), buffer.size())) {
        std::fprintf(stderr, "checkers-train: the engine does not load the written network\n");
        return 1;
    }
    double differenceSum = 0;
    double largest = 0;
    for (std::size_t i = 0; i < validationCount; ++i) {
        // Both sides are from the same position: the engine reads the record, the float model the
        // sample made from it.
        const double difference = std::abs(nnueEvaluate(records[i].position) - nnueModelEvaluate(model, samples[i]));
        differenceSum += difference;
        largest = std::max(largest, difference);
    }
    std::printf("wrote %s (%zu bytes); engine against float model on %zu positions: mean difference %.2f, largest "
                "%.2f; %.0f s\n",
                options.out.c_str(), bytes.size(), validationCount,
                validationCount == 0 ? 0.0 : differenceSum / static_cast<double>(validationCount), largest, elapsed());
    return 0;
}
