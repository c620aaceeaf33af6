// Generates the checkers engine's data files offline; the results are committed under data/.
//   make-checkers-data egdb <out-file> [--block-size S] [--threads N]
//       solves every table of 2 to 5 pieces, writes the 2- and 3-piece tables with distances, the
//       4-piece ones as win/draw/loss, and as many 5-piece tables (win/draw/loss, most frequent in
//       play first) as the file size holds; room left over gives 4-piece tables their distances
//   make-checkers-data verify [--samples N] [--seed S] [--threads N] [--file egdb.bin]
//       the retrograde solution against the plain solver (up to 4 pieces) and a sample of 5-piece
//       positions against a short search into the solved tables (and the file's answers)
//   make-checkers-data list <egdb.bin>
//   make-checkers-data nnue-material <out-file>   (a network that counts material)
//   make-checkers-data frequencies [--games N] [--nodes N] [--seed S]
//       how often each 5-piece material stands in quiet positions of the engine's self-play

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "checkers_engine/checkers_search.h"
#include "checkers_engine/trans_table.h"
#include "core/checkers_movegen.h"
#include "core/engine_jobs.h"
#include "core/text_util.h"
#include "egdb_writer.h"
#include "endgame_solver.h"
#include "nnue_writer.h"
#include "retrograde_solver.h"
#include "table_verify.h"
#include "tools/engine_tool_start.h"

namespace {
// The engine accepts these files only at exactly these sizes; the readers allow zero padding.
constexpr std::size_t egdbFileSize = 1666357;
constexpr std::size_t nnueFileSize = 618684;
// Every table up to this many pieces goes into the file; those of exactly this many are packed
// unless room is left for their distances.
constexpr int everyTableTotal = 4;
constexpr int solvedTotal = 5;

// The 5-piece materials (men and kings of the stronger side, then of the weaker), most frequent
// first: counted by `make-checkers-data frequencies --games 2000 --nodes 3000 --seed 1` over the
// quiet positions of self-play games from random four-ply openings.
constexpr EndgameMaterial fivePieceOrder[] = {
    {0, 3, 0, 2}, {1, 2, 0, 2}, {1, 2, 1, 1}, {0, 3, 1, 1}, {1, 3, 0, 1}, {2, 1, 1, 1}, {0, 4, 0, 1}, {2, 1, 0, 2},
    {3, 1, 0, 1}, {2, 2, 0, 1}, {3, 0, 1, 1}, {2, 2, 1, 0}, {2, 1, 2, 0}, {1, 2, 2, 0}, {3, 1, 1, 0}, {3, 0, 2, 0},
    {0, 3, 2, 0}, {0, 4, 1, 0}, {4, 0, 0, 1}, {3, 0, 0, 2}, {1, 3, 1, 0}, {4, 0, 1, 0},
};

struct Options {
    std::vector<std::string> words;
    std::uint32_t blockSize = 8192; // see the README: compression against inflating on a cache miss
    int threads = 4;
    std::uint64_t samples = 20000;
    std::uint32_t seed = 1;
    std::string file;
    int games = 400;
    std::uint64_t nodes = 3000;
};

Options readOptions(int argc, char** argv)
{
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name.substr(0, 2) != "--") {
            options.words.emplace_back(name);
            continue;
        }
        requireValid(i + 1 < argc);
        const std::string_view value = argv[++i];
        if (name == "--block-size") {
            options.blockSize = static_cast<std::uint32_t>(readToolNumber(value, 256, 1 << 20));
        } else if (name == "--threads") {
            options.threads = static_cast<int>(readToolNumber(value, 1, 64));
        } else if (name == "--samples") {
            options.samples = readToolNumber(value, 0, 100000000);
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint32_t>(readToolNumber(value, 0, 0xFFFFFFFFu));
        } else if (name == "--file") {
            options.file = value;
        } else if (name == "--games") {
            options.games = static_cast<int>(readToolNumber(value, 1, 100000));
        } else if (name == "--nodes") {
            options.nodes = readToolNumber(value, 1, 100000000);
        } else {
            requireValid(false);
        }
    }
    return options;
}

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

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string materialName(const EndgameMaterial& m)
{
    return std::to_string(m.men0) + "m" + std::to_string(m.kings0) + "k v " + std::to_string(m.men1) + "m" +
           std::to_string(m.kings1) + "k";
}

