#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "checkers_engine/endgame_db.h"
#include "checkers_engine/nnue.h"
#include "core/checkers_movegen.h"
#include "core/text_util.h"
#include "nnue_model.h"
#include "selfplay_records.h"
#include "tests/fuzz/checkers_probe_positions.h"
#include "tests/support/checkers_data.h"
#include "tests/support/scratch_folder.h"

namespace {
constexpr std::size_t networkFileBytes = 618684;

// Positions of a few random games, the short ones included, after the probe positions (some of
// which no game reaches) when asked.
std::vector<CheckersPosition> samplePositions(bool probes = true)
{
    std::vector<CheckersPosition> positions = probes ? checkersProbePositions() : std::vector<CheckersPosition>{};
    const std::vector<CheckersPosition> played = randomGamePositions(7, 6, 120);
    for (std::size_t i = 0; i < played.size(); i += 7) positions.push_back(played[i]);
    return positions;
}


// A model whose units do not all sit at a clip: weights widened from the seeded start.
NnueModel busyModel(const NnueModelShape& shape)
{
    NnueModel model = initialNnueModel(shape, 3);
    for (std::size_t i = model.layout.w0; i < model.layout.b0; ++i) model.params[i] *= 4.0f;
    for (std::size_t i = model.layout.w3; i < model.layout.total; ++i) model.params[i] *= 3.0f;
    return model;
}

std::string withByte(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

int runTool(const std::string& name, const std::string& arguments)
{
    const std::string command = std::string("\"") + TOVRIN_TOOLS_DIR + "/" + name + "\" " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
}
} // namespace

TEST(SelfplayRecords, RoundTripAndMalformedFilesRefused)
{
    initCheckersTables();
    std::vector<SelfplayRecord> records;
    for (const CheckersPosition& position : samplePositions(false)) {
        SelfplayRecord record;
        record.position = position;
        record.score = static_cast<std::int16_t>(-29990 + 997 * static_cast<int>(records.size()));
        record.result = static_cast<std::uint8_t>(records.size() % 3);
        records.push_back(record);
    }
    const std::string bytes = encodeSelfplayRecords(records);
    ASSERT_EQ(bytes.size(), selfplayHeaderBytes + records.size() * selfplayRecordBytes);
    const std::vector<SelfplayRecord> back = decodeSelfplayRecords(bytes.data(), bytes.size());
    ASSERT_EQ(back.size(), records.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].position.pieces[0], records[i].position.pieces[0]);
        EXPECT_EQ(back[i].position.pieces[1], records[i].position.pieces[1]);
        EXPECT_EQ(back[i].position.kings, records[i].position.kings);
        EXPECT_EQ(back[i].position.sideToMove, records[i].position.sideToMove);
        EXPECT_EQ(back[i].position.hash, records[i].position.hash);
        EXPECT_EQ(back[i].score, records[i].score);
        EXPECT_EQ(back[i].result, records[i].result);
    }
    const std::size_t first = selfplayHeaderBytes;
    const std::string empty = encodeSelfplayRecords({});
    EXPECT_TRUE(decodeSelfplayRecords(empty.data(), empty.size()).empty());
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"too short for a header", bytes.substr(0, 15)},
        {"wrong magic", withByte(bytes, 0, 'Y')},
        {"unknown version", withByte(bytes, 4, 2)},
        {"a record missing", bytes.substr(0, bytes.size() - selfplayRecordBytes)},
        {"a byte extra", bytes + '\0'},
        {"a huge count", withByte(bytes, 15, '\x80')},
        {"side to move 2", withByte(bytes, first + 14, 2)},
        {"result 3", withByte(bytes, first + 15, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(decodeSelfplayRecords(c.file.data(), c.file.size()), std::runtime_error) << c.what;
    }
    EXPECT_THROW(decodeSelfplayRecords(nullptr, 0), std::runtime_error);

    // Positions no game reaches, each in a file of its own.
    struct Bad {
        const char* what;
        std::uint32_t side0;
        std::uint32_t side1;
        std::uint32_t kings;
    };
    const Bad bad[] = {
        {"a piece on both sides", 0x3u, 0x2u, 0},
        {"a king on an empty square", 0x1u, 0x100u, 0x10u},
        {"thirteen pieces", 0x1FFFu, 0x80000000u, 0},
        {"side 0's man on its crowning row", 0x80000000u, 0x1u, 0x1u},
        {"side 1's man on its crowning row", 0x80000000u, 0x1u, 0x80000000u},
    };
    for (const Bad& b : bad) {
        SelfplayRecord record;
        record.position.pieces[0] = b.side0;
        record.position.pieces[1] = b.side1;
        record.position.kings = b.kings;
        const std::string file = encodeSelfplayRecords({record});
        EXPECT_THROW(decodeSelfplayRecords(file.data(), file.size()), std::runtime_error) << b.what;
        // The same squares as kings are a real position.
        record.position.kings = b.side0 | b.side1;
        if (std::popcount(b.side0) <= 12 && (b.side0 & b.side1) == 0) {
            const std::string kings = encodeSelfplayRecords({record});
            EXPECT_EQ(decodeSelfplayRecords(kings.data(), kings.size()).size(), 1u) << b.what;
        }
    }
}

