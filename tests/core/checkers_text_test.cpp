#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"

namespace {
class CheckersText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initCheckersTables(); }
};

// PDN numbers to a set.
std::uint32_t squares(std::initializer_list<int> numbers)
{
    std::uint32_t set = 0;
    for (int n : numbers) set |= 1u << (n - 1);
    return set;
}

std::string fenOf(const CheckersPosition& position)
{
    char text[300];
    checkersWriteFen(position, text, sizeof text);
    return text;
}
} // namespace

TEST_F(CheckersText, ReadsPositionTexts)
{
    struct Case {
        const char* text;
        int sideToMove;
        std::uint32_t side0;
        std::uint32_t side1;
        std::uint32_t kings;
    };
    const Case cases[] = {
        {"W:W21,22:B1-3,K12", 1, squares({1, 2, 3, 12}), squares({21, 22}), squares({12})},
        {"B:W18,K25:B1.", 0, squares({1}), squares({18, 25}), squares({25})},
        {"\"B:W18,K25:B1.\"", 0, squares({1}), squares({18, 25}), squares({25})},
        {"  B:W18,K25:B1", 0, squares({1}), squares({18, 25}), squares({25})},
        {"W:W:B5", 1, squares({5}), 0, 0},
        {"B:W21-24:B1-4", 0, squares({1, 2, 3, 4}), squares({21, 22, 23, 24}), 0},
        {"b:wk5-6:b32", 0, squares({32}), squares({5, 6}), squares({5, 6})},
        {"B:W1:W2:B3", 0, squares({3}), squares({1, 2}), 0},
        {"B:W1-32", 0, 0, 0xFFFFFFFFu, 0},
        {"W", 1, 0, 0, 0},
        {"B:W07:B1", 0, squares({1}), squares({7}), 0},
    };
    for (const Case& c : cases) {
        CheckersPosition position;
        ASSERT_TRUE(checkersParseFen(position, c.text)) << c.text;
        EXPECT_EQ(position.sideToMove, c.sideToMove) << c.text;
        EXPECT_EQ(position.pieces[0], c.side0) << c.text;
        EXPECT_EQ(position.pieces[1], c.side1) << c.text;
        EXPECT_EQ(position.kings, c.kings) << c.text;
        EXPECT_EQ(position.hash, checkersHash(position)) << c.text;
    }
}

TEST_F(CheckersText, MalformedPositionTextsFailAndChangeNothing)
{
    const char* const cases[] = {
        "",
        "X:W1:B2",
        ":W1:B2",
        "B:X1:B2",
        "B:",
        "B:W24-21:B1",
        "B:W0:B1",
        "B:W33:B1",
        "B:W1-33:B2",
        "B:W5:B5",
        "B:W1-10:B10",
        "B:WK:B1",
        "B:W1-:B2",
        "B:W1,:B2",
        "B:W1x:B2",
        "B:W99999999999999999999:B1",
        "B:W-3:B1",
    };
    CheckersPosition position;
    checkersInitialPosition(position);
    const CheckersPosition before = position;
    for (const char* text : cases) {
        EXPECT_FALSE(checkersParseFen(position, text)) << text;
        EXPECT_EQ(std::memcmp(&position, &before, sizeof position), 0) << text;
    }
}

TEST_F(CheckersText, WritesPositionTexts)
{
    CheckersPosition position;
    checkersInitialPosition(position);
    EXPECT_EQ(fenOf(position), "B:W21,22,23,24,25,26,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,9,10,11,12");

    ASSERT_TRUE(checkersParseFen(position, "W:W11,K3-3:BK30,6"));
    EXPECT_EQ(fenOf(position), "W:WK3,11:B6,K30");

    ASSERT_TRUE(checkersParseFen(position, "B:W:B"));
    EXPECT_EQ(fenOf(position), "B:W:B");

    char small[5];
    checkersWriteFen(position, small, sizeof small);
    EXPECT_STREQ(small, "B:W:");
    char untouched = 'z';
    checkersWriteFen(position, &untouched, 0);
    EXPECT_EQ(untouched, 'z');
}

TEST_F(CheckersText, WrittenTextsReadBackToTheSamePosition)
{
    std::mt19937 random(7);
    for (int game = 0; game < 20; ++game) {
        CheckersPosition position;
        checkersInitialPosition(position);
        for (int ply = 0; ply < 150; ++ply) {
            CheckersPosition read;
            ASSERT_TRUE(checkersParseFen(read, fenOf(position)));
            ASSERT_EQ(std::memcmp(&read, &position, sizeof read), 0) << fenOf(position);
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            if (count == 0) break;
            checkersMakeMove(position, moves[random() % count]);
        }
    }
}

TEST_F(CheckersText, MoveTexts)
{
    char text[100];
    CheckersMove plain;
    plain.from = 8;
    plain.to = 12;
    checkersMoveText(plain, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "9-13");

    CheckersMove jump;
    jump.from = 8;
    jump.to = 26;
    jump.captured = squares({14, 23});
    CapturePath path;
    path.count = 2;
    path.squares[0] = 17;
    path.squares[1] = 26;
    checkersMoveText(jump, &path, text, sizeof text);
    EXPECT_STREQ(text, "9x18x27");
    checkersMoveText(jump, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "9x27");
    path.count = 1;
    path.squares[0] = 26;
    checkersMoveText(jump, &path, text, sizeof text);
    EXPECT_STREQ(text, "9x27");

    char small[4];
    path.count = 2;
    path.squares[0] = 17;
    checkersMoveText(jump, &path, small, sizeof small);
    EXPECT_STREQ(small, "9x1");
}

TEST_F(CheckersText, ReadsMovesByFullOrShortText)
{
    struct Case {
        const char* position;
        const char* text;
        bool found;
        int from;
        int to;
        std::uint32_t captured;
    };
    const Case cases[] = {
        {"B:W14,23:B9", "9x18x27", true, 9, 27, squares({14, 23})},
        {"B:W14,23:B9", "9x27", true, 9, 27, squares({14, 23})},
        {"B:W14,23:B9", "9x18", false, 0, 0, 0},
        // The short text of two routes selects the first generated one.
        {"B:W14,15,22,23:B10", "10x26", true, 10, 26, squares({14, 22})},
        {"B:W14,15,22,23:B10", "10x19x26", true, 10, 26, squares({15, 23})},
        {"B:W21-32:B1-12", "11-15", true, 11, 15, 0},
        {"B:W21-32:B1-12", "11-14", false, 0, 0, 0},
        // A jump is compulsory, so a plain move is not legal.
        {"B:W14:B9,1", "1-5", false, 0, 0, 0},
        {"B:W21-32:B1-12", "", false, 0, 0, 0},
        {"B:W21-32:B1-12", "11-15 ", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CheckersPosition position;
        ASSERT_TRUE(checkersParseFen(position, c.position));
        CheckersMove move;
        move.from = 99;
        ASSERT_EQ(checkersParseMove(position, c.text, move), c.found) << c.position << " " << c.text;
        if (!c.found) {
            EXPECT_EQ(move.from, 99);
            continue;
        }
        EXPECT_EQ(move.from + 1, c.from) << c.text;
        EXPECT_EQ(move.to + 1, c.to) << c.text;
        EXPECT_EQ(move.captured, c.captured) << c.text;
    }
}
