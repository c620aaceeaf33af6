/*
 * Sends the current game position to the engine and applies what comes back to the game.
 * postEngineJob queues a request under a new jobCounter value, drainEngineResults collects the
 * answers, and onEngineResult drops those with an older id and hands the rest to the position,
 * move, analysis or failure handler. A position result fills livePosition and the current tree
 * node, and the later search result is matched against the legal moves found there. Handlers can
 * play a move or go to another node, so after such a call the current node may be a different one.
 */
#include "core/session/session_engine.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/draw_rules.h"
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/position_editor_services.h"
#include "core/rules_service.h"
#include "core/session/engine_channel.h"
#include "core/session/game_clock.h"
#include "core/session/game_session.h"
#include "core/session/mistake_review.h"
#include "core/session/persona.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "core/tournament_screen_services.h"

namespace {

constexpr std::int32_t minimumBudgetMs = 40;
constexpr std::int32_t maximumBudgetMs = 1500;
constexpr std::int32_t untimedMoveMs = 1050;
constexpr std::int32_t weakLevelMoveMs = 600;
constexpr std::int32_t fullStrengthLevel = 4;
constexpr std::int32_t reviewMoveMs = 450;
constexpr std::int32_t moveCheckAnalysisMs = 900;
constexpr std::int32_t analysisMoveMs = 260;
constexpr std::int32_t widerAnalysisMs = 1500;
constexpr std::int32_t longAnalysisMs = 4000;
// Counts below this get the shorter analysis time. Reaching it selects the long pass and rules out
// another pass at an unchanged line count.
constexpr std::int32_t longPassWidenings = 4;
constexpr std::int32_t normalAnalysisLines = 4;
constexpr std::int32_t decidedScore = 30000;
constexpr std::int32_t mateScore = 90000;
constexpr std::int32_t moveCheckMargin = 35;
constexpr std::int32_t moveCheckStrong = 400;
constexpr std::int32_t moveCheckGood = 300;
constexpr std::int32_t maximumTrainingLoss = 9999;
constexpr std::int32_t firstExercisePractice = 6;
constexpr std::int32_t nextMistakeFollowUp = 2;
constexpr std::int32_t openingSlipFollowUp = 4;

// The reference stays with the node it was taken from; fetch it again after currentNode changes or
// moveTree is replaced.
MoveNode& current()
{
    return moveTree[static_cast<std::size_t>(currentNode)];
}

bool running()
{
    return livePosition.result == GameResult::Running;
}

// A move check awaits the answer to the move that led here.
bool moveCheckAwaitsThisNode()
{
    // trainingNode names the node where the user moved, so the awaited answer belongs to one of
    // its children. The root is excluded because it has no parent.
    return currentNode != 0 && trainingNode >= 0 && trainingNode == current().parent;
}

// After an analysis: the review goes on to its next node, or the action waiting for the review
// runs. True when one of them took over.
bool continueReview()
{
    if (!reviewQueue.empty()) {
        const std::int32_t next = reviewQueue.front();
        // The node leaves the queue before goToNode runs, so nothing started from there can take
        // it a second time.
        reviewQueue.pop_front();
        goToNode(next, true);
        return true;
    }
    // The follow-up runs only once the review queue is empty, when the queued nodes have been
    // visited.
    if (pendingFollowUp != 0) {
        runPendingFollowUp();
        return true;
    }
    return false;
}

// Ends the live game as a draw decided here (automatic or claimed by the engine).
void endInDraw(EndReason reason)
{
    // running() is false from here on, which makes the later steps of onPositionResult skip play.
    // The node receives a copy so that the tree records the draw as well.
    livePosition.result = GameResult::Draw;
    livePosition.endReason = reason;
    current().position = livePosition;
    lastClockTick = 0;
}

// Finds the user's move among the analysed lines and compares its score with the best one. If the
// search failed, the move is not among the lines, or the user has gone to another node, no verdict
// is given and an ordinary job is posted instead.
void judgeMoveCheck(const EngineResult& r)
{
    bool judged = false;
    if (r.kind == engineResultEngine && !r.lineMoves.empty()) {
        bool known = false;
        std::int32_t user = 0;
        std::size_t line = 0;
        // Moves and scores are parallel lists; stopping at the shorter one keeps the index valid
        // for both.
        for (std::size_t i = 0; i < r.lineMoves.size() && i < r.lineScores.size(); ++i) {
            if (r.lineMoves[i] == trainingMoveId) {
                user = r.lineScores[i];
                line = i;
                known = true;
                break;
            }
        }
        if (trainingNode == currentNode && known) {
            std::int32_t best = user;
            // The best score is searched for rather than taken from the first line, and starting
            // from the user's score keeps the loss from going below zero.
            for (const std::int32_t score : r.lineScores) best = std::max(best, score);
            trainingLoss = std::min(std::max(best - user, 0), maximumTrainingLoss);
            // Cleared before playMove, so the resulting child node is not taken for one that still
            // awaits a move check.
            trainingNode = -1;
            trainingReply = line < r.lineReplies.size() ? r.lineReplies[line] : std::string();
            // With best 120, a score of 90 passes because it is within 35. With best 650, a score
            // of 320 passes because both sides of the 400/300 rule hold, while 290 fails. Two mate
            // scores pass whatever the gap.
            const bool passed = user >= best - moveCheckMargin || (best >= moveCheckStrong && user >= moveCheckGood) ||
                                (best >= mateScore && user >= mateScore);
            if (passed) {
                const std::int32_t index = findMoveIndex(livePosition, trainingMoveId);
                // The flag is held at 0 during playMove and restored afterwards. The state and
                // hint level are set after the call, so the verdict is what remains.
                const std::uint8_t judging = findBestMoveActive;
                findBestMoveActive = 0;
                if (index >= 0) playMove(index);
                findBestMoveActive = judging;
                trainingState = TrainingState::Correct;
                hintLevel = 0;
                playSound(soundPromotion);
            } else {
                trainingState = TrainingState::TryAgain;
                playSound(soundError);
                clearSelection();
                clickQueue.clear();
            }
            requestRepaint();
            judged = true;
        }
    }
    if (!judged) {
        // Must precede postEngineJob, which reads trainingNode to choose the number of lines and
        // the search time.
        trainingNode = -1;
        trainingState = TrainingState::AwaitingAnalysis;
        postEngineJob(false);
    }
}

// Handles a failed job in one of three ways: an unplayable edited position returns to the editor,
// a first failure is retried, and a second one is reported with the clock stopped.
void onFailure()
{
    if (editorPlayPending) {
        // The edited or pasted position cannot be played: back to the game before it.
        editorPlayPending = 0;
        // Read now because the snapshot is emptied before this value is needed.
        const bool fromEditor = undoSnapshot.held && undoSnapshot.fromEditor;
        // The saved index is checked against the saved tree, since current() indexes moveTree
        // without a check of its own.
        if (undoSnapshot.held && undoSnapshot.currentNode >= 0 &&
            static_cast<std::size_t>(undoSnapshot.currentNode) < undoSnapshot.tree.size()) {
            gameMode = undoSnapshot.gameMode;
            moveTree = std::move(undoSnapshot.tree);
            currentNode = undoSnapshot.currentNode;
            rootText = std::move(undoSnapshot.rootText);
            livePosition = std::move(undoSnapshot.position);
        }
        undoSnapshot = UndoSnapshot{};
        engineError = 0;
        engineBusy = 0;
        postEngineJob(false);
        // If the position was set up in the editor, its board is left alone so the user can go on
        // correcting it; otherwise the editor is filled first.
        if (!fromEditor) copyPositionToEditor();
        editorActive = 1;
        editorError = editorErrorUnplayable;
        editorPaletteChoice = -1;
        requestRepaint();
        return;
    }
    ++engineRetries;
    if (engineRetries == 1) {
        // The same job again with a new id; the clock keeps running meanwhile.
        const std::int64_t tick = lastClockTick;
        // Passing true keeps engineRetries at 1. Resetting it would make each failure look like
        // the first and repeat the job endlessly.
        postEngineJob(true);
        lastClockTick = tick;
        return;
    }
    engineBusy = 0;
    engineError = 1;
    lastClockTick = 0;
    requestRepaint();
}

// Turns the move just confirmed into sound, board effect, feedback event and persona reaction.
// previousPosition supplies the board before the move and livePosition the board after it.
void playMoveEffects()
{
    // Cleared first, so another position result for the same node does not repeat the effects.
    moveCommitted = 0;
    const MoveNode& node = current();
    const LegalMove& m = node.move;
    const MoveNode& parent = moveTree[static_cast<std::size_t>(node.parent)];
    const bool over = !running();
    const bool captureMark = m.notation.find('x') != std::string::npos;
    const bool onBoard = m.from >= 0 && m.from < boardCells;
    const bool toOnBoard = m.to >= 0 && m.to < boardCells;

    SoundId sound = soundQuietMove;
    // The first match wins, so a capture that gives check sounds as a check, and one that ends the
    // game sounds as game over.
    if (over) {
        sound = soundGameOver;
    } else if (livePosition.inCheck) {
        sound = soundCheck;
    } else if (captureMark) {
        // The prefix test covers both castling forms, O-O and O-O-O.
        sound = soundCapture;
    } else if (m.notation.rfind("O-O", 0) == 0) {
        // A drop carries '@' as the second character of its id, as in P@e4.
        sound = soundCastling;
    } else if (m.id.size() >= 2 && m.id[1] == '@') {
        sound = soundDrop;
    } else if (gameKind == GameKind::Checkers) {
        // In chess e7e8q has five characters and e2e4 four. Checkers is handled before this test
        // because its ids do not follow that rule.
        sound = soundCheckersMove;
    } else if (m.id.size() >= 5) {
        sound = soundPromotion;
    }
    playSound(sound);

    const bool capturedGrew = node.captured.size() > parent.captured.size();
    // Three signs are combined because none covers every case: in an en passant capture the
    // destination square was empty, yet the notation has an x.
    const bool capture = capturedGrew || captureMark ||
                         (toOnBoard && previousPosition.board[static_cast<std::size_t>(m.to)] != '.');
    bool promotion = false;
    if (gameKind == GameKind::Checkers) {
        // In checkers a promotion shows as a man (P or p) on the old board standing as a king (K
        // or k) on the new one.
        promotion = onBoard && toOnBoard && std::string_view("Pp").find(previousPosition.board[static_cast<std::size_t>(m.from)]) != std::string_view::npos &&
                    std::string_view("Kk").find(livePosition.board[static_cast<std::size_t>(m.to)]) != std::string_view::npos;
    } else {
        promotion = m.id.size() >= 5;
    }

    // A promotion that also captures is reported as a promotion; the captured piece still reaches
    // the event below.
    BoardEventKind kind = BoardEventKind::QuietMove;
    if (over) {
        kind = BoardEventKind::GameOver;
    } else if (livePosition.inCheck) {
        kind = BoardEventKind::Check;
    } else if (promotion) {
        kind = BoardEventKind::Promotion;
    } else if (capture) {
        kind = BoardEventKind::Capture;
    }
    if (kind != BoardEventKind::QuietMove) startBoardTransition(static_cast<BoardEffectKind>(kind), m.to);

    BoardEvent event;
    event.gameKind = gameKind;
    event.kind = kind;
    event.fromSquare = m.from;
    // A checkers capture can run over several squares, so the last square of the path is where the
    // piece ends.
    event.toSquare = gameKind == GameKind::Checkers && !m.path.empty() ? m.path.back() : m.to;
    // Counts x marks in the id, not in the notation. A chess capture such as e4d5 therefore counts
    // 0, which is why the test below also looks at capture.
    event.captureCount = static_cast<std::int32_t>(std::count(m.id.begin(), m.id.end(), 'x'));
    if (onBoard) {
        event.movedPiece = previousPosition.board[static_cast<std::size_t>(m.from)];
        event.movedWasPromoted = previousPosition.promoted[static_cast<std::size_t>(m.from)];
    } else if (!m.id.empty()) {
        // A dropped piece has no starting square, so its letter comes from the front of the id.
        event.movedPiece = m.id[0];
    }
    if (event.captureCount > 0 || capture) {
        // The captured list is preferred over the destination square, which was empty in an en
        // passant capture.
        if (capturedGrew) {
            event.capturedPiece = node.captured.back();
        } else if (toOnBoard) {
            event.capturedPiece = previousPosition.board[static_cast<std::size_t>(m.to)];
        }
    }
    event.promotion = promotion ? 1 : 0;
    event.path = m.path;
    event.speedClass = effectSpeedClass();
    event.ply = static_cast<std::int32_t>(pathToNode(currentNode).size());
    moveFeedback(event);
    personaReact();
}

// The premove the user queued for this position: cells matched against the legal moves.
void replayPremove()
{
    const auto [from, to] = premoveQueue.front();
    // Removed before it is played, so the next position result continues with the premove after
    // it.
    premoveQueue.pop_front();
    std::int32_t chosen = -1;
    std::int32_t lastMatch = -1;
    for (std::size_t i = 0; i < livePosition.legalMoves.size(); ++i) {
        const LegalMove& move = livePosition.legalMoves[i];
        if (move.from != from || move.to != to) continue;
        lastMatch = static_cast<std::int32_t>(i);
        // A pawn reaching the last row becomes a queen unless the user chose otherwise.
        if (gameKind == GameKind::Checkers || move.id.size() == 4 || move.id.back() == 'q') {
            chosen = lastMatch;
            break;
        }
    }
    // Without a four-character or queen match, the last move between these two squares is used.
    if (chosen < 0) chosen = lastMatch;
    if (chosen >= 0) {
        playMove(chosen);
    } else {
        // A premove that no longer fits also discards those queued behind it.
        premoveQueue.clear();
    }
}

// Order matters here: the position is stored first, then clock and exercise state, then the end of
// the game, then effects, draws, premoves and waiting clicks. Each later step reads what the
// earlier ones set.
void onPositionResult(const EngineResult& r)
{
    livePosition = r.positionState;
    current().position = livePosition;
    current().hasPosition = 1;
    engineBusy = 0;

    if (editorPlayPending) {
        // The engine accepted the edited position, so the saved earlier game is no longer needed
        // for a return.
        editorPlayPending = 0;
        undoSnapshot = UndoSnapshot{};
    }

    if (currentNode != 0 && gameMode != GameMode::Analysis && running()) {
        // Only a stopped clock is started. Overwriting a running tick would lose the time used
        // since the move.
        if (lastClockTick == 0) lastClockTick = sessionNow();
    } else {
        lastClockTick = 0;
    }

    if (gameMode == GameMode::Analysis && practiceKind >= firstExercisePractice && findBestMoveActive) {
        // At the root the side to move is the one the exercise is for; later nodes keep that
        // value.
        if (currentNode == 0) matchSeats[seatExerciseSide] = livePosition.sideToMove;
        if (!running()) {
            exerciseFinished = 1;
            const GameResult exerciseWin = matchSeats[seatExerciseSide] == 0 ? GameResult::FirstWins : GameResult::SecondWins;
            if (lessonIndex >= 0 && matchSeats[seatExerciseSide] >= 0 && livePosition.result == exerciseWin) {
                // The list grows on demand up to this lesson, and the new entries start as not
                // done.
                if (lessonDone.size() <= static_cast<std::size_t>(lessonIndex))
                    lessonDone.resize(static_cast<std::size_t>(lessonIndex) + 1, 0);
                lessonDone[static_cast<std::size_t>(lessonIndex)] = 1;
            }
        }
    }

    if (!running()) {
        clearBoardInput();
        moveAnimationStart = 0;
        // Dropped before the effects run, so a waiting remark goes while a reaction to the final
        // move can still be shown.
        pendingLine = -1;
        MoveNode& node = current();
        // A finished game gets its evaluation from the result: 30000, -30000 or 0, from the first
        // side's point of view.
        node.analysed = 1;
        node.evalDepth = 0;
        node.eval = livePosition.result == GameResult::FirstWins    ? decidedScore
                    : livePosition.result == GameResult::SecondWins ? -decidedScore
                                                                    : 0;
        // A waiting move check or review is carried on from here, just as onAnalysisResult does
        // for positions still in play.
        if (moveCheckAwaitsThisNode() && judgeTrainingMove(node.eval)) return;
        if (gameMode == GameMode::Analysis && continueReview()) return;
    }

    // Runs before the draw test, so the move gets its own sound and reaction while the game still
    // counts as running.
    if (moveCommitted) playMoveEffects();
    if (!premovesOn) premoveQueue.clear();

    if (gameKind == GameKind::Chess && running() && gameMode != GameMode::Analysis && matchSeats[seatLinkGame] < 0) {
        const EndReason draw = automaticDrawCode();
        if (draw != 0) {
            endInDraw(draw);
            clearBoardInput();
            playSound(soundGameOver);
        }
    }

    if (gameMode == GameMode::PlayPersona) matchSeats[seatPremoveOwner] = 1 - aiSide;
    if ((gameMode == GameMode::PlayPersona || matchSeats[seatEngineMatch] >= 0) && isEngineTurn() &&
        gameKind == GameKind::Checkers && livePosition.claimable && running()) {
        endInDraw(static_cast<EndReason>(livePosition.claimCode));
        // Raising jobCounter makes onEngineResult drop the answer of the search still under way,
        // which would otherwise arrive for a finished game.
        currentJob.exchange(++jobCounter); // the engine's search is no longer wanted
        clearBoardInput();
        playSound(soundGameOver);
    }

    if (livePosition.sideToMove == matchSeats[seatPremoveSide]) matchSeats[seatPremoveSide] = -1;

    if (running() && !premoveQueue.empty() && livePosition.sideToMove == matchSeats[seatPremoveOwner] &&
        localControlledSide() == -1 && gameMode != GameMode::Analysis)
        replayPremove();

    // A click that starts a new job sets engineBusy and ends the loop; the remaining clicks wait
    // for that job's position.
    while (!engineBusy && !clickQueue.empty()) {
        const std::int32_t square = clickQueue.front();
        clickQueue.pop_front();
        onBoardClick(square);
    }
    requestRepaint();
}

// Stores the lines for display, then lets the first interested party take over: a move check, the
// review, or an exercise reply. Only when none does is the analysis widened.
void onAnalysisResult(const EngineResult& r)
{
    lastAnalysisScore = r.score;
    analysisLineTexts = r.lineTexts;
    analysisLinePvs = r.lineMoves;
    analysisLineScores = r.lineScores;
    analysisDepth = r.depth;
    analysisNode = currentNode;
    analysisPositionText = livePosition.positionText;

    MoveNode& node = current();
    // A shallower result never replaces a deeper evaluation.
    if (r.depth >= node.evalDepth || !node.analysed) {
        node.eval = r.score;
        node.evalDepth = r.depth;
        node.analysed = 1;
    }

    if (moveCheckAwaitsThisNode() && judgeTrainingMove(r.score)) return;
    if (continueReview()) return;

    // In an exercise the engine answers for the other side by playing its first line.
    if (practiceKind >= firstExercisePractice && findBestMoveActive && matchSeats[seatExerciseSide] >= 0 &&
        matchSeats[seatExerciseSide] != livePosition.sideToMove && running() && trainingNode < 0 && !r.lineMoves.empty()) {
        const std::int32_t index = findMoveIndex(livePosition, r.lineMoves.front());
        if (index >= 0) {
            exerciseReplyNotation = livePosition.legalMoves[static_cast<std::size_t>(index)].notation;
            // Flag and training state are both put back after playMove, so the engine's reply does
            // not alter how the user's own move was judged.
            const std::uint8_t judging = findBestMoveActive;
            const TrainingState state = trainingState;
            findBestMoveActive = 0;
            playMove(index);
            findBestMoveActive = judging;
            trainingState = state;
        }
        requestRepaint();
        return;
    }

    widerAnalysisRunning = 0;
    // A negative count would turn into a huge number in the unsigned conversion, so it is raised
    // to 0 first.
    const auto lines = static_cast<std::size_t>(std::max(analysisLines, 0));
    // With 30 legal moves the count goes 4, 8, 16, 32. At 32 there are no more moves to add, so
    // the branch below runs one long pass and then analysis ends. Checkers skips the doubling and
    // gets only the long pass; a review with its single line gets neither.
    if (analysisLines >= 2 && gameKind != GameKind::Checkers && r.lineMoves.size() >= lines &&
        livePosition.legalMoves.size() > lines) {
        analysisLines *= 2;
        ++analysisWidenings;
        postWiderAnalysisJob();
        widerAnalysisRunning = 1;
    } else if (analysisLines >= 2 && analysisWidenings < longPassWidenings) {
        analysisWidenings = longPassWidenings;
        postWiderAnalysisJob();
        widerAnalysisRunning = 1;
    }
    requestRepaint();
}

// Chess: the persona's move offers a piece when the engine expects the user to take it on the
// square it moved to; the persona then has a line ready for that capture.
void prepareReaction(const EngineResult& r, const LegalMove& move)
{
    // Cleared for each move, so a reaction prepared earlier cannot match a later capture.
    reactionLine = -1;
    // A position with a single legal move is never treated as an offer.
    if (gameKind != GameKind::Chess || r.lineTexts.empty() || livePosition.legalMoves.size() < 2) return;
    if (move.from < 0 || move.from >= 64 || move.to < 0 || move.to >= 64) return;
    const std::vector<std::string> words = splitString(r.lineTexts.front(), ' ');
    const char piece = static_cast<char>(std::tolower(static_cast<unsigned char>(livePosition.board[static_cast<std::size_t>(move.from)])));
    const std::size_t k = std::string_view("prnbq").find(piece);
    // livePosition is still the board before the move, so a piece on the target square means the
    // persona is capturing rather than offering.
    if (k == std::string_view::npos || livePosition.board[static_cast<std::size_t>(move.to)] != '.') return;
    // The second word must be the persona's move and the third the expected reply; the reply's
    // last two coordinates give the square it goes to.
    if (words.size() < 3 || words[1] != move.id || words[2].size() < 4) return;
    const std::int32_t file = words[2][2] - 'a';
    const std::int32_t rank = words[2][3] - '0';
    // Cells count from the top row: d5 has file 3 and rank 5, giving 8 * 3 + 3 = 27.
    if (file < 0 || file > 7 || rank < 1 || rank > 8 || 8 * (8 - rank) + file != move.to) return;
    reactionLine = firstOfferReactionLine + static_cast<std::int32_t>(k);
    reactionMoveId = words[2];
}

void onEngineMove(const EngineResult& r)
{
    // A search result can arrive when no engine move is due, for example on the user's turn; it is
    // then ignored.
    if (!isEngineTurn() || !running() || matchSeats[seatLinkGame] >= 0) {
        requestRepaint();
        return;
    }
    const bool match = matchSeats[seatEngineMatch] >= 0;
    if (match && aiGameAtBoard && !runAiMatches) {
        aiMoveWaiting = 1;
        // Time used so far is booked before the tick is zeroed; the other order would lose it.
        updateClock();
        lastClockTick = 0;
        requestRepaint();
        return;
    }
    // Between two engines a pause keeps moves apart. If the last move came at 10000 with a pause
    // of 800, a result at 10300 is kept until 10800.
    if (match && sideEngine[0] > 0 && sideEngine[1] > 0) {
        const std::int64_t now = sessionNow();
        const std::int64_t due = deferredEngineResult.lastEngineMoveAt + matchSeats[seatEnginePause];
        if (now < due) {
            deferredEngineResult.pending = 1;
            deferredEngineResult.dueAt = due;
            deferredEngineResult.result = r;
            return;
        }
        deferredEngineResult.lastEngineMoveAt = now;
    }
    const std::int32_t index = findMoveIndex(livePosition, r.bestMove);
    // A best move that is not among the legal moves is reported as an engine error and nothing is
    // played.
    if (index < 0) {
        engineError = 1;
        requestRepaint();
        return;
    }
    // Must come before playMove, because it reads the board as it stood before the move.
    prepareReaction(r, livePosition.legalMoves[static_cast<std::size_t>(index)]);
    playMove(index);
    requestRepaint();
}

} // namespace

