#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text_util.h"
#include "records/kif_record.h"
#include "records/session_file.h"
#include "records/shogi_record_file.h"
#include "tests/records/record_fixtures.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::filesystem::path fixtures = RECORD_FIXTURES;

struct ToolRun {
    int exitCode;
    std::string output;
};

class RecordConvertTool : public testing::Test {
protected:
    ScratchFolder scratch;

    ToolRun convert(const std::filesystem::path& in, const std::string& out)
    {
        const std::filesystem::path messages = scratch / "messages.txt";
        const std::string command = std::string("\"") + TOVRIN_TOOLS_DIR + "/record-convert\" \"" + in.string() +
                                    "\" \"" + (scratch / out).string() + "\" >\"" + messages.string() + "\" 2>&1";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWholeFile(messages)};
    }

    std::filesystem::path write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::path path = scratch / name;
        EXPECT_TRUE(writeFileAtomically(path, bytes, false));
        return path;
    }

    // The start and moves of a KIF file the tool wrote.
    std::pair<std::string, std::vector<std::string>> readKifFile(const std::string& name)
    {
        std::string root;
        std::vector<std::string> moves;
        EXPECT_TRUE(readKif(decodeKifBytes(readWholeFile(scratch / name)), root, moves)) << name;
        return {root, moves};
    }
};

TEST_F(RecordConvertTool, EveryFormatCarriesTheGameThrough)
{
    struct Fixture {
        const char* name;
        std::string root;
        std::vector<std::string> moves;
    };
    const Fixture fixtureFiles[] = {
        {"game_utf8.kifu", "", fixtureGameMoves},
        {"game_sjis.kif", "", fixtureGameMoves},
        {"game.csa", "", fixtureGameMoves},
        {"handicap.kifu", handicapStart("角落ち"), {"g7g6", "c3c4", "f7f6"}},
        {"custom_position.kif", fixtureCustomRoot, fixtureCustomMoves},
        {"custom_position.csa", fixtureCustomRoot, fixtureCustomMoves},
    };
    for (const Fixture& fixture : fixtureFiles) {
        for (const char* middle : {"step.kif", "step.kifu", "step.csa", "step.usi"}) {
            ASSERT_EQ(convert(fixtures / fixture.name, middle).exitCode, 0) << fixture.name << " to " << middle;
            const ToolRun back = convert(scratch / middle, "back.kifu");
            ASSERT_EQ(back.exitCode, 0) << back.output;
            EXPECT_EQ(readKifFile("back.kifu"), std::make_pair(fixture.root, fixture.moves))
                << fixture.name << " through " << middle;
        }
    }
}

TEST_F(RecordConvertTool, PositionTextsGiveAGameWithoutMoves)
{
    ASSERT_EQ(convert(fixtures / "custom_position.csa", "end.sfen").exitCode, 0);
    // Four moves in: the fifth is to come.
    EXPECT_EQ(readWholeFile(scratch / "end.sfen"), "4k4/4r4/9/9/4p4/9/9/4K3+L/+R8 b Gp 5\n");
    ASSERT_EQ(convert(scratch / "end.sfen", "end.csa").exitCode, 0);
    ASSERT_EQ(convert(scratch / "end.csa", "end.kifu").exitCode, 0);
    EXPECT_EQ(readKifFile("end.kifu"),
              std::make_pair(std::string("4k4/4r4/9/9/4p4/9/9/4K3+L/+R8[Gp] w - - 0 1"), std::vector<std::string>{}));

    const std::filesystem::path usi = write("line.usi", "position startpos moves 7g7f 3c3d\r\n");
    ASSERT_EQ(convert(usi, "line.kifu").exitCode, 0);
    EXPECT_EQ(readKifFile("line.kifu"), std::make_pair(std::string(), std::vector<std::string>{"c3c4", "g7g6"}));
    ASSERT_EQ(convert(usi, "line.usi").exitCode, 0);
    EXPECT_EQ(readWholeFile(scratch / "line.usi"), "position startpos moves 7g7f 3c3d\n");
}

