// PGN and PDN files from other programs: the reader takes any bytes, keeps to 2000 moves of at
// most 24 bytes, none of them empty, blank or with its move number left on, and a start position only
// from a FEN tag.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/pgn_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PgnRead read = readPgn(text);
    if (read.moves.size() > maxPgnMoves || read.moves.size() > read.movetextWords) std::abort();
    for (const std::string& move : read.moves) {
        if (move.empty() || move.size() > maxPgnMoveBytes) std::abort();
        if (move.find_first_of(" \t\r\n") != std::string::npos) std::abort();
        // Everything up to a word's last full stop is its move number ("3.0-1" leaves "0-1", a
        // move that will match nothing).
        if (move.find('.') != std::string::npos) std::abort();
    }
    if (read.startText.size() > text.size()) std::abort();
    const auto kind = static_cast<int>(pgnGameKind(text, "game.pdn"));
    if (kind < 0 || kind > 2) std::abort();
    return 0;
}
