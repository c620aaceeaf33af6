/*
 * Checks the endgame database by comparing its answers with independently computed ones. Probes
 * take no database argument: an AttachedEndgameDb loads a file and endgameProbe then answers from
 * it, so what a probe returns depends on which object was loaded last and is still alive. The
 * first group of tests shares one load of the shipped egdb.bin and checks its tables, index,
 * mirroring and distances, the last against a retrograde search in GameGraph. The second group
 * builds small files from solved 2-piece tables, then packs, rewrites or damages them to pin down
 * the format, the jump handling and the cache. The last test needs no file and checks index
 * arithmetic alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "checkers_engine/endgame_db.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"
#include "endgame_solver.h"
#include "tests/support/checkers_data.h"

namespace {
// Compared for exact equality with the byte count of egdb.bin, so a regenerated file of another
// size fails until this number is updated with it.
constexpr std::size_t shippedEgdbSize = 1666357;

std::string describe(const CheckersPosition& position)
{
    char text[128];
    checkersWriteFen(position, text, sizeof text);
    return text;
}

// The defaulted comparison covers the distance too, so two wins of different length are unequal. A
// distance of -1 means that none is known, which is how draws, misses and outcome-only wins and
// losses appear.
struct Answer {
    ProbeResult result;
    int distance;
    bool operator==(const Answer&) const = default;
};

Answer probe(const CheckersPosition& position)
{
    // Starts as a miss without distance, so a probe that leaves the distance untouched still
    // yields a well-defined value to compare.
    Answer answer{ProbeMiss, -1};
    answer.result = endgameProbe(position, answer.distance);
    return answer;
}

// Every placement of the material's pieces: men of the first side on 0..27, of the second on
// 4..31, no two pieces on one square.
void forEachPlacement(const EndgameMaterial& m, const std::function<void(const CheckersPosition&)>& visit)
{
    struct Group {
        int count;
        int side;
        bool king;
        int low;
        int high;
    };
    // The order of the groups does not affect which placements come out, since a later group skips
    // squares that an earlier one took. A count of 0 passes straight on to the next group.
    const Group groups[4] = {{m.men0, 0, false, 0, 27}, {m.kings0, 0, true, 0, 31}, {m.men1, 1, false, 4, 31},
                             {m.kings1, 1, true, 0, 31}};
    // One position is changed in place through the whole recursion and handed out by reference, so
    // a visitor that wants to keep it must copy it.
    CheckersPosition position;
    // Places one piece per call. The arguments are the group being filled, how many of its pieces
    // are down and the lowest square the next may use. For a lone king against a lone king this
    // visits 32 * 31 = 992 placements, each with both sides to move, 1984 in all.
    std::function<void(int, int, int)> place = [&](int group, int placed, int from) {
        if (group == 4) {
            for (int side = 0; side < 2; ++side) {
                position.sideToMove = side;
                // The pieces and the side to move are set by hand, so the hash has to be
                // recomputed before anyone sees the position.
                position.hash = checkersHash(position);
                visit(position);
            }
            return;
        }
        const Group& g = groups[group];
        if (placed == g.count) {
            place(group + 1, 0, 0);
            return;
        }
        // Starting above the previous piece of the same group gives each set of squares once.
        // Without it two like kings on 3 and 9 would also come up as 9 and 3, and the bijection
        // test would see a repeated index.
        for (int square = std::max(from, g.low); square <= g.high; ++square) {
            const std::uint32_t bit = 1u << square;
            if (((position.pieces[0] | position.pieces[1]) & bit) != 0) continue;
            position.pieces[g.side] |= bit;
            if (g.king) position.kings |= bit;
            place(group, placed + 1, square + 1);
            // Takes the piece back so that the next square starts from the same board. Clearing
            // the king bit after a man is harmless, since this square was empty before.
            position.pieces[g.side] &= ~bit;
            position.kings &= ~bit;
        }
    };
    place(0, 0, 0);
}

// Win, loss or draw with its distance by a plain search of the game graph below the given
// positions: a side without moves (or pieces) has lost; a position is won in d + 1 when some
// move reaches a loss in d (the least such d), lost in d + 1 when every move reaches a win (the
// greatest d); a position never settled so is a draw. Captures are ordinary moves here.
struct GameGraph {
    // Open addressing over the position's fields; one slot per node and plenty to spare.
    static constexpr std::size_t slotCount = std::size_t{1} << 21;
    static constexpr std::uint32_t emptySlot = 0xFFFFFFFFu;
    // Holds node numbers, not positions: the position itself is in nodes, and a lookup compares
    // against it there.
    std::vector<std::uint32_t> slots = std::vector<std::uint32_t>(slotCount, emptySlot);
    std::vector<CheckersPosition> nodes;
    std::vector<std::uint32_t> childStart; // node i's children: childList[childStart[i]..childStart[i + 1])
    std::vector<std::uint32_t> childList;
    std::vector<Answer> values;

    // Compares the fields themselves and leaves the stored hash out, so a hash collision cannot
    // merge two positions in the graph.
    static bool same(const CheckersPosition& a, const CheckersPosition& b)
    {
        return a.pieces[0] == b.pieces[0] && a.pieces[1] == b.pieces[1] && a.kings == b.kings &&
               a.sideToMove == b.sideToMove;
    }

    // Returns the number of the position's node, appending a new one on first sight. Equal
    // positions reached by different paths share a node, which keeps the graph finite although
    // kings can shuffle back and forth.
    std::uint32_t add(const CheckersPosition& position)
    {
        std::uint64_t mixed = (std::uint64_t{position.pieces[0]} << 32 | position.pieces[1]) * 0x9E3779B97F4A7C15ull;
        mixed ^= (std::uint64_t{position.kings} << 1 | std::uint64_t(position.sideToMove)) * 0xC2B2AE3D27D4EB4Full;
        // Takes the start slot from the high bits of the product, which multiplication mixes best,
        // then steps forward with wraparound until it meets the position or an empty slot.
        for (std::size_t slot = (mixed >> 40) & (slotCount - 1);; slot = (slot + 1) & (slotCount - 1)) {
            if (slots[slot] == emptySlot) {
                // Stops at 2^20 nodes, half the slots. An empty slot therefore always remains,
                // which is what ends the probing loop for a position not yet in the table.
                if (nodes.size() * 2 >= slotCount) throw std::runtime_error("game graph beyond its table");
                slots[slot] = static_cast<std::uint32_t>(nodes.size());
                nodes.push_back(position);
                return slots[slot];
            }
            if (same(nodes[slots[slot]], position)) return slots[slot];
        }
    }

    // Expands the roots and whatever they lead to, breadth first, then solves. It appends to the
    // members and does not clear them, so it is meant to run once per graph.
    void build(const std::vector<CheckersPosition>& roots)
    {
        // Reserves the most nodes that add allows, so the vector does not reallocate while the
        // graph grows.
        nodes.reserve(slotCount / 2);
        for (const CheckersPosition& root : roots) add(root);
        // Nodes are numbered as found and expanded in that order, so their children lie in order.
        for (std::uint32_t node = 0; node < nodes.size(); ++node) {
            childStart.push_back(static_cast<std::uint32_t>(childList.size()));
            CheckersMove moves[checkersMaxMoves];
            // A copy rather than a reference, because add appends to nodes while the children are
            // being made from it.
            const CheckersPosition position = nodes[node];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            for (int i = 0; i < count; ++i) {
                CheckersPosition child = position;
                checkersMakeMove(child, moves[i]);
                // Two moves that reach the same child are listed twice. That is consistent,
                // because solve counts list entries on both sides: the parent then appears twice
                // in the child's parent list as well.
                childList.push_back(add(child));
            }
        }
        // The closing entry gives the last node an end, so childStart[i + 1] is valid for each
        // node.
        childStart.push_back(static_cast<std::uint32_t>(childList.size()));
        solve();
    }

    // Works backwards from the lost positions without moves. It first inverts the child lists into
    // parent lists, then passes each settled value up to the parents until nothing more can be
    // settled.
    void solve()
    {
        const std::size_t count = nodes.size();
        std::vector<std::uint32_t> parentStart(count + 1, 0);
        // A counting sort by child. Each count goes one place to the right, so the running sum
        // leaves the start of a child's parents at its own index: with 2, 0 and 1 parents the
        // array goes from 0,2,0,1 to 0,2,2,3.
        for (std::uint32_t child : childList) ++parentStart[child + 1];
        for (std::size_t i = 0; i < count; ++i) parentStart[i + 1] += parentStart[i];
        std::vector<std::uint32_t> parentList(childList.size());
        // Write cursors, one per child. They are a copy because the starts must stay intact for
        // the main loop below.
        std::vector<std::uint32_t> fill(parentStart.begin(), parentStart.end() - 1);
        for (std::uint32_t node = 0; node < count; ++node) {
            for (std::uint32_t c = childStart[node]; c < childStart[node + 1]; ++c) parentList[fill[childList[c]]++] = node;
        }

        std::vector<std::uint32_t> open(count);
        // Everything begins as a draw, and positions in cycles that neither side can break
        // favourably are never settled and keep this value.
        values.assign(count, {ProbeDraw, -1});
        std::vector<bool> settled(count, false);
        std::deque<std::uint32_t> queue;
        for (std::uint32_t node = 0; node < count; ++node) {
            // Counts the replies not yet known to win for the opponent. When it falls to zero, no
            // escape is left and the node is lost.
            open[node] = childStart[node + 1] - childStart[node];
            if (open[node] == 0) {
                values[node] = {ProbeLoss, 0};
                settled[node] = true;
                queue.push_back(node);
            }
        }
        // First in, first out: settled in order of distance, so the first win found is the
        // shortest and the last reply to settle a loss is the longest.
        while (!queue.empty()) {
            const std::uint32_t node = queue.front();
            queue.pop_front();
            const Answer value = values[node];
            for (std::uint32_t p = parentStart[node]; p < parentStart[node + 1]; ++p) {
                const std::uint32_t parent = parentList[p];
                // The first value stands. A won parent may have further losing children, but they
                // come later in the queue and so offer no shorter win.
                if (settled[parent]) continue;
                // Values are from the side to move in each position, so a child's loss is the
                // parent's win. With a child lost in 0 the parent is won in 1, and a node whose
                // replies are all such wins is lost in 2.
                if (value.result == ProbeLoss) {
                    values[parent] = {ProbeWin, value.distance + 1};
                } else if (--open[parent] == 0) {
                    values[parent] = {ProbeLoss, value.distance + 1};
                } else {
                    continue;
                }
                settled[parent] = true;
                queue.push_back(parent);
            }
        }
    }
};

// The database is loaded once for the whole suite and shared through static members, since loading
// it for each test would repeat the same work. Tests that change how it is read must put that
// back.
class ShippedEndgameDb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initCheckersTables();
        initBinomials();
        attached = new AttachedEndgameDb;
        const std::string file = shippedDataFile("egdb.bin");
        fileSize = file.size();
        // The block size is little-endian at offset 12 of the header. It is read here straight
        // from the file so that the decompression test has a figure that does not come from the
        // code under test; a file too short for a header gives 0.
        blockSize = file.size() >= 16 ? std::uint32_t{static_cast<unsigned char>(file[12])} |
                                            std::uint32_t{static_cast<unsigned char>(file[13])} << 8 |
                                            std::uint32_t{static_cast<unsigned char>(file[14])} << 16
                                      : 0;
        loaded = attached->load(file);
    }
    static void TearDownTestSuite()
    {
        delete attached;
        attached = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so a database that did not load
    // is reported as such and not as a string of misses.
    void SetUp() override { ASSERT_TRUE(loaded); }

    static std::vector<CheckersPosition> tablePositions(int table)
    {
        std::vector<CheckersPosition> positions;
        const std::uint64_t size = endgameTableSize(endgameTableAt(table).material);
        for (std::uint64_t index = 0; index < size; ++index) {
            CheckersPosition position;
            // Not every index belongs to a position, so the list can be shorter than the table.
            if (endgamePositionOf(table, index, position)) positions.push_back(position);
        }
        return positions;
    }

    static inline AttachedEndgameDb* attached = nullptr;
    static inline bool loaded = false;
    static inline std::size_t fileSize = 0;
    static inline std::uint64_t blockSize = 0;
};

TEST_F(ShippedEndgameDb, HoldsEveryTableUpToFourPiecesAndSomeOfFiveAtTheRequiredSize)
{
    EXPECT_EQ(fileSize, shippedEgdbSize);
    EXPECT_EQ(endgameMaxTotal(), 5);
    // Indexed by the number of pieces on the board, so 5 is the highest total it has room for.
    int tables[6] = {};
    for (int t = 0; t < endgameTableCount(); ++t) {
        const EndgameTable table = endgameTableAt(t);
        const EndgameMaterial& m = table.material;
        EXPECT_TRUE(endgameKeepsColours(m));
        const int total = m.men0 + m.kings0 + m.men1 + m.kings1;
        ++tables[total];
        // The smallest tables keep their distances; the 5-piece ones only the outcome.
        if (total <= 3) {
            EXPECT_FALSE(table.packed) << "table " << t;
        } else if (total == 5) {
            EXPECT_TRUE(table.packed) << "table " << t;
        }
    }
    EXPECT_EQ(tables[2], 3); // man or king against man or king, the stronger side first
    // Two pieces against one: the pair is two men, a man and a king, or two kings, and the single
    // piece is either kind, so 3 * 2 = 6.
    EXPECT_EQ(tables[3], 6);
    // Three against one gives 4 * 2 = 8 tables. Two against two gives 6, as three kinds of pair
    // make six combinations once colours are interchangeable.
    EXPECT_EQ(tables[4], 14);
    EXPECT_GE(tables[5], 3);
}

TEST_F(ShippedEndgameDb, KnownEndings)
{
    struct Case {
        const char* position;
        ProbeResult result;
    };
    // Squares are numbered 1..32 from Black's side; Black moves first.
    const Case cases[] = {
        {"B:WK1:BK32", ProbeDraw},           // a king each
        {"B:WK1:BK23,K32", ProbeWin},        // two kings against one, far apart
        {"W:WK1:BK23,K32", ProbeLoss},       // the same with the lone king to move
        {"W:WK5,K1:BK23,K32", ProbeDraw},    // two kings each
        {"B:W32:B28", ProbeLoss},            // Black's man stands blocked in front of White's: Black cannot move
    };
    for (const Case& c : cases) {
        const Answer answer = probe(positionFrom(c.position));
        EXPECT_EQ(answer.result, c.result) << c.position;
    }
    // Having no move is a loss in 0, not merely a loss: the man on 28 stands at the edge, its one
    // forward square is 32, and no jump fits on the board.
    EXPECT_EQ(probe(positionFrom("B:W32:B28")), (Answer{ProbeLoss, 0}));
}

TEST_F(ShippedEndgameDb, EveryTableAnswersAtItsStoredPositions)
{
    // A stride keeps the large tables quick; every stored position's answer comes from a block.
    for (int t = 0; t < endgameTableCount(); ++t) {
        const EndgameTable table = endgameTableAt(t);
        const std::uint64_t size = endgameTableSize(table.material);
        // Tables below 300000 indexes are walked in full, larger ones at every 997th index.
        const std::uint64_t step = size < 300000 ? 1 : 997;
        std::uint64_t answered = 0;
        for (std::uint64_t index = 0; index < size; index += step) {
            CheckersPosition position;
            if (!endgamePositionOf(t, index, position)) continue;
            const Answer answer = probe(position);
            ASSERT_NE(answer.result, ProbeMiss) << "table " << t << ": " << describe(position);
            if (!table.packed) {
                // In an unpacked table a win or loss must come with a distance, while a draw may
                // have -1. Packed tables are left out because their wins and losses can lack one.
                EXPECT_GE(answer.distance, answer.result == ProbeDraw ? -1 : 0);
            }
            ++answered;
        }
        // Guards against passing on nothing, which would happen if no sampled index decoded.
        EXPECT_GT(answered, 0u) << "table " << t;
    }
}

TEST_F(ShippedEndgameDb, IndexAndItsInverseAreABijectionOnEveryTableUpToThreePieces)
{
    for (int t = 0; t < endgameTableCount(); ++t) {
        const EndgameMaterial m = endgameTableAt(t).material;
        if (m.men0 + m.kings0 + m.men1 + m.kings1 > 3) continue;
        const std::uint64_t size = endgameTableSize(m);
        std::uint64_t decodable = 0;
        for (std::uint64_t index = 0; index < size; ++index) {
            CheckersPosition position;
            // Gaps are expected where men overlap. A man each gives 2 * 28 * 28 = 1568 indexes,
            // but both sides' men can use squares 4 to 27, so 2 * 24 = 48 of them put two men on
            // one square and 1520 decode.
            if (!endgamePositionOf(t, index, position)) continue;
            ++decodable;
            ASSERT_EQ(endgameIndex(m, position), index) << describe(position);
            const EndgameMaterial counted = endgameMaterialOf(position);
            ASSERT_TRUE(counted.men0 == m.men0 && counted.kings0 == m.kings0 && counted.men1 == m.men1 &&
                        counted.kings1 == m.kings1);
        }
        // Every legal placement has an index of its own, and there are no others.
        std::vector<bool> seen(size, false);
        std::uint64_t placements = 0;
        // The reverse direction: placements are generated without the index code, so an error
        // shared by the index and its inverse cannot hide. A failed assertion leaves only the
        // lambda, and the enumeration goes on with the next placement.
        forEachPlacement(m, [&](const CheckersPosition& position) {
            ++placements;
            const std::uint64_t index = endgameIndex(m, position);
            ASSERT_LT(index, size) << describe(position);
            ASSERT_FALSE(seen[index]) << describe(position);
            seen[index] = true;
            CheckersPosition back;
            ASSERT_TRUE(endgamePositionAt(m, index, back));
            ASSERT_TRUE(back.pieces[0] == position.pieces[0] && back.pieces[1] == position.pieces[1] &&
                        back.kings == position.kings && back.sideToMove == position.sideToMove);
        });
        // Distinct indexes for the placements, together with equal totals, show that the decodable
        // indexes are exactly the legal placements.
        EXPECT_EQ(placements, decodable) << "table " << t;
    }
}

TEST_F(ShippedEndgameDb, MirroredPositionsProbeAlike)
{
    for (int t = 0; t < endgameTableCount(); ++t) {
        // Every position up to three pieces, a spread of the larger tables.
        const EndgameMaterial m = endgameTableAt(t).material;
        const std::uint64_t step = m.men0 + m.kings0 + m.men1 + m.kings1 <= 3 ? 1 : 211;
        const std::uint64_t size = endgameTableSize(m);
        for (std::uint64_t index = 0; index < size; index += step) {
            CheckersPosition position;
            if (!endgamePositionOf(t, index, position)) continue;
            // Tables exist for one colour assignment only, so one of the two probes may have to go
            // through the mirror while the other reads the table directly. Both have to give the
            // same result and distance.
            const CheckersPosition mirrored = endgameMirror(position);
            ASSERT_EQ(endgameMirror(mirrored).hash, position.hash);
            ASSERT_EQ(probe(position), probe(mirrored)) << describe(position);
        }
    }
}

TEST_F(ShippedEndgameDb, AgreesWithAPlainSearchOnEveryPositionOfThreePieces)
{
    std::vector<CheckersPosition> roots;
    for (int t = 0; t < endgameTableCount(); ++t) {
        const EndgameMaterial m = endgameTableAt(t).material;
        if (m.men0 + m.kings0 + m.men1 + m.kings1 != 3) continue;
        for (const CheckersPosition& position : tablePositions(t)) {
            roots.push_back(position);
            // The tables hold one colour assignment, so the mirrored roots add the positions where
            // the other colour has the two pieces. Smaller endings need no roots of their own
            // here: they enter the graph through captures.
            roots.push_back(endgameMirror(position));
        }
    }
    GameGraph graph;
    graph.build(roots);

    int compared = 0;
    int counts[3] = {};
    for (std::uint32_t node = 0; node < graph.nodes.size(); ++node) {
        const CheckersPosition& position = graph.nodes[node];
        if (position.pieces[position.sideToMove ^ 1] == 0) continue; // never probed
        const Answer expected = graph.values[node];
        const Answer answer = probe(position);
        ASSERT_NE(answer.result, ProbeMiss) << describe(position);
        // One-byte tables keep the distance of wins and losses; packed ones keep none.
        if (answer.distance < 0 && expected.result != ProbeDraw) {
            ASSERT_EQ(answer.result, expected.result) << describe(position);
        } else {
            ASSERT_EQ(answer, expected) << describe(position);
        }
        ++compared;
        // Uses the outcome as an index. The graph yields only draw, win and loss, so a miss never
        // gets here.
        ++counts[expected.result];
    }
    EXPECT_GT(compared, 300000);
    // All three outcomes occur among them.
    EXPECT_GT(counts[ProbeDraw], 1000);
    EXPECT_GT(counts[ProbeWin], 1000);
    EXPECT_GT(counts[ProbeLoss], 1000);
}

TEST_F(ShippedEndgameDb, EdgeAnswers)
{
    CheckersPosition alone;
    // Side 0 has no pieces and is to move, as the position is otherwise left at its defaults.
    alone.pieces[1] = 1u << 9;
    alone.kings = 1u << 9;
    alone.hash = checkersHash(alone);
    EXPECT_EQ(probe(alone), (Answer{ProbeLoss, 0})); // the side to move has no pieces
    alone.sideToMove = 1;
    EXPECT_EQ(probe(alone).result, ProbeMiss); // its opponent has none: never reached in play
    EXPECT_EQ(probe(positionFrom("B:W18:B14")), (Answer{ProbeWin, 1})); // the jump takes the last piece

    // A man on its own crowning row lies outside the index.
    CheckersPosition crowned;
    // Men of side 0 are indexed on squares 0 to 27, and 29 is beyond that, so the probe has to
    // turn it down instead of computing an index.
    crowned.pieces[0] = 1u << 29;
    crowned.pieces[1] = 1u << 9;
    EXPECT_EQ(probe(crowned).result, ProbeMiss);

    // Positions with more pieces than the largest table are not probed at all.
    const EndgameCounters before = endgameCounters();
    int distance = 0;
    // Six pieces against a largest table of five. The distance goes in as 0 and must come out as
    // -1, and the probe counter must not move.
    EXPECT_EQ(endgameProbeGate(positionFrom("B:W20,21,22:B1,2,3"), distance), ProbeMiss);
    EXPECT_EQ(distance, -1);
    EXPECT_EQ(endgameCounters().probes, before.probes);
    EXPECT_NE(endgameProbeGate(positionFrom("B:W20,21:B1,2"), distance), ProbeMiss);
    // A position that passes the gate is counted exactly once.
    EXPECT_EQ(endgameCounters().probes, before.probes + 1);
}

TEST_F(ShippedEndgameDb, FullyDecompressedBufferAnswersLikeTheCache)
{
    const std::uint64_t size = endgameDecompressedSize();
    std::uint64_t blocks = 0;
    for (int t = 0; t < endgameTableCount(); ++t) blocks += endgameTableAt(t).blockCount;
    // Each block takes a full block's space in the buffer, even when a table's last one is only
    // partly used.
    EXPECT_EQ(size, blocks * blockSize);

    EXPECT_FALSE(endgameReadFrom(reinterpret_cast<const std::uint8_t*>("x"))); // nothing decompressed yet
    const std::uint32_t fromCache = endgameSelfTest(97);
    std::vector<std::uint8_t> buffer(size);
    // One byte too little must be refused. The full-size call that follows is what makes reading
    // from the buffer permissible.
    EXPECT_FALSE(endgameDecompressAll(buffer.data(), size - 1));
    ASSERT_TRUE(endgameDecompressAll(buffer.data(), size));
    ASSERT_TRUE(endgameReadFrom(buffer.data()));
    EXPECT_EQ(endgameSelfTest(97), fromCache);
    // Another argument must change the result, which shows that the equality above is not that of
    // a constant.
    EXPECT_NE(endgameSelfTest(89), fromCache);
    // A null pointer switches back to the cache. This also matters for later tests, since the
    // buffer dies with this one while the database stays loaded.
    ASSERT_TRUE(endgameReadFrom(nullptr));
    EXPECT_EQ(endgameSelfTest(97), fromCache);
}

// Small databases built here from the 2-piece tables.
struct SmallDb {
    // Solved when the struct is constructed. The order of this vector is also the order of the
    // tables in the files built from it, so a table number means the same in both.
    std::vector<SolvedTable> solved = solveEndgameTables(2);

    std::vector<EgdbTableData> tables(bool packed) const
    {
        std::vector<EgdbTableData> data;
        for (const SolvedTable& table : solved) {
            // Unpacked tables have one byte per index; packed ones have a two-bit outcome code,
            // four to a byte.
            data.push_back({table.material, packed, packed ? packTableValues(table.values) : table.values});
        }
        return data;
    }

    // The first index from start whose position is read from the table (no jump pending).
    std::uint64_t storedIndexFrom(int table, std::uint64_t start) const
    {
        // A position with a jump is answered from the positions after the jump, so probing it
        // would not read its own entry. The loop has no upper end: the caller must start where
        // such a position still follows.
        for (std::uint64_t index = start;; ++index) {
            CheckersPosition position;
            if (endgamePositionAt(solved[table].material, index, position) &&
                !checkersHasCapture(position, position.sideToMove)) {
                return index;
            }
        }
    }

    CheckersPosition positionAt(int table, std::uint64_t index) const
    {
        CheckersPosition position;
        EXPECT_TRUE(endgamePositionAt(solved[table].material, index, position));
        return position;
    }

    std::vector<CheckersPosition> positions() const
    {
        // Table by table in rising index order, so two calls give the same sequence and answers
        // can be matched by position in the list.
        std::vector<CheckersPosition> all;
        for (const SolvedTable& table : solved) {
            for (std::uint64_t index = 0; index < table.values.size(); ++index) {
                CheckersPosition position;
                if (endgamePositionAt(table.material, index, position)) all.push_back(position);
            }
        }
        return all;
    }
};

void put32(std::string& file, std::size_t offset, std::uint32_t value)
{
    // Lowest byte first: 512 is written as 0, 2, 0, 0. The four bytes must already exist, as the
    // string does not grow.
    for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

std::uint32_t get32(const std::string& file, std::size_t offset)
{
    std::uint32_t value = 0;
    // Goes from the highest byte down. The cast keeps bytes of 0x80 and above from being
    // sign-extended over the rest of the value.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(file[offset + i]);
    return value;
}

TEST(EndgameDbFiles, PackedTablesKeepTheOutcomeWithoutDistance)
{
    initCheckersTables();
    const SmallDb small;
    std::vector<Answer> expected;
    {
        // Scoped so that this database is gone before the packed one is loaded and the second
        // round of probes reads the other file.
        AttachedEndgameDb plain;
        ASSERT_TRUE(plain.load(buildEndgameFile(small.tables(false), 512)));
        for (const CheckersPosition& position : small.positions()) expected.push_back(probe(position));
    }
    AttachedEndgameDb packed;
    // The different block size also makes packed entries cross block ends: a man each has 1568
    // entries, hence 392 bytes in four blocks of 100.
    ASSERT_TRUE(packed.load(buildEndgameFile(small.tables(true), 100)));
    const std::vector<CheckersPosition> positions = small.positions();
    int wins = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Answer answer = probe(positions[i]);
        ASSERT_EQ(answer.result, expected[i].result) << describe(positions[i]);
        // Distances survive only where the outcome was decided through a jump to a 0-piece side.
        if (answer.result == ProbeWin && answer.distance < 0) ++wins;
    }
    // Shows that some wins really were read from packed entries, since wins resolved by taking the
    // last piece would have a distance.
    EXPECT_GT(wins, 0);
}

TEST(EndgameDbFiles, AJumpIntoDrawsOnlyIsADraw)
{
    initCheckersTables();
    // Every 2-piece position drawn: a 3-piece position whose only moves are jumps is then a draw,
    // without a 3-piece table.
    std::vector<EgdbTableData> tables = SmallDb{}.tables(false);
    // Zero is the stored value of a draw, so this replaces the solved outcomes while leaving the
    // table sizes as they were.
    for (EgdbTableData& table : tables) std::fill(table.bytes.begin(), table.bytes.end(), 0);
    AttachedEndgameDb db;
    ASSERT_TRUE(db.load(buildEndgameFile(tables, 512)));
    // The jump over 18 lands on 23 and leaves a king each, for which a table exists. Captures are
    // compulsory, so no other move counts.
    EXPECT_EQ(probe(positionFrom("B:W18,K25:BK14")), (Answer{ProbeDraw, -1}));
    // With no jump a 3-piece position has no table.
    EXPECT_EQ(probe(positionFrom("B:W22,K25:BK14")).result, ProbeMiss);
}

TEST(EndgameDbFiles, JumpsResolveToTheBestOutcomeForTheSideToMove)
{
    initCheckersTables();
    // The king on 14 has two jumps: over the king on 17 (leaving king against man, a mirrored
    // table) and over the man on 18 (leaving king against king). The two replies' stored values
    // decide the answer; king against king may be packed (outcome only).
    const CheckersPosition parent = positionFrom("B:W18,K17:BK14");
    CheckersMove moves[checkersMaxMoves];
    ASSERT_EQ(checkersGenerateMoves(parent, moves, nullptr), 2);
    CheckersPosition kingsChild = parent;
    CheckersPosition manChild = parent;
    // The children are told apart by the kings left, so the order in which moves are generated
    // does not matter: taking the man leaves two kings, taking the king leaves one.
    for (const CheckersMove& move : {moves[0], moves[1]}) {
        CheckersPosition child = parent;
        checkersMakeMove(child, move);
        (std::popcount(child.kings) == 2 ? kingsChild : manChild) = child;
    }
    const EndgameMaterial kings{0, 1, 0, 1};
    const EndgameMaterial manTable{1, 0, 0, 1};
    ASSERT_TRUE(endgameKeepsColours(endgameMaterialOf(kingsChild)));
    ASSERT_FALSE(endgameKeepsColours(endgameMaterialOf(manChild)));
    const std::uint64_t kingsIndex = endgameIndex(kings, kingsChild);
    // Black's king against White's man is the reversed form of man against king, so the entry that
    // the probe will read is the one of the mirrored position.
    const std::uint64_t manIndex = endgameIndex(manTable, endgameMirror(manChild));

    struct Case {
        bool packed;
        std::uint8_t kingsValue; // one byte, or the two-bit code when packed
        std::uint8_t manValue;
        Answer expected;
    };
    // A stored byte is the distance plus one, seen from the side to move in the child: odd values
    // are losses, even ones wins, 0 a draw. So 5 is a loss in 4 and makes the parent a win in 5.
    // Packed codes are 0 for a draw, 1 for a win, 2 for a loss and 3 for unknown, which spoils the
    // answer even beside a reply that loses.
    const Case cases[] = {
        {false, 5, 11, {ProbeWin, 5}},   // replies lose in 4 and 10: the quicker win
        {false, 4, 10, {ProbeLoss, 10}}, // replies win in 3 and 9: the longest resistance
        {false, 0, 4, {ProbeDraw, -1}},  // a draw beats a loss
        {false, 0, 3, {ProbeWin, 3}},    // a win beats a draw
        {true, 2, 7, {ProbeWin, 7}},     // a loss without distance beside one in 6
        {true, 2, 4, {ProbeWin, -1}},
        {true, 1, 6, {ProbeLoss, -1}},   // a win without distance leaves the loss without one
        {true, 3, 5, {ProbeMiss, -1}},   // an unknown reply makes the whole answer unknown
    };
    for (const Case& c : cases) {
        EgdbTableData kingsData{kings, c.packed, {}};
        if (c.packed) {
            // Rounds up to whole bytes. Entry 10, for example, is in byte 2 at bit 4, so the code
            // 2 is stored there as 0x20.
            kingsData.bytes.assign((endgameTableSize(kings) + 3) / 4, 0);
            kingsData.bytes[kingsIndex / 4] = static_cast<std::uint8_t>(c.kingsValue << (2 * (kingsIndex % 4)));
        } else {
            kingsData.bytes.assign(endgameTableSize(kings), 0);
            kingsData.bytes[kingsIndex] = c.kingsValue;
        }
        // The other entries stay draws; only the two children's entries can influence the probe.
        EgdbTableData manData{manTable, false, std::vector<std::uint8_t>(endgameTableSize(manTable), 0)};
        manData.bytes[manIndex] = c.manValue;
        AttachedEndgameDb db;
        ASSERT_TRUE(db.load(buildEndgameFile({kingsData, manData}, 1024)));
        EXPECT_EQ(probe(parent), c.expected) << int(c.kingsValue) << " " << int(c.manValue);
    }
}

TEST(EndgameDbFiles, BlocksSharingACacheSlotEvictEachOther)
{
    initCheckersTables();
    const SmallDb small;
    const std::string file = buildEndgameFile(small.tables(false), 256);
    const std::vector<CheckersPosition> positions = small.positions();
    std::vector<Answer> expected;
    {
        AttachedEndgameDb roomy;
        ASSERT_TRUE(roomy.load(file));
        for (const CheckersPosition& position : positions) expected.push_back(probe(position));
    }
    // One slot: (256 + 4) bytes make 65 words. Two positions read from different tables' blocks.
    AttachedEndgameDb tight;
    // The second argument is the cache size in 32-bit words. With room for a single slot, any two
    // blocks compete for it, and loading must still succeed.
    ASSERT_TRUE(tight.load(file, 65));
    const int last = static_cast<int>(small.solved.size()) - 1;
    const CheckersPosition a = small.positionAt(0, small.storedIndexFrom(0, 0));
    const CheckersPosition b = small.positionAt(last, small.storedIndexFrom(last, 0));
    // Finds the place of each position in the list by its hash, to reuse the answers taken with
    // the default cache.
    std::size_t bIndex = 0;
    while (positions[bIndex].hash != b.hash) ++bIndex;
    std::size_t aIndex = 0;
    while (positions[aIndex].hash != a.hash) ++aIndex;
    for (int round = 0; round < 3; ++round) {
        const std::uint64_t before = endgameCounters().decompressions;
        EXPECT_EQ(probe(a), expected[aIndex]);
        EXPECT_EQ(probe(b), expected[bIndex]);
        // Each probe finds the other's block in the slot and has to decompress its own again, in
        // the first round as in the later ones. The answers must not change through this.
        EXPECT_EQ(endgameCounters().decompressions, before + 2);
    }
    for (std::size_t i = 0; i < positions.size(); i += 3) ASSERT_EQ(probe(positions[i]), expected[i]);
}

TEST(EndgameDbFiles, MalformedFilesAreRefused)
{
    initCheckersTables();
    const std::string good = buildEndgameFile(SmallDb{}.tables(false), 512);
    const std::size_t tables = get32(good, 8);
    // The layout is a 16-byte header, 16 bytes per table, then the block offsets and the block
    // data. A table record has its first block at byte 8 and its block count at byte 12.
    const std::size_t offsets = 16 + 16 * tables;
    const std::uint32_t blockTotal = (get32(good, offsets - 8) + get32(good, offsets - 4)); // last table's end
    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
    };
    // Most cases change one field of a good file, so a refusal points to the check for that field.
    // There is one more offset than blocks, so cutting at 4 * blockTotal drops just the final one.
    // Taking one block from the first table leaves three, which hold 1536 bytes, less than even
    // the smallest of these tables at 1568.
    const Case cases[] = {
        {"wrong magic", [](std::string& f) { f[0] = 'Y'; }},
        {"version 2", [](std::string& f) { put32(f, 4, 2); }},
        {"129 tables", [](std::string& f) { put32(f, 8, 129); }},
        {"block size 0", [](std::string& f) { put32(f, 12, 0); }},
        {"a count of 6", [](std::string& f) { f[16 + 2] = 6; }},
        {"records cut short", [&](std::string& f) { f.resize(16 + 16 * tables - 1); }},
        {"offsets cut short", [&](std::string& f) { f.resize(offsets + 4 * blockTotal); }},
        {"last block cut short", [](std::string& f) { f.pop_back(); }},
        {"offsets going back", [&](std::string& f) { put32(f, offsets + 4, get32(f, offsets + 8) + 1); }},
        {"last offset beyond the file", [&](std::string& f) { put32(f, offsets + 4 * blockTotal, 0xFFFFFFF0u); }},
        {"blocks beyond the list", [](std::string& f) { put32(f, 16 + 8, get32(f, 16 + 8) + 100); }},
        {"first block wrapping", [](std::string& f) { put32(f, 16 + 8, 0xFFFFFFFFu); }},
        {"too few blocks for the table", [](std::string& f) { put32(f, 16 + 12, get32(f, 16 + 12) - 1); }},
        {"block counts summing past 32 bits",
         [](std::string& f) {
             // The two counts add up to 2^32, which is 0 in 32 bits, so a total kept in that width
             // would look small enough to pass.
             put32(f, 16 + 12, 0x80000000u);
             put32(f, 32 + 12, 0x80000000u);
         }},
    };
    for (const Case& c : cases) {
        std::string file = good;
        c.spoil(file);
        AttachedEndgameDb db;
        EXPECT_FALSE(db.load(file)) << c.name;
        // A refused load must leave nothing attached: no table is reported and the gate turns away
        // a position that a 2-piece table would cover.
        EXPECT_EQ(endgameMaxTotal(), 0) << c.name;
        int distance = 0;
        EXPECT_EQ(endgameProbeGate(positionFrom("B:W18:B14"), distance), ProbeMiss) << c.name;
    }

    AttachedEndgameDb db;
    // A slot is 516 bytes, or 129 words. One word less is refused, while one more is accepted
    // although it does not fill a second slot.
    EXPECT_FALSE(db.load(good, (512 + 4) / 4 - 1)) << "a cache without one whole slot";
    EXPECT_TRUE(db.load(good, (512 + 4) / 4 + 1));
    // The header alone with a table count of 0, followed by the single offset that a file without
    // blocks still has.
    std::string empty = good.substr(0, 16);
    put32(empty, 8, 0);
    empty.append(4, '\0');
    EXPECT_TRUE(db.load(empty)) << "no tables";
    EXPECT_EQ(endgameMaxTotal(), 0);
}

TEST(EndgameDbFiles, BadBlocksMissAndAreTriedAgain)
{
    initCheckersTables();
    const SmallDb small;
    std::string file = buildEndgameFile(small.tables(false), 4096);
    const std::size_t tables = get32(file, 8);
    // Where the block data starts. A block of 4096 bytes holds a whole 2-piece table, so there are
    // as many blocks as tables and one more offset. The offsets themselves count from here.
    const std::size_t area = 16 + 16 * tables + 4 * (tables + 1);
    // The first table's one block: overwrite its DEFLATE data with a reserved block type.
    std::string spoiled = file;
    for (std::uint32_t i = get32(file, 16 + 16 * tables); i < get32(file, 16 + 16 * tables + 4); ++i) {
        spoiled[area + i] = static_cast<char>(0xFF);
    }
    AttachedEndgameDb db;
    ASSERT_TRUE(db.load(spoiled));
    const std::uint64_t first = small.storedIndexFrom(0, 40);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_EQ(probe(small.positionAt(0, first)).result, ProbeMiss);
        // A failed block is not remembered as loaded, so the second probe decompresses again. The
        // exact count also relies on load starting the counter from zero.
        EXPECT_EQ(endgameCounters().decompressions, static_cast<std::uint64_t>(attempt));
    }

    // A block that inflates to fewer bytes than its table needs answers only for what it holds.
    std::vector<EgdbTableData> shortData = small.tables(false);
    // Keeps the entries up to and including first. The table still has its one block, so the file
    // loads, and the shortage shows only when a later entry is probed.
    shortData[0].bytes.resize(first + 1);
    AttachedEndgameDb shortDb;
    ASSERT_TRUE(shortDb.load(buildEndgameFile(shortData, 4096)));
    EXPECT_NE(probe(small.positionAt(0, first)).result, ProbeMiss);
    EXPECT_EQ(probe(small.positionAt(0, small.storedIndexFrom(0, first + 1))).result, ProbeMiss);
}

TEST(EndgameDbIndex, CanonicalColoursAndTableSizes)
{
    initBinomials();
    struct Case {
        EndgameMaterial material;
        bool keeps;
        std::uint64_t size;
    };
    // Men count over 28 squares even where the other side's men may stand, kings over the squares
    // left free. For five of each kind that is C(28, 5) twice, then C(22, 5) = 26334 and C(17, 5)
    // = 6188, about 3.1e18 with the side to move, which still fits in 64 bits. A count of 6 has no
    // table and gives size 0.
    const Case cases[] = {
        {{1, 0, 1, 0}, true, 2 * 28 * 28},
        {{0, 1, 1, 0}, false, 2 * 28 * 31},
        {{1, 0, 0, 1}, true, 2 * 28 * 31},
        {{0, 2, 0, 1}, true, 2 * 496 * 30},
        {{0, 1, 0, 2}, false, 2 * 32 * 465},
        {{0, 5, 0, 5}, true, 2ull * 201376 * 80730}, // C(32, 5) x C(27, 5): the binomials reach row 32
        {{5, 5, 5, 5}, true, 2 * 98280ull * 98280 * 26334 * 6188},
        {{6, 0, 0, 0}, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(endgameKeepsColours(c.material), c.keeps);
        EXPECT_EQ(endgameTableSize(c.material), c.size);
    }
    EXPECT_EQ(binomial(32, 5), 201376u);
    EXPECT_EQ(binomial(31, 12), 141120525u);
    // A row past 32 gives 0 instead of reading outside the table.
    EXPECT_EQ(binomial(33, 1), 0u);

    // The biggest table's indexes pass 32 bits: random placements go there and back.
    const EndgameMaterial all{5, 5, 5, 5};
    // The fixed seed makes the same placements come up on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::uint64_t highest = 0;
    for (int sample = 0; sample < 2000; ++sample) {
        CheckersPosition position;
        std::uint32_t used = 0;
        auto place = [&](int side, bool king, int low, int high) {
            // Draws again when a square is taken and counts only pieces actually placed. Twenty
            // pieces on 32 squares leave room for each group, so the loop ends.
            for (int placed = 0; placed < 5;) {
                const int square = low + static_cast<int>(random() % (high - low + 1));
                if ((used >> square) & 1u) continue;
                used |= 1u << square;
                position.pieces[side] |= 1u << square;
                if (king) position.kings |= 1u << square;
                ++placed;
            }
        };
        place(0, false, 0, 27);
        place(1, false, 4, 31);
        place(0, true, 0, 31);
        place(1, true, 0, 31);
        position.sideToMove = sample % 2;
        const std::uint64_t index = endgameIndex(all, position);
        ASSERT_LT(index, endgameTableSize(all));
        highest = std::max(highest, index);
        CheckersPosition back;
        ASSERT_TRUE(endgamePositionAt(all, index, back));
        ASSERT_TRUE(back.pieces[0] == position.pieces[0] && back.pieces[1] == position.pieces[1] &&
                    back.kings == position.kings && back.sideToMove == position.sideToMove);
    }
    // Makes sure that the sample did reach indexes beyond 32 bits; otherwise the round trips would
    // not show that the arithmetic holds there.
    EXPECT_GT(highest, 0xFFFFFFFFull);
    CheckersPosition none;
    // The size itself is the first index out of range and must be rejected.
    EXPECT_FALSE(endgamePositionAt(all, endgameTableSize(all), none));
}
} // namespace
