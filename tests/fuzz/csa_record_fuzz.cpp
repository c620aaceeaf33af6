// CSA files from other programs: the reader takes any bytes, keeps to 2000 moves, gives drops
// and ten-character tokens only, and each token resolves in a position without reading past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/live_game.h"
#include "records/csa_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string root = "untouched";
    std::vector<std::string> moves;
    if (!readCsa(text, root, moves)) return 0;
    if (moves.size() > maxRecordMoves) std::abort();
    livePosition.promoted.fill(0);
    for (const std::string& move : moves) {
        const bool drop = move.size() == 4 && move[1] == '@';
        const bool token = move.size() == 10 && move.starts_with("csa:");
        if (!drop && !token) std::abort();
        if (csaTokenToMove(move).size() > 5) std::abort();
    }
    if (!root.empty() && !root.ends_with(" - - 0 1")) std::abort();
    return 0;
}
