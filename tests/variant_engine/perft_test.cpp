// Our move generator against Debian's stockfish: the same moves, with the same ids, and the
// same number of leaves below each of them.
#include "perft_divide.h"
#include "variant_engine/chess_fen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* stockfishPath = "/usr/games/stockfish";

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
};

// The well-known perft positions, then small ones that each aim at one rule.
const PerftCase perftCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4},
    {"rook endgame with en passant pins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5},
    {"promotions and checks", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4},
    {"the same, mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4},
    {"promotion by capture", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4},
    {"en passant exposes the king on a diagonal", "8/5bk1/8/2Pp4/8/1K6/8/8 w - d6 0 1", 5},
    {"en passant out of a bishop check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 5},
    {"en passant along the rank", "8/8/8/8/k1pP3R/8/8/4K3 b - d3 0 1", 5},
    {"castling gives check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 5},
    {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 5},
    {"castling rights lost by captures", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3},
    {"castling prevented by attacks", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3},
    {"promotion out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 5},
    {"knight and queen", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4},
    {"promotion gives check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 5},
    {"underpromotion against stalemate", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 5},
    {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 5},
    {"stalemate and mate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 6},
    {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4},
};

class PerftWithStockfish : public testing::Test {
protected:
    static void SetUpTestSuite() { startPerftEngine(stockfish, stockfishPath); }
    static void TearDownTestSuite() { platform::stopChild(stockfish.child); }

    static inline PerftEngine stockfish;
};

} // namespace

TEST_F(PerftWithStockfish, EveryMoveAndLeafCountAgrees)
{
    for (const PerftCase& c : perftCases) {
        ChessPosition p;
        ASSERT_TRUE(readChessFen(c.fen, p)) << c.name;
        const Divide ours = chessDivide(p, c.depth);
        EXPECT_EQ(ours, engineDivide(stockfish, c.fen, c.depth)) << c.name << ": " << c.fen;

        std::uint64_t total = 0;
        for (const auto& [id, leaves] : ours) total += leaves;
        EXPECT_EQ(perft(p, c.depth), total) << c.name;
    }
}

TEST(Perft, PublishedCountsOfTheStartPosition)
{
    const ChessPosition start = chessStartPosition();
    const std::uint64_t published[] = {1, 20, 400, 8902, 197281, 4865609};
    for (int depth = 0; depth < 6; ++depth) EXPECT_EQ(perft(start, depth), published[depth]) << depth;
}
