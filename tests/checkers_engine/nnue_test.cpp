#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "checkers_engine/endgame_db.h"
#include "checkers_engine/hand_eval.h"
#include "checkers_engine/nnue.h"
#include "checkers_engine/search_state.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"
#include "tests/support/checkers_data.h"

namespace {
constexpr std::size_t shippedNnueSize = 618684;

int pieceCount(const CheckersPosition& position)
{
    return std::popcount(position.pieces[0] | position.pieces[1]);
}

void put32(std::string& file, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// The forward pass computed plainly from the file, in double precision.
struct PlainNetwork {
    NnueFileShape shape;
    std::string file;

    std::size_t at = 0;
    std::int16_t nextShort()
    {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8));
        at += 2;
        return value;
    }
    std::uint32_t next32()
    {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(file[at + i]);
        at += 4;
        return value;
    }

    std::vector<int> evaluateAll(const std::vector<CheckersPosition>& positions)
    {
        const int v = static_cast<int>(shape.version);
        const int h = static_cast<int>(shape.hidden);
        const int patterns = v >= 5 ? static_cast<int>(shape.patterns.size()) : 0;
        const int width = static_cast<int>(shape.patternWidth);
        const int buckets = v >= 3 ? static_cast<int>(shape.buckets) : 1;
        at = v == 1 ? 12 : v == 2 ? 20 : v == 3 ? 52 : v == 4 ? 60 : 64 + 8 * patterns + (v == 7 ? 4 : 0);

        std::vector<int> features(128 * h);
        for (int& w : features) w = nextShort();
        std::vector<int> bias(h);
        for (int& b : bias) b = nextShort();
        int states = 0;
        std::vector<int> offsets;
        for (const auto& pattern : shape.patterns) {
            offsets.push_back(states);
            states += static_cast<int>(std::pow(5, pattern.size()));
        }
        const int patternColumns = v == 5 ? h : v == 7 ? width : 0;
        std::vector<int> patternWeights(static_cast<std::size_t>(states) * patternColumns);
        if (v == 5 || v == 7) {
            for (int& w : patternWeights) w = nextShort();
        }
        std::vector<int> patternBias(v == 7 ? width : 0);
        for (int& b : patternBias) b = nextShort();
        std::vector<int> out(v <= 3 ? buckets * 2 * h : 0);
        for (int& w : out) w = nextShort();
        std::vector<std::int64_t> outBias(v <= 3 ? buckets : 0);
        for (auto& b : outBias) b = static_cast<std::int32_t>(next32());
        std::vector<double> floats;
        while (at + 4 <= file.size()) floats.push_back(std::bit_cast<float>(next32()));

        // Version 1 carries neither: the defaults.
        const std::int64_t clipValue = v == 1 ? 255 : shape.clip;
        const std::int64_t scaleValue = v == 1 ? 64 : shape.scale;
        const double clip = static_cast<double>(clipValue);
        auto clipped = [&](double x) { return std::clamp(x, 0.0, clip); };

        std::vector<int> scores;
        for (const CheckersPosition& position : positions) {
            // Pieces seen from each perspective, patterns read square by square.
            int sums[2][512];
            int state[2][64];
            for (int p = 0; p < 2; ++p) {
                for (int j = 0; j < h; ++j) sums[p][j] = bias[j];
                for (int square = 0; square < 32; ++square) {
                    for (int side = 0; side < 2; ++side) {
                        if (((position.pieces[side] >> square) & 1u) == 0) continue;
                        const bool king = (position.kings >> square) & 1u;
                        const int feature = (side == p ? 0 : 64) + (king ? 32 : 0) + (p == 0 ? square : 31 - square);
                        for (int j = 0; j < h; ++j) sums[p][j] += features[feature * h + j];
                    }
                }
                for (int k = 0; k < patterns; ++k) {
                    int code = 0;
                    for (std::uint8_t s : shape.patterns[k]) {
                        const int square = p == 0 ? s : 31 - s;
                        int c = 0;
                        for (int side = 0; side < 2; ++side) {
                            if (((position.pieces[side] >> square) & 1u) == 0) continue;
                            c = (side == p ? 1 : 3) + static_cast<int>((position.kings >> square) & 1u);
                        }
                        code = code * 5 + c;
                    }
                    state[p][k] = code;
                    if (v == 5) {
                        for (int j = 0; j < h; ++j) sums[p][j] += patternWeights[(offsets[k] + code) * h + j];
                    }
                }
                for (int j = 0; j < h; ++j) sums[p][j] = static_cast<std::int16_t>(sums[p][j]); // 16-bit wrap
            }

            const int table = v >= 3 ? shape.bucketTable[std::min(pieceCount(position), 27)] : 0;
            const int bucket = table < buckets ? table : 0;
            const int stm = position.sideToMove;
            double score = 0;
            if (v <= 3) {
                std::int64_t value = outBias[bucket];
                for (int j = 0; j < h; ++j) {
                    value += static_cast<std::int64_t>(clipped(sums[stm][j])) * out[bucket * 2 * h + j];
                    value += static_cast<std::int64_t>(clipped(sums[stm ^ 1][j])) * out[bucket * 2 * h + h + j];
                }
                score = static_cast<double>(value * 400 / (clipValue * scaleValue));
            } else {
                std::vector<double> input;
                for (int half = 0; half < 2; ++half) {
                    for (int j = 0; j < h; ++j) input.push_back(clipped(sums[half == 0 ? stm : stm ^ 1][j]));
                }
                for (int half = 0; half < 2 && v == 7; ++half) {
                    for (int m = 0; m < width; ++m) {
                        double x = patternBias[m];
                        for (int k = 0; k < patterns; ++k) {
                            x += patternWeights[(offsets[k] + state[half == 0 ? stm : stm ^ 1][k]) * width + m];
                        }
                        input.push_back(clipped(x));
                    }
                }
                const int l1 = static_cast<int>(shape.l1);
                const int l2 = static_cast<int>(shape.l2);
                const std::size_t perBucket = input.size() * l1 + l1 + l1 * l2 + 2 * l2 + 1;
                std::size_t f = perBucket * bucket;
                std::vector<double> first(l1, 0.0);
                for (std::size_t i = 0; i < input.size(); ++i) {
                    for (int n = 0; n < l1; ++n) first[n] += input[i] * floats[f++];
                }
                for (int n = 0; n < l1; ++n) first[n] = std::clamp(first[n] + floats[f++] * clip, 0.0, clip) / clip;
                std::vector<double> second(l2, 0.0);
                for (int n = 0; n < l1; ++n) {
                    for (int k = 0; k < l2; ++k) second[k] += first[n] * floats[f++];
                }
                for (int k = 0; k < l2; ++k) second[k] = std::clamp(second[k] + floats[f++], 0.0, 1.0);
                double output = 0;
                for (int k = 0; k < l2; ++k) output += second[k] * floats[f++];
                output += floats[f];
                if (v == 6) {
                    const std::size_t values = perBucket * buckets + static_cast<std::size_t>(bucket) * states;
                    for (int k = 0; k < patterns; ++k) output += floats[values + offsets[k] + state[stm][k]];
                }
                score = output * 400;
            }
            scores.push_back(static_cast<int>(std::clamp(score, -9000.0, 9000.0)));
        }
        return scores;
    }
};

