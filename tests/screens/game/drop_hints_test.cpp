// Why the drop practice refuses a drop from the hand, on positions the rules service accepted.
#include <gtest/gtest.h>

#include <string>

#include "core/live_game.h"
#include "screens/game/pending_board_parts.h"
#include "tests/screens/game/board_fixture.h"

namespace {

using DropHints = BoardTest;

TEST_F(DropHints, RefusalReasons)
{
    struct Case {
        const char* name;
        const char* position;
        std::int32_t from;
        std::int32_t to;
        std::int32_t reason;
    };
    const char* pawnOnA = "4k4/9/9/9/9/9/8P/9/4K4[PLN] w - - 0 1";
    const Case cases[] = {
        {"a second pawn on the file", pawnOnA, 81, 35, 3},
        {"a pawn elsewhere", pawnOnA, 81, 30, 0},
        {"a pawn on the last row", pawnOnA, 81, 0, 4},
        {"a lance on the last row", pawnOnA, 82, 1, 4},
        {"a lance on the row before it", pawnOnA, 82, 10, 0},
        {"a knight on the second-to-last row", pawnOnA, 83, 10, 4},
        {"a knight two rows in", pawnOnA, 83, 19, 0},
        {"a pawn in front of the king", pawnOnA, 81, 13, 5},
        {"an occupied square", pawnOnA, 81, 4, 0},
        {"from a board square", pawnOnA, 62, 30, 0},
        {"a tokin is no pawn on the file", "4k4/9/9/9/9/9/8+P/9/4K4[P] w - - 0 1", 81, 35, 0},
        {"in check, a gold that does not answer it", "4k4/9/9/9/9/9/9/4r4/4K4[PG] w - - 0 1", 85, 30, 6},
        {"in check, a pawn that does not answer it", "4k4/9/9/9/9/9/9/4r4/4K4[PG] w - - 0 1", 81, 30, 6},
        {"gote: a pawn on its last row", "4k4/9/9/9/9/9/9/9/4K4[p] b - - 0 1", 81, 75, 4},
        {"gote: a pawn in front of sente's king", "4k4/9/9/9/9/9/9/9/4K4[p] b - - 0 1", 81, 67, 5},
        {"gote: a pawn in the middle", "4k4/9/9/9/9/9/9/9/4K4[p] b - - 0 1", 81, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        startFrom(GameKind::Shogi, GameMode::Analysis, c.position);
        ASSERT_EQ(livePosition.result, GameResult::Running);
        EXPECT_EQ(dropRefusalReason(c.from, c.to), c.reason);
    }
}

} // namespace
