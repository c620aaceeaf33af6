// Truncated and corrupted data files against both loaders. Each file sits in a heap block of
// exactly its size, so that under AddressSanitizer a read past its end is reported; whatever
// loads is then probed and evaluated.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "checkers_engine/endgame_db.h"
#include "checkers_engine/nnue.h"
#include "core/checkers_movegen.h"
#include "endgame_solver.h"
#include "tests/support/checkers_data.h"

namespace {
struct ExactBytes {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
    explicit ExactBytes(const std::string& bytes) : data(new unsigned char[std::max<std::size_t>(bytes.size(), 1)]), size(bytes.size())
    {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
};

const std::uint32_t interesting[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255, 256,
                                     511, 512, 513, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u,
                                     0xFFFFFFF0u, 0xFFFFFFFEu, 0xFFFFFFFFu};

// One to four changes: random bytes anywhere, or a 32-bit field near the front set to an edge value.
std::string corrupt(const std::string& file, std::size_t front, std::mt19937& random)
{
    std::string spoiled = file;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
        if (random() % 2 == 0) {
            spoiled[random() % spoiled.size()] = static_cast<char>(random());
        } else {
            const std::size_t at = (random() % (std::min(front, spoiled.size()) / 4)) * 4;
            const std::uint32_t value = random() % 3 == 0 ? static_cast<std::uint32_t>(random())
                                                          : interesting[random() % std::size(interesting)];
            for (int b = 0; b < 4 && at + b < spoiled.size(); ++b) spoiled[at + b] = static_cast<char>(value >> (8 * b));
        }
    }
    if (random() % 8 == 0) spoiled.resize(random() % spoiled.size());
    return spoiled;
}

// Positions of two and three pieces, with and without pending jumps, and larger ones.
std::vector<CheckersPosition> probePositions()
{
    std::vector<CheckersPosition> positions;
    std::mt19937 random(17);
    for (int i = 0; i < 60; ++i) {
        CheckersPosition position;
        const int pieces = 2 + i % 3;
        while (std::popcount(position.pieces[0] | position.pieces[1]) < pieces) {
            const int square = static_cast<int>(random() % 32);
            const std::uint32_t bit = 1u << square;
            if (((position.pieces[0] | position.pieces[1]) & bit) != 0) continue;
            const int side = std::popcount(position.pieces[0]) == 0 ? 0 : std::popcount(position.pieces[1]) == 0 ? 1 : static_cast<int>(random() % 2);
            const bool crowning = (crowningRow[side] & bit) != 0;
            position.pieces[side] |= bit;
            if (crowning || random() % 2 == 0) position.kings |= bit;
        }
        position.sideToMove = i % 2;
        position.hash = checkersHash(position);
        positions.push_back(position);
    }
    return positions;
}

void exerciseEndgameDb(const std::vector<CheckersPosition>& positions)
{
    for (const CheckersPosition& position : positions) {
        int distance = 0;
        const ProbeResult result = endgameProbeGate(position, distance);
        ASSERT_TRUE(result >= ProbeDraw && result <= ProbeMiss);
    }
    const std::uint64_t size = endgameDecompressedSize();
    if (size == 0 || size > (1u << 22)) return;
    std::vector<std::uint8_t> buffer(size);
    if (endgameDecompressAll(buffer.data(), buffer.size()) && endgameReadFrom(buffer.data())) {
        for (const CheckersPosition& position : positions) {
            int distance = 0;
            (void)endgameProbeGate(position, distance);
        }
        (void)endgameSelfTest(97);
    }
    endgameReadFrom(nullptr);
}

void exerciseNetwork(const std::vector<CheckersPosition>& positions)
{
    auto parent = std::make_unique<NnueAccumulator>();
    auto child = std::make_unique<NnueAccumulator>();
    auto fresh = std::make_unique<NnueAccumulator>();
    for (const CheckersPosition& position : positions) {
        const int score = nnueEvaluate(position);
        ASSERT_TRUE(score >= -9000 && score <= 9000);
        CheckersMove moves[checkersMaxMoves];
        const int count = checkersGenerateMoves(position, moves, nullptr);
        if (count == 0) continue;
        nnueRefresh(position, *parent);
        CheckersPosition after = position;
        checkersMakeMove(after, moves[0]);
        nnueUpdate(*parent, position, moves[0], *child);
        nnueRefresh(after, *fresh);
        ASSERT_TRUE(nnueSameAccumulator(*child, *fresh));
    }
}
} // namespace

