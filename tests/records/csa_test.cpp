#include "records/csa_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/kif_record.h"
#include "records/usi.h"
#include "tests/records/record_fixtures.h"
#include "tests/records/shogi_game_fixture.h"

namespace {

RecordRead read(const std::string& text)
{
    return readRecord(readCsa, text);
}

const std::string emptyRank = " *  *  *  *  *  *  *  *  * ";

// The lines P2 to P8 of a board whose middle ranks are empty.
std::string emptyMiddleRanks()
{
    std::string ranks;
    for (int rank = 2; rank <= 8; ++rank) ranks.append("P").append(std::to_string(rank)).append(emptyRank).append("\n");
    return ranks;
}

TEST(CsaCodesTest, PieceCodes)
{
    const std::vector<std::pair<std::string, std::string>> codes = {
        {"P", "FU"}, {"p+", "TO"}, {"L+", "NY"}, {"N+", "NK"}, {"s+", "NG"}, {"G+", "KI"},
        {"b", "KA"}, {"B+", "UM"}, {"R+", "RY"}, {"k", "OU"},  {"X", "??"},  {".", "??"}};
    for (const auto& [piece, code] : codes) EXPECT_EQ(csaPieceCode(piece[0], piece.size() == 2), code) << piece;
}

TEST(CsaReadTest, ReadsMovesAsDropsAndTokens)
{
    const RecordRead result = read("V2.2\nPI\n+\n+7776FU\n-3334FU\n+8822UM\n+0055KA\n+0055OU\n+2822RY,T5\n");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.root, "");
    EXPECT_EQ(result.moves,
              (std::vector<std::string>{"csa:c3c4FU", "csa:g7g6FU", "csa:b2h8UM", "B@e5", "csa:h2h8RY"}));
}

TEST(CsaReadTest, SkipsWhatIsNoMoveAndStopsAtTheEnd)
{
    const RecordRead result = read("'comment +7776FU\n$EVENT:x\nN+name\nT12\n+77\n+X776FU\n?\n"
                                "+7776FU  \r\n%TORYO\n+3334FU\n");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.moves, std::vector<std::string>{"csa:c3c4FU"});
    EXPECT_EQ(read("+7776FU\n%\n-3334FU\n").moves, std::vector<std::string>{"csa:c3c4FU"});
}

TEST(CsaReadTest, ReadsAPositionBlock)
{
    const std::string ranks = emptyMiddleRanks();
    const std::string block = "P1 *  *  *  * -OU *  *  *  * \n" + ranks + "P9+RY *  *  * +OU *  *  * +NY\n";
    EXPECT_EQ(read(block).root, "4k4/9/9/9/9/9/9/9/+R3K3+L[] w - - 0 1");
    EXPECT_EQ(read(block + "-\n").root, "4k4/9/9/9/9/9/9/9/+R3K3+L[] b - - 0 1");
    EXPECT_EQ(read(block + "P+00FU00FU\nP-00KA\n").root, "4k4/9/9/9/9/9/9/9/+R3K3+L[PPb] w - - 0 1");
    // A king or the rest-of-the-pieces mark in hand adds nothing.
    EXPECT_EQ(read(block + "P+00OU00AL00FU\n").root, "4k4/9/9/9/9/9/9/9/+R3K3+L[P] w - - 0 1");
    // Ranks without a P line are empty; a later line for a rank replaces it.
    EXPECT_EQ(read("P1 *  *  *  * -OU\nP1-OU\n").root, "k8/9/9/9/9/9/9/9/9[] w - - 0 1");
    EXPECT_FALSE(read("P1 *  *  *  * -XX\n").ok);
    EXPECT_FALSE(read("P1-O\n").ok);
}

TEST(CsaReadTest, PiMeansTheStandardStartWhateverElseIsRead)
{
    EXPECT_EQ(read("PI82HI22KA\n+\n").root, "");
    EXPECT_EQ(read("P1-OU\nPI\n").root, "");
    EXPECT_EQ(read("+7776FU\n").root, "");
}

TEST(CsaReadTest, ReadsAtMost2000Moves)
{
    std::string text;
    for (int i = 0; i < 2000; ++i) text += i % 2 ? "+5859OU\n" : "+5958OU\n";
    EXPECT_TRUE(read(text).ok);
    EXPECT_EQ(read(text).moves.size(), 2000u);
    EXPECT_FALSE(read(text + "+5958OU\n").ok);
}