// PGN-style text and session files of every game, written as a save of that name writes them.
TEST_F(RecordConvertTool, PgnAndSessionFilesOfEveryGame)
{
    struct Case {
        const char* name;
        std::string text;
        const char* middle;
        const char* movetext; // of the PGN-style text written back
    };
    const Case cases[] = {
        {"site.pgn", "[Event \"x\"]\n\n1. e4 {[%clk 0:03:00]} e5 (1... c5) 2. Nf3 $1 1-0\n", "step.tsession", "1. e4 e5 2. Nf3 1-0"},
        {"mate.txt", "1. f3 e5 2. g4 Qh4#\n", "step.txt", "1. f3 e5 2. g4 Qh4# 0-1"},
        {"club.pdn", "[GameType \"21\"]\n1. 10-14 22-17 2. 14-18 23x14 3. 9x18 *\n", "step.tsession",
         "1. 10-14 22-17 2. 14-18 23x14 3. 9x18 *"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(convert(write(c.name, c.text), c.middle).exitCode, 0) << c.name;
        const ToolRun back = convert(scratch / c.middle, "back.pgn");
        ASSERT_EQ(back.exitCode, 0) << back.output;
        const std::string written = readWholeFile(scratch / "back.pgn");
        EXPECT_NE(written.find(std::string("\n\n") + c.movetext + "\n"), std::string::npos) << c.name << ": " << written;
    }
    // A chess game written to a KIF name is PGN text, as a save writes it.
    ASSERT_EQ(convert(write("chess.pgn", "1. d4 d5\n"), "chess.kif").exitCode, 0);
    EXPECT_EQ(readWholeFile(scratch / "chess.kif"), "[Event \"Tovrin\"]\n[Site \"Local\"]\n[Result \"*\"]\n\n1. d4 d5 *\n");
    // A session keeps its variations and current node through the tool.
    const std::string session = "tovrin-session 1\ngame\t0\t2\t1\t0\nclock\t0\t0\t0\t0\t0\t0\t0\nlabel\tx\nroot\t\nend\t0\t0\n"
                                "cur\t2\nn\t-1\t-\t0\t0\t0\t0\t0\t1\nn\t0\te2e4\t0\t0\t1\t25\t12\t2\n"
                                "n\t1\te7e5\t0\t0\t0\t0\t0\t-1\nn\t0\td2d4\t0\t0\t0\t0\t0\t-1\n";
    ASSERT_EQ(convert(write("tree.tsession", session), "copy.tsession").exitCode, 0);
    EXPECT_EQ(readWholeFile(scratch / "copy.tsession"), session);
    ASSERT_EQ(convert(write("shogi.txt", "[Game \"Shogi\"]\nc3c4 g7g6\n"), "shogi.csa").exitCode, 0);
    const ToolRun kif = convert(scratch / "shogi.csa", "shogi.kifu");
    ASSERT_EQ(kif.exitCode, 0) << kif.output;
    EXPECT_EQ(readKifFile("shogi.kifu"), std::make_pair(std::string(), std::vector<std::string>{"c3c4", "g7g6"}));
}

// A promoted piece that moves again: the CSA token names its face, a plain move of that piece.
TEST_F(RecordConvertTool, APromotedPieceMovesAgainInCsa)
{
    const std::filesystem::path in = write("horse.csa", "V2.2\nPI\n+\n+7776FU\n-3334FU\n+8833UM\n-5162OU\n+3344UM\n");
    const ToolRun run = convert(in, "horse.usi");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readWholeFile(scratch / "horse.usi"), "position startpos moves 7g7f 3c3d 8h3c+ 5a6b 3c4d\n");
}

// A session goes through the same checks of its recorded end as the program's own load.
TEST_F(RecordConvertTool, ASessionWithAnEndTheGameCannotHaveIsRefused)
{
    const std::string head = "tovrin-session 1\nclock\t0\t0\t0\t0\t0\t0\t0\nlabel\t\nroot\t\ncur\t1\n"
                             "n\t-1\t-\t0\t0\t0\t0\t0\t1\nn\t0\te2e4\t0\t0\t0\t0\t0\t-1\n";
    const std::pair<const char*, std::string> refused[] = {
        // Against the persona only the user resigns.
        {"persona-resigned.tsession", head + "game\t0\t0\t1\t0\nend\t1\t106\n"},
        // Only a Link host aborts a game: a draw, between two people.
        {"aborted-win.tsession", head + "game\t0\t0\t1\t0\nend\t1\t110\n"},
        {"perpetual.tsession", head + "game\t0\t1\t1\t0\nend\t1\t105\n"},
    };
    for (const auto& [name, text] : refused) {
        const ToolRun run = convert(write(name, text), "out.pgn");
        EXPECT_EQ(run.exitCode, 2) << name << ": " << run.output;
        EXPECT_FALSE(std::filesystem::exists(scratch / "out.pgn")) << name;
    }
    ASSERT_EQ(convert(write("aborted.tsession", head + "game\t0\t1\t1\t0\nend\t3\t110\n"), "out.pgn").exitCode, 0);
    EXPECT_NE(readWholeFile(scratch / "out.pgn").find("1. e4 1/2-1/2"), std::string::npos);
}