// Plays random games, keeping the accumulator move by move, and compares it with a refresh.
void expectUpdatesMatchRefreshes(std::uint32_t seed, int games)
{
    std::mt19937 random(seed);
    auto incremental = std::make_unique<NnueAccumulator>();
    auto next = std::make_unique<NnueAccumulator>();
    auto fresh = std::make_unique<NnueAccumulator>();
    int captures = 0;
    int crownings = 0;
    for (int g = 0; g < games; ++g) {
        CheckersPosition position;
        checkersInitialPosition(position);
        nnueRefresh(position, *incremental);
        for (int ply = 0; ply < 200; ++ply) {
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            if (count == 0) break;
            const CheckersMove move = moves[random() % count];
            captures += move.captured != 0;
            crownings += (position.kings >> move.from & 1u) == 0 && (crowningRow[position.sideToMove] >> move.to & 1u);
            nnueUpdate(*incremental, position, move, *next);
            checkersMakeMove(position, move);
            nnueRefresh(position, *fresh);
            ASSERT_TRUE(nnueSameAccumulator(*next, *fresh)) << "game " << g << " ply " << ply;
            ASSERT_EQ(nnueForward(*next, position.sideToMove, pieceCount(position)), nnueEvaluate(position));
            std::swap(incremental, next);
        }
    }
    EXPECT_GT(captures, 100);
    EXPECT_GT(crownings, 10);
}

