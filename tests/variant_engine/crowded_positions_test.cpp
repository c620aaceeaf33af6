// The most crowded positions the readers accept: far more legal moves than any real game
// reaches. Our generators must list them all, without running past their lists, exactly as
// Debian's fairy-stockfish does (Stockfish itself only has room for 256 moves), and the Fairy
// program must describe them.
#include "fairy_pipe_fixture.h"
#include "perft_divide.h"
#include "variant_engine/chess_fen.h"
#include "variant_engine/shogi_text.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

constexpr const char* fairyStockfishPath = "/usr/games/fairy-stockfish";

struct CrowdedCase {
    const char* name;
    const char* variant;
    const char* text;
    int moves; // what the move count has to be, also a guard that the case stays crowded
};

const CrowdedCase crowdedCases[] = {
    // Found by a fuzzer: it used to write past a list of 256 moves.
    {"queens and a boxed king", "chess", "QQQQQQQB/Q6Q/Q6Q/Q6Q/Q6Q/QQ5Q/np1QQ2Q/kBQ2KQQ w - - 0 1", 259},
    // The most a search over placements found: a ring of queens around an empty middle.
    {"ring of queens", "chess", "kBQQQQQQ/BR5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK w - - 0 1", 271},
    {"eight promotions at once", "chess", "r1r1r1r1/PPPPPPPP/8/8/1Q4Q1/8/k7/2QQQQ1K w - - 0 1", 126},
    // Every piece of the set in hand: drops on almost every square.
    {"whole set in hand", "shogi", "4k4/9/9/9/9/9/9/9/4K4[RRBBGGGGSSSSNNNNLLLLPPPPPPPPPPPPPPPPPP] w - - 0 1", 525},
    // The most a search found: a rook and bishop in the zone, silvers, lances and one of each in hand.
    {"drops and promotions", "shogi", "4k4/1R7/3SB1SS1/9/7K1/9/9/9/L4L2L[BGNpNSLPR] w - - 0 1", 589},
};

Divide ourDivide(const CrowdedCase& c, int depth)
{
    if (std::string(c.variant) == "chess") {
        ChessPosition p;
        EXPECT_TRUE(readChessFen(c.text, p)) << c.name;
        return chessDivide(p, depth);
    }
    shogi::Position p;
    EXPECT_TRUE(shogi::readPositionText(c.text, p)) << c.name;
    return shogiDivide(p, depth);
}

class CrowdedPositions : public testing::Test {
protected:
    static void SetUpTestSuite() { startPerftEngine(engine, fairyStockfishPath); }
    static void TearDownTestSuite() { platform::stopChild(engine.child); }

    static Divide engineDivideOf(const CrowdedCase& c, int depth)
    {
        platform::writeLineToChild(engine.child, std::string("setoption name UCI_Variant value ") + c.variant);
        return engineDivide(engine, c.text, depth);
    }

    static inline PerftEngine engine;
};

using CrowdedPositionsInFairy = FairyPipeTest;

} // namespace

TEST_F(CrowdedPositions, EveryMoveAndTheRepliesBelowItAgreeWithFairyStockfish)
{
    for (const CrowdedCase& c : crowdedCases) {
        const Divide ours = ourDivide(c, 2);
        EXPECT_EQ(static_cast<int>(ours.size()), c.moves) << c.name;
        EXPECT_EQ(ours, engineDivideOf(c, 2)) << c.name << ": " << c.text;
    }
}

TEST_F(CrowdedPositionsInFairy, ValidateAcceptsThemAndStateListsEveryMoveOnce)
{
    for (const CrowdedCase& c : crowdedCases) {
        send(std::string("setoption name UCI_Variant value ") + c.variant);
        EXPECT_EQ(validate(c.text), "valid 1") << c.name;
        const std::string line = stateAfter(std::string("position fen ") + c.text);
        const std::size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << c.name << ": " << line.substr(0, 80);
        std::istringstream items(line.substr(bar + 1));
        std::set<std::string> ids;
        int count = 0;
        for (std::string item; items >> item; ++count) ids.insert(item.substr(0, item.find(':')));
        EXPECT_EQ(count, c.moves) << c.name;
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(count)) << c.name << ": a move listed twice";
        for (const auto& [id, leaves] : ourDivide(c, 1)) EXPECT_TRUE(ids.contains(id)) << c.name << ": " << id;
    }
}
