// What the shogi record readers (KIF, CSA) give for a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/record_end.h"

// At most this many moves are read from a shogi record.
inline constexpr std::size_t maxRecordMoves = 2000;

struct ShogiRecord {
    std::string rootText;           // internal position text, empty for the standard start
    std::vector<std::string> moves; // internal moves; CSA board moves as "csa:" tokens
    RecordEnd end;                  // the result the file states, if any
    std::string refusal;            // why a file that cannot be read was refused
};

// The start position and the moves alone, from a reader of the whole record.
inline bool readRootAndMoves(bool (*reader)(std::string_view, ShogiRecord&), std::string_view text, std::string& rootText,
                             std::vector<std::string>& moves)
{
    ShogiRecord record;
    const bool read = reader(text, record);
    rootText = std::move(record.rootText);
    moves = std::move(record.moves);
    return read;
}
