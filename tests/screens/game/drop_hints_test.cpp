// Why the drop practice refuses a drop from the hand, on positions the rules service accepted, and
// the card that explains it.
#include <gtest/gtest.h>

#include <string>

#include "core/live_game.h"
#include "core/text_util.h"
#include "screens/game/drop_hints.h"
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

TEST_F(DropHints, TheCardNamesTheRuleOrThePieceOrAsksForOne)
{
    startFrom(GameKind::Shogi, GameMode::Analysis, "4k4/9/9/9/9/9/8+P/9/4K4[PL] w - - 0 1");
    const auto card = [] { return toUtf8(dropHintCardText()); };
    dropHintReason = 0;
    selectedSquare = -1;
    EXPECT_EQ(card(), "Pick a piece. Then try a marked square.");
    dropHintReason = 3;
    EXPECT_EQ(card(), "二歩 · nifu\nYou can't drop a pawn in a column that already has one of your own regular pawns.");
    dropHintReason = 5;
    EXPECT_EQ(card(), "打ち歩詰め\nYou can't drop a pawn to give checkmate right away.");
    dropHintReason = 0;
    // A lance from the hand may go to every empty square off the last row: 78 empty, 8 on it.
    selectedSquare = 82;
    EXPECT_EQ(card(), "香 · kyōsha  ·  打つ\nLegal moves   70");
    // The tokin on the right edge moves as a gold: forward, forward-left, left and back.
    selectedSquare = 62;
    EXPECT_EQ(card(), "と · tokin\nLegal moves   4");
    languageIndex = 7;
    selectedSquare = -1;
    EXPECT_EQ(card(), "Wähle einen Stein. Dann versuch ein markiertes Feld.");
    languageIndex = 0;
}

} // namespace
