#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checkers_engine/opening_book.h"
#include "core/checkers_board.h"
#include "core/checkers_text.h"

namespace {
struct Entry {
    std::uint64_t hash;
    int from; // PDN numbers
    int to;
    int weight;
};

void putLittle(std::string& bytes, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string bookBlob(const std::vector<Entry>& entries, std::uint32_t version = 1)
{
    std::string bytes = "XQBK";
    putLittle(bytes, version, 4);
    putLittle(bytes, entries.size(), 4);
    for (const Entry& e : entries) {
        putLittle(bytes, e.hash, 8);
        putLittle(bytes, static_cast<std::uint64_t>(e.from - 1), 1);
        putLittle(bytes, static_cast<std::uint64_t>(e.to - 1), 1);
        putLittle(bytes, static_cast<std::uint16_t>(e.weight), 2);
    }
    return bytes;
}

class OpeningBook : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initCheckersTables(); }
    void SetUp() override { checkersInitialPosition(start); }
    void TearDown() override { openingBookAttach(nullptr, 0); }

    std::vector<std::string> bookMoves(const CheckersPosition& position)
    {
        CheckersMove moves[16];
        int weights[16];
        const int count = openingBookMoves(position, moves, weights, 16);
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            char text[100];
            checkersMoveText(moves[i], nullptr, text, sizeof text);
            texts.push_back(std::string(text) + "/" + std::to_string(weights[i]));
        }
        return texts;
    }

    CheckersPosition start;
};
} // namespace

TEST_F(OpeningBook, MalformedBlobsAreRefusedAndDropTheBook)
{
    const std::string good = bookBlob({{1, 9, 13, 5}});
    std::string badMagic = good;
    badMagic[0] = 'Y';
    std::string hugeCount = bookBlob({});
    // 12 x 0x15555556 wraps to 8 in 32 bits: the blob must not pass as holding that many entries.
    hugeCount.replace(8, 4, std::string("\x56\x55\x55\x15", 4));
    hugeCount.append(8, '\0');

    struct Case {
        const char* what;
        std::string blob;
    };
    const Case cases[] = {
        {"shorter than the header", good.substr(0, 11)},
        {"wrong magic", badMagic},
        {"wrong version", bookBlob({{1, 9, 13, 5}}, 2)},
        {"entries cut short", good.substr(0, good.size() - 1)},
        {"count beyond the blob", hugeCount},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openingBookAttach(good.data(), good.size()));
        EXPECT_FALSE(openingBookAttach(c.blob.data(), c.blob.size())) << c.what;
        EXPECT_EQ(openingBookSize(), 0u) << c.what;
    }
    EXPECT_FALSE(openingBookAttach(nullptr, 100));
    EXPECT_TRUE(bookMoves(start).empty());

    const std::string empty = bookBlob({});
    EXPECT_TRUE(openingBookAttach(empty.data(), empty.size()));
    EXPECT_EQ(openingBookSize(), 0u);
    EXPECT_TRUE(bookMoves(start).empty());

    std::string longer = good + "trailing";
    EXPECT_TRUE(openingBookAttach(longer.data(), longer.size()));
    EXPECT_EQ(openingBookSize(), 1u);
}

TEST_F(OpeningBook, FindsTheLegalMovesOfThePosition)
{
    const std::uint64_t h = start.hash;
    const std::string blob = bookBlob({
        {0, 9, 14, 50},
        {h - 1, 10, 14, 50},
        {h, 9, 13, 10},
        {h, 1, 5, 100},   // not legal here
        {h, 256, 14, 100}, // no such square
        {h, 11, 15, 30},
        {h, 12, 16, -5},
        {h + 1, 10, 15, 50},
    });
    // At an odd address: the reader must not depend on alignment.
    std::string shifted = "x" + blob;
    ASSERT_TRUE(openingBookAttach(shifted.data() + 1, blob.size()));
    EXPECT_EQ(openingBookSize(), 8u);
    EXPECT_EQ(bookMoves(start), (std::vector<std::string>{"9-13/10", "11-15/30", "12-16/-5"}));

    CheckersMove moves[2];
    int weights[2];
    EXPECT_EQ(openingBookMoves(start, moves, weights, 1), 1);
    EXPECT_EQ(openingBookMoves(start, moves, weights, 0), 0);

    CheckersPosition elsewhere;
    ASSERT_TRUE(checkersParseFen(elsewhere, "W:W21-32:B1-12"));
    EXPECT_TRUE(bookMoves(elsewhere).empty());
}

TEST_F(OpeningBook, PicksByWeightWithinTheWindow)
{
    const std::uint64_t h = start.hash;
    const std::string blob = bookBlob({{h, 9, 13, 10}, {h, 11, 15, 30}, {h, 12, 16, 30}});
    ASSERT_TRUE(openingBookAttach(blob.data(), blob.size()));

    struct Case {
        std::uint64_t random;
        int window;
        const char* move;
    };
    // Window 20: shares 1, 21, 21 (total 43). Window 0: shares 0, 1, 1.
    const Case cases[] = {
        {0, 20, "9-13"},  {1, 20, "11-15"}, {21, 20, "11-15"}, {22, 20, "12-16"}, {42, 20, "12-16"},
        {43, 20, "9-13"}, {0, 0, "11-15"},  {1, 0, "12-16"},   {2, 0, "11-15"},   {~0ull, 0, "12-16"},
        {0, -7, "11-15"}, {1, -7, "12-16"}, {0, 1 << 30, "9-13"},
    };
    for (const Case& c : cases) {
        CheckersMove move;
        int weight = 0;
        ASSERT_TRUE(openingBookPick(start, c.random, c.window, move, weight)) << c.random << " " << c.window;
        char text[100];
        checkersMoveText(move, nullptr, text, sizeof text);
        EXPECT_STREQ(text, c.move) << c.random << " " << c.window;
        EXPECT_EQ(weight, std::string(c.move) == "9-13" ? 10 : 30);
    }

    CheckersPosition elsewhere;
    ASSERT_TRUE(checkersParseFen(elsewhere, "W:W21-32:B1-12"));
    CheckersMove move;
    int weight = 0;
    EXPECT_FALSE(openingBookPick(elsewhere, 0, 0, move, weight));
}

TEST_F(OpeningBook, UnsortedOrHostileEntriesStayInsideTheBlob)
{
    // Entries out of order only hide moves; every probe stays within the attached bytes.
    std::vector<Entry> entries;
    for (int i = 0; i < 40; ++i) entries.push_back({start.hash ^ static_cast<std::uint64_t>(i % 3), 9, 13, i * 1000});
    const std::string blob = bookBlob(entries);
    std::vector<char> exact(blob.begin(), blob.end()); // no slack after the last entry
    ASSERT_TRUE(openingBookAttach(exact.data(), exact.size()));
    CheckersMove move;
    int weight = 0;
    (void)bookMoves(start);
    (void)openingBookPick(start, 12345, 30000, move, weight);
}
