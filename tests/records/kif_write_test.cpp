#include "records/kif_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // A handicap prefix with sente to move is a custom position.
    EXPECT_EQ(kifHandicapName("lnsgkgsnl/1r7/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1"), "");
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
    game(std::string(kifHandicaps[1].startText), {"g7g6", "c3c4"});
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
    EXPECT_EQ(writeKif(), kifHead + "手合割：平手\n後手の持駒：飛歩歩\n  ９ ８ ７ ６ ５ ４ ３ ２ １\n" + board +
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
