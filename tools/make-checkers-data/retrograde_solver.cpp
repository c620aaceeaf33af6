#include "retrograde_solver.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/checkers_movegen.h"

namespace {
constexpr std::uint16_t unsettled = 0xFFFE;
constexpr std::uint16_t noWin = 0xFFFF;
constexpr std::uint64_t chunkSize = 1 << 15;

bool isLoss(std::uint16_t value)
{
    return value % 2 == 1;
}

std::uint16_t encoded(int distance)
{
    if (distance + 1 >= unsettled) throw std::runtime_error("distance beyond 16 bits");
    return static_cast<std::uint16_t>(distance + 1);
}

// Per node while the child lists are built: what the children outside the table already decide.
struct NodeFacts {
    std::uint16_t shortestWin = noWin; // through a child lost for the opponent
    std::uint16_t longestWin = 0;      // of the children won by the opponent so far, in plies
    std::uint8_t internal = 0;         // children in the table not yet settled
    bool drawChild = false;
    bool done = false;
};

struct Chunk {
    std::vector<std::uint32_t> children; // internal children of the chunk's nodes, node by node
};

void buildChunk(const RetroSolution& solution, const EndgameMaterial& material, std::uint64_t first,
                std::uint64_t last, std::vector<std::uint16_t>& value, std::vector<NodeFacts>& facts, Chunk& chunk)
{
    CheckersMove moves[checkersMaxMoves];
    for (std::uint64_t index = first; index < last; ++index) {
        CheckersPosition position;
        if (!endgamePositionAt(material, index, position) || checkersHasCapture(position, position.sideToMove)) {
            value[index] = retroNotStored;
            continue;
        }
        const int count = checkersGenerateMoves(position, moves, nullptr);
        NodeFacts& node = facts[index];
        if (count == 0) {
            value[index] = encoded(0);
            continue;
        }
        value[index] = unsettled;
        for (int i = 0; i < count; ++i) {
            CheckersPosition child = position;
            checkersMakeMove(child, moves[i]);
            if (!checkersHasCapture(child, child.sideToMove) && std::popcount(child.kings) == std::popcount(position.kings)) {
                // Neither a jump for the opponent nor a crowning: the child lies in this table.
                chunk.children.push_back(static_cast<std::uint32_t>(endgameIndex(material, child)));
                ++node.internal;
                continue;
            }
            const std::uint16_t v = retroValueOf(solution, child);
            if (v == 0) {
                node.drawChild = true;
            } else if (isLoss(v)) {
                node.shortestWin = std::min<std::uint16_t>(node.shortestWin, v); // loss in v - 1: win in v
            } else {
                node.longestWin = std::max<std::uint16_t>(node.longestWin, static_cast<std::uint16_t>(v - 1));
            }
        }
    }
}

std::uint16_t lookUp(const RetroSolution& solution, const CheckersPosition& position)
{
    EndgameMaterial m = endgameMaterialOf(position);
    const bool keep = endgameKeepsColours(m);
    const CheckersPosition canonical = keep ? position : endgameMirror(position);
    if (!keep) m = endgameMaterialOf(canonical);
    const int table = solution.tableOf[m.men0][m.kings0][m.men1][m.kings1];
    if (table < 0) throw std::runtime_error("position of an unsolved material");
    const std::uint16_t v = solution.tables[table].values[endgameIndex(m, canonical)];
    if (v == retroNotStored) throw std::runtime_error("lookup of a position that is not stored");
    return v;
}
} // namespace

RetroSolution::RetroSolution()
{
    std::fill(&tableOf[0][0][0][0], &tableOf[0][0][0][0] + 6 * 6 * 6 * 6, std::int16_t{-1});
}

int pieceTotal(const EndgameMaterial& m)
{
    return m.men0 + m.kings0 + m.men1 + m.kings1;
}

