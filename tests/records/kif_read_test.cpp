#include "records/kif_record.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "records/shogi_record_file.h"
#include "records/usi.h"
#include "tests/records/record_fixtures.h"

namespace {

const std::string head = "手合割：平手\n手数----指手---------消費時間--\n";

RecordRead read(const std::string& text)
{
    return readRecord(readKif, text);
}

struct MoveCase {
    const char* name;
    std::string lines; // after the head
    std::vector<std::string> moves;
};

class KifMoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(KifMoveTest, ReadsTheMoves)
{
    const RecordRead result = read(head + GetParam().lines);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.root, "");
    EXPECT_EQ(result.moves, GetParam().moves);
}

const MoveCase moveCases[] = {
    {"BoardMoves", "1 ７六歩(77)\n2 ３四歩(33)\n", {"c3c4", "g7g6"}},
    {"TimeColumnIsIgnored", "   1 ７六歩(77)   ( 0:00/00:00:00)\n", {"c3c4"}},
    {"CarriageReturnsAndEmptyLines", "1 ７六歩(77)\r\r\n\r\n\n2 ３四歩(33)\r\n", {"c3c4", "g7g6"}},
    {"PromotionAndRecapture", "1 ７六歩(77)\n2 ３四歩(33)\n3 ２二角成(88)\n4 同　銀(31)\n", {"c3c4", "g7g6", "b2h8+", "g9h8"}},
    {"SameSquareWithoutSpace", "1 ２三歩(24)\n2 同歩(22)\n", {"h6h7", "h8h7"}},
    {"SameSquareWithSeveralSpaces", "1 ２三歩(24)\n2 同　　歩(22)\n", {"h6h7", "h8h7"}},
    {"DeclinedPromotion", "1 ２二角不成(88)\n", {"b2h8"}},
    {"PromotedPieceMovesOn", "1 １二成香(13)\n2 ２二馬(33)\n", {"i7i8", "g7h8"}},
    {"PromotedNameFollowedByNariDoesNotPromoteAgain", "1 １二成香成(13)\n", {"i7i8"}},
    {"BareNariIsNoPromotion", "1 １二成(13)\n", {"i7i8"}},
    {"Drop", "1 ５五角打\n2 ５一飛打\n", {"B@e5", "R@e9"}},
    {"ResignationEndsTheRead", "1 ７六歩(77)\n2 投了\n3 ３四歩(33)\n", {"c3c4"}},
    {"MateEndsTheRead", "1 ７六歩(77)\n2 詰み\n3 ３四歩(33)\n", {"c3c4"}},
    {"SuspensionEndsTheRead", "1 ７六歩(77)\n2 中断\n3 ３四歩(33)\n", {"c3c4"}},
    {"EveryEndingWordEndsTheRead", "1 ７六歩(77)\n2 反則勝ち\n3 ３四歩(33)\n", {"c3c4"}},
    {"OtherWordsAreSkipped", "1 ７六歩(77)\n87 不詰\n3 ３四歩(33)\n", {"c3c4", "g7g6"}},
    {"NumberAloneIsSkipped", "5 \n1 ７六歩(77)\n", {"c3c4"}},
    {"LinesThatAreNoMoves", "先手：名前\n*コメント 1 ７六歩(77)\n&しおり\nまで1手\n12\n1 ７六歩(77)\n", {"c3c4"}},
    {"VariationsAreNotRead", "1 ７六歩(77)+\n2 ３四歩(33)\n\n変化：2手\n2 ８四歩(83)\n3 ２六歩(27)\n", {"c3c4", "g7g6"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, KifMoveTest, testing::ValuesIn(moveCases),
                         [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(KifReadTest, RefusesWhatCannotBeAMove)
{
    for (const std::string lines : {
             "1 同　歩(23)\n",            // no move before to take the square from
             "1 ５五王打\n",              // a king cannot be dropped
             "1 ７六歩\n",                // a board move without its origin
             "1 ７六歩(7\n",              // an origin cut short
         })
        EXPECT_FALSE(read(head + lines).ok) << lines;
}

TEST(KifReadTest, ReadsAtMost2000Moves)
{
    std::string lines;
    for (int i = 1; i <= 2000; ++i) lines += std::to_string(i) + (i % 2 ? " ５八玉(59)\n" : " ５九玉(58)\n");
    RecordRead result = read(head + lines);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.moves.size(), 2000u);
    EXPECT_FALSE(read(head + lines + "2001 ５八玉(59)\n").ok);
}

TEST(KifReadTest, HandicapLineGivesItsStartWithGoteToMove)
{
    for (const KifHandicap& handicap : kifHandicaps) {
        const RecordRead result = read("手合割：" + std::string(handicap.name) + "\n1 ３四歩(33)\n");
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.root, handicap.startText) << handicap.name;
        EXPECT_TRUE(result.root.ends_with("[] b - - 0 1")) << handicap.name;
    }
    // The whole name decides: several names hold a shorter one.
    const std::string rest = "/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1";
    const std::pair<std::string, std::string> names[] = {
        {"香落ち", "lnsgkgsn1/1r5b1"},  {"右香落ち", "1nsgkgsnl/1r5b1"}, {"飛香落ち", "lnsgkgsn1/7b1"},
        {"飛車落ち", "lnsgkgsnl/7b1"},  {"五枚落ち", "2sgkgsn1/9"},      {"左五枚落ち", "1nsgkgs2/9"},
        {"左七枚落ち", "2sgkg3/9"},     {"右七枚落ち", "3gkgs2/9"},      {"十枚落ち", "4k4/9"},
    };
    for (const auto& [name, ranks] : names) EXPECT_EQ(read("手合割：" + name + "　\n").root, ranks + rest) << name;
    EXPECT_EQ(read("手合割：平手\n").root, "");
    EXPECT_EQ(read("手合割：\n1 ７六歩(77)\n").root, ""); // no name is an even game
}

TEST(KifReadTest, AnUnknownHandicapIsRefusedWithItsName)
{
    for (const std::string line : {"手合割：角香落ち\n", "手合割：香落ちx\n", "手合割：その他\n"}) {
        ShogiRecord record;
        EXPECT_FALSE(readKif(line + "1 ３四歩(33)\n", record)) << line;
        EXPECT_FALSE(record.refusal.empty()) << line;
    }
    ShogiRecord record;
    EXPECT_FALSE(readKif("手合割：角香落ち\n", record));
    EXPECT_NE(record.refusal.find("角香落ち"), std::string::npos) << record.refusal;
}

TEST(KifReadTest, TheEndOfTheGameAndWhoseItIs)
{
    const std::string oneMove = head + "1 ７六歩(77)\n";
    struct Case {
        std::string text;
        RecordEnd end;
    };
    const Case cases[] = {
        {oneMove + "2 投了\nまで1手で先手の勝ち\n", {GameResult::FirstWins, endResignation}}, // gote to move resigns
        {oneMove + "2 切れ負け\n", {GameResult::FirstWins, endTimeForfeit}},
        {oneMove + "2 詰み\n", {GameResult::FirstWins, endFromPosition}},
        {oneMove + "2 反則勝ち\n", {GameResult::SecondWins, endFromPosition}},
        {oneMove + "2 入玉勝ち\n", {GameResult::SecondWins, endEnteringKing}},
        {oneMove + "2 千日手\nまで1手で千日手\n", {GameResult::Draw, endFromPosition}},
        {oneMove + "2 持将棋\n", {GameResult::Draw, endAgreedDraw}},
        {oneMove + "2 中断\nまで1手で中断\n", {}},
        {oneMove, {}},
        // The closing line alone, and a closing line that names another winner than the word.
        {oneMove + "まで1手で先手の勝ち\n", {GameResult::FirstWins, endFromPosition}},
        {oneMove + "2 投了\nまで1手で後手の勝ち\n", {GameResult::SecondWins, endFromPosition}},
        // Gote moves first in a handicap game; the sides are then 下手 and 上手.
        {"手合割：香落ち\n1 ３四歩(33)\n2 投了\nまで1手で上手の勝ち\n", {GameResult::SecondWins, endResignation}},
    };
    for (const Case& c : cases) {
        ShogiRecord record;
        ASSERT_TRUE(readKif(c.text, record)) << c.text;
        EXPECT_EQ(record.end, c.end) << c.text;
    }
}

TEST(KifReadTest, ReadsTheBoardDiagramOfACustomStart)
{
    const std::string diagram =
        "後手の持駒：角　歩十二　\n"
        "  ９ ８ ７ ６ ５ ４ ３ ２ １\n"
        "+---------------------------+\n"
        "| ・ ・ ・ ・v王 ・ ・ ・ ・|一\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|二\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|三\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|七\n"
        "| ・v竜 ・ ・ ・ ・ ・ ・ ・|八\n"
        "| ・ ・ 成銀 ・ 玉 ・ ・ ・ と|九\n"
        "+---------------------------+\n"
        "先手の持駒：なし\n";
    const std::string board = "4k4/9/9/9/9/9/9/1+r7/2+S1K3+P";
    RecordRead result = read("手合割：平手\n" + diagram + "後手番\n" + head + "1 ５八玉(59)\n");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.root, board + "[bpppppppppppp] b - - 0 1");
    EXPECT_EQ(result.moves, std::vector<std::string>{"e1e2"});
    EXPECT_EQ(read(diagram).root, board + "[bpppppppppppp] w - - 0 1");
    // A handicap diagram without a side line: the handicapped side (gote) moves first.
    EXPECT_EQ(read("手合割：香落ち\n" + diagram).root, board + "[bpppppppppppp] b - - 0 1");
    EXPECT_EQ(read(diagram + "先手番\n").root, board + "[bpppppppppppp] w - - 0 1");
}

TEST(KifReadTest, TheStandardStartDrawnAsADiagramIsTheStandardStart)
{
    const std::string diagram =
        "後手の持駒：なし\n"
        "|v香v桂v銀v金v玉v金v銀v桂v香|一\n"
        "| ・v飛 ・ ・ ・ ・ ・v角 ・|二\n"
        "|v歩v歩v歩v歩v歩v歩v歩v歩v歩|三\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|四\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五\n"
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|六\n"
        "| 歩 歩 歩 歩 歩 歩 歩 歩 歩|七\n"
        "| ・ 角 ・ ・ ・ ・ ・ 飛 ・|八\n"
        "| 香 桂 銀 金 玉 金 銀 桂 香|九\n"
        "先手の持駒：なし\n";
    const RecordRead result = read(diagram);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.root, "");
}