// The trained network: material ahead reads as ahead, and the two colours are one network seen
// from either side, so a position and its mirror with the colours swapped evaluate alike.
TEST(Nnue, ShippedNetworkSeesMaterialFromEitherSide)
{
    initCheckersTables();
    const std::string file = shippedDataFile("nnue.bin");
    EXPECT_EQ(file.size(), shippedNnueSize);
    LoadedNetwork network;
    ASSERT_TRUE(network.load(file));
    EXPECT_TRUE(nnueReady());
    const char* const ahead[] = {"B:W22:B9,10", "B:WK22:BK9,K10", "B:W22,23:B9,10,11", "B:W21,22,23,24,25:B1,2,3,4,5,6"};
    for (const char* text : ahead) {
        const CheckersPosition position = positionFrom(text);
        EXPECT_GT(nnueEvaluate(position), 50) << text;
        EXPECT_EQ(checkersEvaluate(position), nnueEvaluate(position)) << text; // the network takes over
    }
    const char* const twins[] = {"B:W21-32:B1-12", "B:W22:B9,10", "W:W18,K30:B3,7,K14", "B:W17,21,26,29:B1,3,4,12"};
    for (const char* text : twins) {
        const CheckersPosition position = positionFrom(text);
        EXPECT_EQ(nnueEvaluate(position), nnueEvaluate(endgameMirror(position))) << text;
    }
}

TEST(Nnue, IncrementalUpdateEqualsRefreshInEveryVersion)
{
    initCheckersTables();
    for (std::uint32_t version = 1; version <= 7; ++version) {
        SCOPED_TRACE(version);
        LoadedNetwork network;
        ASSERT_TRUE(network.load(smallNetwork(smallNetworkShape(version), version)));
        expectUpdatesMatchRefreshes(version, 12);
    }
}

TEST(Nnue, JumpsThatCrownUpdateLikeARefresh)
{
    initCheckersTables();
    // A man jumping onto its crowning row, and a king's loop back to its own square.
    const char* const positions[] = {"B:W26:B22", "W:W11:B7,8", "B:W14,15,22,23:BK18", "W:WK6:B1,2,10"};
    for (std::uint32_t version = 1; version <= 7; ++version) {
        SCOPED_TRACE(version);
        LoadedNetwork network;
        ASSERT_TRUE(network.load(smallNetwork(smallNetworkShape(version), 40 + version)));
        for (const char* text : positions) {
            const CheckersPosition position = positionFrom(text);
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            ASSERT_GT(count, 0) << text;
            auto parent = std::make_unique<NnueAccumulator>();
            auto child = std::make_unique<NnueAccumulator>();
            auto fresh = std::make_unique<NnueAccumulator>();
            nnueRefresh(position, *parent);
            for (int i = 0; i < count; ++i) {
                ASSERT_NE(moves[i].captured, 0u) << text;
                CheckersPosition after = position;
                checkersMakeMove(after, moves[i]);
                nnueUpdate(*parent, position, moves[i], *child);
                nnueRefresh(after, *fresh);
                EXPECT_TRUE(nnueSameAccumulator(*child, *fresh)) << text << " move " << i;
            }
        }
    }
}