bool sameMaterial(const EndgameMaterial& a, const EndgameMaterial& b)
{
    return a.men0 == b.men0 && a.kings0 == b.kings0 && a.men1 == b.men1 && a.kings1 == b.kings1;
}

std::vector<EndgameMaterial> materialsOfTotal(int total)
{
    std::vector<EndgameMaterial> materials;
    for (int men = 0; men <= total; ++men) {
        for (int men0 = 0; men0 <= std::min(men, endgameMaxCount); ++men0) {
            const int men1 = men - men0;
            if (men1 > endgameMaxCount) continue;
            for (int kings0 = 0; kings0 <= std::min(total - men, endgameMaxCount); ++kings0) {
                const int kings1 = total - men - kings0;
                if (kings1 > endgameMaxCount) continue;
                const EndgameMaterial m{men0, kings0, men1, kings1};
                if (men0 + kings0 == 0 || men1 + kings1 == 0 || !endgameKeepsColours(m)) continue;
                materials.push_back(m);
            }
        }
    }
    return materials;
}

std::uint16_t retroParentValue(const std::uint16_t* childValues, int count)
{
    int shortestWin = -1;
    bool draw = false;
    int longestLoss = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t v = childValues[i];
        if (v == 0) {
            draw = true;
        } else if (isLoss(v)) {
            if (shortestWin < 0 || v < shortestWin) shortestWin = v;
        } else {
            longestLoss = std::max<int>(longestLoss, v);
        }
    }
    // A child's value is its distance + 1, which is the parent's distance.
    if (shortestWin >= 0) return encoded(shortestWin);
    if (draw) return 0;
    return encoded(longestLoss);
}

std::uint16_t retroValueOverMoves(const CheckersPosition& position,
                                  const std::function<std::uint16_t(const CheckersPosition&)>& childValue)
{
    CheckersMove moves[checkersMaxMoves];
    std::uint16_t values[checkersMaxMoves];
    const int count = checkersGenerateMoves(position, moves, nullptr);
    for (int i = 0; i < count; ++i) {
        CheckersPosition child = position;
        checkersMakeMove(child, moves[i]);
        values[i] = childValue(child);
    }
    return retroParentValue(values, count);
}

std::uint16_t retroValueOf(const RetroSolution& solution, const CheckersPosition& position)
{
    const int side = position.sideToMove;
    if (position.pieces[side] == 0) return encoded(0);
    if (!checkersHasCapture(position, side)) return lookUp(solution, position);
    return retroValueOverMoves(position, [&solution](const CheckersPosition& child) { return retroValueOf(solution, child); });
}

