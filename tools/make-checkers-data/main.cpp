// Writes the checkers engine's data files into a folder, so that the program runs before the full
// endgame database and a trained network exist: a database of every 2- and 3-piece table, solved
// here, and a network that counts material.
//   make-checkers-data <folder>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text_util.h"
#include "egdb_writer.h"
#include "endgame_solver.h"
#include "nnue_writer.h"

namespace {
// The engine accepts these files only at exactly these sizes; the readers allow zero padding.
constexpr std::size_t egdbFileSize = 1666357;
constexpr std::size_t nnueFileSize = 618684;
constexpr int solvedPieces = 3;
constexpr std::uint32_t blockSize = 4096;

std::string padded(std::string bytes, std::size_t size, const char* name)
{
    if (bytes.size() > size) throw std::runtime_error(std::string(name) + " does not fit its size");
    bytes.resize(size, '\0');
    return bytes;
}

void write(const std::filesystem::path& path, const std::string& bytes)
{
    if (!writeFileAtomically(path, bytes, true)) throw std::runtime_error("cannot write " + path.string());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-checkers-data <folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::vector<EgdbTableData> tables;
        for (SolvedTable& solved : solveEndgameTables(solvedPieces)) {
            tables.push_back({solved.material, false, std::move(solved.values)});
        }
        write(folder / "egdb.bin", padded(buildEndgameFile(tables, blockSize), egdbFileSize, "egdb.bin"));
        write(folder / "nnue.bin", padded(materialNetwork(), nnueFileSize, "nnue.bin"));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make-checkers-data: %s\n", failure.what());
        return 1;
    }
    return 0;
}
