// Conversations with the Fairy program over its pipes, as the rules service holds them.
#include "fairy_pipe_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {


const std::string startStateLine =
    "state 0 99999 0 0 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1| a2a3:a3 b2b3:b3 c2c3:c3 d2d3:d3 "
    "e2e3:e3 f2f3:f3 g2g3:g3 h2h3:h3 a2a4:a4 b2b4:b4 c2c4:c4 d2d4:d4 e2e4:e4 f2f4:f4 g2g4:g4 h2h4:h4 b1a3:Na3 "
    "b1c3:Nc3 g1f3:Nf3 g1h3:Nh3";

struct StateReply {
    int inCheck = -1;
    int end = -1;
    int cannotWin0 = -1;
    int cannotWin1 = -1;
    std::string positionText;
    std::vector<std::string> moves; // "id:SAN"
    std::string claim;              // "3:id", "50:id" or empty
};

// Reads a "state" reply the way the rules service does, and checks what it relies on.
StateReply parseState(const std::string& line)
{
    StateReply reply;
    EXPECT_TRUE(line.starts_with("state ")) << line;
    const std::size_t bar = line.find('|');
    EXPECT_NE(bar, std::string::npos) << line;
    if (bar == std::string::npos) return reply;
    EXPECT_NE(line[bar - 1], ' ') << "blank before the first bar: " << line;
    std::istringstream head(line.substr(6, bar - 6));
    head >> reply.inCheck >> reply.end >> reply.cannotWin0 >> reply.cannotWin1 >> std::ws;
    std::getline(head, reply.positionText);
    const std::size_t second = line.find('|', bar + 1);
    std::istringstream moves(line.substr(bar + 1, second == std::string::npos ? std::string::npos : second - bar - 1));
    for (std::string item; moves >> item;) reply.moves.push_back(item);
    if (second != std::string::npos) {
        reply.claim = line.substr(second + 1);
        EXPECT_FALSE(reply.claim.empty() || reply.claim[0] == ' ') << "claim tail: " << line;
    }
    return reply;
}

bool hasMove(const StateReply& reply, const std::string& item)
{
    for (const std::string& m : reply.moves) {
        if (m == item) return true;
    }
    return false;
}

using FairyProgram = FairyPipeTest;

} // namespace

TEST_F(FairyProgram, HandshakeAndStartPosition)
{
    send("uci");
    std::vector<std::string> lines;
    std::string line;
    while (readChildLine(fairy, reader, line, patienceMs) && line != "uciok") lines.push_back(line);
    ASSERT_EQ(line, "uciok");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "id name Fairy");
    send("setoption name Hash value 16");
    send("isready");
    EXPECT_EQ(reply(""), "readyok");
    send("state");
    EXPECT_EQ(reply(""), startStateLine);
    EXPECT_EQ(stateAfter("position startpos moves"), startStateLine);
    EXPECT_EQ(stateAfter("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves"),
              startStateLine);
}

