// The launchers: which position each lesson and drill press starts, the practice state it sets,
// the start position confirmed by the rules service with the user's side fixed; and the
// exercises on the analysed line (guess the move, opening weaknesses, picture the moves).
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>

#include "core/live_game.h"
#include "core/move_tree.h"
#include "screens/game/practice_launchers.h"
#include "screens/game/practice_positions.h"
#include "screens/game/screen_settings.h"
#include "shell/pending_hooks.h"
#include "tests/screens/game/board_fixture.h"

namespace {

class PracticeLaunchers : public BoardTest {
protected:
    // The exercise as the launcher left it, before the rules service answers.
    static void expectExercise(std::int32_t kind, std::int32_t lesson, std::string_view text)
    {
        EXPECT_EQ(gameMode, GameMode::Analysis);
        EXPECT_EQ(rootText, text);
        EXPECT_EQ(practiceKind, kind);
        EXPECT_EQ(lessonIndex, lesson);
        EXPECT_EQ(findBestMoveActive, 1);
        EXPECT_EQ(analysisPanelTab, 1);
        EXPECT_EQ(trainingState, TrainingState::Idle);
        EXPECT_EQ(hintLevel, 0);
        EXPECT_EQ(exerciseFinished, 0);
        EXPECT_EQ(matchSeats[seatExerciseSide], -1);
        EXPECT_EQ(engineBusy, 1); // the start waits for the rules service
    }
};

TEST_F(PracticeLaunchers, LessonsGoInOrderFromTheFirstUnfinishedAndWrap)
{
    struct Case {
        const char* name;
        GameKind kind;
        std::int32_t running; // lessonIndex before the press
        std::vector<std::uint8_t> done;
        std::int32_t started;
    };
    const Case cases[] = {
        {"first chess lesson", GameKind::Chess, -1, {}, 0},
        {"finished ones are passed over", GameKind::Chess, -1, {1, 1, 0}, 2},
        {"all finished: the first again", GameKind::Chess, -1, {1, 1, 1, 1, 1, 1}, 0},
        {"the one after the running lesson", GameKind::Chess, 2, {}, 3},
        {"the running lesson's next, finished or not", GameKind::Chess, 2, {0, 0, 0, 1}, 3},
        {"the last wraps to the first", GameKind::Chess, 5, {}, 0},
        {"checkers from its own rows", GameKind::Checkers, -1, {}, 6},
        {"a chess lesson running in checkers counts as none", GameKind::Checkers, 3, {}, 6},
        {"the last checkers lesson wraps", GameKind::Checkers, 9, {}, 6},
        {"shogi", GameKind::Shogi, 11, {}, 12},
        {"shogi's finished first lesson", GameKind::Shogi, -1, std::vector<std::uint8_t>(11, 1), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        newGame(c.kind, GameMode::Analysis);
        lessonIndex = c.running;
        lessonDone = c.done;
        startNextLesson();
        const LessonRow& row = lessonTable[static_cast<std::size_t>(c.started)];
        expectExercise(row.practiceKind, c.started, row.startText);
        EXPECT_EQ(gameKind, c.kind);
    }
}

TEST_F(PracticeLaunchers, DrillsCycleThroughTheirListPerGameAndKind)
{
    for (const GameKind kind : {GameKind::Chess, GameKind::Checkers, GameKind::Shogi}) {
        for (const std::int32_t drill : {endgamePractice, tacticPractice}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " kind " + std::to_string(drill));
            const auto& list = (drill == endgamePractice ? endgamePositions : tacticPositions)[static_cast<std::size_t>(kind)];
            resetSession();
            newGame(kind, GameMode::Analysis);
            startDrill(drill);
            // The counters live for the whole run, so the first press may start anywhere.
            std::size_t at = 0;
            while (at < list.size() && list[at] != rootText) ++at;
            ASSERT_LT(at, list.size());
            for (std::size_t press = 1; press <= list.size(); ++press) {
                startDrill(drill);
                expectExercise(drill, -1, list[(at + press) % list.size()]);
            }
        }
    }
}

TEST_F(PracticeLaunchers, OtherKindsStartNothing)
{
    newGame(GameKind::Chess, GameMode::Analysis);
    const std::int32_t jobs = jobCounter;
    for (const std::int32_t kind : {0, 1, 5, 8}) startDrill(kind);
    EXPECT_EQ(jobCounter, jobs);
    EXPECT_EQ(practiceKind, 0);
    startLesson(-1);
    startLesson(14);
    EXPECT_EQ(jobCounter, jobs);
}

TEST_F(PracticeLaunchers, TheStartIsConfirmedAndTheUserSideFixed)
{
    struct Case {
        GameKind kind;
        std::int32_t row;
        std::int32_t userSide;
    };
    for (const Case c : {Case{GameKind::Chess, 0, 0}, Case{GameKind::Checkers, 6, 0}, Case{GameKind::Checkers, 7, 1},
                         Case{GameKind::Shogi, 10, 0}}) {
        SCOPED_TRACE(c.row);
        resetSession();
        newGame(c.kind, GameMode::Analysis);
        startLesson(c.row);
        servePosition();
        EXPECT_EQ(engineBusy, 0);
        EXPECT_EQ(engineError, 0);
        EXPECT_EQ(livePosition.result, GameResult::Running);
        EXPECT_EQ(livePosition.sideToMove, c.userSide);
        EXPECT_EQ(matchSeats[seatExerciseSide], c.userSide);
    }
}

// An analysed chess line of six moves; evals[i] is the score after move i (side 0's view),
// every node analysed.
class LineLaunchers : public PracticeLaunchers {
protected:
    void playLine(const std::array<std::int32_t, 7>& evals)
    {
        startFrom(GameKind::Chess, GameMode::Analysis, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}) playAndServe(move);
        line = currentLineNodes();
        ASSERT_EQ(line.size(), 7u);
        for (std::size_t i = 0; i < line.size(); ++i) {
            moveTree[static_cast<std::size_t>(line[i])].analysed = 1;
            moveTree[static_cast<std::size_t>(line[i])].eval = evals[i];
        }
    }
    std::vector<std::int32_t> line;
};