TEST(NnueExport, EngineReadsTheFloatModelAtTheFileSize)
{
    initCheckersTables();
    const std::vector<CheckersPosition> positions = samplePositions();
    // Two buckets, so the endings use the second.
    NnueModelShape shape;
    shape.hidden = 24;
    shape.l1 = 8;
    shape.l2 = 6;
    shape.buckets = 2;
    const NnueModel model = busyModel(shape);
    const std::string file = exportNnueModel(model, networkFileBytes);
    ASSERT_EQ(file.size(), networkFileBytes);
    LoadedNetwork network;
    ASSERT_TRUE(network.load(file));
    int distinct = 0;
    int previous = 0;
    for (const CheckersPosition& position : positions) {
        const float expected = nnueModelEvaluate(model, nnueSampleOf(shape, position));
        const int score = nnueEvaluate(position);
        // The quantised accumulator and first layer cost a few units at most.
        EXPECT_NEAR(score, expected, 3.0) << position.pieces[0] << " " << position.pieces[1];
        distinct += score != previous;
        previous = score;
    }
    EXPECT_GT(distinct, static_cast<int>(positions.size()) / 2);
    NnueModelShape large;
    large.hidden = 512;
    large.buckets = 4;
    EXPECT_THROW(exportNnueModel(initialNnueModel(large, 1), networkFileBytes), std::runtime_error);
}

TEST(NnueExport, APositionAndItsTurnedRoundTwinEvaluateAlike)
{
    initCheckersTables();
    NnueModelShape shape;
    shape.hidden = 16;
    shape.l1 = 8;
    shape.l2 = 8;
    const NnueModel model = busyModel(shape);
    LoadedNetwork network;
    ASSERT_TRUE(network.load(exportNnueModel(model, networkFileBytes)));
    for (const CheckersPosition& position : samplePositions()) {
        EXPECT_EQ(nnueEvaluate(position), nnueEvaluate(endgameMirror(position)));
        // The float sums add the same rows in another order.
        EXPECT_NEAR(nnueModelEvaluate(model, nnueSampleOf(shape, position)),
                    nnueModelEvaluate(model, nnueSampleOf(shape, endgameMirror(position))), 1e-3);
    }
    // The start is its own twin: both sides' accumulators agree.
    CheckersPosition start;
    checkersInitialPosition(start);
    NnueAccumulator accumulator;
    nnueRefresh(start, accumulator);
    EXPECT_TRUE(std::equal(accumulator.sums[0], accumulator.sums[0] + shape.hidden, accumulator.sums[1]));
}