// One thirtieth of the remaining time plus byoyomi, and a third of the increment. With 24000 ms
// left and neither extra this gives 800; 600 ms left gives 20, raised to 40; anything from 45000
// ms up is held at 1500.
std::int32_t engineTimeBudget(std::int32_t side)
{
    const std::int64_t remaining = clockMs[side == 1 ? 1 : 0];
    const std::int64_t budget = (byoyomiMs + remaining) / 30 + incrementMs / 3;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(budget, minimumBudgetMs, maximumBudgetMs));
}

// Starts a fresh job for the current node and resets the lists, analysis and selection that
// belonged to the previous one. retrying only decides whether the failure count is kept.
void postEngineJob(bool retrying)
{
    if (!retrying) engineRetries = 0;
    candidateListPage = 0;
    practiceListPage = 0;
    gameOverPanelClosed = 0;
    // A review needs just the evaluation of each node, so it asks for one line.
    analysisLines = reviewQueue.empty() ? normalAnalysisLines : 1;
    analysisWidenings = 0;
    widerAnalysisRunning = 0;
    analysisNode = -1;

    engineBusy = 1;
    engineError = 0;
    lastClockTick = 0; // playMove sets it to the moment of the move right afterwards

    analysisLineTexts.clear();
    analysisLinePvs.clear();
    analysisDepth = 0;
    lastAnalysisScore = 0;
    clearSelection();

    const bool analysis = gameMode == GameMode::Analysis;
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(gameKind);
    // From this point results of earlier jobs no longer match and are dropped.
    request.id = ++jobCounter;
    request.startText = rootText;
    request.enginePlays = gameMode == GameMode::PlayPersona ? 1 : 0;
    request.engineSide = aiSide;
    request.analysis = analysis ? 1 : 0;
    request.memeOpenings = memeOpenings;
    request.moves = pathMoveIds(currentNode);
    request.movetimeMs = timeControlOn ? engineTimeBudget(aiSide) : untimedMoveMs;

    std::int32_t level = difficulty;
    if (matchSeats[seatEngineMatch] >= 0) {
        const std::int32_t side = livePosition.sideToMove == 1 ? 1 : 0;
        const std::int32_t seat = sideEngine[static_cast<std::size_t>(side)];
        request.enginePlays = seat > 0 ? 1 : 0;
        request.engineSide = side;
        request.memeOpenings = 0;
        // Seats 2..5 become levels 1..4, so only seat 5 reaches full strength; the other values
        // give level 0.
        level = seat >= 2 && seat <= 5 ? seat - 1 : 0;
        if (timeControlOn) request.movetimeMs = engineTimeBudget(side);
    }

    if (!analysis && level < fullStrengthLevel) {
        request.weakLevel = level;
        request.skillLevel = 0;
        // Taking the smaller value lets a short clock cut the weak level's time further but never
        // lengthens it.
        request.movetimeMs = std::min(request.movetimeMs, weakLevelMoveMs);
    } else if (analysis && !reviewQueue.empty()) {
        request.movetimeMs = reviewMoveMs;
    } else if (analysis) {
        request.movetimeMs = trainingNode >= 0 ? moveCheckAnalysisMs : analysisMoveMs;
    }
    request.lines = trainingNode >= 0 ? 1 : analysisLines;

    queueEngineRequest(engineChannel, std::move(request));
    requestRepaint();
}