TEST_F(LineLaunchers, GuessTheMoveStartsFromTheRootOfALongEnoughLine)
{
    playLine({0, 0, 0, 0, 0, 0, 0});
    findBestMoveActive = 1;
    startGuessTheMove();
    EXPECT_EQ(practiceKind, 3);
    EXPECT_EQ(guessNodes, line);
    EXPECT_EQ(currentNode, 0);
    EXPECT_EQ(findBestMoveActive, 0);
    EXPECT_EQ(guessAttempts, 0);
    EXPECT_EQ(analysisPanelTab, 1);

    resetSession();
    startFrom(GameKind::Chess, GameMode::Analysis, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    playAndServe("e2e4");
    startGuessTheMove();
    EXPECT_EQ(practiceKind, 3);
    EXPECT_EQ(trainingState, TrainingState::NoMistakeFound);
    EXPECT_TRUE(guessNodes.empty());
}

TEST_F(LineLaunchers, TheFirstSlipOf150ForItsMoverIsStudied)
{
    struct Case {
        const char* name;
        std::array<std::int32_t, 7> evals;
        std::int32_t slip; // index in the line, -1 none
    };
    const Case cases[] = {
        {"no swing", {20, 30, 30, 40, 40, 40, 40}, -1},
        {"149 for the second side is no slip", {20, 30, 30, 40, 189, 189, 189}, -1},
        {"150 for the second side", {20, 30, 30, 40, 190, 190, 190}, 4},
        {"150 for the first side", {20, 30, 30, -120, -120, -120, -120}, 3},
        {"the first of two", {20, 30, 30, 40, 300, -100, -100}, 4},
        {"a gain is no slip", {20, 30, 30, 40, -300, -300, -300}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        playLine(c.evals);
        startOpeningWeaknesses();
        EXPECT_EQ(practiceKind, 4);
        EXPECT_TRUE(reviewQueue.empty());
        if (c.slip < 0) {
            EXPECT_EQ(trainingState, TrainingState::NoMistakeFound);
            continue;
        }
        EXPECT_EQ(trainingState, TrainingState::OpeningSlip);
        EXPECT_EQ(matchSeats[seatMistakeNode], line[static_cast<std::size_t>(c.slip)]);
        EXPECT_EQ(currentNode, line[static_cast<std::size_t>(c.slip) - 1]);
        EXPECT_EQ(findBestMoveActive, 1);
    }
}

// Each press goes on to the next slip along the game's line, even after the user's answer made
// another move the main line, and wraps to the first; a line without one shows no slip left over
// from the mistakes practice.
TEST_F(LineLaunchers, OpeningSlipsFollowOneAnotherAndNoneLeavesNoSlipShown)
{
    playLine({20, 30, 30, -200, 0, 0, 0}); // slips at 3 (first side) and 4 (second side)
    startOpeningWeaknesses();
    ASSERT_EQ(matchSeats[seatMistakeNode], line[3]);
    servePosition();
    // The answer, among the analysis's lines, is played and becomes the main line.
    EngineResult analysis;
    analysis.id = jobCounter;
    analysis.kind = engineResultEngine;
    analysis.lineMoves = {"b1c3"};
    analysis.lineScores = {30};
    post(analysis);
    playAndServe("b1c3");
    ASSERT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, "b1c3");
    ASSERT_EQ(currentLineNodes().size(), 4u);
    moveTree[static_cast<std::size_t>(currentNode)].analysed = 1;
    moveTree[static_cast<std::size_t>(currentNode)].eval = 30;
    for (const std::size_t slip : {4, 3, 4}) {
        startOpeningWeaknesses();
        EXPECT_EQ(trainingState, TrainingState::OpeningSlip);
        EXPECT_EQ(matchSeats[seatMistakeNode], line[slip]);
        EXPECT_EQ(currentNode, line[slip - 1]);
        servePosition();
    }

    resetSession();
    playLine({20, 30, 30, 40, 40, 40, 40});
    practiceKind = 2;
    matchSeats[seatMistakeNode] = line[4]; // as the mistakes practice left it
    startOpeningWeaknesses();
    EXPECT_EQ(trainingState, TrainingState::NoMistakeFound);
    EXPECT_EQ(matchSeats[seatMistakeNode], -1);
}

TEST_F(LineLaunchers, UnanalysedOpeningMovesAreReviewedFirst)
{
    playLine({0, 0, 0, 0, 0, 0, 0});
    moveTree[static_cast<std::size_t>(line[2])].analysed = 0;
    moveTree[static_cast<std::size_t>(line[5])].analysed = 0;
    startOpeningWeaknesses();
    EXPECT_EQ(currentNode, line[2]);
    EXPECT_EQ(reviewQueue, std::deque<std::int32_t>{line[5]});
    EXPECT_EQ(pendingFollowUp, 4);
    EXPECT_EQ(trainingState, TrainingState::AwaitingAnalysis);
    EXPECT_EQ(practiceKind, 4);
}

TEST_F(LineLaunchers, PictureTheMovesReadsFourMovesToTheAskedPosition)
{
    struct Case {
        const char* name;
        std::size_t at; // the current node's place in the line
        std::int32_t start;
        std::int32_t target; // -1: nothing to read
    };
    const Case cases[] = {
        {"from the root forwards", 0, 0, 4},
        {"three moves in, still forwards", 2, 2, 6},
        {"exactly four moves in, back to the root", 4, 0, 4},
        {"at the end, four back", 6, 2, 6},
        {"three moves in with only three after", 3, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        playLine({0, 0, 0, 0, 0, 0, 0});
        pictureStage = 0;
        goToNode(line[c.at], false);
        startPictureTheMoves();
        EXPECT_EQ(practiceKind, 5);
        if (c.target < 0) {
            EXPECT_EQ(trainingState, TrainingState::NoMistakeFound);
            EXPECT_EQ(pictureStage, 0);
            continue;
        }
        EXPECT_EQ(pictureStage, 1);
        EXPECT_EQ(pictureStartNode, line[static_cast<std::size_t>(c.start)]);
        EXPECT_EQ(pictureTargetNode, line[static_cast<std::size_t>(c.target)]);
        EXPECT_EQ(currentNode, pictureStartNode);
        EXPECT_EQ(hidePieces, 0);
        EXPECT_EQ(findBestMoveActive, 0);
    }
}

} // namespace
