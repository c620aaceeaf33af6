#include "nnue_writer.h"

#include <bit>

namespace {
void append32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

std::uint64_t stateCount(const NnueFileShape& shape)
{
    std::uint64_t states = 0;
    for (const std::vector<std::uint8_t>& pattern : shape.patterns) {
        std::uint64_t count = 1;
        for (std::size_t i = 0; i < pattern.size(); ++i) count *= 5;
        states += count;
    }
    return states;
}
} // namespace

NnueWeightCounts nnueWeightCounts(const NnueFileShape& shape)
{
    const std::uint64_t h = shape.hidden;
    const std::uint64_t b = shape.version >= 3 ? shape.buckets : 1;
    const std::uint64_t states = shape.version >= 5 ? stateCount(shape) : 0;
    const std::uint64_t width = shape.patternWidth;
    NnueWeightCounts counts;
    counts.shorts = 129 * h;
    if (shape.version == 5) counts.shorts += states * h;
    if (shape.version == 7) counts.shorts += states * width + width;
    if (shape.version <= 3) {
        counts.shorts += b * 2 * h;
        counts.ints = b;
    } else {
        const std::uint64_t inputs = 2 * h + (shape.version == 7 ? 2 * width : 0);
        const std::uint64_t l1 = shape.l1;
        const std::uint64_t l2 = shape.l2;
        counts.floats = b * (inputs * l1 + l1 + l1 * l2 + l2 + l2 + 1);
        if (shape.version == 6) counts.floats += b * states;
    }
    return counts;
}

std::string buildNnueFile(const NnueFileShape& shape, const std::function<std::int16_t(std::uint64_t)>& shortAt,
                          const std::function<std::int32_t(std::uint64_t)>& intAt,
                          const std::function<float(std::uint64_t)>& floatAt)
{
    std::string out = "XQNN";
    append32(out, shape.version);
    append32(out, shape.hidden);
    if (shape.version >= 2) {
        append32(out, shape.clip);
        append32(out, shape.scale);
    }
    if (shape.version >= 3) {
        append32(out, shape.buckets);
        out.append(reinterpret_cast<const char*>(shape.bucketTable), sizeof shape.bucketTable);
    }
    if (shape.version >= 4) {
        append32(out, shape.l1);
        append32(out, shape.l2);
    }
    if (shape.version >= 5) {
        append32(out, static_cast<std::uint32_t>(shape.patterns.size()));
        for (const std::vector<std::uint8_t>& pattern : shape.patterns) {
            std::string record(8, '\0');
            record[0] = static_cast<char>(pattern.size());
            for (std::size_t i = 0; i < pattern.size() && i < 7; ++i) record[1 + i] = static_cast<char>(pattern[i]);
            out += record;
        }
    }
    if (shape.version == 7) append32(out, shape.patternWidth);

    const NnueWeightCounts counts = nnueWeightCounts(shape);
    for (std::uint64_t i = 0; i < counts.shorts; ++i) {
        const auto value = static_cast<std::uint16_t>(shortAt(i));
        out.push_back(static_cast<char>(value & 0xFFu));
        out.push_back(static_cast<char>(value >> 8));
    }
    for (std::uint64_t i = 0; i < counts.ints; ++i) append32(out, static_cast<std::uint32_t>(intAt(i)));
    for (std::uint64_t i = 0; i < counts.floats; ++i) append32(out, std::bit_cast<std::uint32_t>(floatAt(i)));
    return out;
}

std::string materialNetwork()
{
    // Four sums per perspective count own men, own kings, other men and other kings, 16 each;
    // the side to move's half of the output weighs them. One man: 16 x 255 x 400 / (255 x 64) = 100.
    constexpr int hidden = 4;
    constexpr int step = 16;
    constexpr std::int16_t output[2 * hidden] = {255, 332, -255, -332, 0, 0, 0, 0};
    NnueFileShape shape;
    shape.version = 1;
    shape.hidden = hidden;
    const auto shortAt = [&](std::uint64_t i) -> std::int16_t {
        constexpr std::uint64_t featureWeights = 128 * hidden;
        if (i < featureWeights) return (i % hidden) == (i / hidden) / 32 ? step : 0;
        if (i < featureWeights + hidden) return 0; // accumulator bias
        return output[i - featureWeights - hidden];
    };
    return buildNnueFile(shape, shortAt, [](std::uint64_t) { return 0; }, [](std::uint64_t) { return 0.0f; });
}
