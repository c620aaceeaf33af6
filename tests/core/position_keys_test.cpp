#include "core/position_keys.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
const char* const chessStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(PositionKey, FirstFourFieldsEachWithABlank)
{
    EXPECT_EQ(positionKey(chessStart), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ");
    // Only the move counters differ: the same position for repetition.
    EXPECT_EQ(positionKey("8/8/8/8/8/8/8/K1k5 b - - 12 40"), positionKey("8/8/8/8/8/8/8/K1k5 b - - 0 1"));
    EXPECT_NE(positionKey("8/8/8/8/8/8/8/K1k5 b - - 0 1"), positionKey("8/8/8/8/8/8/8/K1k5 w - - 0 1"));
    EXPECT_EQ(positionKey("a b"), "a b ");
    EXPECT_EQ(positionKey(""), "");
    EXPECT_EQ(positionKey("a  b c d e"), "a b c d ");
}

TEST(HalfmoveClock, FifthFieldsLeadingDigits)
{
    const struct {
        const char* text;
        std::int32_t clock;
    } cases[] = {
        {chessStart, 0},
        {"8/8/8/8/8/8/8/K1k5 b - - 37 60", 37},
        {"8/8/8/8/8/8/8/K1k5 b - -", 0},
        {"a b c d 12x 9", 12},
        {"a b c d x12 9", 0},
        {"a b c d 99999999999999", std::numeric_limits<std::int32_t>::max()},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(halfmoveClock(c.text), c.clock) << c.text;
}
} // namespace