TEST(KifReadTest, RefusesADiagramItCannotRead)
{
    const std::string row = "| ・ ・ ・ ・ ・ ・ ・ ・ ・|二\n";
    std::string rows;
    for (int i = 0; i < 8; ++i) rows += row;
    EXPECT_TRUE(read(rows + "| ・ ・ ・ ・v玉 ・ ・ ・ 玉|九\n").ok);
    EXPECT_FALSE(read(rows).ok) << "eight rows";
    EXPECT_FALSE(read(rows + row + row).ok) << "ten rows";
    EXPECT_FALSE(read(rows + "| ・ ・ ・ ・x玉 ・ ・ ・ 玉|九\n").ok) << "unknown side mark";
    EXPECT_FALSE(read(rows + "| ・ ・ ・ ・v象 ・ ・ ・ 玉|九\n").ok) << "unknown piece";
    EXPECT_FALSE(read(rows + "| ・ ・ ・ ・v玉 ・ ・ ・|九\n").ok) << "eight cells";
    EXPECT_FALSE(read(rows + row + "先手の持駒：象\n").ok) << "unknown piece in hand";
}

TEST(KifReadTest, ReadsTheFixturesInEitherEncoding)
{
    for (const char* name : {"game_utf8.kifu", "game_sjis.kif"}) {
        const RecordRead result = read(decodeKifBytes(fixtureBytes(name)));
        EXPECT_TRUE(result.ok) << name;
        EXPECT_EQ(result.root, "") << name;
        EXPECT_EQ(result.moves, fixtureGameMoves) << name;
    }
    const RecordRead handicap = read(decodeKifBytes(fixtureBytes("handicap.kifu")));
    EXPECT_TRUE(handicap.ok);
    EXPECT_EQ(handicap.root, handicapStart("角落ち"));
    EXPECT_EQ(handicap.moves, (std::vector<std::string>{"g7g6", "c3c4", "f7f6"}));

    const RecordRead custom = read(decodeKifBytes(fixtureBytes("custom_position.kif")));
    EXPECT_TRUE(custom.ok);
    EXPECT_EQ(custom.root, fixtureCustomRoot);
    EXPECT_EQ(custom.moves, fixtureCustomMoves);
}

} // namespace
