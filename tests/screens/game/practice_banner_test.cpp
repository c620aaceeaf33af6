// The practice banner's description for each exercise and its side line.
#include <gtest/gtest.h>

#include <string>

#include "core/live_game.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/practice_banner.h"
#include "screens/game/practice_launchers.h"
#include "screens/game/practice_positions.h"
#include "tests/screens/game/board_fixture.h"

namespace {

class PracticeBanner : public BoardTest {
protected:
    static std::string description() { return toUtf8(practiceBannerDescription()); }
    static std::string sideLine() { return toUtf8(practiceBannerSideLine()); }
};

TEST_F(PracticeBanner, DescribesEachExercise)
{
    startFrom(GameKind::Checkers, GameMode::Analysis, "");
    const std::string answers = " Tovrin answers each move.";
    struct Case {
        std::int32_t kind;
        std::int32_t lesson;
        std::string text;
    };
    const Case cases[] = {
        {1, -1, "Find the best move: any move as strong as Tovrin's best counts."},
        {3, -1, "Guess the move: find the move that was played in this game."},
        {5, -1, "Picture it: read the next moves, then find the best move without seeing the pieces."},
        {4, -1, "Opening check: the first real slip in the first twelve moves."},
        {2, -1, ""},
        {6, -1, "Ending: you are winning. Win by capturing all of Tovrin's pieces or leaving them no move." + answers},
        {7, -1, "Combination: find the move that wins. Jumps are compulsory for both sides." + answers},
        {7, 7, "Find the move that wins. Tovrin must jump when it can, too." + answers},
    };
    for (const Case& c : cases) {
        practiceKind = c.kind;
        lessonIndex = c.lesson;
        EXPECT_EQ(description(), c.text) << c.kind;
    }
}

TEST_F(PracticeBanner, AStudiedSlipIsNamedWithItsGrade)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    playAndServe("e2e4");
    playAndServe("f7f6");
    for (const std::int32_t node : {0, 1, 2}) moveTree[static_cast<std::size_t>(node)].analysed = 1;
    moveTree[1].eval = 40;
    moveTree[2].eval = 200; // 160 lost by the second side
    practiceKind = 4;
    matchSeats[seatMistakeNode] = 2;
    EXPECT_EQ(description(), "Opening check: the first real slip in the first twelve moves. Mistake studied: 1\u2026 f6. "
                             "Tovrin rates it clearly weaker than its top move. Find a better move.");
    practiceKind = 2;
    EXPECT_EQ(description(), "Mistake studied: 1\u2026 f6. Tovrin rates it clearly weaker than its top move. Find a better move.");
    matchSeats[seatMistakeNode] = 0; // the root: no move to name
    practiceKind = 4;
    EXPECT_EQ(description(), "Opening check: the first real slip in the first twelve moves.");
}

TEST_F(PracticeBanner, TheSideLineSaysWhenTheUserIsToMove)
{
    startFrom(GameKind::Checkers, GameMode::Analysis, "");
    findBestMoveActive = 1;
    practiceKind = 1;
    EXPECT_EQ(sideLine(), "Black  \u00b7  Your move"); // checkers' first side
    practiceKind = 7;
    matchSeats[seatExerciseSide] = 1; // the persona's turn in a drill
    EXPECT_EQ(sideLine(), "Black");
    matchSeats[seatExerciseSide] = 0;
    EXPECT_TRUE(userToMoveInPractice());
    findBestMoveActive = 0;
    EXPECT_EQ(sideLine(), "Black");

    // A finished exercise: the game is over, nobody is to move.
    startFrom(GameKind::Chess, GameMode::Analysis, "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1");
    playAndServe("f7g7");
    ASSERT_EQ(livePosition.result, GameResult::FirstWins);
    findBestMoveActive = 1;
    practiceKind = 6;
    matchSeats[seatExerciseSide] = 0;
    EXPECT_EQ(sideLine(), "Black");
}

} // namespace
