// The endgame database reader ("egdb.bin"): a file is refused, or attached so that every probe
// of a few-piece position and of positions spread over each table it lists answers within range,
// inflating whatever blocks they need.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "checkers_engine/endgame_db.h"
#include "core/engine_play/checkers_engine_setup.h"
#include "tests/fuzz/checkers_probe_positions.h"

namespace {

constexpr std::uint64_t probesPerTable = 16;

void checkAnswer(ProbeResult result, int distance)
{
    if (result < ProbeDraw || result > ProbeMiss || distance < -1) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The program's cache; the reader keeps pointers into it and into the file while attached.
    static std::vector<std::uint32_t> cache(egdbCacheEntries);
    static const std::vector<CheckersPosition> positions = checkersProbePositions();
    if (loadEndgameDb(data, size, cache.data(), cache.size() * sizeof(std::uint32_t))) {
        for (const CheckersPosition& position : positions) {
            int distance = 0;
            const ProbeResult result = endgameProbeGate(position, distance);
            checkAnswer(result, distance);
        }
        for (int t = 0; t < endgameTableCount(); ++t) {
            const std::uint64_t tableSize = endgameTableSize(endgameTableAt(t).material);
            const std::uint64_t step = tableSize / probesPerTable + 1;
            for (std::uint64_t index = 0; index < tableSize; index += step) {
                CheckersPosition position;
                if (!endgamePositionOf(t, index, position)) continue;
                int distance = 0;
                const ProbeResult result = endgameProbe(position, distance);
                checkAnswer(result, distance);
            }
        }
    }
    loadEndgameDb(nullptr, 0, nullptr, 0);
    return 0;
}
