// PGN and PDN files from other programs: the reader takes any bytes, keeps to 2000 moves of at
// most 24 bytes, none of them empty, blank or with its move number left on, a start position
// only from a FEN tag, and a move word names at most one legal move.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/live_game.h"
#include "records/pgn_record.h"

namespace {

// A few legal chess moves as the rules service would list them, loose forms meeting each.
PositionState chessPosition()
{
    PositionState position;
    for (const auto& [id, notation] : {std::pair{"g1f3", "Nf3"}, std::pair{"b1d2", "Nbd2"}, std::pair{"f3d2", "Nfd2"},
                                       std::pair{"e7e8q", "e8=Q+"}, std::pair{"e1g1", "O-O"}, std::pair{"e2e4", "e4"}}) {
        LegalMove move;
        move.id = id;
        move.notation = notation;
        position.legalMoves.push_back(move);
    }
    return position;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const PositionState position = chessPosition();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PgnRead read = readPgn(text, "game.pdn");
    if (read.moves.size() > maxPgnMoves || read.moves.size() > read.movetextWords) std::abort();
    gameKind = GameKind::Chess;
    for (const std::string& move : read.moves) {
        if (move.empty() || move.size() > maxPgnMoveBytes) std::abort();
        if (move.find_first_of(" \t\r\n") != std::string::npos) std::abort();
        // Everything up to a word's last full stop is its move number ("3.0-1" leaves "0-1", a
        // move that will match nothing).
        if (move.find('.') != std::string::npos) std::abort();
        const std::int32_t index = findRecordMove(position, move);
        if (index < -1 || index >= static_cast<std::int32_t>(position.legalMoves.size())) std::abort();
    }
    if (read.startText.size() > text.size()) std::abort();
    const auto kind = static_cast<int>(read.kind);
    if (kind < 1 || kind > 2) std::abort(); // a .pdn name: checkers, or shogi by its tag
    if (read.end.reason != endFromPosition) std::abort();
    return 0;
}