RetroSolution solveTimed(int maxTotal, int threads)
{
    const auto start = std::chrono::steady_clock::now();
    initBinomials();
    initCheckersTables();
    RetroSolution solution;
    std::uint64_t positions = 0;
    for (int total = 2; total <= maxTotal; ++total) {
        for (const EndgameMaterial& m : materialsOfTotal(total)) {
            solveMaterial(solution, m, threads);
            positions += endgameTableSize(m);
        }
        std::printf("solved %d pieces: %llu positions so far, %.1f s\n", total, static_cast<unsigned long long>(positions),
                    secondsSince(start));
        std::fflush(stdout);
    }
    return solution;
}

// Values never looked up repeat the stored value before them, which costs nothing compressed.
EgdbTableData tableData(const RetroTable& table, bool packed)
{
    std::vector<std::uint8_t> bytes(table.values.size());
    std::uint8_t previous = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint16_t v = table.values[i];
        if (v != retroNotStored) {
            if (!packed && v > 255) throw std::runtime_error("a distance of " + materialName(table.material) + " beyond one byte");
            // Packed tables keep the outcome only; the parity of a value gives it.
            previous = static_cast<std::uint8_t>(packed ? (v == 0 ? 0 : 2 - v % 2) : v);
        }
        bytes[i] = previous;
    }
    return {table.material, packed, packed ? packTableValues(bytes) : bytes};
}

std::size_t compressedBytes(const CompressedTable& table)
{
    std::size_t bytes = 0;
    for (const std::string& block : table.blocks) bytes += block.size();
    return bytes;
}

// Within the file size: the 2- and 3-piece tables with distances, the 4-piece ones packed, then
// 5-piece tables packed, most frequent first (one that does not fit is skipped); what room is
// left gives 4-piece tables their distances, cheapest first.
int writeDatabase(const Options& options)
{
    const auto start = std::chrono::steady_clock::now();
    const RetroSolution solution = solveTimed(solvedTotal, options.threads);
    const double solveSeconds = secondsSince(start);

    std::vector<CompressedTable> chosen;
    std::size_t blocks = 0;
    std::size_t blockBytes = 0;
    auto roomFor = [&](std::size_t moreBlocks, std::size_t moreBytes, std::size_t moreTables) {
        return endgameHeaderBytes(chosen.size() + moreTables, blocks + moreBlocks) + blockBytes + moreBytes <= egdbFileSize;
    };
    auto take = [&](CompressedTable table) {
        if (!roomFor(table.blocks.size(), compressedBytes(table), 1)) return false;
        blocks += table.blocks.size();
        blockBytes += compressedBytes(table);
        chosen.push_back(std::move(table));
        return true;
    };
    auto tableOf = [&solution](const EndgameMaterial& m) -> const RetroTable& {
        return solution.tables[static_cast<std::size_t>(solution.tableOf[m.men0][m.kings0][m.men1][m.kings1])];
    };
    for (const RetroTable& table : solution.tables) {
        const int total = pieceTotal(table.material);
        if (total > everyTableTotal) continue;
        if (!take(compressTable(tableData(table, total == everyTableTotal), options.blockSize))) {
            throw std::runtime_error("the tables of up to 4 pieces do not fit the file");
        }
    }
    for (const EndgameMaterial& m : fivePieceOrder) {
        CompressedTable compressed = compressTable(tableData(tableOf(m), true), options.blockSize);
        const std::size_t bytes = compressedBytes(compressed);
        const bool taken = take(std::move(compressed));
        std::printf("%-13s packed: %7zu bytes, %s\n", materialName(m).c_str(), bytes, taken ? "taken" : "left out");
    }
    // Distances for the 4-piece tables the remaining room allows, the smallest increase first.
    std::vector<std::pair<std::size_t, CompressedTable>> upgrades;
    for (const CompressedTable& table : chosen) {
        if (!table.packed || pieceTotal(table.material) != everyTableTotal) continue;
        CompressedTable bytesTable = compressTable(tableData(tableOf(table.material), false), options.blockSize);
        const std::size_t growth = compressedBytes(bytesTable) - compressedBytes(table);
        upgrades.emplace_back(growth, std::move(bytesTable));
    }
    std::sort(upgrades.begin(), upgrades.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [growth, bytesTable] : upgrades) {
        auto old = std::find_if(chosen.begin(), chosen.end(),
                                [&](const CompressedTable& t) { return sameMaterial(t.material, bytesTable.material); });
        const std::size_t moreBlocks = bytesTable.blocks.size() - old->blocks.size();
        const bool taken = roomFor(moreBlocks, growth, 0);
        std::printf("%-13s with distances: %7zu bytes more, %s\n", materialName(bytesTable.material).c_str(), growth,
                    taken ? "taken" : "left out");
        if (!taken) continue;
        blocks += moreBlocks;
        blockBytes += growth;
        *old = std::move(bytesTable);
    }
    const std::string file = assembleEndgameFile(chosen, options.blockSize);
    write(options.words[0], padded(file, egdbFileSize, "egdb.bin"));
    std::printf("%zu tables, block size %u, %zu bytes of data, %zu of padding; solved in %.1f s, %.1f s in all\n",
                chosen.size(), options.blockSize, file.size(), egdbFileSize - file.size(), solveSeconds,
                secondsSince(start));
    return 0;
}