TEST(Nnue, ForwardPassMatchesAPlainComputation)
{
    initCheckersTables();
    const std::vector<CheckersPosition> positions = randomGamePositions(3, 6, 120);
    for (std::uint32_t version = 1; version <= 7; ++version) {
        SCOPED_TRACE(version);
        PlainNetwork plain{smallNetworkShape(version), {}};
        plain.file = smallNetwork(plain.shape, 70 + version);
        LoadedNetwork network;
        ASSERT_TRUE(network.load(plain.file));
        const std::vector<int> expected = plain.evaluateAll(positions);
        int nonZero = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const int score = nnueEvaluate(positions[i]);
            // Floats against doubles: truncation may land one apart.
            ASSERT_NEAR(score, expected[i], 1);
            nonZero += score != 0;
        }
        EXPECT_GT(nonZero, static_cast<int>(positions.size()) / 2);
    }
}

// The first layer is summed in vectors of fixed widths, in 32 bits where no sum can overflow
// them and in 64 bits where one can (a clip beyond any 16-bit sum).
TEST(Nnue, LayeredForwardPassMatchesAPlainComputationAtEveryWidth)
{
    initCheckersTables();
    const std::vector<CheckersPosition> positions = randomGamePositions(5, 4, 120);
    struct Case {
        std::uint32_t l1;
        std::uint32_t clip;
    };
    for (const Case c : {Case{8, 127}, Case{16, 127}, Case{32, 255}, Case{64, 255}, Case{5, 127}, Case{32, 2000000}}) {
        for (std::uint32_t version = 4; version <= 7; ++version) {
            SCOPED_TRACE(testing::Message() << "l1 " << c.l1 << " clip " << c.clip << " version " << version);
            PlainNetwork plain{smallNetworkShape(version), {}};
            plain.shape.l1 = c.l1;
            plain.shape.clip = c.clip;
            plain.file = smallNetwork(plain.shape, 90 + version);
            LoadedNetwork network;
            ASSERT_TRUE(network.load(plain.file));
            const std::vector<int> expected = plain.evaluateAll(positions);
            for (std::size_t i = 0; i < positions.size(); ++i) ASSERT_NEAR(nnueEvaluate(positions[i]), expected[i], 1);
        }
    }
}

TEST(Nnue, BucketFollowsThePieceCountCappedAt27)
{
    initCheckersTables();
    NnueFileShape shape = smallNetworkShape(3);
    std::fill(std::begin(shape.bucketTable), std::end(shape.bucketTable), 0);
    shape.bucketTable[27] = 2;
    shape.bucketTable[26] = 1;
    shape.bucketTable[3] = 7; // not below the bucket count: bucket 0
    // Only the output biases differ: 1000 x (bucket + 1), scaled by 400 / (127 x 48).
    const std::string file = buildNnueFile(
        shape, [](std::uint64_t) { return std::int16_t{0}; },
        [](std::uint64_t i) { return static_cast<std::int32_t>(1000 * (i + 1)); }, [](std::uint64_t) { return 0.0f; });
    LoadedNetwork network;
    ASSERT_TRUE(network.load(file));
    auto accumulator = std::make_unique<NnueAccumulator>();
    nnueRefresh(positionFrom("B:W21-32:B1-12"), *accumulator);
    const int expected[] = {65, 131, 196}; // by bucket
    struct Case {
        int pieces;
        int bucket;
    };
    for (const Case c : {Case{30, 2}, Case{27, 2}, Case{40, 2}, Case{26, 1}, Case{24, 0}, Case{3, 0}, Case{0, 0}}) {
        EXPECT_EQ(nnueForward(*accumulator, 0, c.pieces), expected[c.bucket]) << c.pieces;
    }
}

