// The built-in exercise positions: every lesson, endgame and tactic is a position the rules
// service of its game accepts, still running, with the user's side to move, and won for that side
// by the real engines' analysis; and the lesson rows are found by game and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/live_game.h"
#include "core/rules_service.h"
#include "screens/game/practice_positions.h"
#include "tests/support/live_game_harness.h"
#include "tests/support/real_engines.h"

namespace {

struct BuiltIn {
    std::string where;
    GameKind kind;
    std::string text;
};

std::vector<BuiltIn> everyBuiltInPosition()
{
    std::vector<BuiltIn> all;
    for (std::size_t r = 0; r < lessonTable.size(); ++r)
        all.push_back({"lesson row " + std::to_string(r), lessonTable[r].gameKind, std::string(lessonTable[r].startText)});
    for (const GameKind kind : {GameKind::Chess, GameKind::Checkers, GameKind::Shogi}) {
        const auto k = static_cast<std::size_t>(kind);
        for (std::size_t i = 0; i < endgamePositions[k].size(); ++i)
            all.push_back({"endgame " + std::to_string(k) + "/" + std::to_string(i), kind, std::string(endgamePositions[k][i])});
        for (std::size_t i = 0; i < tacticPositions[k].size(); ++i)
            all.push_back({"tactic " + std::to_string(k) + "/" + std::to_string(i), kind, std::string(tacticPositions[k][i])});
    }
    return all;
}

// The side the text names: chess and shogi "w" is the side that moves first; in checkers "B" is.
std::int32_t namedSideToMove(GameKind kind, const std::string& text)
{
    if (kind == GameKind::Checkers) return text.front() == 'B' ? 0 : 1;
    const std::size_t blank = text.find(' ');
    return blank != std::string::npos && text[blank + 1] == 'w' ? 0 : 1;
}

using PracticePositions = LiveGameTest;

TEST_F(PracticePositions, EveryBuiltInPositionIsLegalAndRunningWithTheUserToMove)
{
    const std::vector<BuiltIn> all = everyBuiltInPosition();
    EXPECT_EQ(all.size(), 14u + 5 + 4 + 6 + 6 + 4 + 6);
    for (const BuiltIn& p : all) {
        SCOPED_TRACE(p.where + ": " + p.text);
        EngineRequest request;
        request.kind = static_cast<std::int32_t>(p.kind);
        request.startText = p.text;
        PositionState state;
        ASSERT_NO_THROW(state = queryPositionState(*rules, request));
        EXPECT_EQ(state.result, GameResult::Running);
        EXPECT_FALSE(state.legalMoves.empty());
        EXPECT_FALSE(state.inCheck) << "the user starts in check";
        EXPECT_EQ(state.sideToMove, namedSideToMove(p.kind, p.text));
    }
}

// An endgame is won and a tactic has a winning move for the side to move: the engine's best line
// is a clear win, not a slight edge (chess two and a half pawns, checkers a man, shogi five pawns;
// in a checkers ending one piece up is the win).
using PracticeGoals = RealEnginesTest;

TEST_F(PracticeGoals, EveryBuiltInPositionIsWonForTheSideToMove)
{
    const std::int32_t winning[3] = {250, 100, 500}; // chess, checkers, shogi
    for (const BuiltIn& p : everyBuiltInPosition()) {
        SCOPED_TRACE(p.where + ": " + p.text);
        EngineRequest request;
        request.kind = static_cast<std::int32_t>(p.kind);
        request.id = 1;
        request.startText = p.text;
        request.analysis = 1;
        request.lines = 1;
        request.movetimeMs = 400;
        EngineResult result;
        ASSERT_NO_THROW(result = answer(request));
        ASSERT_FALSE(result.lineTexts.empty());
        const std::int32_t forMover = state.sideToMove == 1 ? -result.score : result.score;
        EXPECT_GE(forMover, winning[static_cast<std::size_t>(p.kind)]) << result.lineTexts.front();
    }
}

TEST_F(PracticePositions, LessonRowsAreFoundByGameAndOrder)
{
    struct Case {
        GameKind kind;
        std::int32_t count;
        std::int32_t firstRow;
    };
    for (const Case c : {Case{GameKind::Chess, 6, 0}, Case{GameKind::Checkers, 4, 6}, Case{GameKind::Shogi, 4, 10}}) {
        gameKind = c.kind;
        EXPECT_EQ(lessonCount(), c.count);
        for (std::int32_t i = 0; i < c.count; ++i) {
            const std::int32_t row = lessonRow(i);
            EXPECT_EQ(row, c.firstRow + i);
            EXPECT_EQ(lessonTable[static_cast<std::size_t>(row)].gameKind, c.kind);
            EXPECT_EQ(lessonOrdinal(row), i);
        }
        EXPECT_EQ(lessonRow(c.count), 0); // past the game's lessons
        EXPECT_EQ(lessonRow(-1), 0);
    }
    EXPECT_EQ(lessonOrdinal(-3), 0);
    EXPECT_EQ(lessonOrdinal(14), 0);
}

} // namespace
