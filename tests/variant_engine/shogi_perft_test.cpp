// Our shogi move generator against Debian's fairy-stockfish: the same moves, with the same ids,
// and the same number of leaves below each of them.
#include "perft_divide.h"
#include "variant_engine/shogi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* fairyStockfishPath = "/usr/games/fairy-stockfish";

struct PerftCase {
    const char* name;
    const char* text;
    int depth;
};

const PerftCase perftCases[] = {
    {"start", "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1", 3},
    {"bishops exchanged", "lnsgk1snl/1r4g2/p1ppppppp/1p7/9/2P6/PP1PPPPPP/7R1/LNSGKGSNL[Bb] w - - 0 5", 3},
    {"every kind in hand", "4k4/9/1+P1+L1+N1+S1/9/1B1R5/9/2G1S1N1L/4P4/4K4[RGSNLPbgsnlp] w - - 0 1", 2},
    {"middlegame with hands",
     "ln1g3nl/1r1sg1k2/p1pppp1pp/1p4p2/7P1/2P3P2/PPSPPP2P/2G4R1/LN2KGSNL[Bb] b - - 3 14", 3},
    {"attack with a promoted pawn", "l2g1r2l/2s3k2/pp+P2pnpp/2pBS1p2/9/P4P1PP/1PPP2P2/3SR1S2/LNG1KG1NL[BGPPn] w - - 2 21", 3},
    {"both sides holding pieces", "l4r2l/2b1g2k1/pp2n1npp/3GSpp2/9/P2B1P1PP/1PPP1SP2/3SRK3/LNG2G1NL[SPPPp] w - - 1 28", 3},
    {"pawn drop in front of the king", "4k4/9/3GSG3/9/9/9/9/9/4K4[P] w - - 0 1", 3},
    {"pawn drop beside a gold", "4k4/9/3G1G3/9/9/9/9/9/4K4[P] w - - 0 1", 3},
    {"forced promotions", "4k4/P1L6/1N7/9/9/9/6n2/8p/4K4[] w - - 0 1", 3},
    {"pins and checks with drops", "3rk4/9/9/9/4r4/9/9/4S4/3BK4[GLsn] w - - 0 1", 3},
    {"double check", "4k4/9/9/9/9/9/3n5/4r4/4K4[GP] w - - 0 1", 3},
    {"promoted pieces everywhere", "+R3k3+B/9/2+P+L+N+S3/9/4g4/9/3+s+n+l+p2/+r8/4K3+b[Pp] b - - 0 1", 3},
};

class ShogiPerftWithFairyStockfish : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startPerftEngine(engine, fairyStockfishPath);
        platform::writeLineToChild(engine.child, "setoption name UCI_Variant value shogi");
    }
    static void TearDownTestSuite() { platform::stopChild(engine.child); }

    static inline PerftEngine engine;
};

} // namespace

TEST_F(ShogiPerftWithFairyStockfish, EveryMoveAndLeafCountAgrees)
{
    for (const PerftCase& c : perftCases) {
        shogi::Position p;
        ASSERT_TRUE(shogi::readPositionText(c.text, p)) << c.name;
        const Divide ours = shogiDivide(p, c.depth);
        const Divide theirs = engineDivide(engine, c.text, c.depth);
        EXPECT_EQ(ours.size(), theirs.size()) << c.name << ": " << c.text;
        for (const auto& [id, leaves] : theirs) {
            const auto found = ours.find(id);
            EXPECT_TRUE(found != ours.end() && found->second == leaves)
                << c.name << ": " << id << " has " << leaves << " leaves, ours "
                << (found == ours.end() ? std::string("missing") : std::to_string(found->second));
        }
        for (const auto& [id, leaves] : ours) EXPECT_TRUE(theirs.contains(id)) << c.name << ": extra move " << id;

        std::uint64_t total = 0;
        for (const auto& [id, leaves] : ours) total += leaves;
        EXPECT_EQ(shogi::perft(p, c.depth), total) << c.name;
    }
}