TEST(Nnue, HeadersAreChecked)
{
    // The smallest network: version 1, one hidden sum, a 12-byte header.
    NnueFileShape tiny;
    tiny.version = 1;
    tiny.hidden = 1;
    const std::string minimal = smallNetwork(tiny, 1);
    EXPECT_EQ(minimal.size(), 12u + 4 + 2 * (2 + 129));
    EXPECT_EQ(nnueWeightsSize(minimal.data(), minimal.size()), 2u * (2 + 129) + 4 + 4);
    EXPECT_EQ(nnueWeightsSize(minimal.data(), minimal.size() - 1), 0u);
    {
        LoadedNetwork network;
        EXPECT_TRUE(network.load(minimal));
        EXPECT_EQ(nnueHiddenSize(), 1);
    }
    EXPECT_FALSE(nnueReady());

    struct Case {
        const char* name;
        std::uint32_t version;
        std::function<void(NnueFileShape&)> change;
        std::function<void(std::string&)> spoil;
    };
    const auto keep = [](NnueFileShape&) {};
    const auto intact = [](std::string&) {};
    const Case cases[] = {
        {"magic", 4, keep, [](std::string& f) { f[3] = 'M'; }},
        {"version 0", 1, keep, [](std::string& f) { put32(f, 4, 0); }},
        {"version 8", 7, keep, [](std::string& f) { put32(f, 4, 8); }},
        {"hidden 0", 2, [](NnueFileShape& s) { s.hidden = 0; }, intact},
        {"hidden 513", 4, [](NnueFileShape& s) { s.hidden = 513; }, intact},
        {"clip 0", 2, [](NnueFileShape& s) { s.clip = 0; }, intact},
        {"scale 0", 6, [](NnueFileShape& s) { s.scale = 0; }, intact},
        {"buckets 0", 3, [](NnueFileShape& s) { s.buckets = 0; }, intact},
        {"buckets 9", 4, [](NnueFileShape& s) { s.buckets = 9; }, intact},
        {"l1 0", 4, [](NnueFileShape& s) { s.l1 = 0; }, intact},
        {"l1 65", 5, [](NnueFileShape& s) { s.l1 = 65; }, intact},
        {"l2 65", 6, [](NnueFileShape& s) { s.l2 = 65; }, intact},
        {"65 patterns", 5, [](NnueFileShape& s) { s.patterns.assign(65, {1}); }, intact},
        {"pattern of 7 squares", 6, [](NnueFileShape& s) { s.patterns[0] = {0, 1, 2, 3, 4, 5, 6}; }, intact},
        {"pattern of 0 squares", 5, [](NnueFileShape& s) { s.patterns[1] = {}; }, intact},
        {"pattern square 32", 7, [](NnueFileShape& s) { s.patterns[2] = {4, 32}; }, intact},
        {"version 7 without patterns", 7, [](NnueFileShape& s) { s.patterns.clear(); }, intact},
        {"pattern width 12", 7, [](NnueFileShape& s) { s.patternWidth = 12; }, intact},
        {"one byte short", 7, keep, [](std::string& f) { f.pop_back(); }},
        {"header only", 5, keep, [](std::string& f) { f.resize(64 + 8 * 5); }},
    };
    for (const Case& c : cases) {
        NnueFileShape shape = smallNetworkShape(c.version);
        c.change(shape);
        std::string file = smallNetwork(shape, 9);
        c.spoil(file);
        EXPECT_EQ(nnueWeightsSize(file.data(), file.size()), 0u) << c.name;
        std::vector<unsigned char> buffer(1 << 20);
        EXPECT_FALSE(loadNnue(file.data(), file.size(), buffer.data(), buffer.size())) << c.name;
        EXPECT_FALSE(nnueReady()) << c.name;
    }

    // Longer files load; a buffer without room for alignment and weights does not.
    for (std::uint32_t version = 1; version <= 7; ++version) {
        std::string file = smallNetwork(smallNetworkShape(version), 2);
        const std::size_t size = nnueWeightsSize(file.data(), file.size());
        ASSERT_GT(size, 0u) << version;
        file.append(1000, '\0');
        EXPECT_EQ(nnueWeightsSize(file.data(), file.size()), size) << version;
        std::vector<unsigned char> buffer(size + 64);
        const std::size_t misaligned = 64 - reinterpret_cast<std::uintptr_t>(buffer.data()) % 64 + 1;
        EXPECT_FALSE(loadNnue(file.data(), file.size(), buffer.data() + misaligned, size + 64 - misaligned)) << version;
        EXPECT_TRUE(loadNnue(file.data(), file.size(), buffer.data(), buffer.size())) << version;
        loadNnue(nullptr, 0, nullptr, 0);
    }
}