TEST_F(FairyProgram, ValidateAcceptsOnlyPlayablePositions)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", true},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", true},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 0", true},
        {"", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", false},          // five fields
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 x", false},      // seven
        {"4k3/8/8/8/8/8/8/4K2K w - - 0 1", false},                                   // two white kings
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", false},                                      // no black king
        {"4k3/8/8/8/8/8/8/4KP2 w - - 0 1", false},                                   // pawn on the first rank
        {"4kp2/8/8/8/8/8/8/4K3 w - - 0 1", false},                                   // pawn on the last rank
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", false},                                  // Black in check, White to move
        {"4k3/4R3/8/8/8/8/8/4K3 b - - 0 1", true},                                   // Black in check and to move
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", false},                                   // no rook on h1
        {"4k3/8/8/8/8/8/8/R2K3R w Q - 0 1", false},                                  // king off e1
        {"r3k3/8/8/8/8/8/8/4K3 w kq - 0 1", false},                                  // no rook on h8
        {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", false},                               // right twice
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkqK - 0 1", false},                            // five letters
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 2", false},                                // wrong rank for White to move
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 2", false},                                 // no pawn passed d6
        {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 2", false},                              // origin square occupied
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 2", false},
        {"4k3/8/8/8/8/8/8/4K3 w - - a 1", false},                                    // halfmove not a number
        {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", false},
        {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", false},                                  // nine ranks
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", false},                                      // seven ranks
        {"4k4/8/8/8/8/8/8/4K3 w - - 0 1", false},                                    // nine files
        {"4k2/8/8/8/8/8/8/4K3 w - - 0 1", false},                                    // seven files
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 ", true},                                    // trailing blank only
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(validate(c.text), c.valid ? "valid 1" : "valid 0") << '"' << c.text << '"';
}

TEST_F(FairyProgram, MateStalemateAndCheck)
{
    const StateReply mate = parseState(stateAfter("position startpos moves f2f3 e7e5 g2g4 d8h4"));
    EXPECT_EQ(mate.inCheck, 1);
    EXPECT_EQ(mate.end, 99999);
    EXPECT_TRUE(mate.moves.empty());
    EXPECT_EQ(mate.positionText, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");

    const StateReply stalemate = parseState(stateAfter("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"));
    EXPECT_EQ(stalemate.inCheck, 0);
    EXPECT_TRUE(stalemate.moves.empty());
    EXPECT_EQ(stalemate.cannotWin1, 1);
    EXPECT_EQ(stalemate.cannotWin0, 0);

    // A mating move carries '#'; in check, only the answers to the check are listed.
    const StateReply check = parseState(stateAfter("position startpos moves e2e4 f7f6 d2d4 g7g5"));
    EXPECT_EQ(check.inCheck, 0);
    EXPECT_TRUE(hasMove(check, "d1h5:Qh5#"));
    const StateReply checked = parseState(stateAfter("position startpos moves e2e4 f7f6 d2d4 e7e5 d1h5"));
    EXPECT_EQ(checked.inCheck, 1);
    EXPECT_EQ(checked.moves, (std::vector<std::string>{"g7g6:g6", "e8e7:Ke7"}));
}

TEST_F(FairyProgram, CastlingThroughAttackedSquaresIsRefused)
{
    // The rook on f2 covers f1: short castling passes through it, long castling does not.
    const StateReply r = parseState(stateAfter("position fen r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1"));
    EXPECT_TRUE(hasMove(r, "e1c1:O-O-O"));
    EXPECT_FALSE(hasMove(r, "e1g1:O-O"));
    EXPECT_EQ(stateAfter("position fen r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1 moves e1g1"), "state error");

    // Out of check and into check are refused too; b1 may be attacked on the long side.
    const StateReply inCheck = parseState(stateAfter("position fen r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1"));
    EXPECT_EQ(inCheck.inCheck, 1);
    EXPECT_FALSE(hasMove(inCheck, "e1g1:O-O"));
    EXPECT_FALSE(hasMove(inCheck, "e1c1:O-O-O"));
    const StateReply into = parseState(stateAfter("position fen r3k2r/8/8/8/8/8/2r3r1/R3K2R w KQkq - 0 1"));
    EXPECT_FALSE(hasMove(into, "e1g1:O-O"));
    EXPECT_FALSE(hasMove(into, "e1c1:O-O-O"));
    // A rook that left and came back has lost its right.
    const StateReply back = parseState(
        stateAfter("position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves a1a2 a8a7 a2a1 a7a8"));
    EXPECT_FALSE(hasMove(back, "e1c1:O-O-O"));
    EXPECT_TRUE(hasMove(back, "e1g1:O-O"));
    EXPECT_EQ(back.positionText, "r3k2r/8/8/8/8/8/8/R3K2R w Kk - 4 3");
    const StateReply b1Attacked = parseState(stateAfter("position fen 1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1"));
    EXPECT_TRUE(hasMove(b1Attacked, "e1c1:O-O-O"));
    EXPECT_TRUE(hasMove(b1Attacked, "e1g1:O-O"));
}

TEST_F(FairyProgram, PromotionsAndEnPassant)
{
    const StateReply promotions = parseState(stateAfter("position fen 3r3k/4P3/8/8/8/8/8/K7 w - - 0 1"));
    for (const char* item : {"e7e8q:e8=Q+", "e7e8r:e8=R+", "e7e8b:e8=B", "e7e8n:e8=N", "e7d8q:exd8=Q+",
                             "e7d8r:exd8=R+", "e7d8b:exd8=B", "e7d8n:exd8=N"}) {
        EXPECT_TRUE(hasMove(promotions, item)) << item;
    }
    EXPECT_EQ(parseState(stateAfter("position fen 3r3k/4P3/8/8/8/8/8/K7 w - - 0 1 moves e7d8n")).positionText,
              "3N3k/8/8/8/8/8/8/K7 b - - 0 1");

    const StateReply ep = parseState(stateAfter("position startpos moves e2e4 a7a6 e4e5 d7d5"));
    EXPECT_EQ(ep.positionText, "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
    EXPECT_TRUE(hasMove(ep, "e5d6:exd6"));
    EXPECT_EQ(parseState(stateAfter("position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6")).positionText,
              "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3");
    // One move later the chance is gone.
    const StateReply late = parseState(stateAfter("position startpos moves e2e4 a7a6 e4e5 d7d5 g1f3 h7h6"));
    EXPECT_FALSE(hasMove(late, "e5d6:exd6"));
    EXPECT_EQ(stateAfter("position startpos moves e2e4 a7a6 e4e5 d7d5 g1f3 h7h6 e5d6"), "state error");
}

TEST_F(FairyProgram, DrawClaims)
{
    // Knights out and back: the start position's third appearance is one move away, then here.
    const std::string shuffle = "position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1";
    const StateReply before = parseState(stateAfter(shuffle));
    EXPECT_EQ(before.end, 99999);
    EXPECT_EQ(before.claim, "3:f6g8");
    const StateReply now = parseState(stateAfter(shuffle + " f6g8"));
    EXPECT_EQ(now.end, 0);
    EXPECT_EQ(now.claim, "3:g1f3");

    // Repetitions count from the start text, whatever its move counters say.
    const StateReply fromText = parseState(
        stateAfter("position fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1 moves a1a2 e8d8 a2a1 d8e8 a1a2 e8d8 a2a1"));
    EXPECT_EQ(fromText.claim, "3:d8e8");
    EXPECT_EQ(fromText.end, 99999);

    // Fifty moves: the clock of the text counts; the capture on b1 does not lead to a claim.
    const StateReply fifty = parseState(stateAfter("position fen 4k3/8/8/8/8/8/8/Rn2K3 w - - 99 80"));
    EXPECT_EQ(fifty.end, 99999);
    EXPECT_EQ(fifty.claim, "50:a1a2");
    const StateReply fiftyNow = parseState(stateAfter("position fen 4k3/8/8/8/8/8/8/Rn2K3 w - - 99 80 moves e1f2"));
    EXPECT_EQ(fiftyNow.end, 0);
    EXPECT_EQ(fiftyNow.claim, "50:b1d2");
    // Pawn moves come first in the list and reset the clock; the king's move is the claim.
    const StateReply pawnReset = parseState(stateAfter("position fen 4k3/8/8/8/8/8/P7/4K3 w - - 99 80"));
    EXPECT_EQ(pawnReset.claim, "50:e1d1");
    EXPECT_EQ(pawnReset.end, 99999);

    // No claim at all in an ordinary game.
    EXPECT_EQ(parseState(stateAfter("position startpos moves e2e4 e7e5")).claim, "");
}

TEST_F(FairyProgram, CannotWinFlags)
{
    struct Case {
        const char* fen;
        int white;
        int black;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1, 1},       // bare kings
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 1, 1},      // king and knight against a bare king
        {"4k3/8/8/8/8/8/8/4KB2 b - - 0 1", 1, 1},      // king and bishop against a bare king
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", 0, 1},      // a rook wins
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", 0, 1},     // two knights can mate with help
        {"4k3/8/8/8/8/8/p7/4KN2 w - - 0 1", 0, 0},     // a knight against a pawn can still mate
        {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", 1, 1},    // bishops of one colour (f8 and c1 are dark)
        {"4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", 0, 0},   // bishops of both colours
        {"4kb2/8/8/8/8/8/8/1BB1K3 w - - 0 1", 0, 0},   // White's bishops on both colours
        {"4k3/8/8/8/8/4B3/8/B1B1K3 w - - 0 1", 1, 1},  // many bishops, one colour, bare king
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 1},    // a bishop pair wins
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 0, 1},      // a pawn can promote
    };
    for (const Case& c : cases) {
        const StateReply r = parseState(stateAfter(std::string("position fen ") + c.fen));
        EXPECT_EQ(r.cannotWin0, c.white) << c.fen;
        EXPECT_EQ(r.cannotWin1, c.black) << c.fen;
    }
}

TEST_F(FairyProgram, BadInputNeverCrashesOrLeavesAnotherPosition)
{
    const std::string good = "position startpos moves e2e4";
    const std::string goodState = stateAfter(good);
    ASSERT_NE(goodState, "state error");

    // Every bad position command must show up as a refused state, never as the last good one.
    const std::vector<std::string> badPositions = {
        "position fen rnbqkbnr/ppp w",
        "position fen",
        "position",
        "position startpos moves e2e5",
        "position startpos moves e2e4 e2e4",
        "position startpos e2e4",
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2 e8e7 e2e7",
        "position banana",
        "position startpos moves e7e8q",
        std::string("position startpos moves ") + std::string(3000000, 'x'),
    };
    for (const std::string& bad : badPositions) {
        send(good);
        EXPECT_EQ(stateAfter(bad), "state error") << bad.substr(0, 80);
        EXPECT_EQ(stateAfter(good), goodState);
    }

    // Garbage of every kind is ignored; the program keeps answering.
    send(std::string("\x01\x02\xff\xfe garbage \x7f", 14));
    send(std::string("go\0perft 5", 10));
    send("go infinite");
    send("stop");
    send("setoption name UCI_Variant value crazyhouse");
    send("setoption name UCI_Variant");
    send("setoption");
    send("");
    send("   ");
    send("\r");
    send(std::string(2000000, 'z'));
    send("isready\r");
    EXPECT_EQ(reply("readyok"), "readyok");
    EXPECT_EQ(stateAfter(good), goodState);

    // validate always answers, also when its text is missing, huge or broken.
    EXPECT_EQ(validate(std::string(3000000, ' ')), "valid 0");
    EXPECT_EQ(validate("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" + std::string(3000000, ' ')),
              "valid 0");
    send("validate");
    EXPECT_EQ(reply("valid"), "valid 0");
    EXPECT_EQ(validate("rnbqkbnr/pppp\x01ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), "valid 0");
    EXPECT_EQ(validate("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), "valid 1");
}

TEST_F(FairyProgram, VariantSwitch)
{
    // Each variant reads only its own texts and starts from its own start position.
    send("setoption name UCI_Variant value shogi");
    EXPECT_EQ(validate("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), "valid 0");
    EXPECT_EQ(validate("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1"), "valid 1");
    EXPECT_TRUE(stateAfter("position startpos moves").starts_with("state 0 99999 0 0 lnsgkgsnl/"));
    EXPECT_EQ(stateAfter("position startpos moves e2e4"), "state error");
    send("setoption name UCI_Variant value chess");
    send("state");
    EXPECT_EQ(reply("state "), startStateLine);
    EXPECT_EQ(validate("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1"), "valid 0");
}
