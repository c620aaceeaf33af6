#include "records/kif_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/record_end.h"
#include "records/usi.h"
#include "tests/records/record_fixtures.h"
#include "tests/records/shogi_game_fixture.h"

namespace {

const std::string kifHead = "#KIF version=2.0 encoding=UTF-8\n";
const std::string tableHead = "手数----指手---------消費時間--\n";

using KifWriteWithFairyTest = ShogiGameWithFairyTest;

TEST(KifNamesTest, PieceNamesAndHandicapNames)
{
    EXPECT_EQ(kifPieceName('P', false), "歩");
    EXPECT_EQ(kifPieceName('p', true), "と");
    EXPECT_EQ(kifPieceName('L', true), "成香");
    EXPECT_EQ(kifPieceName('g', true), "金");
    EXPECT_EQ(kifPieceName('R', true), "龍");
    EXPECT_EQ(kifPieceName('k', false), "玉");
    EXPECT_EQ(kifPieceName('X', false), "?");
    EXPECT_EQ(kifPieceName('.', false), "?");

    EXPECT_EQ(kifHandicapName(""), "平手");
    EXPECT_EQ(kifHandicapName(shogiStartText), "平手");
    for (const KifHandicap& handicap : kifHandicaps) EXPECT_EQ(kifHandicapName(handicap.startText), handicap.name);
    // Only the whole start is the handicap: with sente to move, or a piece more or less, it is a
    // custom position that the diagram shows.
    EXPECT_EQ(kifHandicapName("lnsgkgsnl/1r7/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1"), "");
    EXPECT_EQ(kifHandicapName("lnsgkgsnl/1r7/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSN1[] b - - 0 1"), "");
    EXPECT_EQ(kifHandicapName("lnsgkgsnl/1r7/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[P] b - - 0 1"), "");
    EXPECT_EQ(kifHandicapName(fixtureCustomRoot), "");
}

TEST_F(KifWriteWithFairyTest, WritesTheMovesOfAGameFromTheStandardStart)
{
    game("", fixtureGameMoves);
    EXPECT_EQ(writeKif(), kifHead + "手合割：平手\n" + tableHead +
                              "   1 ７六歩(77)\n"
                              "   2 ３四歩(33)\n"
                              "   3 ２二角成(88)\n"
                              "   4 同　銀(31)\n"
                              "   5 ４五角打\n"
                              "   6 ６二銀(71)\n"
                              "   7 ６三角成(45)\n"
                              "   8 同　銀(62)\n");
}

TEST_F(KifWriteWithFairyTest, WritesAHandicapByNameWithoutADiagram)
{
    game(handicapStart("角落ち"), {"g7g6", "c3c4"});
    EXPECT_EQ(writeKif(), kifHead + "手合割：角落ち\n" + tableHead + "   1 ３四歩(33)\n   2 ７六歩(77)\n");
}

TEST_F(KifWriteWithFairyTest, WritesACustomStartAsADiagram)
{
    const std::string empty = "| ・ ・ ・ ・ ・ ・ ・ ・ ・|";
    const std::string board = "+---------------------------+\n"
                              "| ・ ・ ・ ・v玉 ・ ・ ・ ・|一\n" +
                              empty + "二\n" + empty + "三\n" + empty + "四\n" + empty + "五\n" + empty + "六\n" +
                              empty + "七\n" + empty + "八\n" +
                              "| 龍 ・ ・ ・ 玉 ・ ・ ・ 杏|九\n"
                              "+---------------------------+\n";
    game(fixtureCustomRoot, fixtureCustomMoves);
    // Pieces in hand by kind, each with its count: 飛　歩二.
    EXPECT_EQ(writeKif(), kifHead + "手合割：平手\n後手の持駒：飛　歩二\n  ９ ８ ７ ６ ５ ４ ３ ２ １\n" + board +
                              "先手の持駒：金\n" + tableHead +
                              "   1 ５八玉(59)\n"
                              "   2 ５五歩打\n"
                              "   3 １八成香(19)\n"
                              "   4 ５二飛打\n");

    // Gote to move: the side line, and nothing in hand is なし.
    game("4k4/9/9/9/9/9/9/9/+R3K3+L[] b - - 0 1", {"e9d9"});
    const std::string text = writeKif();
    EXPECT_NE(text.find("後手の持駒：なし\n"), std::string::npos);
    EXPECT_NE(text.find("先手の持駒：なし\n後手番\n" + tableHead + "   1 ６一玉(51)\n"), std::string::npos) << text;
}

TEST_F(KifWriteWithFairyTest, WritesTheWholeCurrentVariation)
{
    const std::int32_t fork = game("", {"c3c4", "g7g6"});
    line(fork, {"b2h8+", "g9h8"});
    const std::int32_t variation = line(fork, {"h3h4", "c7c6"});
    line(variation, {"h4h5"});

    // From inside the variation the line runs on to its end.
    currentNode = variation - 1;
    EXPECT_EQ(lineIds(), (std::vector<std::string>{"c3c4", "g7g6", "h3h4", "c7c6", "h4h5"}));
    std::string root;
    std::vector<std::string> moves;
    ASSERT_TRUE(readKif(writeKif(), root, moves));
    EXPECT_EQ(moves, lineIds());

    // From a node before the fork it follows the first child.
    currentNode = 1;
    ASSERT_TRUE(readKif(writeKif(), root, moves));
    EXPECT_EQ(moves, (std::vector<std::string>{"c3c4", "g7g6", "b2h8+", "g9h8"}));
}

TEST_F(KifWriteWithFairyTest, CountsPiecesInHandAsOtherProgramsReadThem)
{
    game("4k4/9/9/9/9/9/9/9/4K4[RBGGSNLPPPPPPPPPPPPPPPPPPb] w - - 0 1", {});
    const std::string text = writeKif();
    EXPECT_NE(text.find("後手の持駒：角\n"), std::string::npos) << text;
    EXPECT_NE(text.find("先手の持駒：飛　角　金二　銀　桂　香　歩十八\n"), std::string::npos) << text;
}

// The stated end of the last node: the word in place of the next move, and the closing line.
TEST_F(KifWriteWithFairyTest, EndsWithTheWordAndTheClosingLine)
{
    struct Case {
        RecordEnd stated;
        std::string lines;
    };
    const Case cases[] = {
        {{GameResult::FirstWins, endResignation}, "   2 投了\nまで1手で先手の勝ち\n"},
        {{GameResult::FirstWins, endTimeForfeit}, "   2 切れ負け\nまで1手で先手の勝ち\n"},
        {{GameResult::FirstWins, endFromPosition}, "まで1手で先手の勝ち\n"},
        {{GameResult::SecondWins, endEnteringKing}, "   2 入玉勝ち\nまで1手で後手の勝ち\n"},
        {{GameResult::SecondWins, endFromPosition}, "まで1手で後手の勝ち\n"},
        {{GameResult::Draw, endFromPosition}, "   2 千日手\nまで1手で千日手\n"},
        {{GameResult::Draw, endAgreedDraw}, "   2 持将棋\nまで1手で持将棋\n"},
    };
    const std::int32_t last = game("", {"c3c4"}); // gote to move
    for (const Case& c : cases) {
        keepStatedEnd(last, c.stated);
        const std::string text = writeKif();
        EXPECT_TRUE(text.ends_with("   1 ７六歩(77)\n" + c.lines)) << text;
        ShogiRecord record;
        ASSERT_TRUE(readKif(text, record));
        EXPECT_EQ(record.end, c.stated) << c.lines;
        EXPECT_EQ(record.moves, std::vector<std::string>{"c3c4"});
    }
    // In a handicap game the sides are 下手 and 上手.
    keepStatedEnd(game(handicapStart("角落ち"), {"g7g6"}), {GameResult::SecondWins, endResignation});
    EXPECT_TRUE(writeKif().ends_with("   2 投了\nまで1手で上手の勝ち\n")) << writeKif();
}

TEST_F(KifWriteWithFairyTest, WhatIsWrittenReadsBackAsTheSameGame)
{
    for (const RecordGame& g : roundTripGames) {
        game(g.root, g.moves);
        std::string root;
        std::vector<std::string> moves;
        ASSERT_TRUE(readKif(writeKif(), root, moves)) << g.root;
        EXPECT_EQ(root, g.root);
        EXPECT_EQ(moves, g.moves);
    }
}

} // namespace