TEST(Nnue, ExtremeWeightsStayInRange)
{
    initCheckersTables();
    const std::vector<CheckersPosition> positions = randomGamePositions(8, 2, 80);
    struct Case {
        const char* name;
        std::uint32_t version;
        std::uint32_t clip;
        std::uint32_t scale;
        float floatValue;
        std::int32_t intValue;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"largest clip and scale", 2, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0x7FFFFFFF},
        {"huge output bias", 3, 1, 1, 0, 0x7FFFFFFF},
        {"NaN weights", 4, 0xFFFFFFFFu, 1, nan, 0},
        {"infinite weights", 7, 255, 64, infinity, 0},
        {"huge float weights", 6, 0xFFFFFFFFu, 64, 3e38f, 0},
    };
    for (const Case& c : cases) {
        NnueFileShape shape = smallNetworkShape(c.version);
        shape.clip = c.clip;
        shape.scale = c.scale;
        const std::string file = buildNnueFile(
            shape, [](std::uint64_t i) { return static_cast<std::int16_t>(i % 2 == 0 ? 32767 : 1000); },
            [&](std::uint64_t) { return c.intValue; }, [&](std::uint64_t) { return c.floatValue; });
        LoadedNetwork network;
        ASSERT_TRUE(network.load(file)) << c.name;
        for (const CheckersPosition& position : positions) {
            const int score = nnueEvaluate(position);
            ASSERT_GE(score, -9000) << c.name;
            ASSERT_LE(score, 9000) << c.name;
        }
    }
}

TEST(Nnue, AccumulatorsFollowTheRecordedLine)
{
    initCheckersTables();
    LoadedNetwork network;
    ASSERT_TRUE(network.load(smallNetwork(smallNetworkShape(5), 11)));
    auto state = std::make_unique<SearchThreadState>();
    auto fresh = std::make_unique<NnueAccumulator>();
    std::mt19937 random(4);
    CheckersPosition position;
    checkersInitialPosition(position);
    const CheckersPosition root = position;
    // Record a line of 30 plies the way the search does, then ask for its last ply.
    for (int ply = 1; ply <= 30; ++ply) {
        CheckersMove moves[checkersMaxMoves];
        const int count = checkersGenerateMoves(position, moves, nullptr);
        ASSERT_GT(count, 0);
        state->parentPositions[ply] = position;
        state->plyMoves[ply] = moves[random() % count];
        state->accumulatorValid[ply] = false;
        checkersMakeMove(position, state->plyMoves[ply]);
    }
    ensureAccumulator(*state, 30, position);
    nnueRefresh(position, *fresh);
    EXPECT_TRUE(nnueSameAccumulator(state->accumulators[30], *fresh));
    for (int ply = 0; ply <= 30; ++ply) EXPECT_TRUE(state->accumulatorValid[ply]) << ply;
    nnueRefresh(root, *fresh);
    EXPECT_TRUE(nnueSameAccumulator(state->accumulators[0], *fresh));

    // A new move into ply 20 invalidates it; plies below stay and are reused.
    CheckersPosition branch = state->parentPositions[20];
    CheckersMove moves[checkersMaxMoves];
    const int count = checkersGenerateMoves(branch, moves, nullptr);
    state->plyMoves[20] = moves[count - 1];
    state->accumulatorValid[20] = false;
    std::int16_t& mark = state->accumulators[19].sums[0][0]; // reused, not recomputed: the mark shows through
    mark = static_cast<std::int16_t>(mark + 1);
    checkersMakeMove(branch, moves[count - 1]);
    ensureAccumulator(*state, 20, branch);
    nnueRefresh(branch, *fresh);
    fresh->sums[0][0] = static_cast<std::int16_t>(fresh->sums[0][0] + 1);
    EXPECT_TRUE(nnueSameAccumulator(state->accumulators[20], *fresh));
}
} // namespace
