// The opening book reader ("XQBK" blobs): a blob is refused, or attached so that the moves it
// offers for a position are legal there and a pick is one of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "checkers_engine/opening_book.h"
#include "tests/fuzz/checkers_probe_positions.h"

namespace {

bool sameMove(const CheckersMove& a, const CheckersMove& b)
{
    return a.captured == b.captured && a.from == b.from && a.to == b.to;
}

bool listed(const CheckersMove& move, const CheckersMove* moves, int count)
{
    for (int i = 0; i < count; ++i) {
        if (sameMove(move, moves[i])) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<CheckersPosition> positions = checkersProbePositions();
    if (openingBookAttach(data, size)) {
        for (const CheckersPosition& position : positions) {
            CheckersMove legal[checkersMaxMoves];
            const int legalCount = checkersGenerateMoves(position, legal, nullptr);
            CheckersMove offered[checkersMaxMoves];
            int weights[checkersMaxMoves];
            const int count = openingBookMoves(position, offered, weights, checkersMaxMoves);
            if (count < 0 || count > checkersMaxMoves) std::abort();
            for (int i = 0; i < count; ++i) {
                if (!listed(offered[i], legal, legalCount)) std::abort();
            }
            for (const int window : {-5, 0, 30, 70000}) {
                CheckersMove picked;
                int weight = 0;
                const bool found = openingBookPick(position, size * 2654435761u, window, picked, weight);
                if (found != (count > 0) || (found && !listed(picked, offered, count))) std::abort();
            }
        }
    }
    openingBookAttach(nullptr, 0);
    return 0;
}
