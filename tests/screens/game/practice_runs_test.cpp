// Every practice mode played through the window against the real engine worker and engines: the
// exercise started by its button on the Practice tab, a wrong answer and a right one entered with
// the mouse, and the card, its colour and the banner that follow. And the analysis of a finished
// game of each kind started by the Review button: every node scored, the graph joined from end to
// end, the root's candidate lines, and the graph's mistake dots leading to the same move the
// mistake review takes the user to.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/session/game_session.h"
#include "core/session/mistake_review.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/analysis_panel.h"
#include "screens/game/candidate_panel.h"
#include "screens/game/practice_banner.h"
#include "screens/game/practice_card.h"
#include "screens/game/screen_settings.h"
#include "tests/screens/game/analysis_fixture.h"

namespace {

constexpr std::uint32_t cardGreen = 0x9BEA9A;
constexpr std::uint32_t cardRed = 0xFF5140;
constexpr std::uint32_t cardAmber = 0xFFC377;
constexpr std::int32_t firstHandSquare = 81;
constexpr CommandId nextExerciseCommand = 1000310;

class PracticeRuns : public AnalysisBoardTest {
protected:
    void SetUp() override
    {
        AnalysisBoardTest::SetUp();
        startWorker();
    }

    void TearDown() override
    {
        stopWorker();
        AnalysisBoardTest::TearDown();
    }

