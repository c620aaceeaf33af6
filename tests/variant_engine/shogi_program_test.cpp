// Shogi conversations with the Fairy program: the state of a position, the rules that limit
// moves and drops, repetitions and the validate query.
#include "fairy_pipe_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {


const std::string startStateLine =
    "state 0 99999 0 0 lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1| h2c2:R-7h h2d2:R-6h "
    "h2e2:R-5h h2f2:R-4h h2g2:R-3h h2i2:R-1h c1c2:S-7h c1d2:S-6h g1f2:S-4h g1g2:S-3h a3a4:P-9f b3b4:P-8f c3c4:P-7f "
    "d3d4:P-6f e3e4:P-5f f3f4:P-4f g3g4:P-3f h3h4:P-2f i3i4:P-1f a1a2:L-9h i1i2:L-1h d1c2:G-7h d1d2:G-6h d1e2:G6i-5h "
    "f1e2:G4i-5h f1f2:G-4h f1g2:G-3h e1d2:K-6h e1e2:K-5h e1f2:K-4h";

struct StateReply {
    std::string head; // in-check, end value and the cannot-win flags
    std::string positionText;
    std::set<std::string> items; // "id:notation"
    bool hasMove(const std::string& id) const
    {
        for (const std::string& item : items) {
            if (item.starts_with(id + ":")) return true;
        }
        return false;
    }
};

StateReply parseState(const std::string& line)
{
    StateReply reply;
    const std::size_t bar = line.find('|');
    EXPECT_TRUE(line.starts_with("state ") && bar != std::string::npos) << line;
    if (bar == std::string::npos) return reply;
    EXPECT_EQ(line.find('|', bar + 1), std::string::npos) << "shogi has no claim tail: " << line;
    std::istringstream head(line.substr(6, bar - 6));
    std::string word;
    for (int i = 0; i < 4 && head >> word; ++i) reply.head += (i ? " " : "") + word;
    head >> std::ws;
    std::getline(head, reply.positionText);
    std::istringstream moves(line.substr(bar + 1));
    for (std::string item; moves >> item;) reply.items.insert(item);
    return reply;
}

class ShogiProgram : public FairyPipeTest {
protected:
    void SetUp() override
    {
        FairyPipeTest::SetUp();
        send("setoption name UCI_Variant value shogi");
    }

    std::string stateLineAfter(const std::string& positionCommand) { return FairyPipeTest::stateAfter(positionCommand); }
    StateReply stateAfter(const std::string& positionCommand) { return parseState(stateLineAfter(positionCommand)); }
};

} // namespace

TEST_F(ShogiProgram, StartPositionAnswersWithTheBuiltInLine)
{
    send("state");
    EXPECT_EQ(reply("state "), startStateLine);
    EXPECT_EQ(stateLineAfter("position startpos moves"), startStateLine);
    EXPECT_EQ(stateLineAfter("position fen lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1"),
              startStateLine);
}

TEST_F(ShogiProgram, NotationOfCapturesDropsPromotionsAndPromotedPieces)
{
    struct Case {
        const char* moves;
        const char* item;
    };
    const Case cases[] = {
        {"c3c4 g7g6", "b2g7:B-3c="},         // promotion open but not taken
        {"c3c4 g7g6", "b2g7+:B-3c+"},        // taken
        {"c3c4 g7g6", "b2h8:Bx2b="},         // capture
        {"c3c4 g7g6", "b2h8+:Bx2b+"},
        {"c3c4 g7g6 b2h8+ g9h8", "B@e5:B*5e"}, // drop of the captured bishop
        {"c3c4 g7g6 b2h8+ g9h8", "B@c3:B*7g"},
        {"c3c4 g7g6 b2h8+ a7a6", "h8h9:+Bx2a"}, // a horse takes a knight
        {"c3c4 g7g6 b2h8+ a7a6", "h8g9:+Bx3a"},
        {"c3c4 g7g6 i3i4", "h8b2+:Bx8h+"}, // the second side uses the same letters
        {"c3c4 g7g6 i3i4", "h8b2:Bx8h="},
        {"c3c4 g7g6 b2h8+ g9h8 B@e5", "B@d4:B*6f"},
        {"c3c4 g7g6 b2h8+ g9h8", "d1e2:G6i-5h"}, // two golds reach 5h
        {"c3c4 g7g6 b2h8+ g9h8", "c1c2:S-7h"},
    };
    for (const Case& c : cases) {
        const StateReply state = stateAfter(std::string("position startpos moves ") + c.moves);
        EXPECT_TRUE(state.items.contains(c.item)) << c.moves << ": no " << c.item;
    }
}

