// Checkers engine data for tests: the files the build puts into the program folder, small
// databases and networks of every version built on the spot, and holders that keep the bytes a
// loader attached alive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "checkers_engine/endgame_db.h"
#include "checkers_engine/nnue.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"
#include "core/text_util.h"
#include "egdb_writer.h"
#include "nnue_writer.h"

constexpr std::size_t egdbCacheWords = 524288;

inline std::string shippedDataFile(const char* name)
{
    return readWholeFile(std::filesystem::path(TOVRIN_PROGRAM_DIR) / name);
}

// The database loader keeps pointers into both buffers.
struct AttachedEndgameDb {
    std::string bytes;
    std::vector<std::uint32_t> cache;

    bool load(std::string file, std::size_t cacheWords = egdbCacheWords)
    {
        bytes = std::move(file);
        cache.assign(cacheWords, 0);
        return loadEndgameDb(bytes.data(), bytes.size(), cache.data(), cache.size() * sizeof(std::uint32_t));
    }
    ~AttachedEndgameDb() { loadEndgameDb(nullptr, 0, nullptr, 0); }
};

// The network's 16-bit weights live in the buffer.
struct LoadedNetwork {
    std::vector<unsigned char> buffer;

    bool load(const std::string& file)
    {
        const std::size_t size = nnueWeightsSize(file.data(), file.size());
        if (size == 0) return false;
        buffer.assign(size + 64, 0);
        return loadNnue(file.data(), file.size(), buffer.data(), buffer.size());
    }
    ~LoadedNetwork() { loadNnue(nullptr, 0, nullptr, 0); }
};

// A network of the given version with small layers, a few patterns (from version 5) and
// pseudo-random weights. The 16-bit feature weights span the whole range, so sums wrap; the
// floats are multiples of 1/1024, so quantising them is exact.
inline NnueFileShape smallNetworkShape(std::uint32_t version)
{
    NnueFileShape shape;
    shape.version = version;
    shape.hidden = 24;
    shape.clip = 127;
    shape.scale = 48;
    shape.buckets = version >= 3 ? 3 : 1;
    for (int n = 0; n < 28; ++n) shape.bucketTable[n] = static_cast<std::uint8_t>(n % 5); // 3 and 4 count as 0
    shape.l1 = 8;
    shape.l2 = 4;
    if (version >= 5) shape.patterns = {{0, 1, 4, 5}, {9}, {13, 14, 18}, {27, 27, 31, 26, 22, 23}, {4, 12}};
    shape.patternWidth = 8;
    return shape;
}

inline std::string smallNetwork(const NnueFileShape& shape, std::uint32_t seed)
{
    auto mix = [seed](std::uint64_t i, std::uint64_t salt) {
        std::uint64_t z = (i + 1) * 0x9E3779B97F4A7C15ull ^ (std::uint64_t{seed} << 20) ^ salt;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const std::uint64_t featureWeights = 128 * std::uint64_t{shape.hidden};
    return buildNnueFile(
        shape,
        [&](std::uint64_t i) -> std::int16_t {
            const std::uint64_t r = mix(i, 1);
            if (i < featureWeights) return static_cast<std::int16_t>(r);
            return static_cast<std::int16_t>(static_cast<int>(r % 601) - 300);
        },
        [&](std::uint64_t i) { return static_cast<std::int32_t>(mix(i, 2) % 200001) - 100000; },
        [&](std::uint64_t i) { return (static_cast<int>(mix(i, 3) % 129) - 64) / 1024.0f; });
}

inline CheckersPosition positionFrom(const char* text)
{
    CheckersPosition position;
    EXPECT_TRUE(checkersParseFen(position, text)) << text;
    return position;
}

// Random positions from random games: openings, jumps, crownings, endings with kings.
inline std::vector<CheckersPosition> randomGamePositions(std::uint32_t seed, int games, int plies)
{
    initCheckersTables();
    std::mt19937 random(seed);
    std::vector<CheckersPosition> positions;
    for (int g = 0; g < games; ++g) {
        CheckersPosition position;
        checkersInitialPosition(position);
        for (int ply = 0; ply < plies; ++ply) {
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            if (count == 0) break;
            checkersMakeMove(position, moves[random() % count]);
            positions.push_back(position);
        }
    }
    return positions;
}
