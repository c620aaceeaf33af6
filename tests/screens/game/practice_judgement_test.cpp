// Judging an exercise answer: the margin around the best score, the winning and mating answers
// that count, the side the scores are turned to, and a wrong answer taking the board back to the
// exercise position with the exercise still running.
#include <gtest/gtest.h>

#include <string>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "tests/screens/game/board_fixture.h"

namespace {

class PracticeJudgement : public BoardTest {
protected:
    // Chess analysis after one answer from the start (side 0) or after 1. e4 (side 1).
    void answerFrom(std::int32_t side)
    {
        startFrom(GameKind::Chess, GameMode::Analysis, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        if (side == 1) playAndServe("e2e4");
        exercise = currentNode;
        playAndServe(side == 0 ? "g1f3" : "g8f6");
        findBestMoveActive = 1;
        trainingNode = exercise;
        trainingSide = side;
        trainingState = TrainingState::CheckingMove;
        hintLevel = 2;
        serviceCalls.sounds.clear();
    }

    std::int32_t exercise = -1;
};

TEST_F(PracticeJudgement, GradesTheAnswerFromTheAnsweringSide)
{
    struct Case {
        const char* name;
        std::int32_t side;
        std::int32_t best;   // side 0's view, as the session stores it
        std::int32_t answer; // side 0's view
        bool correct;
        std::int32_t loss;
    };
    const Case cases[] = {
        {"40 worse is still right", 0, 100, 60, true, 40},
        {"41 worse is wrong", 0, 100, 59, false, 41},
        {"better than the best", 0, 100, 180, true, 0},
        {"a win kept at 300 with a best of 400", 0, 400, 300, true, 100},
        {"300 against a best of 399 is wrong", 0, 399, 300, false, 99},
        {"a mate found below a quicker mate", 0, 30000, 29000, true, 1000},
        {"side 1: 40 worse in its own view", 1, -100, -60, true, 40},
        {"side 1: 41 worse in its own view", 1, -100, -59, false, 41},
        {"side 1: a mate for side 1", 1, -30000, -29500, true, 500},
        {"a drawn answer in a won position", 0, 250, 0, false, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        answerFrom(c.side);
        const std::int32_t answerNode = currentNode;
        trainingBaseline = c.best;

        const bool wentBack = judgeTrainingMove(c.answer);

        EXPECT_EQ(wentBack, !c.correct);
        EXPECT_EQ(trainingLoss, c.loss);
        EXPECT_EQ(trainingNode, -1);
        EXPECT_EQ(findBestMoveActive, 1);
        ASSERT_EQ(serviceCalls.sounds.size(), 1u);
        if (c.correct) {
            EXPECT_EQ(trainingState, TrainingState::Correct);
            EXPECT_EQ(hintLevel, 0);
            EXPECT_EQ(serviceCalls.sounds[0], soundPromotion);
            EXPECT_EQ(currentNode, answerNode);
        } else {
            // Back at the exercise position; the hint already taken stays.
            EXPECT_EQ(trainingState, TrainingState::TryAgain);
            EXPECT_EQ(hintLevel, 2);
            EXPECT_EQ(serviceCalls.sounds[0], soundError);
            EXPECT_EQ(currentNode, exercise);
        }
    }
}

} // namespace