// Every record file the program writes reads back, through the tool, as the same game, start and
// result: each game is first written by the tool in each format, then read again.
TEST_F(RecordConvertTool, EveryFileTheProgramWritesReadsBackTheSame)
{
    struct Game {
        const char* name;   // written by hand, in a format's public form
        std::string text;
        std::string root;   // what must come back
        std::vector<std::string> moves;
        const char* result; // of the session's end line
    };
    const std::string twoPieces = handicapStart("二枚落ち");
    const Game games[] = {
        {"mate.pgn", "1. f3 e5 2. g4 Qh4#\n", "", {"f2f3", "e7e5", "g2g4", "d8h4"}, "2"},
        {"resigned.pgn", "[Result \"1-0\"]\n\n1. e4 e5 1-0\n", "", {"e2e4", "e7e5"}, "1"},
        {"drawn.pgn", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n1... Kd7 2. e4 1/2-1/2\n",
         "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", {"e8d7", "e2e4"}, "3"},
        {"checkers.pdn", "[GameType \"21\"]\n1. 11-15 23-19 2. 8-11 0-2\n", "", {"11-15", "23-19", "8-11"}, "2"},
        {"position.pdn", "[GameType \"21\"]\n[FEN \"W:W18,K25:B1,9.\"]\n1... 18-14 9x18 *\n", "W:W18,K25:B1,9",
         {"18-14", "9x18"}, "0"},
        {"resigned.kifu", "手合割：平手\n手数----指手---------消費時間--\n1 ７六歩(77)\n2 ３四歩(33)\n3 ２二角成(88)\n4 同　銀(31)\n"
                          "5 ４五角打\n6 投了\nまで5手で先手の勝ち\n",
         "", {"c3c4", "g7g6", "b2h8+", "g9h8", "B@f5"}, "1"},
        {"horse.csa", "V2.2\nPI\n+\n+7776FU\n-3334FU\n+8822UM\n-9394FU\n+2231UM\n%TORYO\n", "",
         {"c3c4", "g7g6", "b2h8+", "a7a6", "h8g9"}, "1"},
        {"handicap.csa", "V2.2\nPI82HI22KA\n-\n-3334FU\n+7776FU\n%TIME_UP\n", twoPieces, {"g7g6", "c3c4"}, "1"},
        {"handicap.kifu", "手合割：左七枚落ち\n1 ３四歩(33)\n2 ７六歩(77)\n3 千日手\n", handicapStart("左七枚落ち"), {"g7g6", "c3c4"}, "3"},
        {"hand.csa", "V2.2\nP-51OU\nP+59OU\nP+00KI00KI00FU00FU00FU\nP-00FU00FU00FU00FU\n+\n+0055FU\n-0054FU\n+0068KI\n",
         "4k4/9/9/9/9/9/9/9/4K4[GGPPPpppp] w - - 0 1", {"P@e5", "P@e6", "G@d2"}, "0"},
        {"custom.kif", fixtureBytes("custom_position.kif"), fixtureCustomRoot, fixtureCustomMoves, "0"},
    };
    const std::vector<const char*> chessFormats = {"step.pgn", "step.txt", "step.tsession", "step.kif", "step.csa"};
    const std::vector<const char*> checkersFormats = {"step.pdn", "step.txt", "step.tsession", "step.kifu"};
    const std::vector<const char*> shogiFormats = {"step.kif", "step.kifu", "step.csa", "step.txt", "step.pgn", "step.tsession"};
    for (const Game& game : games) {
        const std::filesystem::path source = write(game.name, game.text);
        const std::string_view name = game.name;
        const std::vector<const char*>& formats = name.ends_with(".pgn")   ? chessFormats
                                                  : name.ends_with(".pdn") ? checkersFormats
                                                                            : shogiFormats;
        for (const char* step : formats) {
            const ToolRun written = convert(source, step);
            ASSERT_EQ(written.exitCode, 0) << game.name << " to " << step << ": " << written.output;
            const ToolRun back = convert(scratch / step, "back.tsession");
            ASSERT_EQ(back.exitCode, 0) << game.name << " through " << step << ": " << back.output;
            PendingSession read;
            ASSERT_TRUE(readSessionText(readWholeFile(scratch / "back.tsession"), read));
            std::vector<std::string> moves;
            for (std::size_t i = 1; i < read.nodes.size(); ++i) moves.push_back(read.nodes[i].move);
            EXPECT_EQ(read.root, game.root) << game.name << " through " << step;
            EXPECT_EQ(moves, game.moves) << game.name << " through " << step;
            EXPECT_EQ(std::to_string(read.result), game.result) << game.name << " through " << step;
        }
    }
}

TEST_F(RecordConvertTool, RefusedInputsEndWithCode2AndOneLine)
{
    const std::vector<std::pair<std::filesystem::path, std::string>> refused = {
        {write("illegal.kifu", "1 ７六歩(77)\n2 ７六歩(77)\n"), "out.csa"},
        {write("unreadable.kifu", "1 同　歩(23)\n"), "out.csa"},
        {write("empty.csa", ""), "out.kifu"},
        {write("nokings.sfen", "9/9/9/9/9/9/9/9/9 b - 1\n"), "out.kifu"},
        {write("notsfen.sfen", "hello\n"), "out.kifu"},
        {write("game.pgn", "1. e5 *\n"), "out.kifu"},
        {write("chess.pgn", "1. e4 *\n"), "out.sfen"},
        {write("cut.tsession", "tovrin-session 1\ngame\t0\t2\t1\t0\n"), "out.pgn"},
        {write("any.pgn", "1. e4 *\n"), "out.xyz"},
        {scratch / "missing.csa", "out.kifu"},
    };
    for (const auto& [in, out] : refused) {
        const ToolRun run = convert(in, out);
        EXPECT_EQ(run.exitCode, 2) << in;
        EXPECT_TRUE(run.output.starts_with("record-convert: ")) << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
        EXPECT_FALSE(std::filesystem::exists(scratch / out)) << in;
    }
}

} // namespace
