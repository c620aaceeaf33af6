#include "endgame_solver.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "core/checkers_movegen.h"

namespace {
constexpr int unknown = -1;

int lossValue(int distance)
{
    return distance + 1;
}

int winValue(int distance)
{
    return distance + 1;
}

bool isWin(int value)
{
    return value != 0 && value % 2 == 0;
}

bool isLoss(int value)
{
    return value % 2 == 1;
}

int distanceOf(int value)
{
    return value - 1;
}

struct Solver {
    std::vector<SolvedTable> tables;

    int tableOf(const EndgameMaterial& m) const
    {
        for (std::size_t t = 0; t < tables.size(); ++t) {
            const EndgameMaterial& other = tables[t].material;
            if (other.men0 == m.men0 && other.kings0 == m.kings0 && other.men1 == m.men1 && other.kings1 == m.kings1) {
                return static_cast<int>(t);
            }
        }
        return -1;
    }

    // Table and index of a position without a pending jump.
    bool locate(const CheckersPosition& position, int& table, std::uint64_t& index) const
    {
        const bool keep = endgameKeepsColours(endgameMaterialOf(position));
        const CheckersPosition canonical = keep ? position : endgameMirror(position);
        const EndgameMaterial material = endgameMaterialOf(canonical);
        table = tableOf(material);
        if (table < 0) return false;
        index = endgameIndex(material, canonical);
        return index < tables[table].values.size();
    }

    // The value of a solved position: its table's byte, or the best jump when one is pending.
    int valueOf(const CheckersPosition& position) const
    {
        const int side = position.sideToMove;
        if (position.pieces[side] == 0) return lossValue(0);
        if (checkersHasCapture(position, side)) return bestJump(position);
        int table = 0;
        std::uint64_t index = 0;
        if (!locate(position, table, index)) throw std::runtime_error("unsolved position");
        return tables[table].values[index];
    }

    // Wins take the shortest distance, losses the longest.
    int bestJump(const CheckersPosition& position) const
    {
        CheckersMove moves[checkersMaxMoves];
        const int count = checkersGenerateMoves(position, moves, nullptr);
        int shortestWin = -1;
        bool draw = false;
        int longestLoss = 0;
        for (int i = 0; i < count; ++i) {
            CheckersPosition child = position;
            checkersMakeMove(child, moves[i]);
            const int value = valueOf(child);
            if (isLoss(value)) {
                const int win = distanceOf(value) + 1;
                if (shortestWin < 0 || win < shortestWin) shortestWin = win;
            } else if (value == 0) {
                draw = true;
            } else {
                longestLoss = std::max(longestLoss, distanceOf(value) + 1);
            }
        }
        if (shortestWin >= 0) return winValue(shortestWin);
        if (draw) return 0;
        return lossValue(longestLoss);
    }