TEST_F(ShogiProgram, DropsAndMovesTheRulesForbid)
{
    // A pawn dropped with mate is refused; the same drop with a way out is fine.
    const std::string mating = "position fen 4k4/9/4S4/9/9/9/9/9/3LKL3[P] w - - 0 1";
    EXPECT_FALSE(stateAfter(mating).hasMove("P@e8"));
    EXPECT_TRUE(stateAfter(mating).hasMove("P@d8"));
    EXPECT_EQ(stateLineAfter(mating + " moves P@e8"), "state error");
    EXPECT_TRUE(stateAfter("position fen 4k4/9/4S4/9/9/9/9/9/4K4[P] w - - 0 1").items.contains("P@e8:P*5b"));
    EXPECT_FALSE(stateAfter("position fen 4k4/9/2NG5/9/9/9/9/9/4KL3[P] w - - 0 1").hasMove("P@e8"));
    // A mate by a pawn that moves, or by another dropped piece, is allowed.
    EXPECT_TRUE(stateAfter("position fen 4k4/9/2NGP4/9/9/9/9/9/4KL3[] w - - 0 1").hasMove("e7e8"));
    EXPECT_TRUE(stateAfter("position fen 4k4/9/4S4/9/9/9/9/9/3LKL3[G] w - - 0 1").hasMove("G@e8"));

    // Two unpromoted pawns of a side on a file: no drop there; a promoted pawn does not count.
    const StateReply nifu = stateAfter("position fen 4k4/4p4/9/9/9/9/2+P1P4/9/4K4[Pp] w - - 0 1");
    EXPECT_FALSE(nifu.hasMove("P@e5"));
    EXPECT_TRUE(nifu.hasMove("P@c5"));
    EXPECT_TRUE(nifu.hasMove("P@d5"));
    const StateReply nifuSecond = stateAfter("position fen 4k4/4p4/9/9/9/9/4P4/9/4K4[Pp] b - - 0 1");
    EXPECT_FALSE(nifuSecond.hasMove("P@e5"));
    EXPECT_TRUE(nifuSecond.hasMove("P@d5"));
    EXPECT_EQ(stateLineAfter("position fen 4k4/4p4/9/9/9/9/4P4/9/4K4[Pp] w - - 0 1 moves P@e5"), "state error");

    // A piece that could never move again must promote, and cannot be dropped there.
    const StateReply forced = stateAfter("position fen 4k4/P1L6/9/6N2/4P4/9/9/9/4K4[PLN] w - - 0 1");
    for (const char* id : {"a8a9+", "c8c9+", "g6f8+", "g6h8+", "e5e6"}) EXPECT_TRUE(forced.hasMove(id)) << id;
    for (const char* id : {"a8a9", "c8c9", "g6f8", "g6h8", "P@b9", "L@b9", "N@b9", "N@b8"}) {
        EXPECT_FALSE(forced.hasMove(id)) << id;
    }
    for (const char* id : {"P@b8", "L@b8", "N@b7"}) EXPECT_TRUE(forced.hasMove(id)) << id;
    EXPECT_TRUE(forced.items.contains("a8a9+:P-9a+"));
    // Into the zone the choice is free, and a move out of it may promote as well.
    const StateReply zone = stateAfter("position fen 4k4/9/9/4P4/9/9/9/9/4K4[] w - - 0 1 moves e6e7 e9d9");
    EXPECT_TRUE(zone.items.contains("e7e8:P-5b="));
    EXPECT_TRUE(zone.items.contains("e7e8+:P-5b+"));
    EXPECT_TRUE(stateAfter("position fen 4k4/9/2S6/9/9/9/9/9/4K4[] w - - 0 1").hasMove("c7b6+"));

    // The king may not step into an attack; a pinned piece keeps to its line.
    const StateReply pinned = stateAfter("position fen 3rk4/9/9/9/4r4/9/9/4S4/3bK4[] w - - 0 1");
    for (const char* id : {"e2e3", "e1f1", "e1f2"}) EXPECT_TRUE(pinned.hasMove(id)) << id;
    for (const char* id : {"e2d3", "e2f3", "e2d1", "e1d1", "e1d2"}) EXPECT_FALSE(pinned.hasMove(id)) << id;
}

