#include "variant_engine/shogi_movegen.h"

#include <bit>
#include <cassert>

namespace shogi {

namespace {

// A set of squares, small enough to copy, walked in square order.
struct SquareSet {
    std::uint64_t low = 0;  // squares 0..63
    std::uint64_t high = 0; // squares 64..80

    void add(int s)
    {
        if (s < 64) {
            low |= std::uint64_t{1} << s;
        } else {
            high |= std::uint64_t{1} << (s - 64);
        }
    }
    bool has(int s) const { return s < 64 ? (low >> s) & 1 : (high >> (s - 64)) & 1; }
    bool empty() const { return !low && !high; }
};

template <typename Visit>
void forEachSquare(SquareSet set, Visit visit)
{
    while (set.low) {
        visit(std::countr_zero(set.low));
        set.low &= set.low - 1;
    }
    while (set.high) {
        visit(64 + std::countr_zero(set.high));
        set.high &= set.high - 1;
    }
}

// Board pieces are emitted by kind in this order; the gold movers share one kind.
constexpr int kindCount = 9;
constexpr int kindOf[pieceTypeCount] = {4, 5, 6, 2, 7, 0, 1, -1, 7, 7, 7, 7, 8, 3};
constexpr int dropOrder[handTypeCount] = {Bishop, Rook, Silver, Pawn, Lance, Knight, Gold};

constexpr int forwardDirection(int side) { return side == 0 ? 0 : 4; }

struct Situation {
    int us = 0;
    int them = 1;
    int king = -1;
    int checkers = 0;
    SquareSet evasions;                  // in single check: the checker and the squares between
    SquareSet blocks;                    // the squares between alone, where a drop may go
    std::array<std::int8_t, squareCount> pinned{}; // direction from the king, -1 when free
    // The reader allows no more than the set: 38 pieces besides the kings.
    std::array<std::array<std::uint8_t, 38>, kindCount> byKind{};
    std::array<int, kindCount> kindSize{};
    SquareSet emptySquares;
    unsigned pawnFiles = 0; // files holding an unpromoted pawn of ours
};

void survey(const Position& p, Situation& s)
{
    s.us = p.sideToMove;
    s.them = s.us ^ 1;
    s.king = p.kingSquare[s.us];
    s.pinned.fill(-1);
    for (int rank = 8; rank >= 0; --rank) {
        for (int file = 0; file < 9; ++file) {
            const int square = makeSquare(file, rank);
            const int piece = p.board[square];
            if (piece == noPiece) {
                s.emptySquares.add(square);
                continue;
            }
            if (pieceSide(piece) != s.us || pieceType(piece) == King) continue;
            const int kind = kindOf[pieceType(piece)];
            s.byKind[kind][s.kindSize[kind]++] = static_cast<std::uint8_t>(square);
            if (pieceType(piece) == Pawn) s.pawnFiles |= 1u << file;
        }
    }

    for (int source : knightTargets(s.us, s.king)) {
        if (source >= 0 && p.board[source] == makePiece(s.them, Knight)) {
            ++s.checkers;
            s.evasions.add(source);
        }
    }
    for (int d = 0; d < directionCount; ++d) {
        const unsigned towards = 1u << oppositeDirection(d);
        int shield = -1; // our first piece on the ray
        bool adjacent = true;
        SquareSet between;
        for (int n = neighbourSquare(s.king, d); n >= 0; n = neighbourSquare(n, d), adjacent = false) {
            const int piece = p.board[n];
            if (piece == noPiece) {
                if (shield < 0) between.add(n);
                continue;
            }
            if (pieceSide(piece) == s.us) {
                if (shield >= 0) break;
                shield = n;
                continue;
            }
            const bool slides = (slideDirections(piece) & towards) != 0;
            if (shield >= 0) {
                if (slides) s.pinned[shield] = static_cast<std::int8_t>(d);
            } else if (slides || (adjacent && (stepDirections(piece) & towards))) {
                ++s.checkers;
                s.evasions = between;
                s.evasions.add(n);
                s.blocks = between;
            }
            break;
        }
    }
}

void push(MoveList& list, Move move)
{
    assert(list.count < maxMoves); // maxMoves bounds every position the reader accepts
    list.moves[list.count++] = move;
}

void addPieceMoves(const Position& p, const Situation& s, int from, MoveList& list)
{
    const int piece = p.board[from];
    const int type = pieceType(piece);
    SquareSet targets;
    auto reachable = [&](int n) { return p.board[n] == noPiece || pieceSide(p.board[n]) == s.them; };
    const unsigned steps = stepDirections(piece);
    const unsigned slides = slideDirections(piece);
    for (int d = 0; d < directionCount; ++d) {
        if (slides & (1u << d)) {
            for (int n = neighbourSquare(from, d); n >= 0; n = neighbourSquare(n, d)) {
                if (reachable(n)) targets.add(n);
                if (p.board[n] != noPiece) break;
            }
        } else if (steps & (1u << d)) {
            const int n = neighbourSquare(from, d);
            if (n >= 0 && reachable(n)) targets.add(n);
        }
    }
    if (type == Knight) {
        for (int n : knightTargets(s.us, from)) {
            if (n >= 0 && reachable(n)) targets.add(n);
        }
    }
    if (targets.empty()) return;

    const int pin = s.pinned[from];
    auto allowed = [&](int to) {
        if (s.checkers && !s.evasions.has(to)) return false;
        return pin < 0 || directionBetween(s.king, to) == pin;
    };
    forEachSquare(targets, [&](int to) {
        if (allowed(to) && hasFutureMove(s.us, type, to)) push(list, makeMove(from, to));
    });
    if (!canPromote(type)) return;
    const bool fromZone = inPromotionZone(s.us, from);
    forEachSquare(targets, [&](int to) {
        if ((fromZone || inPromotionZone(s.us, to)) && allowed(to)) push(list, makeMove(from, to, true));
    });
}

bool hasLegalMove(const Position& p)
{
    MoveList replies;
    generateLegalMoves(p, replies);
    return replies.count > 0;
}

// A pawn dropped in front of the enemy king must leave it a way out.
bool pawnDropMates(const Position& p, const Situation& s, int to)
{
    if (neighbourSquare(to, forwardDirection(s.us)) != p.kingSquare[s.them]) return false;
    Position next = p;
    applyMove(next, makeDrop(Pawn, to));
    return !hasLegalMove(next);
}

void addDrops(const Position& p, const Situation& s, MoveList& list)
{
    if (s.checkers > 1) return;
    const SquareSet targets = s.checkers ? s.blocks : s.emptySquares;
    if (targets.empty()) return;
    for (int type : dropOrder) {
        if (!p.hand[s.us][type]) continue;
        forEachSquare(targets, [&](int to) {
            if (!hasFutureMove(s.us, type, to)) return;
            if (type == Pawn && ((s.pawnFiles >> fileOf(to)) & 1)) return;
            if (type == Pawn && pawnDropMates(p, s, to)) return;
            push(list, makeDrop(type, to));
        });
    }
}

void addKingMoves(const Position& p, const Situation& s, MoveList& list)
{
    SquareSet targets;
    for (int d = 0; d < directionCount; ++d) {
        const int n = neighbourSquare(s.king, d);
        if (n < 0 || (p.board[n] != noPiece && pieceSide(p.board[n]) == s.us)) continue;
        if (!squareAttacked(p, n, s.them, s.king)) targets.add(n);
    }
    forEachSquare(targets, [&](int to) { push(list, makeMove(s.king, to)); });
}

} // namespace

void generateLegalMoves(const Position& p, MoveList& list)
{
    list.count = 0;
    Situation s;
    survey(p, s);
    if (s.checkers) addKingMoves(p, s, list);
    if (s.checkers < 2) {
        for (int kind = 0; kind < kindCount; ++kind) {
            for (int i = 0; i < s.kindSize[kind]; ++i) addPieceMoves(p, s, s.byKind[kind][i], list);
        }
    }
    addDrops(p, s, list);
    if (!s.checkers) addKingMoves(p, s, list);
}

std::uint64_t perft(const Position& p, int depth)
{
    MoveList list;
    generateLegalMoves(p, list);
    if (depth <= 1) return depth == 1 ? static_cast<std::uint64_t>(list.count) : 1;
    std::uint64_t leaves = 0;
    for (int i = 0; i < list.count; ++i) {
        Position next = p;
        applyMove(next, list.moves[i]);
        leaves += perft(next, depth - 1);
    }
    return leaves;
}

} // namespace shogi
