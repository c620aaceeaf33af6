// "Practice my mistakes": which moves are blunders, the walk from one to the next along the
// line, and the review that scores an unanalysed line first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/session/game_session.h"
#include "core/session/mistake_review.h"
#include "tests/support/live_game_harness.h"

namespace {

// Six moves of an open game; node n is the n-th move.
const std::vector<std::string> gameMoves = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"};

class MistakeReviewTest : public LiveGameTest {
protected:
    // The game in analysis, back at node `at`, with these evaluations (first side's view) for
    // the root and each move; all analysed.
    void reviewedGame(const std::vector<std::int32_t>& evals, std::int32_t at)
    {
        newGame(GameKind::Chess, GameMode::Analysis);
        servePosition();
        for (const std::string& move : gameMoves) playAndServe(move);
        ASSERT_EQ(moveTree.size(), evals.size());
        for (std::size_t node = 0; node < evals.size(); ++node) {
            moveTree[node].eval = evals[node];
            moveTree[node].analysed = 1;
        }
        goToNode(at, false);
        servePosition();
    }

    std::int32_t reviewCommands() const
    {
        return static_cast<std::int32_t>(std::count(serviceCalls.commands.begin(), serviceCalls.commands.end(), 46));
    }

    // After a jump: at the position before the blunder, ready to judge the user's move.
    void expectPractising(std::int32_t blunder)
    {
        EXPECT_EQ(matchSeats[seatMistakeNode], blunder);
        EXPECT_EQ(currentNode, moveTree[static_cast<std::size_t>(blunder)].parent);
        EXPECT_EQ(gameMode, GameMode::Analysis);
        EXPECT_EQ(findBestMoveActive, 1);
        EXPECT_EQ(practiceKind, 2);
        EXPECT_EQ(analysisPanelTab, 1);
        EXPECT_EQ(hintLevel, 0);
        EXPECT_EQ(trainingState, TrainingState::Idle);
    }
};

TEST_F(MistakeReviewTest, ABlunderLosesAtLeast150ForTheSideThatMoved)
{
    const struct {
        const char* what;
        std::int32_t node;
        std::int32_t parentEval;
        std::int32_t eval;
        std::function<void()> spoil;
        bool blunder;
    } cases[] = {
        {"the first side drops 200", 3, 20, -180, [] {}, true},
        {"the first side drops exactly 150", 3, 20, -130, [] {}, true},
        {"the first side drops 149", 3, 20, -129, [] {}, false},
        {"the first side gains 200", 3, -180, 20, [] {}, false},
        {"the second side lets 200 through", 4, 20, 220, [] {}, true},
        {"the second side lets exactly 150 through", 4, 20, 170, [] {}, true},
        {"the second side lets 149 through", 4, 20, 169, [] {}, false},
        {"the second side gains 200", 4, 20, -180, [] {}, false},
        {"a won game thrown away", 5, 30000, -30000, [] {}, true},
        {"the move not analysed", 3, 20, -180, [] { moveTree[3].analysed = 0; }, false},
        {"the parent not analysed", 3, 20, -180, [] { moveTree[2].analysed = 0; }, false},
        {"the parent without a position", 3, 20, -180, [] { moveTree[2].hasPosition = 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetSession();
        std::vector<std::int32_t> evals(gameMoves.size() + 1, 20);
        evals[static_cast<std::size_t>(c.node) - 1] = c.parentEval;
        evals[static_cast<std::size_t>(c.node)] = c.eval;
        reviewedGame(evals, 0);
        c.spoil();
        EXPECT_EQ(isBlunder(c.node), c.blunder);
    }

    // The root and nodes outside the tree never are.
    for (const std::int32_t node : {0, -1, 7, 1000}) EXPECT_FALSE(isBlunder(node)) << node;
}

TEST_F(MistakeReviewTest, TheMistakesComeInLineOrderAndTheWalkWrapsToTheFirst)
{
    // Node 3 (first side) loses 200, node 6 (second side) loses 200.
    const std::vector<std::int32_t> evals = {20, 20, 20, -180, -180, -180, 20};
    const struct {
        const char* what;
        std::int32_t from;
        std::vector<std::int32_t> blunders; // in the order the walk reaches them
    } cases[] = {
        {"from the root", 0, {3, 6, 3, 6}},
        {"from the end of the line", 6, {3, 6, 3}},
        {"from the blunder's parent: the next one, not the same again", 2, {6, 3}},
        {"from the blunder itself", 3, {6, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetSession();
        reviewedGame(evals, c.from);
        for (const std::int32_t blunder : c.blunders) {
            jumpToNextMistake();
            expectPractising(blunder);
            // The line is still the whole game.
            EXPECT_EQ(currentLineNodes(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
            servePosition();
        }
        EXPECT_EQ(reviewCommands(), 0);
    }
}

// The user's answer to a blunder becomes the main line; the next press still walks the game's
// line on from the blunder just practised, and a practice of another kind leaves no slip behind.
TEST_F(MistakeReviewTest, AfterAnAnswerTheWalkGoesOnAlongTheGamesLine)
{
    const std::vector<std::int32_t> evals = {20, 20, 20, -180, -180, -180, 20};
    reviewedGame(evals, 6);
    jumpToNextMistake();
    expectPractising(3);
    servePosition();
    // A better move than the game's Nf3, found among the lines of the analysis.
    EngineResult analysis;
    analysis.id = jobCounter;
    analysis.kind = engineResultEngine;
    analysis.score = 20;
    analysis.lineMoves = {"b1c3"};
    analysis.lineScores = {20};
    post(analysis);
    playAndServe("b1c3");
    ASSERT_EQ(trainingState, TrainingState::AmongBestLines);
    const std::int32_t answer = currentNode;
    moveTree[static_cast<std::size_t>(answer)].analysed = 1;
    moveTree[static_cast<std::size_t>(answer)].eval = 20;
    ASSERT_EQ(currentLineNodes(), (std::vector<std::int32_t>{0, 1, 2, answer}));

    jumpToNextMistake();
    expectPractising(6);
    EXPECT_EQ(currentLineNodes(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
    servePosition();
    jumpToNextMistake();
    expectPractising(3);

    // Another practice's slip is not this one's: a fresh walk from where the board is.
    servePosition();
    practiceKind = 4;
    matchSeats[seatMistakeNode] = 6;
    jumpToNextMistake();
    expectPractising(6); // from node 2, two places on
}

TEST_F(MistakeReviewTest, AFirstMoveBlunderIsFoundByWrappingFromTheRoot)
{
    reviewedGame({20, -200, -200, -200, -200, -200, -200}, 0);
    jumpToNextMistake();
    expectPractising(1);
    EXPECT_EQ(currentNode, 0);
}

TEST_F(MistakeReviewTest, AGameWithoutMistakesSaysSoAndStaysPut)
{
    reviewedGame({20, 30, -100, 20, -80, 50, -50}, 4); // swings of at most 149 against the mover
    const std::size_t sounds = serviceCalls.sounds.size();
    jumpToNextMistake();
    EXPECT_EQ(currentNode, 4);
    EXPECT_EQ(trainingState, TrainingState::NoMistakeFound);
    EXPECT_EQ(practiceKind, 2);
    EXPECT_EQ(analysisPanelTab, 1);
    EXPECT_EQ(findBestMoveActive, 0);
    ASSERT_EQ(serviceCalls.sounds.size(), sounds + 1);
    EXPECT_EQ(serviceCalls.sounds.back(), soundWrong);
}

TEST_F(MistakeReviewTest, AnUnanalysedLineIsReviewedFirstAndTheSearchFollowsByItself)
{
    reviewedGame({20, 20, 20, -180, -180, -180, -180}, 0);
    const std::vector<std::int32_t> unscored = {4, 5};
    for (const std::int32_t node : unscored) moveTree[static_cast<std::size_t>(node)].analysed = 0;

    jumpToNextMistake();
    EXPECT_EQ(reviewCommands(), 1);
    EXPECT_EQ(pendingFollowUp, 2);
    EXPECT_EQ(trainingState, TrainingState::AwaitingAnalysis);
    EXPECT_EQ(practiceKind, 2);
    EXPECT_EQ(analysisPanelTab, 1);
    EXPECT_EQ(currentNode, 0);
    EXPECT_EQ(matchSeats[seatMistakeNode], -1);

    // The review command queues the unscored nodes and starts on the first; each analysis
    // result scores its node and moves on.
    reviewQueue.assign(unscored.begin() + 1, unscored.end());
    goToNode(unscored.front(), true);
    for (std::size_t i = 0; i < unscored.size(); ++i) {
        servePosition();
        EngineResult analysis;
        analysis.id = jobCounter;
        analysis.kind = engineResultEngine;
        analysis.score = -180;
        analysis.lineMoves = {livePosition.legalMoves.front().id};
        analysis.lineScores = {180};
        post(analysis);
    }
    EXPECT_EQ(reviewCommands(), 1);
    EXPECT_EQ(pendingFollowUp, 0);
    expectPractising(3);
}

} // namespace