TEST(NnueTraining, GradientMatchesFiniteDifferences)
{
    initCheckersTables();
    NnueModelShape shape;
    shape.hidden = 12;
    shape.l1 = 6;
    shape.l2 = 5;
    shape.buckets = 2;
    NnueModel model = busyModel(shape);
    const float scoreK = 200.0f;
    const std::vector<CheckersPosition> positions = samplePositions();
    std::vector<NnueSample> samples;
    for (std::size_t i = 0; i < positions.size(); i += 3) {
        NnueSample sample = nnueSampleOf(shape, positions[i]);
        sample.target = static_cast<float>(i % 3) / 2.0f;
        samples.push_back(sample);
    }
    auto loss = [&] {
        double sum = 0;
        for (const NnueSample& sample : samples) {
            const double error = 1.0 / (1.0 + std::exp(-nnueModelEvaluate(model, sample) / scoreK)) - sample.target;
            sum += error * error;
        }
        return sum;
    };
    NnueGradient gradient;
    resetNnueGradient(model, gradient);
    for (const NnueSample& sample : samples) accumulateNnueGradient(model, sample, scoreK, gradient);
    EXPECT_NEAR(gradient.loss, loss(), 1e-3);
    // A few weights of every block, the second bucket's included.
    const NnueModelLayout& at = model.layout;
    int checked = 0;
    for (std::size_t start : {at.w0, at.b0, at.w1, at.b1, at.w2, at.b2, at.w3, at.b3}) {
        const std::size_t end = start == at.b3 ? at.total : start + 40;
        for (std::size_t i = start; i < end && i < at.total; i += 7) {
            const float saved = model.params[i];
            const float step = 1e-3f;
            model.params[i] = saved + step;
            const double up = loss();
            model.params[i] = saved - step;
            const double down = loss();
            model.params[i] = saved;
            const double numeric = (up - down) / (2 * step);
            // Float sums and the clipped units' corners allow a little slack.
            EXPECT_NEAR(gradient.grad[i], numeric, 2e-3 + 0.05 * std::abs(numeric)) << "weight " << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 30);
}

TEST(CheckersSelfplayTool, ReplaysTheSameGamesFromTheSeed)
{
    ScratchFolder folder;
    const std::string common = "--games 2 --nodes 300 --random-plies 4 --eval hand --out ";
    ASSERT_EQ(runTool("checkers-selfplay", "--seed 5 " + common + "\"" + (folder / "a.bin").string() + "\""), 0);
    ASSERT_EQ(runTool("checkers-selfplay", "--seed 5 " + common + "\"" + (folder / "b.bin").string() + "\""), 0);
    const std::string a = readWholeFile(folder / "a.bin");
    EXPECT_EQ(a, readWholeFile(folder / "b.bin"));
    const std::vector<SelfplayRecord> records = decodeSelfplayRecords(a.data(), a.size());
    ASSERT_GT(records.size(), 10u);
    for (const SelfplayRecord& record : records) {
        CheckersMove moves[checkersMaxMoves];
        // Only quiet positions: the side to move has a move and no capture.
        ASSERT_GT(checkersGenerateMoves(record.position, moves, nullptr), 0);
        EXPECT_EQ(moves[0].captured, 0u);
    }
    EXPECT_NE(runTool("checkers-selfplay", "--games 2 --nodes 300 --eval neither --out x.bin"), 0);
    EXPECT_NE(runTool("checkers-selfplay", "--games 2 --seed 1"), 0);
}

TEST(CheckersMatchTool, RefusesBadEngineOptions)
{
    ScratchFolder folder;
    for (const std::string& arguments : std::vector<std::string>{"--a-nodes 10 --b-nodes 10 --a-eval neural", "--a-nodes 10 --b-nodes 10 --b-eval",
                                        "--a-nodes 10 --b-nodes 10 --b-data \"" + (folder / "missing").string() + "\"",
                                        "--a-nodes 10 --b-nodes 10 --a-data \"" + folder.path.string() + "\""}) {
        EXPECT_EQ(runTool("checkers-match", arguments), 2 << 8) << arguments;
    }
}
