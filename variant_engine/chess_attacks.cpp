#include "variant_engine/chess_attacks.h"

namespace {

struct Step {
    int file;
    int rank;
};

// Same order as rayTable: the first four directions lead to higher square numbers.
constexpr std::array<Step, 8> rayDirections = {
    Step{0, 1}, Step{1, 1}, Step{1, 0}, Step{-1, 1}, Step{0, -1}, Step{-1, -1}, Step{-1, 0}, Step{1, -1}};

constexpr bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

template <std::size_t N>
constexpr SquareTable leaperTable(const std::array<Step, N>& steps)
{
    SquareTable table{};
    for (int square = 0; square < 64; ++square) {
        for (const Step& step : steps) {
            const int file = fileOf(square) + step.file;
            const int rank = rankOf(square) + step.rank;
            if (onBoard(file, rank)) table[square] |= bitOf(makeSquare(file, rank));
        }
    }
    return table;
}

constexpr std::array<SquareTable, 8> makeRays()
{
    std::array<SquareTable, 8> rays{};
    for (int direction = 0; direction < 8; ++direction) {
        for (int square = 0; square < 64; ++square) {
            int file = fileOf(square) + rayDirections[direction].file;
            int rank = rankOf(square) + rayDirections[direction].rank;
            while (onBoard(file, rank)) {
                rays[direction][square] |= bitOf(makeSquare(file, rank));
                file += rayDirections[direction].file;
                rank += rayDirections[direction].rank;
            }
        }
    }
    return rays;
}

// between: walk from a towards b; line: both rays through a plus a itself.
constexpr SquarePairTable makePairs(bool wholeLine)
{
    const std::array<SquareTable, 8> rays = makeRays();
    SquarePairTable table{};
    for (int a = 0; a < 64; ++a) {
        for (int direction = 0; direction < 8; ++direction) {
            const Bitboard ray = rays[direction][a];
            for (int b = 0; b < 64; ++b) {
                if (!(ray & bitOf(b))) continue;
                if (wholeLine) {
                    table[a][b] = ray | rays[(direction + 4) % 8][a] | bitOf(a);
                } else {
                    table[a][b] = ray & ~rays[direction][b] & ~bitOf(b);
                }
            }
        }
    }
    return table;
}

} // namespace

constexpr SquareTable knightAttackTable = leaperTable(std::array<Step, 8>{
    Step{1, 2}, Step{2, 1}, Step{2, -1}, Step{1, -2}, Step{-1, -2}, Step{-2, -1}, Step{-2, 1}, Step{-1, 2}});
constexpr SquareTable kingAttackTable = leaperTable(std::array<Step, 8>{
    Step{0, 1}, Step{1, 1}, Step{1, 0}, Step{1, -1}, Step{0, -1}, Step{-1, -1}, Step{-1, 0}, Step{-1, 1}});
constexpr std::array<SquareTable, 2> pawnAttackTable = {
    leaperTable(std::array<Step, 2>{Step{-1, 1}, Step{1, 1}}),
    leaperTable(std::array<Step, 2>{Step{-1, -1}, Step{1, -1}})};
constexpr std::array<SquareTable, 8> rayTable = makeRays();
constexpr SquarePairTable betweenTable = makePairs(false);
constexpr SquarePairTable lineTable = makePairs(true);
