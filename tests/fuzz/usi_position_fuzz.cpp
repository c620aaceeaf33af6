// USI texts from outside (a pasted position command, an SFEN file): every conversion takes any
// bytes, and a hand count can never blow a position up beyond what a position text may hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "records/position_text.h"
#include "records/usi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string position = sfenToPosition(text);
    if (position.size() > text.size() + maxPositionTextBytes + 16) std::abort();
    std::string root;
    std::vector<std::string> moves;
    readUsiPosition(text, root, moves);
    if (root.size() > text.size() + maxPositionTextBytes + 16 || moves.size() > text.size()) std::abort();
    for (const std::string& move : moves)
        if (move.size() > text.size()) std::abort();
    moveToUsi(text);
    usiToMove(text);
    positionToSfen(text);
    return 0;
}
