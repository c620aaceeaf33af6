// Checkers position and move texts: whatever is read must write back to a text that reads again
// to the same position, and a refused text leaves the position alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/checkers_movegen.h"
#include "core/checkers_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckersPosition position{};
    checkersParseFen(position, "B:W21-32:B1-12");
    const CheckersPosition before = position;
    if (!checkersParseFen(position, text)) {
        if (std::memcmp(&position, &before, sizeof position) != 0) std::abort();
        return 0;
    }
    char written[256];
    checkersWriteFen(position, written, sizeof written);
    CheckersPosition again{};
    if (!checkersParseFen(again, written)) std::abort();
    if (again.pieces[0] != position.pieces[0] || again.pieces[1] != position.pieces[1] ||
        again.kings != position.kings || again.sideToMove != position.sideToMove || again.hash != position.hash)
        std::abort();
    // The same bytes as a move text in the position just read.
    CheckersMove move{};
    checkersParseMove(position, text, move);
    return 0;
}