    // Pumps the window messages until the condition holds; false after 60 s or an engine error.
    bool awaitUntil(const std::function<bool()>& done, const char* what)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (pumpMessages(); !done(); pumpMessages()) {
            if (std::chrono::steady_clock::now() > deadline || engineError) {
                ADD_FAILURE() << "waited in vain for " << what << "; node " << currentNode << " state "
                              << static_cast<int>(trainingState) << " busy " << int{engineBusy} << " error " << int{engineError};
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The shown position has its analysis lines.
    bool awaitAnalysis()
    {
        return awaitUntil([] { return !engineBusy && analysisNode == currentNode && !analysisLinePvs.empty(); },
                          "the analysis of the shown position");
    }

    // The answer has been judged: no move check or analysis is awaited any more.
    bool awaitJudged()
    {
        return awaitUntil(
            [] {
                return !engineBusy && trainingJobId < 0 && trainingNode < 0 && trainingState != TrainingState::CheckingMove &&
                       trainingState != TrainingState::AwaitingAnalysis;
            },
            "the judgement of the answer");
    }

    // Clicks the button in a freshly painted frame.
    bool press(CommandId command)
    {
        frame();
        return clickCommand(command);
    }

    // The move entered with two clicks on the board.
    static void enter(const std::string& id)
    {
        const std::int32_t index = findMoveIndex(livePosition, id);
        ASSERT_GE(index, 0) << id << " in " << livePosition.positionText;
        const LegalMove move = livePosition.legalMoves[static_cast<std::size_t>(index)];
        // A drop: the hand piece's button, then the target.
        if (move.from >= firstHandSquare) {
            frame();
            ASSERT_TRUE(clickCommand(firstHandCommand + move.from - firstHandSquare)) << id;
        } else {
            clickSquare(move.from);
        }
        // A checkers jump is entered landing by landing.
        if (gameKind == GameKind::Checkers && !move.path.empty()) {
            for (const std::int32_t landing : move.path) clickSquare(landing);
        } else {
            clickSquare(move.to);
        }
        // A promotion that may be declined is chosen in the dialog.
        for (std::size_t i = 0; i < moveChooser.size(); ++i) {
            if (livePosition.legalMoves[static_cast<std::size_t>(moveChooser[i])].id != id) continue;
            frame();
            ASSERT_TRUE(clickCommand(firstChooserCommand + static_cast<CommandId>(i))) << id;
            break;
        }
    }

    static std::string bestMove() { return analysisLinePvs.front(); }

    static bool contains(const std::u16string& text, const std::u16string& part)
    {
        return text.find(part) != std::u16string::npos;
    }

    // A wrong answer: refused, the board still at the exercise, the card red with its prompt.
    void wrongAnswer(const std::string& id)
    {
        ASSERT_TRUE(awaitAnalysis());
        const std::int32_t exercise = currentNode;
        enter(id);
        ASSERT_TRUE(awaitJudged());
        EXPECT_EQ(trainingState, TrainingState::TryAgain) << id;
        EXPECT_EQ(currentNode, exercise);
        EXPECT_TRUE(contains(practiceCardText(), miscText(118))) << toUtf8(practiceCardText());
        EXPECT_EQ(practiceCardColour(), cardRed);
        EXPECT_TRUE(userToMoveInPractice());
        // Tovrin's answer to the refused move is named as the move list names moves.
        if (!trainingReply.empty()) {
            EXPECT_TRUE(contains(practiceCardText(), miscText(49) + u": " + utf8ToWide(trainingReply)));
            EXPECT_FALSE(engineMoveText(trainingReply)) << trainingReply;
        }
    }

    // The engine's own move text: from and to squares (a promotion letter or sign after), or a drop.
    static bool engineMoveText(const std::string& move)
    {
        const auto square = [&](std::size_t at) {
            return at + 1 < move.size() && move[at] >= 'a' && move[at] <= 'i' && move[at + 1] >= '1' && move[at + 1] <= '9';
        };
        return (move.size() >= 4 && square(0) && square(2)) || (move.size() == 4 && move[1] == '@' && square(2));
    }

    // The engine's best move as the answer: judged right, card green.
    void rightAnswer()
    {
        ASSERT_TRUE(awaitAnalysis());
        const std::string best = bestMove();
        enter(best);
        ASSERT_TRUE(awaitJudged());
        EXPECT_TRUE(trainingState == TrainingState::AmongBestLines || trainingState == TrainingState::Correct)
            << static_cast<int>(trainingState);
        EXPECT_EQ(practiceCardColour(), cardGreen);
        // Correct, also strong, or the exercise won outright.
        const std::u16string card = practiceCardText();
        EXPECT_TRUE(contains(card, gameText(46)) || contains(card, practiceText(7)) || contains(card, miscText(119)))
            << toUtf8(card);
    }

    static std::u16string notationOf(std::int32_t node)
    {
        return utf8ToWide(moveTree[static_cast<std::size_t>(node)].move.notation);
    }

    // Practice my mistakes or opening weaknesses: three of the line's slips answered, the next one
    // (or the first again) reached with Next each time; the slips in the order studied.
    std::vector<std::int32_t> answerSlips(CommandId button)
    {
        std::vector<std::int32_t> studied;
        for (int answer = 0; answer < 3; ++answer) {
            SCOPED_TRACE("slip " + std::to_string(answer));
            EXPECT_TRUE(press(answer == 0 ? button : nextExerciseCommand));
            const bool found = awaitUntil(
                [] { return !engineBusy && pendingFollowUp == 0 && reviewQueue.empty() && trainingState != TrainingState::AwaitingAnalysis; },
                "the next slip");
            if (!found) return studied;
            const std::int32_t slip = matchSeats[seatMistakeNode];
            if (slip <= 0) {
                ADD_FAILURE() << "no slip: " << toUtf8(practiceCardText());
                return studied;
            }
            EXPECT_EQ(currentNode, moveTree[static_cast<std::size_t>(slip)].parent);
            EXPECT_GE(moveLoss(slip).value_or(0), blunderLoss);
            EXPECT_TRUE(contains(practiceBannerDescription(), notationOf(slip))) << toUtf8(practiceBannerDescription());
            EXPECT_NE(practiceCardText(), u"\u2713  0");
            rightAnswer();
            studied.push_back(slip);
        }
        return studied;
    }

    // Guess the move: the game's move, another one, the game's move again.
    void answerGuesses()
    {
        EXPECT_TRUE(press(1000305));
        awaitWorker();
        for (int answer = 0; answer < 3; ++answer) {
            SCOPED_TRACE("guess " + std::to_string(answer));
            ASSERT_TRUE(awaitAnalysis());
            const auto at = std::find(guessNodes.begin(), guessNodes.end(), currentNode);
            ASSERT_TRUE(at != guessNodes.end() && at + 1 != guessNodes.end());
            const std::int32_t next = *(at + 1);
            std::string guess = moveTree[static_cast<std::size_t>(next)].move.id;
            if (answer == 1) {
                for (const LegalMove& move : livePosition.legalMoves)
                    if (move.id != guess) guess = move.id;
            }
            enter(guess);
            ASSERT_TRUE(awaitJudged());
            if (answer == 1) {
                EXPECT_TRUE(trainingState == TrainingState::GuessWrong || trainingState == TrainingState::GuessAsGood);
                EXPECT_TRUE(contains(practiceCardText(), miscText(47) + u" " + notationOf(next))) << toUtf8(practiceCardText());
            } else {
                EXPECT_EQ(trainingState, TrainingState::GuessRight);
            }
            EXPECT_EQ(currentNode, next);
        }
        EXPECT_EQ(guessCorrect, 2);
        EXPECT_EQ(guessAttempts, 3);
    }

    // Picture the moves three times: read four moves, hide the pieces, find the best move; the
    // answer is where the next reading ends.
    void answerPictures()
    {
        for (int answer = 0; answer < 3; ++answer) {
            SCOPED_TRACE("picture " + std::to_string(answer));
            ASSERT_TRUE(press(1000307));
            awaitWorker();
            ASSERT_EQ(pictureStage, 1) << toUtf8(practiceCardText());
            EXPECT_EQ(pathToNode(pictureTargetNode).size(), pathToNode(pictureStartNode).size() + 4);
            ASSERT_TRUE(press(1000311));
            awaitWorker();
            EXPECT_EQ(hidePieces, 1);
            rightAnswer();
        }
        hidePieces = 0;
    }

    // Find the best move, switched on after another practice: three of the best moves in a row.
    void answerBestMoves()
    {
        ASSERT_TRUE(press(1000302));
        ASSERT_EQ(findBestMoveActive, 1);
        ASSERT_EQ(practiceKind, 1);
        for (int answer = 0; answer < 3; ++answer) {
            SCOPED_TRACE("best move " + std::to_string(answer));
            rightAnswer();
        }
    }

    // A lesson, endgame or tactic: three answers, Tovrin replying to each (named as the move list
    // names it); Next starts another exercise when one ends first.
    void answerExercises(CommandId button)
    {
        ASSERT_TRUE(press(button));
        awaitWorker();
        for (int answer = 0; answer < 3; ++answer) {
            SCOPED_TRACE("exercise answer " + std::to_string(answer));
            if (exerciseFinished) {
                ASSERT_TRUE(press(nextExerciseCommand));
                awaitWorker();
            }
            ASSERT_TRUE(userToMoveInPractice()) << toUtf8(practiceBannerSideLine());
            rightAnswer();
            ASSERT_TRUE(awaitUntil(
                [] {
                    return exerciseFinished ||
                           (userToMoveInPractice() && !engineBusy && analysisNode == currentNode && !analysisLinePvs.empty());
                },
                "Tovrin's reply or the end"));
            if (!exerciseFinished) {
                EXPECT_EQ(exerciseReplyNotation, moveTree[static_cast<std::size_t>(currentNode)].move.notation);
                EXPECT_TRUE(contains(practiceCardText(), miscText(49) + u": " + notationOf(currentNode))) << toUtf8(practiceCardText());
            }
        }
    }

    // Every practice mode, three answers each, in one game kind: the game's slips, guesses and
    // pictures on its line, then the best move, endgames, tactics and lessons.
    void walkEveryMode(GameKind kind, const std::string& start, const std::vector<std::string>& slips,
                       const std::string& longStart, const std::vector<std::string>& longLine)
    {
        playLine(kind, start, slips);
        const std::int32_t gameEnd = currentNode;
        ASSERT_TRUE(press(1000321));
        {
            SCOPED_TRACE("practice my mistakes");
            const std::vector<std::int32_t> studied = answerSlips(1000304);
            ASSERT_EQ(studied.size(), 3u);
            // Next goes on to another mistake when the game has more than one.
            const std::vector<std::int32_t> line = lineThrough(studied[0]);
            if (std::count_if(line.begin(), line.end(), [](std::int32_t node) { return isBlunder(node); }) > 1) {
                EXPECT_NE(studied[1], studied[0]);
            }
        }
        // Back on the game's line (the answers made variations of it).
        goToNode(gameEnd, false);
        awaitWorker();
        {
            SCOPED_TRACE("opening weaknesses");
            const std::vector<std::int32_t> studied = answerSlips(1000306);
            ASSERT_EQ(studied.size(), 3u);
        }
        if (!longLine.empty()) {
            playLine(kind, longStart, longLine);
        } else {
            goToNode(gameEnd, false);
            awaitWorker();
        }
        const std::int32_t lineEnd = currentNode;
        analysisPanelTab = 1;
        {
            SCOPED_TRACE("guess the move");
            answerGuesses();
        }
        // Pictures are read from the end of the game, four moves back.
        goToNode(lineEnd, false);
        awaitWorker();
        {
            SCOPED_TRACE("picture the moves");
            answerPictures();
        }
        {
            SCOPED_TRACE("find the best move");
            answerBestMoves();
        }
        for (const CommandId button : {CommandId{1000308}, CommandId{1000309}, CommandId{1000318}}) {
            SCOPED_TRACE(button);
            answerExercises(button);
        }
    }

    // A new analysis game of the line, with no exercise running.
    void playLine(GameKind kind, const std::string& text, const std::vector<std::string>& moves)
    {
        practiceKind = 0;
        findBestMoveActive = 0;
        trainingState = TrainingState::Idle;
        lessonIndex = -1;
        newGame(kind, GameMode::Analysis);
        awaitWorker();
        rootText = text;
        postEngineJob(false);
        awaitWorker();
        for (const std::string& move : moves) {
            ASSERT_TRUE(play(move)) << move;
            awaitWorker();
        }
    }
};

TEST_F(PracticeRuns, TacticsAndEndgamesAnswerWrongThenRightAndTovrinReplies)
{
    playLine(GameKind::Chess, "", {});
    ASSERT_TRUE(press(1000321));
    // The first chess tactic: the bishop takes on f7 with check and the knight mates.
    ASSERT_TRUE(press(1000309));
    awaitWorker();
    EXPECT_EQ(practiceKind, 7);
    EXPECT_TRUE(contains(practiceBannerDescription(), miscText(122)));
    EXPECT_TRUE(contains(practiceBannerSideLine(), miscText(55)));
    wrongAnswer("a2a3");
    rightAnswer();
    // Tovrin answers at once, and the card says so.
    ASSERT_TRUE(awaitUntil([] { return !exerciseReplyNotation.empty() && livePosition.sideToMove == 0 && !engineBusy; },
                           "Tovrin's reply"));
    EXPECT_TRUE(contains(practiceCardText(), miscText(49) + u": " + utf8ToWide(exerciseReplyNotation)))
        << toUtf8(practiceCardText());

    // The second chess endgame (the first is a rook ending without a losing move): the rook
    // steps in front of Black's rook, which takes it.
    ASSERT_TRUE(press(1000308));
    ASSERT_TRUE(press(1000310));
    awaitWorker();
    EXPECT_EQ(practiceKind, 6);
    EXPECT_EQ(rootText, "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1");
    EXPECT_TRUE(contains(practiceBannerDescription(), miscText(121)));
    wrongAnswer("c1c2");
    rightAnswer();
}

TEST_F(PracticeRuns, ALessonIsFinishedAndCountedThenTheNextIsAnsweredWrong)
{
    playLine(GameKind::Chess, "", {});
    ASSERT_TRUE(press(1000321));
    ASSERT_TRUE(press(1000318));
    awaitWorker();
    EXPECT_EQ(lessonIndex, 0);
    // A mate in one: the best move ends the lesson.
    rightAnswer();
    ASSERT_TRUE(awaitUntil([] { return exerciseFinished != 0; }, "the end of the lesson"));
    EXPECT_TRUE(contains(practiceCardText(), miscText(119))) << toUtf8(practiceCardText());
    EXPECT_EQ(practiceCardColour(), cardGreen);
    EXPECT_FALSE(contains(practiceBannerSideLine(), miscText(55)));
    ASSERT_GE(lessonDone.size(), 1u);
    EXPECT_EQ(lessonDone[0], 1);

    // The back-rank lesson: a quiet pawn move instead of the mate keeps a clear win, so it counts,
    // graded as much weaker than the mate.
    ASSERT_TRUE(press(1000310));
    awaitWorker();
    EXPECT_EQ(lessonIndex, 1);
    EXPECT_TRUE(contains(practiceBannerDescription(), miscText(131)));
    ASSERT_TRUE(awaitAnalysis());
    enter("g2g3");
    ASSERT_TRUE(awaitJudged());
    EXPECT_EQ(trainingState, TrainingState::Correct);
    EXPECT_TRUE(contains(practiceCardText(), practiceText(7) + u"  ·  " + miscText(114))) << toUtf8(practiceCardText());
    EXPECT_EQ(practiceCardColour(), cardGreen);

    // The third lesson, after the queen was lost: a quiet move leaves Black a piece up.
    ASSERT_TRUE(press(1000310));
    awaitWorker();
    EXPECT_EQ(lessonIndex, 2);
    wrongAnswer("a2a3");
    rightAnswer();
}

TEST_F(PracticeRuns, GuessTheMoveRightThenWrong)
{
    playLine(GameKind::Chess, "", {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"});
    ASSERT_TRUE(press(1000321));
    ASSERT_TRUE(press(1000305));
    awaitWorker();
    ASSERT_EQ(currentNode, 0);
    EXPECT_TRUE(contains(practiceCardText(), practiceText(2)));
    EXPECT_TRUE(contains(practiceBannerDescription(), miscText(42)));
    ASSERT_TRUE(awaitAnalysis());
    enter("e2e4");
    ASSERT_TRUE(awaitJudged());
    EXPECT_EQ(trainingState, TrainingState::GuessRight);
    EXPECT_EQ(practiceCardColour(), cardGreen);
    EXPECT_EQ(guessCorrect, 1);

    ASSERT_TRUE(awaitAnalysis());
    enter("g7g5");
    ASSERT_TRUE(awaitJudged());
    EXPECT_EQ(trainingState, TrainingState::GuessWrong);
    EXPECT_EQ(practiceCardColour(), cardAmber);
    // The game's move is shown and the card names it.
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, "e7e5");
    EXPECT_TRUE(contains(practiceCardText(), miscText(47) + u" " + utf8ToWide(moveTree[static_cast<std::size_t>(currentNode)].move.notation)))
        << toUtf8(practiceCardText());
    EXPECT_EQ(guessAttempts, 2);
}

TEST_F(PracticeRuns, OpeningWeaknessFindsTheKingWalkAndAsksForABetterMove)
{
    playLine(GameKind::Chess, "", {"e2e4", "e7e5", "d1h5", "e8e7"});
    const std::int32_t slip = currentNode;
    ASSERT_TRUE(press(1000321));
    ASSERT_TRUE(press(1000306));
    ASSERT_TRUE(awaitUntil([] { return trainingState == TrainingState::OpeningSlip && !engineBusy; }, "the opening slip"));
    EXPECT_EQ(matchSeats[seatMistakeNode], slip);
    EXPECT_EQ(currentNode, moveTree[static_cast<std::size_t>(slip)].parent);
    EXPECT_TRUE(contains(practiceCardText(), practiceText(3)));
    EXPECT_TRUE(contains(practiceBannerDescription(), miscText(44)));
    EXPECT_TRUE(contains(practiceBannerDescription(), miscText(45)));
    wrongAnswer("e8e7");
    rightAnswer();
}

TEST_F(PracticeRuns, PictureTheMovesThenAnswerWithoutThePieces)
{
    playLine(GameKind::Chess, "", {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"});
    ASSERT_TRUE(press(1000321));
    ASSERT_TRUE(press(1000307));
    awaitWorker();
    EXPECT_EQ(pictureStage, 1);
    // The watch stage lists the four moves to read.
    EXPECT_EQ(practiceCardText(), u"Nf3  Nc6  Bc4  Nf6  ");
    ASSERT_TRUE(press(1000311));
    awaitWorker();
    EXPECT_EQ(pictureStage, 2);
    EXPECT_EQ(hidePieces, 1);
    EXPECT_EQ(currentNode, 6);
    wrongAnswer("c4f7"); // the bishop is simply lost
    rightAnswer();
}

TEST_F(PracticeRuns, FindTheBestMoveInCheckersAndShogi)
{
    // Checkers, even: stepping in front of White's man loses it (a checkers answer is played and
    // judged by the next position's analysis, which takes it back); a shogi mate by a drop,
    // answered first with a gold the king takes.
    struct Case {
        GameKind kind;
        const char* text;
        const char* wrong;
    };
    const Case cases[] = {
        {GameKind::Checkers, "B:W27,31:B10,18", "18-23"},
        {GameKind::Shogi, "4k4/9/p3P4/9/9/9/9/9/4K4[G] w - - 0 1", "G@d8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        playLine(c.kind, c.text, {});
        analysisPanelTab = 1;
        ASSERT_TRUE(press(1000302));
        EXPECT_EQ(findBestMoveActive, 1);
        wrongAnswer(c.wrong);
        rightAnswer();
    }
}

// A finished game of each kind, reviewed: every node scored, the root's lines, the graph joined
// from end to end, and the graph's first dot is the move the mistake review goes back to.
TEST_F(PracticeRuns, AFinishedGameOfEachKindIsReviewedAndItsMistakesMarked)
{
    struct Case {
        GameKind kind;
        const char* text;
        std::vector<std::string> moves;
        GameResult result;
    };
    const Case cases[] = {
        {GameKind::Chess, "", {"f2f3", "e7e5", "g2g4", "d8h4"}, GameResult::SecondWins},
        {GameKind::Checkers, "B:W18:B14", {"14x23"}, GameResult::FirstWins},
        {GameKind::Shogi, "4k4/9/p3P4/9/9/9/9/9/4K4[G] w - - 0 1", {"G@e8"}, GameResult::FirstWins},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        playLine(c.kind, c.text, c.moves);
        ASSERT_EQ(livePosition.result, c.result);
        const std::int32_t last = currentNode;
        analysisPanelTab = 0;
        ASSERT_TRUE(press(reviewCommand));
        ASSERT_TRUE(awaitUntil(
            [] {
                if (engineBusy || !reviewQueue.empty()) return false;
                for (const std::int32_t node : currentLineNodes())
                    if (!moveTree[static_cast<std::size_t>(node)].analysed) return false;
                return true;
            },
            "the review of the whole line"));
        const std::int32_t decided = moveTree[static_cast<std::size_t>(last)].eval;
        EXPECT_EQ(decided > 0, c.result == GameResult::FirstWins) << decided;

        const std::vector<EvalGraphPoint> points = evalGraphLayout(970, 336, 250, 46);
        ASSERT_EQ(points.size(), c.moves.size() + 1);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_TRUE(points[i].analysed) << i;
            EXPECT_EQ(points[i].joined, i > 0) << i;
        }

        // The root's lines as candidate rows.
        ASSERT_TRUE(press(firstNodeCommand));
        ASSERT_EQ(currentNode, 0);
        ASSERT_TRUE(awaitAnalysis());
        frame();
        EXPECT_FALSE(candidateTexts.empty());
        EXPECT_EQ(candidateMoves[0], analysisLinePvs.front());

        std::int32_t firstDot = -1;
        for (const EvalGraphPoint& p : evalGraphLayout(970, 336, 250, 46)) {
            EXPECT_EQ(p.dotRadius > 0, isBlunder(p.node)) << p.node;
            if (firstDot < 0 && p.dotRadius > 0) firstDot = p.node;
        }
        if (c.kind == GameKind::Chess) {
            // g4 lets the queen mate.
            EXPECT_FLOAT_EQ(points[3].dotRadius, 4.5f);
            ASSERT_GE(firstDot, 1);
            analysisPanelTab = 1;
            ASSERT_TRUE(press(1000304));
            ASSERT_TRUE(awaitUntil([] { return !engineBusy; }, "the mistake's position"));
            EXPECT_EQ(currentNode, moveTree[static_cast<std::size_t>(firstDot)].parent);
        }
    }
}

// Each game kind on a line with slips by both sides: every mode takes three answers and goes on
// with Next (the mistakes and the opening's slips one after another), none stops or shows a slip
// it is not studying.
TEST_F(PracticeRuns, EveryModeTakesThreeAnswersInChess)
{
    // Ke7 allows Qxe5 mate, Nc3 and a3 miss it, a6 allows it again.
    walkEveryMode(GameKind::Chess, "", {"e2e4", "e7e5", "d1h5", "e8e7", "b1c3", "a7a6", "a2a3"}, "", {});
}

TEST_F(PracticeRuns, EveryModeTakesThreeAnswersInCheckers)
{
    // Black steps in front of White's man and loses it; a quiet opening for the guesses and pictures.
    walkEveryMode(GameKind::Checkers, "B:W27,31:B10,18", {"18-23", "27x18", "10-14", "18x9"}, "",
                  {"11-15", "22-18", "15x22", "25x18", "8-11", "29-25"});
}

TEST_F(PracticeRuns, EveryModeTakesThreeAnswersInShogi)
{
    // Gote leaves the horse on h8 untaken twice; Sente puts it where silver and gold take it.
    walkEveryMode(GameKind::Shogi, "", {"c3c4", "g7g6", "b2h8+", "a7a6", "h8g8", "a6a5"}, "", {});
}

} // namespace
