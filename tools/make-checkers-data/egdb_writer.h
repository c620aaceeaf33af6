// Writes endgame database files: table records, block offsets and raw-DEFLATE blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checkers_engine/endgame_db.h"

struct EgdbTableData {
    EndgameMaterial material;
    bool packed = false;
    std::vector<std::uint8_t> bytes; // the table's value bytes (four positions a byte when packed)
};

// Two bits per position from one-byte values: draw 0, win 1, loss 2.
std::vector<std::uint8_t> packTableValues(const std::vector<std::uint8_t>& values);

// The whole file; the blocks of each table follow the previous table's.
std::string buildEndgameFile(const std::vector<EgdbTableData>& tables, std::uint32_t blockSize);
