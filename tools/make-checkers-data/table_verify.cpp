#include "table_verify.h"

#include <algorithm>
#include <random>

#include "core/checkers_movegen.h"

namespace {
constexpr std::size_t maxExamples = 10;

int outcomeOf(std::uint16_t value)
{
    if (value == 0) return ProbeDraw;
    return value % 2 == 0 ? ProbeWin : ProbeLoss;
}

void mismatch(VerifyCounts& counts, const std::string& text)
{
    ++counts.mismatches;
    if (counts.examples.size() < maxExamples) counts.examples.push_back(text);
}

std::string describe(const EndgameMaterial& m, std::uint64_t index)
{
    return std::to_string(m.men0) + "m" + std::to_string(m.kings0) + "k-" + std::to_string(m.men1) + "m" +
           std::to_string(m.kings1) + "k #" + std::to_string(index);
}
} // namespace

VerifyCounts comparePlainTables(const std::vector<SolvedTable>& plain, const RetroSolution& solution)
{
    VerifyCounts counts;
    for (const SolvedTable& table : plain) {
        const EndgameMaterial& m = table.material;
        const int number = solution.tableOf[m.men0][m.kings0][m.men1][m.kings1];
        if (number < 0) {
            mismatch(counts, describe(m, 0) + ": not solved");
            continue;
        }
        const std::vector<std::uint16_t>& values = solution.tables[number].values;
        for (std::uint64_t index = 0; index < table.values.size(); ++index) {
            if (values[index] == retroNotStored) continue;
            ++counts.checked;
            if (values[index] != table.values[index]) {
                mismatch(counts, describe(m, index) + ": " + std::to_string(values[index]) + " against " +
                                     std::to_string(table.values[index]));
            }
        }
    }
    return counts;
}

std::uint16_t searchValue(const RetroSolution& solution, const CheckersPosition& position, int depth)
{
    const int side = position.sideToMove;
    if (position.pieces[side] == 0) return 1;
    const bool jump = checkersHasCapture(position, side);
    if (depth <= 0 && !jump) return retroValueOf(solution, position);
    return retroValueOverMoves(position, [&](const CheckersPosition& child) {
        return searchValue(solution, child, jump ? depth : depth - 1);
    });
}

VerifyCounts sampleAgainstSearch(const RetroSolution& solution, int total, std::uint64_t samples, std::uint32_t seed,
                                 const std::function<int(const CheckersPosition&, int&)>& fileProbe)
{
    VerifyCounts counts;
    std::vector<const RetroTable*> tables;
    for (const RetroTable& table : solution.tables) {
        if (pieceTotal(table.material) == total) tables.push_back(&table);
    }
    if (tables.empty()) return counts;
    std::mt19937_64 random(seed);
    while (counts.checked < samples) {
        const RetroTable& table = *tables[random() % tables.size()];
        const std::uint64_t index = random() % table.values.size();
        const std::uint16_t stored = table.values[index];
        if (stored == retroNotStored) continue;
        CheckersPosition position;
        endgamePositionAt(table.material, index, position);
        const int depth = 1 + static_cast<int>(random() % 3);
        const std::uint16_t searched = searchValue(solution, position, depth);
        ++counts.checked;
        if (searched != stored) {
            mismatch(counts, describe(table.material, index) + " depth " + std::to_string(depth) + ": stored " +
                                 std::to_string(stored) + ", searched " + std::to_string(searched));
            continue;
        }
        if (!fileProbe) continue;
        int distance = -1;
        const int answer = fileProbe(position, distance);
        if (answer == ProbeMiss) continue; // a table the file does not hold
        ++counts.fileChecked;
        if (answer != outcomeOf(stored) || (distance >= 0 && distance + 1 != stored && stored != 0)) {
            mismatch(counts, describe(table.material, index) + ": the file answers " + std::to_string(answer) + " " +
                                 std::to_string(distance) + ", solved " + std::to_string(stored));
        }
    }
    return counts;
}
