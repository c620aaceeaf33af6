// Writes evaluation network files of every version from a description and weight generators.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct NnueFileShape {
    std::uint32_t version = 1;
    std::uint32_t hidden = 1;
    std::uint32_t clip = 255;  // written from version 2
    std::uint32_t scale = 64;  // written from version 2
    std::uint32_t buckets = 1; // written from version 3
    std::uint8_t bucketTable[28] = {};
    std::uint32_t l1 = 1; // written from version 4
    std::uint32_t l2 = 1;
    std::vector<std::vector<std::uint8_t>> patterns; // squares of each; written from version 5
    std::uint32_t patternWidth = 8;                  // written in version 7
};

struct NnueWeightCounts {
    std::uint64_t shorts = 0; // signed 16-bit
    std::uint64_t ints = 0;   // signed 32-bit
    std::uint64_t floats = 0;
};
NnueWeightCounts nnueWeightCounts(const NnueFileShape& shape);

// Header, then the weights in file order, each value asked from its generator by its number.
std::string buildNnueFile(const NnueFileShape& shape, const std::function<std::int16_t(std::uint64_t)>& shortAt,
                          const std::function<std::int32_t(std::uint64_t)>& intAt,
                          const std::function<float(std::uint64_t)>& floatAt);

// A network that counts material only: a man about 100, a king about 130.
std::string materialNetwork();