TEST_F(ShogiProgram, FourfoldRepetitionAndPerpetualCheck)
{
    // Rooks shuffling: the start position comes back after every fourth ply.
    const std::string shuffle = "position startpos moves h2g2 b8c8 g2h2 c8b8 h2g2 b8c8 g2h2 c8b8";
    EXPECT_EQ(stateAfter(shuffle).head, "0 99999 0 0");
    const StateReply drawn = stateAfter(shuffle + " h2g2 b8c8 g2h2 c8b8");
    EXPECT_EQ(drawn.head, "0 0 0 0");
    EXPECT_EQ(drawn.positionText, "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 12 7");

    // The first side's rook checks with every move while the king steps between e5 and d5.
    const std::string chase = "position fen 9/9/9/9/4k4/9/9/9/R7K[] w - - 0 1 moves a1e1 e5d5 e1d1 d5e5";
    const std::string cycle = " d1e1 e5d5 e1d1 d5e5";
    EXPECT_EQ(stateAfter(chase + cycle + cycle).head, "0 99999 0 0");
    EXPECT_EQ(stateAfter(chase + cycle + " d1e1").head, "1 99999 0 0");
    // Fourth time with the checked side to move: it wins (positive end value).
    EXPECT_EQ(stateAfter(chase + cycle + cycle + " d1e1").head, "1 1 0 0");
    // Fourth time with the checking side to move: it has lost.
    EXPECT_EQ(stateAfter(chase + cycle + cycle + cycle).head, "0 -1 0 0");
    // A cycle in which the checking side also made a quiet move is a plain draw.
    const std::string mixed = "position fen 9/9/9/9/4k4/9/9/9/R7K[] w - - 0 1 moves a1a2 e5d5 a2a1 d5e5";
    EXPECT_EQ(stateAfter(mixed + " a1e1 e5d5 e1a1 d5e5").head, "0 99999 0 0");
    EXPECT_EQ(stateAfter(mixed + " a1e1 e5d5 e1a1 d5e5 a1a2 e5d5 a2a1 d5e5").head, "0 0 0 0");
}

TEST_F(ShogiProgram, ValidateAcceptsOnlyPlayablePositions)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1", true},
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1", true},
        {"l4r2l/2b1g2k1/pp2n1npp/3GSpp2/9/P2B1P1PP/1PPP1SP2/3SRK3/LNG2G1NL[SPPPp] w - - 1 28", true},
        {"4k4/4p4/9/9/9/9/2+P1P4/9/4K4[PPPPPPPPPPPPPPp] w - - 0 1", true}, // all 18 pawns
        {"4k4/9/9/9/4+p4/9/4P4/9/4K4[] w - - 0 1", true},                 // a promoted pawn beside a pawn
        {"4k4/9/9/9/9/9/9/9/4K4[RRBBGGGGSSSSNNNNLLLL] w - - 0 1", true},
        {"", false},
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL w - - 0 1", false},    // no brackets
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w 0 - 0 1", false},  // field 3
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0", false},    // five fields
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] x - - 0 1", false},
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSN[] w - - 0 1", false},   // short rank
        {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1[] w - - 0 1", false},            // eight ranks
        {"4k4/9/9/9/9/9/9/9/4K3K[] w - - 0 1", false},           // two kings of the first side
        {"9/9/9/9/9/9/9/9/4K4[k] w - - 0 1", false},             // the king in hand
        {"4k4/9/9/9/9/9/9/9/4K4[K] w - - 0 1", false},
        {"4k4/9/9/9/9/9/4P4/4P4/4K4[] w - - 0 1", false},        // two pawns on a file
        {"4k4/4p4/4p4/9/9/9/9/9/4K4[] b - - 0 1", false},
        {"P3k4/9/9/9/9/9/9/9/4K4[] w - - 0 1", false},           // pawn that can never move
        {"L3k4/9/9/9/9/9/9/9/4K4[] w - - 0 1", false},
        {"4k4/N8/9/9/9/9/9/9/4K4[] w - - 0 1", false},           // knight on the second-last rank
        {"4k4/9/9/9/9/9/9/n8/4K4[] w - - 0 1", false},
        {"4k4/9/9/9/9/9/9/9/p3K4[] w - - 0 1", false},
        {"4k4/9/9/9/9/9/9/9/4K4[RRR] w - - 0 1", false},        // three rooks
        {"4k4/9/9/9/4+B4/9/9/9/4K4[Bb] w - - 0 1", false},       // three bishops, one promoted
        {"4k4/9/9/9/9/9/9/9/4K4[GGGGg] w - - 0 1", false},
        {"4k4/4p4/9/9/9/9/2+P1P4/9/4K4[PPPPPPPPPPPPPPPp] w - - 0 1", false}, // 19 pawns
        {"4k4/9/9/9/4+G4/9/9/9/4K4[] w - - 0 1", false},         // a gold cannot promote
        {"4k4/9/9/9/4R4/9/9/9/4K4[] w - - 0 1", false},          // the side not to move is in check
        {"4k4/9/9/9/4r4/9/9/9/4K4[] b - - 0 1", false},
        {"4k4/9/9/9/4r4/9/9/9/4K4[] w - - 0 1", true},           // the side to move may be
        {"4k4/9/9/9/9/9/9/9/4K4[P2] w - - 0 1", false},          // counts are not letters
        {"4k4/9/9/9/9/9/9/9/4K4[] w - - 0 12345", false},
    };
    for (const Case& c : cases) EXPECT_EQ(validate(c.text), c.valid ? "valid 1" : "valid 0") << c.text;
    // A position command with such a text is refused as well.
    EXPECT_EQ(stateLineAfter("position fen 4k4/9/9/9/9/9/4P4/4P4/4K4[] w - - 0 1"), "state error");
}