TEST(DataFileFuzz, EndgameDatabaseLoaderSurvivesDamagedFiles)
{
    initCheckersTables();
    const std::vector<SolvedTable> solved = solveEndgameTables(2);
    std::vector<EgdbTableData> plain;
    std::vector<EgdbTableData> packed;
    for (const SolvedTable& table : solved) {
        plain.push_back({table.material, false, table.values});
        packed.push_back({table.material, true, packTableValues(table.values)});
    }
    const std::vector<CheckersPosition> positions = probePositions();
    std::mt19937 random(2024);
    int loaded = 0;
    for (const std::string& file : {buildEndgameFile(plain, 256), buildEndgameFile(packed, 64)}) {
        const std::size_t front = 16 + 16 * solved.size() + 4 * 64;
        for (std::size_t length = 0; length < file.size(); ++length) {
            const ExactBytes bytes(file.substr(0, length));
            std::vector<std::uint32_t> cache(4096);
            EXPECT_FALSE(loadEndgameDb(bytes.data.get(), bytes.size, cache.data(), cache.size() * 4)) << length;
        }
        for (int round = 0; round < 1500; ++round) {
            const ExactBytes bytes(corrupt(file, front, random));
            // A cache of a few slots or of none, exactly sized too.
            std::vector<std::uint32_t> cache(random() % 2 == 0 ? 300 : random() % 200);
            if (!loadEndgameDb(bytes.data.get(), bytes.size, cache.data(), cache.size() * 4)) {
                ASSERT_EQ(endgameMaxTotal(), 0);
                continue;
            }
            ++loaded;
            exerciseEndgameDb(positions);
        }
    }
    loadEndgameDb(nullptr, 0, nullptr, 0);
    EXPECT_GT(loaded, 100); // damage inside the blocks still loads, and must probe safely
}

TEST(DataFileFuzz, NetworkLoaderSurvivesDamagedFiles)
{
    initCheckersTables();
    const std::vector<CheckersPosition> positions = randomGamePositions(6, 1, 40);
    std::mt19937 random(77);
    int loaded = 0;
    for (std::uint32_t version = 1; version <= 7; ++version) {
        NnueFileShape shape = smallNetworkShape(version);
        if (version >= 5) shape.patterns[3] = {27, 27, 31}; // keeps the files small enough to cut often
        const std::string file = smallNetwork(shape, version);
        const std::size_t front = 64 + 8 * shape.patterns.size() + 4;
        // Every cut through the header, then cuts ever further apart, and one byte short.
        std::vector<std::size_t> lengths;
        for (std::size_t length = 0; length < file.size(); length += length < front ? 1 : 1 + length / 64) {
            lengths.push_back(length);
        }
        lengths.push_back(file.size() - 1);
        for (const std::size_t length : lengths) {
            const ExactBytes bytes(file.substr(0, length));
            EXPECT_EQ(nnueWeightsSize(bytes.data.get(), bytes.size), 0u) << version << " " << length;
            std::vector<unsigned char> buffer(1 << 16);
            EXPECT_FALSE(loadNnue(bytes.data.get(), bytes.size, buffer.data(), buffer.size()));
        }
        for (int round = 0; round < 250; ++round) {
            const ExactBytes bytes(corrupt(file, front, random));
            const std::size_t size = nnueWeightsSize(bytes.data.get(), bytes.size);
            if (size == 0 || size > (1u << 24)) continue;
            const ExactBytes buffer(std::string(size + 64, '\0'));
            ASSERT_TRUE(loadNnue(bytes.data.get(), bytes.size, buffer.data.get(), buffer.size));
            ++loaded;
            exerciseNetwork(positions);
            loadNnue(nullptr, 0, nullptr, 0);
        }
    }
    EXPECT_GT(loaded, 200);
}
