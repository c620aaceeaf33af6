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

// A table's blocks, each compressed on its own.
struct CompressedTable {
    EndgameMaterial material;
    bool packed = false;
    std::uint64_t positions = 0;
    std::vector<std::string> blocks;
};
CompressedTable compressTable(const EgdbTableData& table, std::uint32_t blockSize);
// Header, records and offsets: the file's bytes before the first block.
std::size_t endgameHeaderBytes(std::size_t tables, std::size_t blocks);

// The whole file; the blocks of each table follow the previous table's.
std::string assembleEndgameFile(const std::vector<CompressedTable>& tables, std::uint32_t blockSize);
std::string buildEndgameFile(const std::vector<EgdbTableData>& tables, std::uint32_t blockSize);

// One line per table of a file that loads, and the totals; throws std::runtime_error for a file
// that does not load.
struct EgdbListing {
    struct Row {
        EndgameMaterial material;
        bool packed = false;
        std::uint64_t positions = 0;
        std::uint32_t blocks = 0;
        std::uint64_t compressedBytes = 0;
    };
    std::vector<Row> rows;
    std::uint32_t blockSize = 0;
    std::uint64_t compressedBytes = 0; // header, records, offsets and blocks
    std::uint64_t paddingBytes = 0;
};
EgdbListing listEndgameFile(const std::string& bytes);