    void solveTotal(int total);
};

std::vector<EndgameMaterial> materialsWithTotal(int total)
{
    std::vector<EndgameMaterial> materials;
    for (int men0 = 0; men0 <= endgameMaxCount; ++men0) {
        for (int kings0 = 0; kings0 <= endgameMaxCount; ++kings0) {
            for (int men1 = 0; men1 <= endgameMaxCount; ++men1) {
                const int kings1 = total - men0 - kings0 - men1;
                if (kings1 < 0 || kings1 > endgameMaxCount) continue;
                const EndgameMaterial m{men0, kings0, men1, kings1};
                if (men0 + kings0 == 0 || men1 + kings1 == 0 || !endgameKeepsColours(m)) continue;
                materials.push_back(m);
            }
        }
    }
    return materials;
}

// Positions of one piece total are solved together, since crowning moves between their tables.
// Pass k settles the positions won in exactly k plies and every position whose moves all lead to
// settled wins of the opponent; what no pass settles is a draw.
void Solver::solveTotal(int total)
{
    const std::size_t first = tables.size();
    std::vector<std::uint64_t> base;
    std::uint64_t nodeCount = 0;
    for (const EndgameMaterial& m : materialsWithTotal(total)) {
        base.push_back(nodeCount);
        const std::uint64_t size = endgameTableSize(m);
        tables.push_back({m, std::vector<std::uint8_t>(size, 0)});
        nodeCount += size;
    }

    // A child is a node number, or a settled value v stored as -1 - v.
    std::vector<int> value(nodeCount, 0);
    std::vector<std::uint32_t> childStart;
    std::vector<std::int32_t> children;
    std::vector<std::uint32_t> pending;
    std::vector<std::uint32_t> pendingChildren;
    int longest = 0;
    for (std::size_t t = first; t < tables.size(); ++t) {
        const std::uint64_t size = tables[t].values.size();
        for (std::uint64_t index = 0; index < size; ++index) {
            const std::uint32_t node = static_cast<std::uint32_t>(base[t - first] + index);
            CheckersPosition position;
            if (!endgamePositionAt(tables[t].material, index, position)) continue;
            if (checkersHasCapture(position, position.sideToMove)) continue;
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            if (count == 0) {
                value[node] = lossValue(0);
                continue;
            }
            value[node] = unknown;
            pending.push_back(node);
            pendingChildren.push_back(static_cast<std::uint32_t>(children.size()));
            for (int i = 0; i < count; ++i) {
                CheckersPosition child = position;
                checkersMakeMove(child, moves[i]);
                if (checkersHasCapture(child, child.sideToMove)) {
                    const int settled = bestJump(child);
                    longest = std::max(longest, distanceOf(settled));
                    children.push_back(-1 - settled);
                    continue;
                }
                int childTable = 0;
                std::uint64_t childIndex = 0;
                if (!locate(child, childTable, childIndex)) throw std::runtime_error("child outside the tables");
                children.push_back(static_cast<std::int32_t>(base[childTable - first] + childIndex));
            }
        }
    }
    pendingChildren.push_back(static_cast<std::uint32_t>(children.size()));

    auto childValue = [&](std::int32_t child) { return child < 0 ? -1 - child : value[child]; };
    std::vector<std::uint32_t> open(pending.size());
    for (std::uint32_t i = 0; i < open.size(); ++i) open[i] = i;
    bool changed = true;
    for (int pass = 1; changed || pass <= longest + 1; ++pass) {
        changed = false;
        std::size_t kept = 0;
        for (const std::uint32_t item : open) {
            bool win = false;
            bool allWins = true;
            int longestWin = 0;
            for (std::uint32_t c = pendingChildren[item]; c < pendingChildren[item + 1]; ++c) {
                const int v = childValue(children[c]);
                if (v != unknown && isLoss(v) && distanceOf(v) == pass - 1) win = true;
                if (v == unknown || !isWin(v)) {
                    allWins = false;
                } else {
                    longestWin = std::max(longestWin, distanceOf(v));
                }
            }
            int& settled = value[pending[item]];
            if (win) {
                settled = winValue(pass);
            } else if (allWins) {
                settled = lossValue(longestWin + 1);
            } else {
                open[kept++] = item;
                continue;
            }
            if (settled > 255) throw std::runtime_error("distance beyond one byte");
            longest = std::max(longest, distanceOf(settled));
            changed = true;
        }
        open.resize(kept);
    }

    for (std::size_t t = first; t < tables.size(); ++t) {
        std::vector<std::uint8_t>& bytes = tables[t].values;
        for (std::uint64_t index = 0; index < bytes.size(); ++index) {
            const int v = value[base[t - first] + index];
            bytes[index] = static_cast<std::uint8_t>(v == unknown ? 0 : v);
        }
    }
}
} // namespace

std::vector<SolvedTable> solveEndgameTables(int maxTotal)
{
    initBinomials();
    initCheckersTables();
    Solver solver;
    for (int total = 2; total <= maxTotal; ++total) solver.solveTotal(total);
    return std::move(solver.tables);
}