void solveMaterial(RetroSolution& solution, const EndgameMaterial& material, int threads)
{
    const std::uint64_t size = endgameTableSize(material);
    if (size >= 0xFFFFFFFFu) throw std::runtime_error("table too large");
    std::vector<std::uint16_t> value(size, 0);
    std::vector<NodeFacts> facts(size);

    // Child lists in chunks, so the threads write disjoint parts and the edges keep node order.
    const std::uint64_t chunkCount = (size + chunkSize - 1) / chunkSize;
    std::vector<Chunk> chunks(chunkCount);
    std::atomic<std::uint64_t> nextChunk{0};
    std::vector<std::string> failures(static_cast<std::size_t>(std::max(threads, 1)));
    auto work = [&](int worker) {
        try {
            for (std::uint64_t c = nextChunk++; c < chunkCount; c = nextChunk++) {
                buildChunk(solution, material, c * chunkSize, std::min(size, (c + 1) * chunkSize), value, facts,
                           chunks[c]);
            }
        } catch (const std::exception& failure) {
            failures[worker] = failure.what();
            nextChunk = chunkCount;
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& thread : pool) thread.join();
    for (const std::string& failure : failures) {
        if (!failure.empty()) throw std::runtime_error(failure);
    }

    // Parents of each node (CSR) from the child lists.
    std::vector<std::uint32_t> parentStart(size + 1, 0);
    for (const Chunk& chunk : chunks) {
        for (std::uint32_t child : chunk.children) ++parentStart[child + 1];
    }
    for (std::uint64_t i = 0; i < size; ++i) parentStart[i + 1] += parentStart[i];
    std::vector<std::uint32_t> parents(parentStart[size]);
    {
        std::vector<std::uint32_t> fill(parentStart.begin(), parentStart.end() - 1);
        for (std::uint64_t c = 0; c < chunkCount; ++c) {
            std::size_t edge = 0;
            const std::vector<std::uint32_t>& children = chunks[c].children;
            for (std::uint64_t node = c * chunkSize; node < std::min(size, (c + 1) * chunkSize); ++node) {
                for (int k = 0; k < facts[node].internal; ++k) {
                    parents[fill[children[edge++]]++] = static_cast<std::uint32_t>(node);
                }
            }
            chunks[c] = Chunk{};
        }
    }

    // Settled nodes wait in a queue by distance; a node's value is final once settled, since
    // distances come out in increasing order.
    std::vector<std::vector<std::uint32_t>> queue;
    auto push = [&queue](std::uint64_t node, int distance) {
        if (static_cast<std::size_t>(distance) >= queue.size()) queue.resize(static_cast<std::size_t>(distance) + 1);
        queue[static_cast<std::size_t>(distance)].push_back(static_cast<std::uint32_t>(node));
    };
    auto canLose = [&facts](std::uint64_t node) { return !facts[node].drawChild && facts[node].shortestWin == noWin; };
    for (std::uint64_t node = 0; node < size; ++node) {
        if (value[node] == encoded(0)) {
            push(node, 0);
        } else if (value[node] == unsettled) {
            const NodeFacts& f = facts[node];
            if (f.shortestWin != noWin) {
                push(node, f.shortestWin);
            } else if (f.internal == 0 && canLose(node)) {
                value[node] = encoded(f.longestWin + 1);
                push(node, f.longestWin + 1);
            }
        }
    }
    for (std::size_t distance = 0; distance < queue.size(); ++distance) {
        for (std::size_t k = 0; k < queue[distance].size(); ++k) {
            const std::uint32_t node = queue[distance][k];
            NodeFacts& f = facts[node];
            if (value[node] == unsettled) value[node] = encoded(static_cast<int>(distance)); // a win by a constant
            if (f.done || value[node] != encoded(static_cast<int>(distance))) continue;
            f.done = true;
            const bool lost = isLoss(value[node]);
            for (std::uint32_t p = parentStart[node]; p < parentStart[node + 1]; ++p) {
                const std::uint32_t parent = parents[p];
                if (value[parent] != unsettled) continue;
                if (lost) {
                    value[parent] = encoded(static_cast<int>(distance) + 1);
                    push(parent, static_cast<int>(distance) + 1);
                    continue;
                }
                NodeFacts& pf = facts[parent];
                pf.longestWin = std::max<std::uint16_t>(pf.longestWin, static_cast<std::uint16_t>(distance));
                if (--pf.internal == 0 && canLose(parent)) {
                    value[parent] = encoded(pf.longestWin + 1);
                    push(parent, pf.longestWin + 1);
                }
            }
        }
        std::vector<std::uint32_t>().swap(queue[distance]);
    }
    for (std::uint16_t& v : value) {
        if (v == unsettled) v = 0;
    }

    const auto number = static_cast<std::int16_t>(solution.tables.size());
    solution.tables.push_back({material, std::move(value)});
    solution.tableOf[material.men0][material.kings0][material.men1][material.kings1] = number;
}

RetroSolution solveAllTables(int maxTotal, int threads)
{
    initBinomials();
    initCheckersTables();
    RetroSolution solution;
    for (int total = 2; total <= maxTotal; ++total) {
        for (const EndgameMaterial& m : materialsOfTotal(total)) solveMaterial(solution, m, threads);
    }
    return solution;
}