void printCounts(const char* what, const VerifyCounts& counts)
{
    std::printf("%s: %llu checked, %llu mismatches\n", what, static_cast<unsigned long long>(counts.checked),
                static_cast<unsigned long long>(counts.mismatches));
    for (const std::string& example : counts.examples) std::printf("  %s\n", example.c_str());
}

int verify(const Options& options)
{
    std::string fileBytes;
    std::vector<std::uint32_t> cache(egdbCacheEntries);
    if (!options.file.empty()) {
        fileBytes = readWholeFile(options.file);
        if (!loadEndgameDb(fileBytes.data(), fileBytes.size(), cache.data(), cache.size() * sizeof(std::uint32_t))) {
            throw std::runtime_error("cannot load " + options.file);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const RetroSolution solution = solveTimed(solvedTotal, options.threads);
    std::vector<SolvedTable> plain = solveEndgameTables(everyTableTotal);
    std::printf("plain solve of up to %d pieces done, %.1f s\n", everyTableTotal, secondsSince(start));
    const VerifyCounts same = comparePlainTables(plain, solution);
    printCounts("up to 4 pieces, every stored index against the plain solver", same);

    std::function<int(const CheckersPosition&, int&)> fileProbe;
    if (!fileBytes.empty()) fileProbe = [](const CheckersPosition& p, int& d) { return static_cast<int>(endgameProbe(p, d)); };
    const VerifyCounts sampled = sampleAgainstSearch(solution, solvedTotal, options.samples, options.seed, fileProbe);
    printCounts("5-piece sample against a 1-3 ply search", sampled);
    if (fileProbe) {
        std::printf("  of which %llu also answered by %s\n", static_cast<unsigned long long>(sampled.fileChecked),
                    options.file.c_str());
        // Every table of the file against the solution at every stored index, read from the
        // inflated blocks: the outcome, and the distance where the table keeps it.
        std::vector<std::uint8_t> inflated(endgameDecompressedSize());
        if (!endgameDecompressAll(inflated.data(), inflated.size()) || !endgameReadFrom(inflated.data())) {
            throw std::runtime_error("cannot inflate " + options.file);
        }
        VerifyCounts fileCounts;
        for (int t = 0; t < endgameTableCount(); ++t) {
            const EndgameMaterial m = endgameTableAt(t).material;
            const std::vector<std::uint16_t>& values = solution.tables[static_cast<std::size_t>(solution.tableOf[m.men0][m.kings0][m.men1][m.kings1])].values;
            for (std::uint64_t index = 0; index < values.size(); ++index) {
                const std::uint16_t v = values[index];
                if (v == retroNotStored) continue;
                CheckersPosition position;
                endgamePositionAt(m, index, position);
                int distance = -1;
                const ProbeResult answer = endgameProbe(position, distance);
                ++fileCounts.checked;
                const ProbeResult expected = v == 0 ? ProbeDraw : (v % 2 == 0 ? ProbeWin : ProbeLoss);
                if (answer != expected || (distance >= 0 && distance + 1 != v)) ++fileCounts.mismatches;
            }
        }
        endgameReadFrom(nullptr);
        printCounts("every table of the file at every stored index", fileCounts);
        if (fileCounts.mismatches != 0) return 1;
    }
    return same.mismatches == 0 && sampled.mismatches == 0 ? 0 : 1;
}

int list(const Options& options)
{
    const std::string bytes = readWholeFile(options.words[0]);
    const EgdbListing listing = listEndgameFile(bytes);
    std::printf("table  material       pieces  kind    positions  blocks  compressed\n");
    std::uint64_t positions = 0;
    for (std::size_t t = 0; t < listing.rows.size(); ++t) {
        const EgdbListing::Row& row = listing.rows[t];
        positions += row.positions;
        std::printf("%5zu  %-13s  %6d  %-6s  %9llu  %6u  %10llu\n", t, materialName(row.material).c_str(),
                    pieceTotal(row.material), row.packed ? "packed" : "byte", static_cast<unsigned long long>(row.positions),
                    row.blocks, static_cast<unsigned long long>(row.compressedBytes));
    }
    std::printf("%zu tables, %llu positions, block size %u, %llu bytes of data, %llu of padding, %zu in all\n",
                listing.rows.size(), static_cast<unsigned long long>(positions), listing.blockSize,
                static_cast<unsigned long long>(listing.compressedBytes),
                static_cast<unsigned long long>(listing.paddingBytes), bytes.size());
    return 0;
}

// Self-play with the hand evaluation and no database, from random four-ply openings.
int frequencies(const Options& options)
{
    initCheckersTables();
    std::vector<unsigned char> buffer(std::size_t{4} << 20);
    TransTable table;
    initTransTable(table, buffer.data(), buffer.size());
    resetSearchTables(table);
    SearchLimits limits;
    limits.nodeLimit = options.nodes;
    std::mt19937 random(options.seed);
    std::map<std::string, std::uint64_t> counts;
    std::uint64_t quiet = 0;
    for (int game = 0; game < options.games; ++game) {
        CheckersPosition position;
        checkersInitialPosition(position);
        std::vector<std::uint64_t> history;
        int reversible = 0;
        for (int ply = 0; ply < 300 && reversible < 80; ++ply) {
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            if (count == 0) break;
            const int pieces = std::popcount(position.pieces[0] | position.pieces[1]);
            if (pieces < solvedTotal) break;
            if (pieces == solvedTotal && moves[0].captured == 0 && position.pieces[0] != 0 && position.pieces[1] != 0) {
                EndgameMaterial m = endgameMaterialOf(position);
                if (!endgameKeepsColours(m)) m = endgameMaterialOf(endgameMirror(position));
                ++counts[materialName(m)];
                ++quiet;
            }
            CheckersMove move = moves[random() % static_cast<unsigned>(count)];
            if (ply >= 4) {
                clearSearchTables();
                stopSearch = 0;
                SearchResult result;
                checkersThink(result, position, history.data(), static_cast<int>(history.size()), reversible, limits);
                move = unpackCheckersMove(result.move);
            }
            history.push_back(position.hash);
            reversible = checkersMakeMove(position, move) ? 0 : reversible + 1;
        }
    }
    std::vector<std::pair<std::uint64_t, std::string>> order;
    for (const auto& [name, count] : counts) order.emplace_back(count, name);
    std::sort(order.rbegin(), order.rend());
    std::printf("%llu quiet 5-piece positions in %d games\n", static_cast<unsigned long long>(quiet), options.games);
    for (const auto& [count, name] : order) std::printf("%-13s  %llu\n", name.c_str(), static_cast<unsigned long long>(count));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const char* usage = "usage: make-checkers-data egdb <out-file> [--block-size S] [--threads N]\n"
                        "       make-checkers-data verify [--samples N] [--seed S] [--threads N] [--file egdb.bin]\n"
                        "       make-checkers-data list <egdb.bin>\n"
                        "       make-checkers-data nnue-material <out-file>\n"
                        "       make-checkers-data frequencies [--games N] [--nodes N] [--seed S]\n";
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string_view mode = argv[1];
    Options options;
    try {
        options = readOptions(argc, argv);
        // Files named on the command line: one for each mode that writes or reads one.
        const bool takesFile = mode == "egdb" || mode == "list" || mode == "nnue-material";
        requireValid(options.words.size() == (takesFile ? 1u : 0u));
    } catch (const std::exception&) {
        std::fputs(usage, stderr);
        return 2;
    }
    try {
        if (mode == "egdb") return writeDatabase(options);
        if (mode == "verify") return verify(options);
        if (mode == "list") return list(options);
        if (mode == "frequencies") return frequencies(options);
        if (mode == "nnue-material") {
            write(options.words[0], padded(materialNetwork(), nnueFileSize, "nnue.bin"));
            return 0;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make-checkers-data: %s\n", failure.what());
        return 1;
    }
    std::fputs(usage, stderr);
    return 2;
}
