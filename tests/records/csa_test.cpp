#include "records/csa_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/kif_record.h"
#include "records/record_end.h"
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
    // A king in hand adds nothing; AL puts every piece not placed in that hand.
    EXPECT_EQ(read(block + "P+00OU00FU\n").root, "4k4/9/9/9/9/9/9/9/+R3K3+L[P] w - - 0 1");
    EXPECT_EQ(read(block + "P+00FU00AL\n").root,
              "4k4/9/9/9/9/9/9/9/+R3K3+L[P" + std::string(17, 'P') + "LLLNNNNSSSSGGGGBBR] w - - 0 1");
    // Ranks without a P line are empty; a later line for a rank replaces it.
    EXPECT_EQ(read("P1 *  *  *  * -OU\nP1-OU\n").root, "k8/9/9/9/9/9/9/9/9[] w - - 0 1");
    EXPECT_FALSE(read("P1 *  *  *  * -XX\n").ok);
    EXPECT_FALSE(read("P1-O\n").ok);
}

TEST(CsaReadTest, PiAndPieceLinesBuildTheStartTheyDescribe)
{
    const std::string emptyBoard = "4k4/9/9/9/9/9/9/9/4K4";
    struct Case {
        const char* what;
        std::string text;
        std::string root;
    };
    const Case cases[] = {
        {"a handicap as removals, gote first", "PI82HI22KA\n-\n", handicapStart("二枚落ち")},
        {"the standard start", "PI\n+\n+7776FU\n", ""},
        {"no position at all", "+7776FU\n", ""},
        {"the standard board, gote first", "PI\n-\n", "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
        {"PI replaces the board before it", "P1-OU\nPI\n", ""},
        {"pieces placed one by one", "P-51OU\nP+59OU\nP+00KI\n+\n", emptyBoard + "[G] w - - 0 1"},
        {"several statements on a line", "P-51OU,P+59OU,P+55UM,P-00FU00FU\n-\n", "4k4/9/9/9/4+B4/9/9/9/4K4[pp] b - - 0 1"},
        {"the rest of the set to gote", "P-51OU\nP+59OU\nP-00AL\n+\n",
         emptyBoard + "[" + std::string(18, 'p') + "llllnnnnssssggggbbrr] w - - 0 1"},
    };
    for (const Case& c : cases) {
        const RecordRead result = read(c.text);
        EXPECT_TRUE(result.ok) << c.what;
        EXPECT_EQ(result.root, c.root) << c.what;
    }
    // A removal from an empty square, a square off the board, an unknown piece.
    for (const char* text : {"PI55FU\n", "PI82HI2\n", "P+5XOU\n", "P+55XX\n"}) EXPECT_FALSE(read(text).ok) << text;
}

TEST(CsaReadTest, StatementsSeparatedByCommasAndOnlyTheFirstGame)
{
    EXPECT_EQ(read("PI\n+\n+7776FU,T3,-3334FU\n+2726FU,T1\n").moves,
              (std::vector<std::string>{"csa:c3c4FU", "csa:g7g6FU", "csa:h3h4FU"}));
    // "/" starts the next game of the file.
    EXPECT_EQ(read("PI\n+\n+7776FU\n/\nPI\n+\n+2726FU\n").moves, std::vector<std::string>{"csa:c3c4FU"});
    // Comments and game information keep their commas.
    EXPECT_EQ(read("'a, +2726FU\n$EVENT:a,+2726FU\nPI\n+\n+7776FU\n").moves, std::vector<std::string>{"csa:c3c4FU"});
}

TEST(CsaReadTest, TheEndOfTheGameAndWhoseItIs)
{
    const std::string twoMoves = "PI\n+\n+7776FU\n-3334FU\n";
    const std::string oneMove = "PI\n+\n+7776FU\n";
    struct Case {
        std::string text;
        RecordEnd end;
    };
    const Case cases[] = {
        {twoMoves + "%TORYO\n", {GameResult::SecondWins, endResignation}}, // sente to move resigns
        {oneMove + "%TORYO\n", {GameResult::FirstWins, endResignation}},
        {oneMove + "%TIME_UP\n", {GameResult::FirstWins, endTimeForfeit}},
        {oneMove + "%TSUMI\n", {GameResult::FirstWins, endFromPosition}},
        {oneMove + "%KACHI\n", {GameResult::SecondWins, endEnteringKing}},
        {oneMove + "%+ILLEGAL_ACTION\n", {GameResult::SecondWins, endFromPosition}},
        {oneMove + "%-ILLEGAL_ACTION\n", {GameResult::FirstWins, endFromPosition}},
        {oneMove + "%SENNICHITE\n", {GameResult::Draw, endFromPosition}},
        {oneMove + "%JISHOGI\n", {GameResult::Draw, endAgreedDraw}},
        {oneMove + "%CHUDAN\n", {}},
        {oneMove, {}},
        // Gote moves first in a handicap game.
        {"PI82HI22KA\n-\n-3334FU\n%TORYO\n", {GameResult::SecondWins, endResignation}},
    };
    for (const Case& c : cases) {
        ShogiRecord record;
        ASSERT_TRUE(readCsa(c.text, record)) << c.text;
        EXPECT_EQ(record.end, c.end) << c.text;
    }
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

TEST(CsaTokenTest, APromotedPieceMovesOnUnderTheFaceItShows)
{
    // +8833UM then +3344UM: the horse on 33 names its own face, a plain move of that horse.
    PositionState before;
    before.promoted[static_cast<std::size_t>(2 * 9 + 6)] = 1; // 33 is internal g7
    EXPECT_EQ(csaTokenToMove("csa:g7f6UM", before), "g7f6");
    EXPECT_EQ(csaTokenToMove("csa:b2g7UM", PositionState{}), "b2g7+");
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

    game(handicapStart("角落ち"), {"g7g6"});
    const std::string text = writeCsa();
    EXPECT_NE(text.find("P2 * -HI *  *  *  *  *  *  * \n"), std::string::npos) << text;
    EXPECT_NE(text.find("P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\n-\n-3334FU\n"), std::string::npos) << text;
}

// The stated end of the last node is written with its word and reads back; a bare win by the side
// that is not to move becomes a resignation, the one word CSA has for it.
TEST_F(CsaWriteWithFairyTest, EndsWithTheWordOfTheResult)
{
    struct Case {
        RecordEnd stated;
        std::string word;
        RecordEnd readBack;
    };
    const Case cases[] = {
        {{GameResult::SecondWins, endResignation}, "%TORYO", {GameResult::SecondWins, endResignation}},
        {{GameResult::SecondWins, endTimeForfeit}, "%TIME_UP", {GameResult::SecondWins, endTimeForfeit}},
        {{GameResult::SecondWins, endFromPosition}, "%TORYO", {GameResult::SecondWins, endResignation}},
        {{GameResult::FirstWins, endFromPosition}, "%-ILLEGAL_ACTION", {GameResult::FirstWins, endFromPosition}},
        {{GameResult::FirstWins, endEnteringKing}, "%KACHI", {GameResult::FirstWins, endEnteringKing}},
        {{GameResult::Draw, endFromPosition}, "%SENNICHITE", {GameResult::Draw, endFromPosition}},
        {{GameResult::Draw, endAgreedDraw}, "%JISHOGI", {GameResult::Draw, endAgreedDraw}},
    };
    const std::int32_t last = game("", {"c3c4", "g7g6"}); // sente to move
    EXPECT_TRUE(writeCsa().ends_with("-3334FU\n"));
    for (const Case& c : cases) {
        keepStatedEnd(last, c.stated);
        const std::string text = writeCsa();
        EXPECT_TRUE(text.ends_with("-3334FU\n" + c.word + "\n")) << text;
        ShogiRecord record;
        ASSERT_TRUE(readCsa(text, record));
        EXPECT_EQ(record.end, c.readBack) << c.word;
    }
    // A game resigned at this computer.
    keepStatedEnd(last, {});
    livePosition.result = GameResult::SecondWins;
    livePosition.endReason = endResignation;
    EXPECT_TRUE(writeCsa().ends_with("%TORYO\n"));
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
