// The PGN-style reader alone: which words of the main line become moves, and the game kind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/live_game.h"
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

// A file of several games opens its first game: its tags, its start, its moves, nothing later.
TEST(PgnRead, TheFirstGameOfAFileWhole)
{
    const std::string first = "[Event \"a\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n1. e4 Kd7 1-0\n\n";
    const std::string second = "[Event \"b\"]\n[Result \"0-1\"]\n[FEN \"3k4/8/8/8/8/8/3P4/3K4 w - - 0 1\"]\n\n1. d4 0-1\n";
    PgnRead read = readPgn(first + second);
    EXPECT_EQ(read.startText, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(read.moves, (std::vector<std::string>{"e4", "Kd7"}));
    // Without a FEN of its own the first game starts from the standard position.
    EXPECT_EQ(readPgn("1. e4 e5 *\n\n" + second).startText, "");
    // A game without its result ends where the next game's tags begin.
    read = readPgn("[Event \"a\"]\n1. e4 e5\n\n[Event \"b\"]\n[Game \"Shogi\"]\n1. d4\n");
    EXPECT_EQ(read.moves, (std::vector<std::string>{"e4", "e5"}));
    EXPECT_EQ(read.kind, GameKind::Chess);
}

TEST(PgnRead, TagValuesEscapeLinesAndShogiPositions)
{
    // "]" and escaped quotes inside a value, an escape line, a line comment holding a "[".
    const std::string text = "[Event \"Round ] 2\"]\n[Annotator \"say \\\"hi]\\\"\"]\n"
                             "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n%from another program [x] 1. d4\n\n"
                             "1. e4 ; [x\nKd7 *\n";
    PgnRead read = readPgn(text);
    EXPECT_EQ(read.startText, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(read.moves, (std::vector<std::string>{"e4", "Kd7"}));
    // A shogi position keeps its pieces in hand in brackets.
    read = readPgn("[Game \"Shogi\"]\n[FEN \"4k4/9/9/9/9/9/9/9/4K4[P] w - - 0 1\"]\n\nP@e5 \n");
    EXPECT_EQ(read.startText, "4k4/9/9/9/9/9/9/9/4K4[P] w - - 0 1");
    EXPECT_EQ(read.moves, std::vector<std::string>{"P@e5"});
    // A value that runs to the end of its line is no quoted value: the tag ends at its "]".
    EXPECT_EQ(readPgn("[Event \"open]\n1. e4 *").moves, std::vector<std::string>{"e4"});
}

TEST(PgnRead, TheStartPositionFitsItsGame)
{
    struct Case {
        std::string tags;
        std::string start;
    };
    const Case cases[] = {
        // Castling rights the board cannot have are dropped; those it can have are kept.
        {"[FEN \"4k3/8/8/8/8/8/4P3/4K3 w KQkq - 0 1\"]", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
        {"[FEN \"r3k3/8/8/8/8/8/8/4K2R b KQkq - 3 20\"]", "r3k3/8/8/8/8/8/8/4K2R b Kq - 3 20"},
        {"[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        // PDN may end a position with a full stop.
        {"[GameType \"21\"]\n[FEN \"W:WK4,28:BK11,19.\"]", "W:WK4,28:BK11,19"},
        {"[GameType \"21,B,8,8,N1,0\"]\n[FEN \"B:W18:B14.\"]", "B:W18:B14"},
    };
    for (const Case& c : cases) EXPECT_EQ(readPgn(c.tags + "\n\n*").startText, c.start) << c.tags;
}

TEST(PgnRead, TheResultFromTheMovetextElseTheTag)
{
    struct Case {
        std::string text;
        GameResult result;
    };
    const Case cases[] = {
        {"1. e4 1-0", GameResult::FirstWins},
        {"1. e4 0-1", GameResult::SecondWins},
        {"1. e4 1/2-1/2", GameResult::Draw},
        {"1. e4 \xC2\xBD-\xC2\xBD", GameResult::Draw},
        {"1. 11-15 2-0", GameResult::FirstWins},
        {"1. 11-15 0-2", GameResult::SecondWins},
        {"1. 11-15 1-1", GameResult::Draw},
        {"[Result \"0-1\"]\n1. e4", GameResult::SecondWins},
        {"[Result \"0-1\"]\n1. e4 *", GameResult::SecondWins},
        {"[Result \"*\"]\n1. e4 *", GameResult::Running},
        {"1. e4", GameResult::Running},
    };
    for (const Case& c : cases) {
        const PgnRead read = readPgn(c.text);
        EXPECT_EQ(read.end.result, c.result) << c.text;
        EXPECT_EQ(read.end.reason, endFromPosition) << c.text;
    }
    EXPECT_EQ(readPgn("1. e4 \xC2\xBD-\xC2\xBD Nf3").moves, std::vector<std::string>{"e4"});
}

// Moves as exporters write them match the one legal move they name; what names two is refused.
TEST(PgnRead, MovesAsOtherProgramsWriteThem)
{
    gameKind = GameKind::Chess;
    PositionState position;
    const std::pair<const char*, const char*> legal[] = {
        {"c6e7", "Nce7"}, {"g8e7", "Nge7"}, {"b1c3", "Nc3"},  {"e7e8q", "e8=Q+"}, {"e7e8n", "e8=N"},
        {"d7c8q", "dxc8=Q"}, {"e1g1", "O-O"}, {"e1c1", "O-O-O"}, {"e2e4", "e4"},
    };
    for (const auto& [id, notation] : legal) {
        LegalMove move;
        move.id = id;
        move.notation = notation;
        position.legalMoves.push_back(move);
    }
    struct Case {
        const char* text;
        const char* id; // nullptr: refused
    };
    const Case cases[] = {
        {"Nce7", "c6e7"},      {"Nb1c3", "b1c3"},   {"Nbc3", "b1c3"},    {"N1c3", "b1c3"},    {"0-0", "e1g1"},
        {"0-0-0+", "e1c1"},   {"O-O", "e1g1"},     {"e8Q", "e7e8q"},    {"e8q", "e7e8q"},    {"e7-e8=N", "e7e8n"},
        {"d7xc8=Q", "d7c8q"}, {"e2-e4", "e2e4"},   {"b1-c3", "b1c3"},   {"e8=Q", "e7e8q"},
        {"Ne7", nullptr},     {"e8", nullptr},     {"Ng1c3", nullptr},  {"c3", nullptr},     {"Qe4", nullptr},
        {"x", nullptr},       {"e9", nullptr},
    };
    for (const Case& c : cases) {
        const std::int32_t index = findRecordMove(position, c.text);
        if (!c.id) {
            EXPECT_EQ(index, -1) << c.text;
            continue;
        }
        ASSERT_GE(index, 0) << c.text;
        EXPECT_EQ(position.legalMoves[static_cast<std::size_t>(index)].id, c.id) << c.text;
    }
    // Only chess moves are read loosely.
    gameKind = GameKind::Checkers;
    EXPECT_EQ(findRecordMove(position, "e2-e4"), -1);
    gameKind = GameKind::Chess;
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
