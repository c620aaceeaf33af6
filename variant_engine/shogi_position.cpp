#include "variant_engine/shogi_position.h"

namespace shogi {

namespace {

constexpr int fileStep[directionCount] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int rankStep[directionCount] = {1, 1, 0, -1, -1, -1, 0, 1};

constexpr unsigned bit(int d) { return 1u << d; }
constexpr unsigned orthogonal = bit(0) | bit(2) | bit(4) | bit(6);
constexpr unsigned diagonal = bit(1) | bit(3) | bit(5) | bit(7);
constexpr unsigned goldSteps = bit(0) | bit(1) | bit(7) | bit(2) | bit(6) | bit(4);

// Moves of the first side's pieces; the second side's are mirrored north to south.
constexpr unsigned firstSideSteps[pieceTypeCount] = {
    bit(0),                                  // pawn
    0,                                       // lance
    0,                                       // knight
    bit(0) | diagonal,                       // silver
    goldSteps,                               // gold
    0,                                       // bishop
    0,                                       // rook
    orthogonal | diagonal,                   // king
    goldSteps, goldSteps, goldSteps, goldSteps,
    orthogonal,                              // horse
    diagonal,                                // dragon
};
constexpr unsigned firstSideSlides[pieceTypeCount] = {
    0, bit(0), 0, 0, 0, diagonal, orthogonal, 0, 0, 0, 0, 0, diagonal, orthogonal,
};

constexpr unsigned mirrored(unsigned directions)
{
    unsigned result = 0;
    for (int d = 0; d < directionCount; ++d) {
        if (directions & bit(d)) result |= bit((4 - d) & 7);
    }
    return result;
}

struct Tables {
    std::array<std::array<std::int8_t, directionCount>, squareCount> neighbour{};
    std::array<std::array<std::int8_t, squareCount>, squareCount> between{};
    std::array<std::array<std::array<int, 2>, squareCount>, 2> knight{};
    std::array<unsigned, 32> steps{};
    std::array<unsigned, 32> slides{};
    std::array<std::array<std::uint64_t, squareCount>, 32> pieceKeys{};
    std::array<std::array<std::array<std::uint64_t, 19>, handTypeCount>, 2> handKeys{};
    std::uint64_t sideKey = 0;
};

std::uint64_t splitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Tables buildTables()
{
    Tables t;
    for (int s = 0; s < squareCount; ++s) {
        for (int d = 0; d < directionCount; ++d) {
            const int f = fileOf(s) + fileStep[d];
            const int r = rankOf(s) + rankStep[d];
            t.neighbour[s][d] = static_cast<std::int8_t>(f >= 0 && f < 9 && r >= 0 && r < 9 ? makeSquare(f, r) : -1);
        }
        for (int o = 0; o < squareCount; ++o) t.between[s][o] = -1;
    }
    for (int s = 0; s < squareCount; ++s) {
        for (int d = 0; d < directionCount; ++d) {
            for (int n = t.neighbour[s][d]; n >= 0; n = t.neighbour[n][d]) t.between[s][n] = static_cast<std::int8_t>(d);
        }
        for (int side = 0; side < 2; ++side) {
            const int forward = side == 0 ? 2 : -2;
            for (int i = 0; i < 2; ++i) {
                const int f = fileOf(s) + (i == 0 ? -1 : 1);
                const int r = rankOf(s) + forward;
                t.knight[side][s][i] = f >= 0 && f < 9 && r >= 0 && r < 9 ? makeSquare(f, r) : -1;
            }
        }
    }
    for (int type = 0; type < pieceTypeCount; ++type) {
        t.steps[makePiece(0, type)] = firstSideSteps[type];
        t.slides[makePiece(0, type)] = firstSideSlides[type];
        t.steps[makePiece(1, type)] = mirrored(firstSideSteps[type]);
        t.slides[makePiece(1, type)] = mirrored(firstSideSlides[type]);
    }
    std::uint64_t seed = 0x5EED0F5406151234ull;
    for (auto& squares : t.pieceKeys) {
        for (auto& key : squares) key = splitMix(seed);
    }
    for (auto& side : t.handKeys) {
        for (auto& type : side) {
            for (auto& key : type) key = splitMix(seed);
        }
    }
    t.sideKey = splitMix(seed);
    return t;
}

const Tables tables = buildTables();

} // namespace

int neighbourSquare(int square, int direction) { return tables.neighbour[square][direction]; }
int directionBetween(int a, int b) { return tables.between[a][b]; }
unsigned stepDirections(int piece) { return tables.steps[piece]; }
unsigned slideDirections(int piece) { return tables.slides[piece]; }
const std::array<int, 2>& knightTargets(int side, int square) { return tables.knight[side][square]; }

Position emptyPosition()
{
    Position p;
    p.board.fill(noPiece);
    p.key = zobristKeyOf(p);
    return p;
}

void putPiece(Position& p, int piece, int square)
{
    p.board[square] = static_cast<std::uint8_t>(piece);
    p.key ^= tables.pieceKeys[piece][square];
    if (pieceType(piece) == King) p.kingSquare[pieceSide(piece)] = square;
}

void addToHand(Position& p, int side, int type)
{
    std::uint8_t& count = p.hand[side][type];
    p.key ^= tables.handKeys[side][type][count] ^ tables.handKeys[side][type][count + 1];
    ++count;
}

bool squareAttacked(const Position& p, int square, int side, int ignored)
{
    for (int source : tables.knight[side ^ 1][square]) {
        if (source >= 0 && p.board[source] == makePiece(side, Knight)) return true;
    }
    for (int d = 0; d < directionCount; ++d) {
        const int towards = oppositeDirection(d); // from an attacker back to the square
        bool adjacent = true;
        for (int n = tables.neighbour[square][d]; n >= 0; n = tables.neighbour[n][d], adjacent = false) {
            const int piece = p.board[n];
            if (piece == noPiece || n == ignored) continue;
            if (pieceSide(piece) == side) {
                if (tables.slides[piece] & bit(towards)) return true;
                if (adjacent && (tables.steps[piece] & bit(towards))) return true;
            }
            break;
        }
    }
    return false;
}

void applyMove(Position& p, Move move)
{
    const int us = p.sideToMove;
    const int to = moveTo(move);
    ++p.halfmoveClock;
    if (isDrop(move)) {
        const int type = dropType(move);
        std::uint8_t& count = p.hand[us][type];
        p.key ^= tables.handKeys[us][type][count] ^ tables.handKeys[us][type][count - 1];
        --count;
        putPiece(p, makePiece(us, type), to);
    } else {
        const int from = moveFrom(move);
        const int piece = p.board[from];
        const int captured = p.board[to];
        if (captured != noPiece) {
            p.key ^= tables.pieceKeys[captured][to];
            addToHand(p, us, baseType(pieceType(captured)));
            p.halfmoveClock = 0;
        }
        p.key ^= tables.pieceKeys[piece][from];
        p.board[from] = noPiece;
        putPiece(p, isPromotion(move) ? makePiece(us, promotedType(pieceType(piece))) : piece, to);
    }
    if (us == 1) ++p.fullmoveNumber;
    p.sideToMove = us ^ 1;
    p.key ^= tables.sideKey;
}

std::uint64_t zobristKeyOf(const Position& p)
{
    std::uint64_t key = p.sideToMove ? tables.sideKey : 0;
    for (int s = 0; s < squareCount; ++s) {
        if (p.board[s] != noPiece) key ^= tables.pieceKeys[p.board[s]][s];
    }
    for (int side = 0; side < 2; ++side) {
        for (int type = 0; type < handTypeCount; ++type) key ^= tables.handKeys[side][type][p.hand[side][type]];
    }
    return key;
}

} // namespace shogi