TEST(CsaReadTest, ReadsTheFixtures)
{
    RecordRead game = read(fixtureBytes("game.csa"));
    EXPECT_TRUE(game.ok);
    EXPECT_EQ(game.root, "");
    EXPECT_EQ(game.moves, (std::vector<std::string>{"csa:c3c4FU", "csa:g7g6FU", "csa:b2h8UM", "csa:g9h8GI", "B@f5",
                                                    "csa:c9d8GI", "csa:f5d7UM", "csa:d8d7GI"}));
    RecordRead custom = read(fixtureBytes("custom_position.csa"));
    EXPECT_TRUE(custom.ok);
    EXPECT_EQ(custom.root, fixtureCustomRoot);
    EXPECT_EQ(custom.moves, (std::vector<std::string>{"csa:e1e2OU", "P@e5", "csa:i1i2NY", "R@e8"}));
}

TEST(CsaTokenTest, APieceArrivingPromotedFromAnUnpromotedCellPromotesNow)
{
    livePosition = PositionState{};
    EXPECT_EQ(csaTokenToMove("csa:h2h8RY"), "h2h8+");
    EXPECT_EQ(csaTokenToMove("csa:h2h8HI"), "h2h8");
    livePosition.promoted[63 + 7] = 1;
    EXPECT_EQ(csaTokenToMove("csa:h2h8RY"), "h2h8");
    EXPECT_EQ(csaTokenToMove("csa:h2h8KI"), "h2h8");
    EXPECT_EQ(csaTokenToMove("B@e5"), "B@e5");
    EXPECT_EQ(csaTokenToMove("c3c4"), "c3c4");
    // Only the reader makes tokens, always of ten characters; anything else is no move.
    EXPECT_EQ(csaTokenToMove("csa:h2h8"), "csa:h2h8");
    EXPECT_EQ(csaTokenToMove("csa:z9h8TO"), "z9h8");
    livePosition = PositionState{};
}

using CsaWriteWithFairyTest = ShogiGameWithFairyTest;

TEST_F(CsaWriteWithFairyTest, WritesAGameFromTheStandardStart)
{
    game("", fixtureGameMoves);
    EXPECT_EQ(writeCsa(), "V2.2\nN+\nN-\nPI\n+\n+7776FU\n-3334FU\n+8822UM\n-3122GI\n+0045KA\n-7162GI\n+4563UM\n-6263GI\n");
}

TEST_F(CsaWriteWithFairyTest, WritesACustomOrHandicapStartAsAPositionBlock)
{
    const std::string ranks = emptyMiddleRanks();
    game(fixtureCustomRoot, fixtureCustomMoves);
    EXPECT_EQ(writeCsa(), "V2.2\nN+\nN-\nP1 *  *  *  * -OU *  *  *  * \n" + ranks +
                              "P9+RY *  *  * +OU *  *  * +NY\nP+00KI\nP-00HI00FU00FU\n+\n"
                              "+5958OU\n-0055FU\n+1918NY\n-0052HI\n");

    game(std::string(kifHandicaps[1].startText), {"g7g6"});
    const std::string text = writeCsa();
    EXPECT_NE(text.find("P2 * -HI *  *  *  *  *  *  * \n"), std::string::npos) << text;
    EXPECT_NE(text.find("P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\n-\n-3334FU\n"), std::string::npos) << text;
}

TEST_F(CsaWriteWithFairyTest, WhatIsWrittenReadsBackAsTheSameGame)
{
    for (const RecordGame& g : roundTripGames) {
        const std::int32_t last = game(g.root, g.moves);
        std::string root;
        std::vector<std::string> tokens;
        ASSERT_TRUE(readCsa(writeCsa(), root, tokens)) << g.root;
        EXPECT_EQ(root, g.root);
        ASSERT_EQ(tokens.size(), g.moves.size());
        // Tokens resolve against the position before each move, as the replay meets them.
        const std::vector<std::int32_t> nodes = pathToNode(last);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            livePosition = moveTree[static_cast<std::size_t>(moveTree[static_cast<std::size_t>(nodes[i])].parent)].position;
            EXPECT_EQ(csaTokenToMove(tokens[i]), g.moves[i]) << tokens[i];
        }
    }
}

} // namespace
