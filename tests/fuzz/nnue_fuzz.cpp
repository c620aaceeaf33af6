// The evaluation network reader ("nnue.bin"): a file is refused, or loaded so that evaluations stay
// within their range and an accumulator updated along a move equals one refreshed from scratch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "checkers_engine/nnue.h"
#include "tests/fuzz/checkers_probe_positions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<CheckersPosition> positions = checkersProbePositions();
    const std::size_t weightBytes = nnueWeightsSize(data, size);
    if (weightBytes == 0) return 0;
    // The weights stay in this buffer while the network is loaded; 64 bytes leave room to align them.
    std::vector<unsigned char> buffer(weightBytes + 64);
    if (loadNnue(data, size, buffer.data(), buffer.size())) {
        auto parent = std::make_unique<NnueAccumulator>();
        auto updated = std::make_unique<NnueAccumulator>();
        auto fresh = std::make_unique<NnueAccumulator>();
        for (const CheckersPosition& position : positions) {
            const int score = nnueEvaluate(position);
            if (score < -9000 || score > 9000) std::abort();
            nnueRefresh(position, *parent);
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            for (int i = 0; i < count; ++i) {
                CheckersPosition child = position;
                checkersMakeMove(child, moves[i]);
                nnueUpdate(*parent, position, moves[i], *updated);
                nnueRefresh(child, *fresh);
                if (!nnueSameAccumulator(*updated, *fresh)) std::abort();
            }
        }
    }
    loadNnue(nullptr, 0, nullptr, 0);
    return 0;
}
