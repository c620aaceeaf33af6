#include "variant_engine/chess_fen.h"
#include "variant_engine/chess_notation.h"

#include <gtest/gtest.h>

namespace {

struct SanCase {
    const char* fen;
    const char* id;
    const char* san;
};

const SanCase sanCases[] = {
    // Two knights reach d2: the file tells them apart.
    {"4k3/8/8/8/8/8/8/1N3N1K w - - 0 1", "b1d2", "Nbd2"},
    {"4k3/8/8/8/8/8/8/1N3N1K w - - 0 1", "f1d2", "Nfd2"},
    // Two rooks on one file: the rank.
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    // Three queens reach e1: file, rank, and for the queen sharing both, the whole square.
    {"K7/8/k7/8/4Q2Q/8/8/7Q w - - 0 1", "e4e1", "Qee1"},
    {"K7/8/k7/8/4Q2Q/8/8/7Q w - - 0 1", "h1e1", "Q1e1"},
    {"K7/8/k7/8/4Q2Q/8/8/7Q w - - 0 1", "h4e1", "Qh4e1"},
    // A pinned knight cannot go to c3, so the other needs no origin.
    {"4r1k1/8/8/8/8/8/4N3/1N2K3 w - - 0 1", "b1c3", "Nc3"},
    // Pawn captures name the file; promotions, with capture and check.
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "c4d5", "cxd5"},
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
    {"3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7d8q", "exd8=Q+"},
    {"3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7d8n", "exd8=N"},
    {"3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8r", "e8=R+"},
    {"7k/5P2/6K1/8/8/8/8/8 w - - 0 1", "f7f8q", "f8=Q#"},
    {"7k/5P2/6K1/8/8/8/8/8 w - - 0 1", "f7f8b", "f8=B"},
    {"8/8/8/8/8/8/1p4K1/k7 b - - 0 1", "b2b1q", "b1=Q"},
    // En passant is written as a plain pawn capture.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
    // Castling, also with check.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
    {"r3k3/8/8/8/8/8/8/3K4 b q - 0 1", "e8c8", "O-O-O+"},
    // Mate, captures by pieces and the king.
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
    {"4k3/8/8/4p3/8/2B5/8/4K3 w - - 0 1", "c3e5", "Bxe5"},
    {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", "Kxd2"},
    // Discovered check by the rook behind the knight.
    {"4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1", "e2c3", "Nc3+"},
};

} // namespace

TEST(ChessNotation, SanOfTrickyMoves)
{
    for (const SanCase& c : sanCases) {
        ChessPosition p;
        ASSERT_TRUE(readChessFen(c.fen, p)) << c.fen;
        ChessMove move = 0;
        ASSERT_TRUE(findLegalMove(p, c.id, move)) << c.fen << " " << c.id;
        EXPECT_EQ(moveIdText(move), c.id);
        EXPECT_EQ(sanText(p, move), c.san) << c.fen << " " << c.id;
    }
}

TEST(ChessNotation, IdsThatAreNotLegalMovesAreNotFound)
{
    const ChessPosition start = chessStartPosition();
    ChessMove move = 0;
    for (const char* id : {"e2e5", "e1g1", "e2e4q", "e2e4 ", "E2E4", "e2", "", "a7a6", "g1f3x"}) {
        EXPECT_FALSE(findLegalMove(start, id, move)) << id;
    }
    ChessPosition promotion;
    ASSERT_TRUE(readChessFen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1", promotion));
    EXPECT_FALSE(findLegalMove(promotion, "a7a8", move));  // the piece must be named
    EXPECT_FALSE(findLegalMove(promotion, "a7a8k", move));
    EXPECT_FALSE(findLegalMove(promotion, "a7a8Q", move));
    EXPECT_TRUE(findLegalMove(promotion, "a7a8q", move));
}
