// The practice card's text for each judged state, the grading words and thresholds, and the
// readable form of the persona's answer.
#include <gtest/gtest.h>

#include <string>

#include "core/live_game.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/practice_card.h"
#include "tests/screens/game/board_fixture.h"

namespace {

using PracticeCard = BoardTest;

std::string card()
{
    return toUtf8(practiceCardText());
}

TEST_F(PracticeCard, GradesFollowTheGamesThresholds)
{
    struct Case {
        GameKind kind;
        std::int32_t loss;
        std::string text; // empty: no grade
    };
    const std::string little = "Tovrin rates it a little weaker than its top move.";
    const std::string clearly = "Tovrin rates it clearly weaker than its top move.";
    const std::string much = "Tovrin rates it much weaker than its top move.";
    const Case cases[] = {
        {GameKind::Chess, 4, ""},        {GameKind::Chess, 5, little},      {GameKind::Chess, 74, little},
        {GameKind::Chess, 75, clearly},  {GameKind::Chess, 250, much},      {GameKind::Chess, 89999, much},
        {GameKind::Chess, 90000, ""},    {GameKind::Chess, -20, ""},        {GameKind::Checkers, 60, clearly},
        {GameKind::Checkers, 199, clearly}, {GameKind::Checkers, 200, much}, {GameKind::Shogi, 149, little},
        {GameKind::Shogi, 500, much},
    };
    for (const Case& c : cases) {
        gameKind = c.kind;
        EXPECT_EQ(toUtf8(lossGradeText(c.loss)), c.text) << static_cast<int>(c.kind) << " " << c.loss;
    }
}

TEST_F(PracticeCard, PlaceholdersAreReplacedEverywhere)
{
    EXPECT_EQ(toUtf8(substitutePlaceholders(u"{m} or {m}, {n}", {{u"{m}", u"Nf3"}, {u"{n}", u"2"}})), "Nf3 or Nf3, 2");
    EXPECT_EQ(toUtf8(substitutePlaceholders(u"{m}", {{u"", u"x"}})), "{m}");
}

TEST_F(PracticeCard, EachStateHasItsText)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    playAndServe("e2e4");
    struct Case {
        const char* name;
        TrainingState state;
        std::function<void()> setUp;
        std::string text;
    };
    const Case cases[] = {
        {"try again, a tiny loss, no answer", TrainingState::TryAgain, [] { trainingLoss = 3; }, "Try another move. Need a hint?"},
        {"try again with grade and answer", TrainingState::TryAgain,
         [] { trainingLoss = 100; trainingReply = "Nf6"; },
         "Try another move. Need a hint?\nTovrin rates it clearly weaker than its top move.\nTovrin answers: Nf6"},
        {"among the best lines", TrainingState::AmongBestLines, [] {}, "Correct!  \u00b7  Tovrin's top move"},
        {"also strong with a grade", TrainingState::Correct, [] { trainingLoss = 30; },
         "Also strong  \u00b7  Tovrin rates it a little weaker than its top move."},
        {"also strong without", TrainingState::Correct, [] { trainingLoss = 0; }, "Also strong"},
        {"nothing found outside guessing", TrainingState::NoMistakeFound, [] {}, "\u2713  0"},
        {"guessing over", TrainingState::NoMistakeFound, [] { practiceKind = 3; guessCorrect = 2; guessAttempts = 5; },
         "Score  2 / 5"},
        {"guessed right", TrainingState::GuessRight, [] { practiceKind = 3; guessCorrect = 1; guessAttempts = 1; },
         "Correct!  \u00b7  Score 1/1"},
        {"a weaker guess graded against the best", TrainingState::GuessWrong,
         [] { practiceKind = 3; matchSeats[seatGuessLoss] = 0; topMoveNotation = "Nf3"; guessAttempts = 1; },
         "Tovrin rates your move a little weaker than Nf3.\nThe game continued e4.    Score 0/1"},
        {"a guess not looked at", TrainingState::GuessWrong,
         [] { practiceKind = 3; matchSeats[seatGuessLoss] = -1; guessAttempts = 1; },
         "Tovrin did not look at this move closely, so it cannot judge it here.\nThe game continued e4.    Score 0/1"},
        {"a decided loss is not judged", TrainingState::GuessWrong,
         [] { practiceKind = 3; matchSeats[seatGuessLoss] = 90000; topMoveNotation = "Nf3"; guessAttempts = 1; },
         "The game continued e4.    Score 0/1"},
        {"as good as the game's move", TrainingState::GuessAsGood, [] { practiceKind = 3; },
         "Not the game move, but just as good by Tovrin's analysis.  The game continued e4."},
        {"opening slip", TrainingState::OpeningSlip, [] { practiceKind = 4; }, "Opening weaknesses: Find the best move"},
        {"checking", TrainingState::CheckingMove, [] {}, "Checking your move\u2026"},
        {"analysing first", TrainingState::AwaitingAnalysis, [] {}, "Thinking\u2026"},
        {"waiting for the analysis", TrainingState::Idle, [] { practiceKind = 1; analysisLinePvs.clear(); }, "Thinking\u2026"},
        {"find the best move", TrainingState::Idle, [] { practiceKind = 1; analysisLinePvs = {"e7e5"}; engineBusy = 0; },
         "Find the best move  \u00b7  Black"},
        {"guess prompt", TrainingState::Idle, [] { practiceKind = 3; }, "Guess the move  \u00b7  Black"},
        {"the persona just answered in a drill", TrainingState::AmongBestLines,
         [] { practiceKind = 7; exerciseReplyNotation = "e4"; }, "Correct!\nTovrin answers: e4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        practiceKind = 1;
        trainingLoss = 0;
        trainingReply.clear();
        trainingMoveId.clear();
        exerciseReplyNotation.clear();
        exerciseFinished = 0;
        matchSeats[seatGuessLoss] = -1;
        topMoveNotation.clear();
        guessCorrect = 0;
        guessAttempts = 0;
        trainingState = c.state;
        c.setUp();
        EXPECT_EQ(card(), c.text);
    }
}

TEST_F(PracticeCard, AFinishedExerciseSaysSoWhateverTheResult)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1");
    practiceKind = 6;
    playAndServe("f7g7");
    ASSERT_EQ(livePosition.result, GameResult::FirstWins);
    exerciseFinished = 1;
    trainingState = TrainingState::Correct;
    EXPECT_EQ(card(), "You finished!  \u00b7  " + toUtf8(resultReasonText()));
}

} // namespace
