// The PGN-style reader alone: which words of the main line become moves, and the game kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/pgn_record.h"

namespace {

TEST(PgnRead, MainLineMoves)
{
    struct Case {
        std::string text;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"1. e4 e5 2. Nf3 *", {"e4", "e5", "Nf3"}},
        {"1. e4 e5 1-0 2. Nf3", {"e4", "e5"}},
        {"1. 11-15 23-19 1-1 2. 8-11", {"11-15", "23-19"}},
        {"e4!? e5?! Nf3!! Nc6??", {"e4", "e5", "Nf3", "Nc6"}},
        {"1.e4 1...e5 12...Nf6 13.", {"e4", "e5", "Nf6"}},
        {"1. e4 $1 $14 e5", {"e4", "e5"}},
        {"1. e4 {a comment ( with [brackets] } e5 ; to the end ( of line\n2. Nf3", {"e4", "e5", "Nf3"}},
        {"1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. c4) 1... e5", {"e4", "e5"}},
        {"1. e4 (1. d4 [x] d5) e5", {"e4", "e5"}},
        {"1. e4 ) ) e5", {"e4", "e5"}},
        {"1. e4\te5\r\n2. Nf3\x0b" "Nc6", {"e4", "e5", "Nf3", "Nc6"}},
        {"1. e4 " + std::string(25, 'a') + " e5 " + std::string(24, 'b'), {"e4", "e5", std::string(24, 'b')}},
        {"[Event \"x\"] 1. e4 [Open", {"e4"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(readPgn(c.text).moves, c.moves) << c.text;
}

TEST(PgnRead, LongRecordsAreCutAfter2000Moves)
{
    std::string text;
    for (int i = 0; i < 2100; ++i) text += "Nf3 ";
    const PgnRead read = readPgn(text);
    EXPECT_EQ(read.moves.size(), maxPgnMoves);
    EXPECT_EQ(read.movetextWords, 2100u);
}

TEST(PgnRead, StartPositionAndWordCount)
{
    const PgnRead read = readPgn("[FEN \"8/8 w\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n*");
    EXPECT_EQ(read.startText, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    EXPECT_EQ(read.movetextWords, 1u);
    EXPECT_TRUE(read.moves.empty());
    EXPECT_EQ(readPgn("[FEN \"\"]").startText, ""); // shorter than a tag with a position
    EXPECT_EQ(readPgn("[Event \"x\"]\n").movetextWords, 0u);
}

TEST(PgnRead, GameKindFromTagsThenName)
{
    struct Case {
        const char* text;
        const char* path;
        GameKind kind;
    };
    const Case cases[] = {
        {"1. e4", "game.pgn", GameKind::Chess},
        {"1. 11-15", "game.pdn", GameKind::Checkers},
        {"1. 11-15", "GAME.PDN", GameKind::Checkers},
        {"1. 11-15", ".pdn", GameKind::Chess}, // a name that is only the extension
        {"[GameType \"21\"]", "game.txt", GameKind::Checkers},
        {"[Game \"Shogi\"]\n[GameType \"21\"]", "game.pdn", GameKind::Shogi},
        {"[GameType \"20\"]", "game.pgn", GameKind::Chess},
    };
    for (const Case& c : cases) EXPECT_EQ(pgnGameKind(c.text, c.path), c.kind) << c.text << " " << c.path;
}

} // namespace
