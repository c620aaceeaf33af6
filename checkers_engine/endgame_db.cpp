/*
 * Answers win, draw or loss, with a distance where the table stores one, for positions with few
 * pieces, reading block-compressed tables from an image in memory. loadEndgameDb checks the image
 * and keeps pointers into it and into the caller's cache, so both must outlive the probing. A
 * probe turns the position into a table and an index, then reads one value through the block cache
 * or a fully decompressed buffer; positions with a capture are answered from their children
 * instead. Everything rests on one global database and one inflate stream without locks, so
 * loading and probing must not overlap.
 */
#include "checkers_engine/endgame_db.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#define ZLIB_CONST
#include <zlib.h>

#include "core/checkers_movegen.h"

namespace {
// The image holds a 16-byte header, one 16-byte record per table, blockTotal + 1 block offsets and
// then the compressed blocks.
constexpr std::size_t headerSize = 16;
constexpr std::size_t recordSize = 16;
constexpr int binomialRows = 33; // king-only tables need C(32, k)
constexpr int binomialColumns = 13;
constexpr std::uint32_t manSquares = 0x0FFFFFFFu; // squares a man of the first side may stand on, 0..27

// Row n, column k holds n choose k, and 0 where k exceeds n; the ranking functions rely on those
// zeros.
std::uint64_t binomials[binomialRows][binomialColumns];
bool binomialsReady = false;

struct EndgameDb {
    EndgameTable tables[endgameMaxTables];
    int tableCount = 0;
    // Table number by men and kings of the first side, then of the second; -1 means no table. The
    // size of 6 fits counts 0 to 5, so endgameMaxCount may not grow past 5 without enlarging it.
    std::int16_t materialMap[6][6][6][6];
    int maxProbeTotal = 0;
    int maxUnpackedTotal = 0; // largest total below every packed table's; kept for the tools
    std::uint32_t blockSize = 0;
    std::uint64_t blockTotal = 0;
    const unsigned char* offsets = nullptr;
    const unsigned char* area = nullptr;
    // Block number plus one for each slot; 0 marks an empty slot. Tags and slots both lie in the
    // caller's cache.
    std::uint32_t* tags = nullptr;
    unsigned char* slots = nullptr;
    std::uint32_t slotCount = 0;
    std::vector<std::uint32_t> slotLength;  // inflated bytes held by each slot
    std::vector<std::uint32_t> blockLength; // of the fully decompressed buffer
    // Not owned. While it is set, probes read from it and leave the cache alone.
    const unsigned char* fullBuffer = nullptr;
    EndgameCounters counters;
};

EndgameDb db;

// Inflate without touching the heap per probe: one stream kept for the process, its state and
// window carved from a fixed arena. Probes come from one search thread only.
alignas(16) unsigned char inflateArena[64 * 1024];
std::size_t inflateArenaUsed = 0;
z_stream inflater{};
bool inflaterReady = false;

// Hands out arena space in multiples of 16 bytes to keep blocks aligned: a request for 20 takes
// 32. When the arena is full it returns Z_NULL, which zlib reports as an error.
voidpf arenaAlloc(voidpf, uInt items, uInt size)
{
    const std::size_t bytes = (std::size_t{items} * size + 15) & ~std::size_t{15};
    if (bytes > sizeof inflateArena - inflateArenaUsed) return Z_NULL;
    void* block = inflateArena + inflateArenaUsed;
    inflateArenaUsed += bytes;
    return block;
}

// Single blocks are not given back; startInflater reclaims the whole arena at once.
void arenaFree(voidpf, voidpf) {}

bool startInflater()
{
    // The old stream's state lies in the arena, so it must be ended before the arena is reused.
    if (inflaterReady) inflateEnd(&inflater);
    inflateArenaUsed = 0;
    inflater = z_stream{};
    inflater.zalloc = arenaAlloc;
    inflater.zfree = arenaFree;
    // Negative window bits select raw deflate data, without zlib header or checksum.
    inflaterReady = inflateInit2(&inflater, -MAX_WBITS) == Z_OK;
    return inflaterReady;
}

std::uint32_t read32(const unsigned char* bytes)
{
    // Built byte by byte, so the file may be unaligned and is little-endian on any host: bytes 16,
    // 1, 0, 0 give 272.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint32_t blockOffset(std::uint64_t block)
{
    return read32(db.offsets + 4 * block);
}

// Inflates block into out (S bytes); the inflated length, or -1 on failure.
std::int64_t inflateBlock(std::uint64_t block, unsigned char* out)
{
    if (!inflaterReady || inflateReset(&inflater) != Z_OK) return -1;
    const std::uint32_t start = blockOffset(block);
    inflater.next_in = db.area + start;
    // The end of a block is the start of the next; the extra final offset serves the last block.
    // The loader has checked that offsets never decrease, so the difference cannot wrap.
    inflater.avail_in = blockOffset(block + 1) - start;
    inflater.next_out = out;
    inflater.avail_out = db.blockSize;
    // The whole block must inflate in one call. Data that is damaged, cut off or longer than
    // blockSize does not reach the stream end and counts as a failure.
    if (inflate(&inflater, Z_FINISH) != Z_STREAM_END) return -1;
    return db.blockSize - inflater.avail_out;
}

int materialTotal(const EndgameMaterial& m)
{
    return m.men0 + m.kings0 + m.men1 + m.kings1;
}

bool countsInRange(const EndgameMaterial& m)
{
    for (int count : {m.men0, m.kings0, m.men1, m.kings1}) {
        if (count < 0 || count > endgameMaxCount) return false;
    }
    return true;
}

std::uint64_t tableBytes(const EndgameTable& table)
{
    const std::uint64_t size = endgameTableSize(table.material);
    // Packed tables store four values per byte, rounded up: 10 values take 3 bytes.
    return table.packed ? (size + 3) / 4 : size;
}

// Rank in the combinatorial number system of the squares of set, each lowered by shift.
std::uint64_t rankOf(std::uint32_t set, int shift)
{
    std::uint64_t rank = 0;
    int i = 1;
    // Squares are taken in ascending order, the i-th adding square choose i. For squares 1 and 4
    // this is 1 + 6 = 7. No square may lie below shift.
    for (; set != 0; set &= set - 1, ++i) rank += binomials[std::countr_zero(set) - shift][i];
    return rank;
}

// Kings ranked among the squares that free does not exclude: each king becomes the number of free
// squares below it.
std::uint64_t rankAmong(std::uint32_t kings, std::uint32_t free)
{
    std::uint64_t rank = 0;
    int i = 1;
    for (; kings != 0; kings &= kings - 1, ++i) {
        const int square = std::countr_zero(kings);
        // With squares 0 and 2 taken, a king on 5 has the free squares 1, 3 and 4 below it and so
        // counts as value 3.
        rank += binomials[std::popcount(free & ((1u << square) - 1))][i];
    }
    return rank;
}

// The count elements (values below limit) of the set whose rank is rank; false when out of range.
bool unrank(std::uint64_t rank, int count, int limit, int (&values)[endgameMaxCount])
{
    int top = limit;
    // Undoes rankOf greedily from the largest element. For rank 7 and two elements, 4 is the
    // largest value whose pair count, 6, fits; the remaining 1 gives value 1. Lowering top keeps
    // the values distinct and leaves them ascending.
    for (int i = count; i >= 1; --i) {
        int value = top - 1;
        while (value >= i - 1 && binomials[value][i] > rank) --value;
        if (value < i - 1) return false;
        values[i - 1] = value;
        rank -= binomials[value][i];
        top = value;
    }
    return rank == 0;
}

// The value-th square (from 0) that free does not exclude.
int nthFree(std::uint32_t free, int value)
{
    // Each step drops the lowest free square: from 1, 3 and 4, value 2 gives 4. Too few squares
    // give -1.
    for (int k = 0; k < value; ++k) free &= free - 1;
    return free == 0 ? -1 : std::countr_zero(free);
}

ProbeResult decodeValue(unsigned value, bool packed, int& distance)
{
    distance = -1;
    // A packed value is the result itself in two bits and has no distance. Otherwise 0 is a draw
    // and the rest is distance + 1, odd for a loss and even for a win: 1 is lost in 0, 2 is won in
    // 1, 7 is lost in 6.
    if (packed) return static_cast<ProbeResult>(value & 3u);
    if (value == 0) return ProbeDraw;
    distance = static_cast<int>(value) - 1;
    return (value & 1u) != 0 ? ProbeLoss : ProbeWin;
}

// The table byte at byteIndex, through the full buffer or the cache; false on a miss.
bool readTableByte(const EndgameTable& table, std::uint64_t byteIndex, unsigned& value)
{
    // With blocks of 4096 bytes, byte 10000 lies in the table's third block at offset 1808.
    const std::uint64_t block = table.firstBlock + byteIndex / db.blockSize;
    const std::uint32_t offset = static_cast<std::uint32_t>(byteIndex % db.blockSize);
    if (db.fullBuffer != nullptr) {
        if (offset >= db.blockLength[block]) return false;
        value = db.fullBuffer[block * db.blockSize + offset];
        return true;
    }
    // Each block has one possible slot, so with 100 slots blocks 5 and 105 displace each other.
    const std::uint32_t slot = static_cast<std::uint32_t>(block % db.slotCount);
    unsigned char* data = db.slots + std::size_t{slot} * db.blockSize;
    const std::uint32_t tag = static_cast<std::uint32_t>(block + 1);
    if (db.tags[slot] != tag) {
        ++db.counters.decompressions;
        const std::int64_t length = inflateBlock(block, data);
        if (length < 0) {
            // A failed inflate may have overwritten part of the slot, so its former block can no
            // longer be trusted to be there.
            db.tags[slot] = 0;
            return false;
        }
        db.tags[slot] = tag;
        db.slotLength[slot] = static_cast<std::uint32_t>(length);
    }
    // A block that inflated short does not hold this value.
    if (offset >= db.slotLength[slot]) return false;
    value = data[offset];
    return true;
}

// Jumps are compulsory, so the position is worth its best jump. Each child goes back through
// endgameProbe, which may land here again; the recursion ends because every jump removes a piece.
ProbeResult resolveCaptures(const CheckersPosition& position, int& distance)
{
    CheckersMoveList list;
    CheckersMove* moves = list.moves();
    const int count = checkersGenerateMoves(position, moves, nullptr);
    bool winKnown = false;
    bool winUnknownDistance = false;
    int shortestWin = 0;
    bool draw = false;
    bool lossUnknownDistance = false;
    int longestLoss = 0;
    for (int i = 0; i < count; ++i) {
        CheckersPosition child = position;
        checkersMakeMove(child, moves[i]);
        int childDistance = -1;
        const ProbeResult answer = endgameProbe(child, childDistance);
        // One unknown child makes the whole answer unknown, even when an earlier child already
        // proved a win.
        if (answer == ProbeMiss) {
            distance = -1;
            return ProbeMiss;
        }
        // A child lost for the opponent is a win here, one ply longer. The winner takes the
        // shortest way: children lost in 4 and 6 give a win in 5.
        if (answer == ProbeLoss) {
            if (childDistance < 0) {
                winUnknownDistance = true;
            } else if (!winKnown || childDistance + 1 < shortestWin) {
                winKnown = true;
                shortestWin = childDistance + 1;
            }
        } else if (answer == ProbeDraw) {
            draw = true;
        } else if (childDistance < 0) {
            lossUnknownDistance = true;
        } else {
            // The loser holds out longest: children won in 3 and 7 give a loss in 8.
            longestLoss = std::max(longestLoss, childDistance + 1);
        }
    }
    if (winKnown || winUnknownDistance) {
        // A known winning distance is reported even if another win has none, so it is then an
        // upper bound.
        distance = winKnown ? shortestWin : -1;
        return ProbeWin;
    }
    if (draw) {
        distance = -1;
        return ProbeDraw;
    }
    // A loss needs every distance, because the child without one might be the longest.
    distance = lossUnknownDistance ? -1 : longestLoss;
    return ProbeLoss;
}

void clearDb()
{
    db.tableCount = 0;
    // Zero here means nothing is loaded, and the probes test it before they use the map or the
    // tables.
    db.maxProbeTotal = 0;
    db.maxUnpackedTotal = 0;
    db.blockSize = 0;
    db.blockTotal = 0;
    db.offsets = nullptr;
    db.area = nullptr;
    db.tags = nullptr;
    db.slots = nullptr;
    db.slotCount = 0;
    db.slotLength.clear();
    db.blockLength.clear();
    db.fullBuffer = nullptr;
    db.counters = {};
    std::fill(&db.materialMap[0][0][0][0], &db.materialMap[0][0][0][0] + 6 * 6 * 6 * 6, std::int16_t{-1});
}

bool failLoad()
{
    // Loading fills tables and the map before all checks are done, so a failure must wipe them.
    // The previously loaded database is gone as well.
    clearDb();
    return false;
}
} // namespace

void initBinomials()
{
    if (binomialsReady) return;
    for (int n = 0; n < binomialRows; ++n) {
        binomials[n][0] = 1;
        // Pascal's rule: 4 choose 2 is 3 + 3 = 6.
        for (int k = 1; k < binomialColumns; ++k) binomials[n][k] = n == 0 ? 0 : binomials[n - 1][k - 1] + binomials[n - 1][k];
    }
    binomialsReady = true;
}

std::uint64_t binomial(int n, int k)
{
    if (n < 0 || n >= binomialRows || k < 0 || k >= binomialColumns) return 0;
    initBinomials();
    return binomials[n][k];
}

bool loadEndgameDb(const void* bytes, std::size_t byteCount, std::uint32_t* cache, std::size_t cacheBytes)
{
    initBinomials();
    clearDb();
    const auto* file = static_cast<const unsigned char*>(bytes);
    if (file == nullptr || byteCount < headerSize) return failLoad();
    if (std::memcmp(file, "XQEG", 4) != 0 || read32(file + 4) != 1) return failLoad();
    const std::uint32_t tableCount = read32(file + 8);
    const std::uint32_t blockSize = read32(file + 12);
    if (tableCount > endgameMaxTables || blockSize == 0) return failLoad();
    // The table count is already bounded here, so the product stays small.
    if (byteCount < headerSize + recordSize * tableCount) return failLoad();

    std::uint64_t blockTotal = 0;
    int maxTotal = 0;
    for (std::uint32_t t = 0; t < tableCount; ++t) {
        const unsigned char* record = file + headerSize + recordSize * t;
        EndgameTable& table = db.tables[t];
        table.material = {record[0], record[1], record[2], record[3]};
        if (!countsInRange(table.material)) return failLoad();
        table.packed = record[4] != 0;
        table.firstBlock = read32(record + 8);
        table.blockCount = read32(record + 12);
        const EndgameMaterial& m = table.material;
        // If two records share the same material, the later one is used.
        db.materialMap[m.men0][m.kings0][m.men1][m.kings1] = static_cast<std::int16_t>(t);
        blockTotal += table.blockCount; // at most 128 x (2^32 - 1): no 64-bit overflow
        maxTotal = std::max(maxTotal, materialTotal(m));
    }
    // A tag is block + 1 in 32 bits, so the block numbers must leave room for it.
    if (blockTotal > 0xFFFFFFFEu) return failLoad();
    for (std::uint32_t t = 0; t < tableCount; ++t) {
        const EndgameTable& table = db.tables[t];
        // The table's blocks must exist and hold all its values.
        if (std::uint64_t{table.firstBlock} + table.blockCount > blockTotal) return failLoad();
        if (std::uint64_t{table.blockCount} * blockSize < tableBytes(table)) return failLoad();
    }

    const std::uint64_t offsetsStart = headerSize + recordSize * std::uint64_t{tableCount};
    const std::uint64_t areaStart = offsetsStart + 4 * (blockTotal + 1);
    if (byteCount < areaStart) return failLoad();
    const unsigned char* offsets = file + offsetsStart;
    std::uint32_t previous = 0;
    // Runs one past the last block, so previous ends up as the length the compressed area must
    // have.
    for (std::uint64_t k = 0; k <= blockTotal; ++k) {
        const std::uint32_t offset = read32(offsets + 4 * k);
        if (offset < previous) return failLoad();
        previous = offset;
    }
    if (byteCount - areaStart < previous) return failLoad();

    // A slot costs its block plus a 4-byte tag: a cache of 1,000,000 bytes with blocks of 4096
    // holds 243. A cache too small for one slot fails the load.
    const std::uint64_t slotCount = cache == nullptr ? 0 : cacheBytes / (std::uint64_t{blockSize} + 4);
    if (slotCount == 0 || slotCount > 0xFFFFFFFFu) return failLoad();
    if (!startInflater()) return failLoad();

    int unpackedTotal = maxTotal;
    for (std::uint32_t t = 0; t < tableCount; ++t) {
        const int total = materialTotal(db.tables[t].material);
        // Goes just below the smallest packed total: with tables up to 6 pieces and the smallest
        // packed one at 5, the result is 4.
        if (db.tables[t].packed && total <= unpackedTotal) unpackedTotal = total - 1;
    }

    db.tableCount = static_cast<int>(tableCount);
    db.blockSize = blockSize;
    db.blockTotal = blockTotal;
    db.offsets = offsets;
    db.area = file + areaStart;
    db.slotCount = static_cast<std::uint32_t>(slotCount);
    db.tags = cache;
    // The tags fill the front of the cache and the slots follow directly.
    db.slots = reinterpret_cast<unsigned char*>(cache + slotCount);
    std::fill(db.tags, db.tags + slotCount, 0u);
    db.slotLength.assign(slotCount, 0);
    db.maxUnpackedTotal = unpackedTotal;
    db.maxProbeTotal = maxTotal;
    return true;
}

ProbeResult endgameProbeGate(const CheckersPosition& position, int& distance)
{
    distance = -1;
    if (db.maxProbeTotal == 0) return ProbeMiss;
    // Rejects most positions by piece count alone. Only calls through this gate add to the probe
    // counter; the recursion for captures does not.
    if (std::popcount(position.pieces[0] | position.pieces[1]) > db.maxProbeTotal) return ProbeMiss;
    ++db.counters.probes;
    return endgameProbe(position, distance);
}

ProbeResult endgameProbe(const CheckersPosition& position, int& distance)
{
    distance = -1;
    const int side = position.sideToMove;
    // Tested before anything else because resolveCaptures depends on it: a jump that takes the
    // last piece leaves a child lost in 0, hence a win in 1.
    if (position.pieces[side] == 0) {
        distance = 0;
        return ProbeLoss;
    }
    if (position.pieces[side ^ 1] == 0 || db.maxProbeTotal == 0) return ProbeMiss;
    if (checkersHasCapture(position, side)) return resolveCaptures(position, distance);

    EndgameMaterial material = endgameMaterialOf(position);
    // Tables exist for one colour order only, so one king against two is looked up as two against
    // one. The mirror also swaps the side to move, and values are from that side's view, so the
    // answer needs no conversion.
    const bool mirror = !endgameKeepsColours(material);
    const CheckersPosition canonical = mirror ? endgameMirror(position) : position;
    if (mirror) material = endgameMaterialOf(canonical);
    if (!countsInRange(material)) return ProbeMiss;
    const int number = db.materialMap[material.men0][material.kings0][material.men1][material.kings1];
    if (number < 0) return ProbeMiss;
    const EndgameTable& table = db.tables[number];

    const std::uint64_t index = endgameIndex(material, canonical);
    // Also catches the all-ones index endgameIndex returns for men it cannot number.
    if (index >= endgameTableSize(material)) return ProbeMiss;
    unsigned byte = 0;
    if (!readTableByte(table, table.packed ? index / 4 : index, byte)) return ProbeMiss;
    // Packed index 13 is in byte 3, shifted right by 2 bits.
    return decodeValue(table.packed ? byte >> (2 * (index % 4)) : byte, table.packed, distance);
}

int endgameMaxTotal()
{
    return db.maxProbeTotal;
}

EndgameMaterial endgameMaterialOf(const CheckersPosition& position)
{
    const std::uint32_t men = ~position.kings;
    return {std::popcount(position.pieces[0] & men), std::popcount(position.pieces[0] & position.kings),
            std::popcount(position.pieces[1] & men), std::popcount(position.pieces[1] & position.kings)};
}

bool endgameKeepsColours(const EndgameMaterial& m)
{
    const int pieces0 = m.men0 + m.kings0;
    const int pieces1 = m.men1 + m.kings1;
    // With equal pieces the side with more men comes first. Whenever this is false it becomes true
    // after mirroring, so one mirror is enough.
    return pieces0 > pieces1 || (pieces0 == pieces1 && m.men0 >= m.men1);
}

CheckersPosition endgameMirror(const CheckersPosition& position)
{
    CheckersPosition mirrored;
    mirrored.pieces[0] = checkersMirror(position.pieces[1]);
    mirrored.pieces[1] = checkersMirror(position.pieces[0]);
    mirrored.kings = checkersMirror(position.kings);
    mirrored.sideToMove = position.sideToMove ^ 1;
    mirrored.hash = checkersHash(mirrored);
    return mirrored;
}

std::uint64_t endgameTableSize(const EndgameMaterial& m)
{
    if (!countsInRange(m)) return 0;
    initBinomials();
    const int menFree = 32 - m.men0 - m.men1;
    // Side to move, times the placements of each side's men on 28 squares, times the kings on what
    // is left. One king each gives 2 x 32 x 31 = 1984. Both sides' men are counted independently,
    // so some indices put two men on one square.
    return 2 * binomials[28][m.men0] * binomials[28][m.men1] * binomials[menFree][m.kings0] *
           binomials[menFree - m.kings0][m.kings1];
}

// m must be the material of this position. The four ranks are digits of a mixed-radix number with
// the side to move last. For lone kings on 0 and 5 with side 0 to move, the second king has 4 free
// squares below it, so the index is 4 x 2 = 8. Changing the order would break existing tables.
std::uint64_t endgameIndex(const EndgameMaterial& m, const CheckersPosition& position)
{
    initBinomials();
    const std::uint32_t men0 = position.pieces[0] & ~position.kings;
    const std::uint32_t men1 = position.pieces[1] & ~position.kings;
    // Men on their own crowning row are outside the index.
    if ((men0 & ~manSquares) != 0 || (men1 & 0xFu) != 0) return ~std::uint64_t{0};
    const std::uint32_t kings0 = position.pieces[0] & position.kings;
    const std::uint32_t kings1 = position.pieces[1] & position.kings;
    const int menFree = 32 - m.men0 - m.men1;
    const std::uint64_t r1 = rankOf(men0, 0);
    const std::uint64_t r2 = rankOf(men1, 4);
    const std::uint64_t r3 = rankAmong(kings0, ~(men0 | men1));
    const std::uint64_t r4 = rankAmong(kings1, ~(men1 | position.pieces[0]));
    return ((((r1 * binomials[28][m.men1] + r2) * binomials[menFree][m.kings0] + r3) *
                 binomials[menFree - m.kings0][m.kings1] +
             r4) *
            2) +
           static_cast<std::uint64_t>(position.sideToMove & 1);
}

bool endgamePositionAt(const EndgameMaterial& m, std::uint64_t index, CheckersPosition& position)
{
    // Takes the digits off in reverse: index 8 with one king each gives side 0, then 4 for the
    // second king and 0 for the first. The position is written only on success.
    if (index >= endgameTableSize(m)) return false;
    const int menFree = 32 - m.men0 - m.men1;
    const int side = static_cast<int>(index % 2);
    std::uint64_t rest = index / 2;
    const std::uint64_t r4 = rest % binomials[menFree - m.kings0][m.kings1];
    rest /= binomials[menFree - m.kings0][m.kings1];
    const std::uint64_t r3 = rest % binomials[menFree][m.kings0];
    rest /= binomials[menFree][m.kings0];
    const std::uint64_t r2 = rest % binomials[28][m.men1];
    const std::uint64_t r1 = rest / binomials[28][m.men1];

    int values[endgameMaxCount];
    std::uint32_t men0 = 0;
    std::uint32_t men1 = 0;
    if (!unrank(r1, m.men0, 28, values)) return false;
    for (int i = 0; i < m.men0; ++i) men0 |= 1u << values[i];
    if (!unrank(r2, m.men1, 28, values)) return false;
    for (int i = 0; i < m.men1; ++i) men1 |= 1u << (values[i] + 4);
    // Such an index stands for no real position. Past this check there are enough free squares for
    // every king, so nthFree cannot return -1 in the shifts below.
    if ((men0 & men1) != 0) return false;

    std::uint32_t kings0 = 0;
    std::uint32_t kings1 = 0;
    if (!unrank(r3, m.kings0, menFree, values)) return false;
    for (int i = 0; i < m.kings0; ++i) kings0 |= 1u << nthFree(~(men0 | men1), values[i]);
    if (!unrank(r4, m.kings1, menFree - m.kings0, values)) return false;
    for (int i = 0; i < m.kings1; ++i) kings1 |= 1u << nthFree(~(men1 | men0 | kings0), values[i]);

    position.pieces[0] = men0 | kings0;
    position.pieces[1] = men1 | kings1;
    position.kings = kings0 | kings1;
    position.sideToMove = side;
    position.hash = checkersHash(position);
    return true;
}

int endgameTableCount()
{
    return db.tableCount;
}

EndgameTable endgameTableAt(int table)
{
    if (table < 0 || table >= db.tableCount) return {};
    return db.tables[table];
}

bool endgamePositionOf(int table, std::uint64_t index, CheckersPosition& position)
{
    if (table < 0 || table >= db.tableCount) return false;
    return endgamePositionAt(db.tables[table].material, index, position);
}

std::uint64_t endgameDecompressedSize()
{
    // Counts every block at full size, since the buffer gives each block a fixed stride even if it
    // inflates shorter.
    return db.blockTotal * db.blockSize;
}

bool endgameDecompressAll(std::uint8_t* buffer, std::size_t bufferBytes)
{
    // Sends probes back to the cache first, as the buffer may be the very one about to be
    // overwritten.
    db.fullBuffer = nullptr;
    db.blockLength.clear();
    if (db.maxProbeTotal == 0 || buffer == nullptr || bufferBytes < endgameDecompressedSize()) return false;
    std::vector<std::uint32_t> lengths(db.blockTotal);
    for (std::uint64_t block = 0; block < db.blockTotal; ++block) {
        ++db.counters.decompressions;
        const std::int64_t length = inflateBlock(block, buffer + block * db.blockSize);
        if (length < 0) return false;
        lengths[block] = static_cast<std::uint32_t>(length);
    }
    // Stored only once all blocks have inflated; after a failure the list stays empty and
    // endgameReadFrom refuses a buffer.
    db.blockLength = std::move(lengths);
    return true;
}

bool endgameReadFrom(const std::uint8_t* buffer)
{
    // Only the list of lengths is checked, so the caller must pass the buffer endgameDecompressAll
    // filled. Null returns to the cache.
    if (buffer != nullptr && db.blockLength.size() != db.blockTotal) return false;
    db.fullBuffer = buffer;
    return true;
}

std::uint32_t endgameSelfTest(std::uint64_t step)
{
    // A step of 0 would never leave the first index.
    if (step == 0) step = 1;
    // FNV-1a over the answer and distance of every step-th position, low byte first. Misses are
    // folded in too, while indices without a real position are skipped, so a changed answer is
    // very likely to change the hash.
    std::uint32_t hash = 2166136261u;
    auto fold = [&hash](std::uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (word >> (8 * i)) & 0xFFu;
            hash *= 16777619u;
        }
    };
    for (int t = 0; t < db.tableCount; ++t) {
        const std::uint64_t size = endgameTableSize(db.tables[t].material);
        for (std::uint64_t index = 0; index < size; index += step) {
            CheckersPosition position;
            if (!endgamePositionOf(t, index, position)) continue;
            int distance = -1;
            fold(static_cast<std::uint32_t>(endgameProbe(position, distance)));
            fold(static_cast<std::uint32_t>(distance));
        }
    }
    return hash;
}

EndgameCounters endgameCounters()
{
    // The counters run from the last load, which sets them to zero.
    return db.counters;
}
