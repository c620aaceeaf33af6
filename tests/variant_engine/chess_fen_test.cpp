#include "variant_engine/chess_fen.h"
#include "variant_engine/chess_game.h"
#include "variant_engine/chess_movegen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const std::string startText = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string padded(const std::string& text, std::size_t size) { return text + std::string(size - text.size(), ' '); }

} // namespace

TEST(ChessFen, ShapeCheck)
{
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"", false},
        {startText, true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w  KQkq - 0 1", true},
        {padded(startText, 250), true},
        {padded(startText, 251), false},
        {startText + " 7", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1000 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1000", true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 10000", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w KQkq - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQkq - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBSKBNR w KQkq - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqKQkq - 0 1", true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\tw KQkq - 0 1", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1.", false},
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(chessTextShapeAccepted(c.text), c.accepted) << '"' << c.text << '"';
}

TEST(ChessFen, WrittenTextsReadBackTheSame)
{
    for (const char* text : {
             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
             "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
             "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
             "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 37",
             "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 99 120",
         }) {
        ChessPosition p;
        ASSERT_TRUE(readChessFen(text, p)) << text;
        EXPECT_EQ(writeChessFen(p), text);
    }
}

TEST(ChessFen, EnPassantSquareIsWrittenOnlyWhenTheCaptureIsLegal)
{
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        // No pawn beside the pushed one.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        // A capture is there.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2"},
        // The only capture would open the rank to the rook.
        {"8/8/8/8/k1pP3R/8/8/4K3 b - d3 0 1", "8/8/8/8/k1pP3R/8/8/4K3 b - - 0 1"},
        // The only capture would open the diagonal to the bishop.
        {"8/5bk1/8/2Pp4/8/1K6/8/8 w - d6 0 1", "8/5bk1/8/2Pp4/8/1K6/8/8 w - - 0 1"},
    };
    for (const Case& c : cases) {
        ChessPosition p;
        ASSERT_TRUE(readChessFen(c.text, p)) << c.text;
        EXPECT_EQ(writeChessFen(p), c.written);
    }
}

TEST(ChessFen, MovesKeepTheClocksAndRights)
{
    ChessGame game;
    startChessGame(game, chessStartPosition());
    for (const char* id : {"g1f3", "g8f6", "e2e4", "b8c6", "f1c4", "a8b8", "e1g1", "f6e4"}) {
        ASSERT_TRUE(playChessMove(game, id)) << id;
    }
    // The knight's capture resets the halfmove clock; castling and the rook's move took rights.
    EXPECT_EQ(writeChessFen(game.position), "1rbqkb1r/pppppppp/2n5/8/2B1n3/5N2/PPPP1PPP/RNBQ1RK1 w k - 0 5");
    for (const char* id : {"f1e1", "c6d4", "e1f1", "d4c6"}) ASSERT_TRUE(playChessMove(game, id)) << id;
    EXPECT_EQ(writeChessFen(game.position), "1rbqkb1r/pppppppp/2n5/8/2B1n3/5N2/PPPP1PPP/RNBQ1RK1 w k - 4 7");
    // A pawn move resets it again; the double step leaves no en-passant square without a taker.
    ASSERT_TRUE(playChessMove(game, "d2d4"));
    EXPECT_EQ(writeChessFen(game.position), "1rbqkb1r/pppppppp/2n5/8/2BPn3/5N2/PPP2PPP/RNBQ1RK1 b k - 0 7");
    ASSERT_FALSE(playChessMove(game, "e8g8"));
    EXPECT_EQ(game.history.size(), 14u);
}

// Every position reached in play must pass the reader, read back to the same text, and carry
// the same key as a position built from scratch (the key is updated move by move).
TEST(ChessFen, PositionsReachedInPlayReadBackWithTheSameKey)
{
    std::mt19937 random(20240611);
    for (const char* text : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                             "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        for (int game = 0; game < 20; ++game) {
            ChessPosition p;
            ASSERT_TRUE(readChessFen(text, p));
            for (int ply = 0; ply < 120; ++ply) {
                MoveList legal;
                generateLegalMoves(p, legal);
                if (legal.count == 0) break;
                applyMove(p, legal.moves[random() % static_cast<unsigned>(legal.count)]);
                const std::string written = writeChessFen(p);
                ChessPosition reread;
                ASSERT_TRUE(readChessFen(written, reread)) << written;
                EXPECT_EQ(writeChessFen(reread), written);
                EXPECT_EQ(repetitionKey(reread), repetitionKey(p)) << written;
            }
        }
    }
}
