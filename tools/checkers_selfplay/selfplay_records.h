// The self-play record file: positions from engine games with the search's score and the game's
// result, the training data of the evaluation network.
//
// "XQSP", u32 version 1, u64 record count, then 16 bytes a record, little-endian: u32 side 0's
// pieces, u32 side 1's pieces, u32 kings, i16 score (side to move's view, engine units), u8 side
// to move, u8 result for the side to move (0 loss, 1 draw, 2 win).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/checkers_board.h"

struct SelfplayRecord {
    CheckersPosition position;
    std::int16_t score = 0;
    std::uint8_t result = 1;
};

constexpr std::size_t selfplayHeaderBytes = 16;
constexpr std::size_t selfplayRecordBytes = 16;

std::string encodeSelfplayRecords(const std::vector<SelfplayRecord>& records);
// The records of a whole file; throws "validation" for anything but a well-formed file of real
// positions (disjoint sides of at most 12 pieces, kings among them, no man on its crowning row).
std::vector<SelfplayRecord> decodeSelfplayRecords(const void* bytes, std::size_t byteCount);