// Repeats the analysis with the current line count but leaves engineBusy and the displayed lines
// alone, so the last results stay visible while it runs.
void postWiderAnalysisJob()
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(gameKind);
    request.id = ++jobCounter;
    request.startText = rootText;
    request.moves = pathMoveIds(currentNode);
    request.analysis = 1;
    request.analysisOnly = 1;
    request.lines = analysisLines;
    request.movetimeMs = analysisWidenings < longPassWidenings ? widerAnalysisMs : longAnalysisMs;
    queueEngineRequest(engineChannel, std::move(request));
}

void drainEngineResults()
{
    std::deque<EngineResult> taken;
    {
        std::lock_guard<std::mutex> hold(engineChannel.lock);
        // The lock covers only the swap. The handlers run after it is released, as they may queue
        // new requests on this same channel.
        taken.swap(engineChannel.results);
    }
    // A handler may start a new job, after which the rest of this batch is stale and fails the id
    // test.
    for (const EngineResult& result : taken) onEngineResult(result);
}

void onEngineResult(const EngineResult& result)
{
    if (result.id != jobCounter) return;
    // A move check claims its result whatever the kind, so even a failure goes to judgeMoveCheck,
    // which then posts an ordinary job.
    if (trainingJobId >= 0 && trainingJobId == result.id) {
        trainingJobId = -1;
        judgeMoveCheck(result);
        return;
    }
    switch (result.kind) {
    case engineResultFailure:
        onFailure();
        break;
    case engineResultPosition:
        onPositionResult(result);
        break;
    case engineResultEngine:
        if (gameMode == GameMode::Analysis) {
            onAnalysisResult(result);
        } else {
            onEngineMove(result);
        }
        break;
    default:
        break;
    }
}

void applyDeferredEngineResult()
{
    if (!deferredEngineResult.pending || sessionNow() < deferredEngineResult.dueAt) return;
    deferredEngineResult.pending = 0;
    // Copied because handling it may write to deferredEngineResult again. Going through
    // onEngineResult repeats the id test, so a move held during a pause is dropped if a new job
    // has started since.
    const EngineResult held = deferredEngineResult.result;
    onEngineResult(held);
}

void runPendingFollowUp()
{
    const std::int32_t followUp = pendingFollowUp;
    // Cleared before the action runs, so a follow-up set during it is kept.
    pendingFollowUp = 0;
    if (followUp == nextMistakeFollowUp) {
        jumpToNextMistake();
    } else if (followUp == openingSlipFollowUp) {
        findOpeningSlip();
    }
}
