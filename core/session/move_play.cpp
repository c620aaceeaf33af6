// Playing a move into the live game: the Link hand-over, the refusals, judged and guessed moves
// of the practice modes, the clock's increment, the tree node and the provisional board.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/game_screen_services.h"
#include "core/link_client_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/rules_service.h"
#include "core/session/engine_channel.h"
#include "core/session/game_clock.h"
#include "core/session/game_session.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"

namespace {

constexpr std::int32_t guessPractice = 3;
constexpr std::int32_t mateScore = 90000;
constexpr std::int32_t moveCheckLines = 2;
constexpr std::int32_t moveCheckMs = 900;

// Margins of a close guess per game kind (chess, checkers, shogi), side to move's view.
constexpr std::int32_t guessMargin[3] = {35, 20, 60};
constexpr std::int32_t guessStrongLevel[3] = {400, 250, 800};
constexpr std::int32_t guessGoodLevel[3] = {300, 200, 600};

char inCaseOf(std::int32_t side, char letter)
{
    const auto c = static_cast<unsigned char>(letter);
    return static_cast<char>(side == 0 ? std::toupper(c) : std::tolower(c));
}

// The analysis on hand belongs to the current node and position.
bool analysisOfThisPosition()
{
    return analysisNode == currentNode && analysisPositionText == livePosition.positionText;
}

// Pieces this move takes, in the loser's case.
std::string capturesOf(const LegalMove& move)
{
    const std::int32_t mover = livePosition.sideToMove == 1 ? 1 : 0;
    std::string taken;
    if (gameKind == GameKind::Checkers) {
        const auto jumps = std::count(move.id.begin(), move.id.end(), 'x');
        taken.append(static_cast<std::size_t>(jumps), mover == 0 ? 'p' : 'P');
    } else if (gameKind == GameKind::Chess && move.from >= 0 && move.from < 64 && move.to >= 0 && move.to < 64) {
        const char target = livePosition.board[static_cast<std::size_t>(move.to)];
        const char piece = livePosition.board[static_cast<std::size_t>(move.from)];
        if (target != '.') {
            taken.push_back(target);
        } else if ((piece == 'P' || piece == 'p') && move.from % 8 != move.to % 8) {
            taken.push_back(mover == 0 ? 'p' : 'P'); // en passant
        }
    }
    return taken;
}

// Chess and shogi: asks the engine to compare the user's move with the best line; the move is
// played when the check passes.
void startMoveCheck(const LegalMove& move)
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(gameKind);
    request.id = ++jobCounter;
    trainingJobId = request.id;
    request.startText = rootText;
    request.moves = pathMoveIds(currentNode);
    request.analysis = 1;
    request.analysisOnly = 1;
    request.lines = moveCheckLines;
    request.movetimeMs = moveCheckMs;
    request.searchMoves = {move.id, analysisLinePvs.front()};
    queueEngineRequest(engineChannel, std::move(request));
    clearSelection();
    requestRepaint();
}

// A wrong guess in guess-the-move: how close it came, then the game's move is shown.
void judgeWrongGuess(const LegalMove& move, std::int32_t next)
{
    const std::size_t k = static_cast<std::size_t>(gameKind);
    bool known = false;
    std::int32_t best = 0;
    std::int32_t user = 0;
    std::int32_t bestLine = -1;
    if (analysisOfThisPosition() && !analysisLinePvs.empty() && analysisLineScores.size() == analysisLinePvs.size()) {
        for (std::size_t i = 0; i < analysisLineScores.size(); ++i) {
            if (bestLine < 0 || analysisLineScores[i] > best) {
                best = analysisLineScores[i];
                bestLine = static_cast<std::int32_t>(i);
            }
            if (!known && analysisLinePvs[i] == move.id) {
                user = analysisLineScores[i];
                known = true;
            }
        }
    }
    const bool close = known && (user >= best - guessMargin[k] ||
                                 (best >= guessStrongLevel[k] && user >= guessGoodLevel[k]) ||
                                 (best >= mateScore && user >= mateScore));
    matchSeats[seatGuessLoss] = known ? best - user : -1;
    topMoveNotation.clear();
    if (bestLine >= 0) {
        const std::int32_t legal = findMoveIndex(livePosition, analysisLinePvs[static_cast<std::size_t>(bestLine)]);
        if (legal >= 0) topMoveNotation = livePosition.legalMoves[static_cast<std::size_t>(legal)].notation;
    }
    if (close) {
        trainingState = TrainingState::GuessAsGood;
        ++guessClose;
        playSound(soundPromotion);
    } else {
        trainingState = TrainingState::GuessWrong;
        playSound(soundWrong);
    }
    goToNode(next, true);
}

} // namespace

void playMove(std::int32_t index)
{
    const bool legalIndex = index >= 0 && static_cast<std::size_t>(index) < livePosition.legalMoves.size();
    if (matchSeats[seatLinkGame] >= 0 && !applyingRemoteMove) {
        // The host confirms the move; the Link client's replay then plays it.
        if (matchSeats[seatLinkSide] >= 0 && matchSeats[seatLinkSide] == livePosition.sideToMove && legalIndex && !engineBusy &&
            livePosition.result == GameResult::Running) {
            sendLinkLine("MOVE " + std::to_string(matchSeats[seatLinkGame]) + " " + std::to_string(pathToNode(currentNode).size()) +
                         " " + livePosition.legalMoves[static_cast<std::size_t>(index)].id);
        }
        clearSelection();
        requestRepaint();
        return;
    }

    if (!applyingRemoteMove) updateClock();
    if (index < 0 || engineBusy || engineError || livePosition.result != GameResult::Running || !legalIndex) return;
    // A copy: judging a guess replaces livePosition.
    const LegalMove chosen = livePosition.legalMoves[static_cast<std::size_t>(index)];
    const bool analysis = gameMode == GameMode::Analysis;

    if (analysis && findBestMoveActive && trainingNode == -1) {
        if (analysisOfThisPosition() && !analysisLinePvs.empty()) {
            if (std::find(analysisLinePvs.begin(), analysisLinePvs.end(), chosen.id) != analysisLinePvs.end()) {
                trainingState = TrainingState::AmongBestLines;
                hintLevel = 0;
            } else {
                trainingNode = currentNode;
                trainingBaseline = lastAnalysisScore;
                trainingSide = livePosition.sideToMove;
                trainingState = TrainingState::CheckingMove;
                trainingMoveId = chosen.id;
                // Checkers is judged by the analysis of the new node instead.
                if (gameKind != GameKind::Checkers) {
                    startMoveCheck(chosen);
                    return;
                }
            }
        } else {
            trainingState = TrainingState::AwaitingAnalysis;
            clearSelection();
            clickQueue.clear();
            requestRepaint();
            return;
        }
    } else if (analysis && trainingNode >= 0) {
        return;
    }

    if (analysis && practiceKind == guessPractice && !guessNodes.empty()) {
        const auto at = std::find(guessNodes.begin(), guessNodes.end(), currentNode);
        if (at != guessNodes.end() && at + 1 != guessNodes.end()) {
            const std::int32_t next = *(at + 1);
            ++guessAttempts;
            const bool nextInTree = next >= 0 && static_cast<std::size_t>(next) < moveTree.size();
            if (nextInTree && moveTree[static_cast<std::size_t>(next)].move.id == chosen.id) {
                ++guessCorrect;
                trainingState = TrainingState::GuessRight;
            } else {
                judgeWrongGuess(chosen, next);
                return;
            }
        }
    }

    const LegalMove& move = chosen;
    previousPosition = livePosition;
    const std::size_t mover = livePosition.sideToMove == 1 ? 1 : 0;

    if (timeControlOn && !analysis && !applyingRemoteMove) {
        // A side in its byoyomi starts the next move from zero.
        clockMs[mover] = std::max<std::int64_t>(clockMs[mover], 0) + incrementMs;
    }

    std::int32_t node = -1;
    for (const std::int32_t child : moveTree[static_cast<std::size_t>(currentNode)].children) {
        if (moveTree[static_cast<std::size_t>(child)].move.id == move.id) {
            node = child;
            break;
        }
    }
    if (node < 0) {
        MoveNode added;
        added.move = move;
        added.parent = currentNode;
        added.captured = moveTree[static_cast<std::size_t>(currentNode)].captured + capturesOf(move);
        node = static_cast<std::int32_t>(moveTree.size());
        moveTree.push_back(std::move(added));
        moveTree[static_cast<std::size_t>(currentNode)].children.push_back(node);
    }
    const std::int32_t parent = currentNode;
    currentNode = node;
    makeMainLine(node);
    moveTree[static_cast<std::size_t>(node)].clock =
        analysis ? moveTree[static_cast<std::size_t>(parent)].clock : clockMs;

    applyMoveToBoardText(move);
    moveCommitted = 1;
    postEngineJob(false);

    const std::int64_t now = sessionNow();
    moveAnimationStart = motionLevel != 0 && !reducedMotion && viewedNode < 0 ? now : 0;
    lastClockTick = analysis ? 0 : now;
}

void applyMoveToBoardText(const LegalMove& move)
{
    PositionState& p = livePosition;
    if (move.to < 0 || move.to >= boardCells || move.from < 0 || move.from > 87) return;
    const std::int32_t mover = p.sideToMove == 1 ? 1 : 0;
    const auto to = static_cast<std::size_t>(move.to);

    char piece = '.';
    std::uint8_t promoted = 0;
    if (move.from < boardCells) {
        const auto from = static_cast<std::size_t>(move.from);
        piece = p.board[from];
        promoted = p.promoted[from];
        p.board[from] = '.';
        p.promoted[from] = 0;
    } else if (!move.id.empty()) {
        piece = inCaseOf(mover, move.id[0]);
    }

    if (gameKind == GameKind::Checkers) {
        std::int32_t at = move.from;
        for (const std::int32_t step : move.path) {
            if (step < 0 || step >= 64) break;
            if (std::abs(step / 8 - at / 8) == 2) p.board[static_cast<std::size_t>((at + step) / 2)] = '.';
            at = step;
        }
        if (mover == 0 && move.to / 8 == 7) piece = 'K';
        if (mover == 1 && move.to / 8 == 0) piece = 'k';
    } else if (gameKind == GameKind::Shogi) {
        if (move.from >= boardCells) {
            const auto held = p.hand.find(piece);
            if (held != std::string::npos) p.hand.erase(held, 1);
        }
        if (!move.id.empty() && move.id.back() == '+') promoted = 1;
        if (p.board[to] != '.') p.hand.push_back(inCaseOf(mover, p.board[to]));
    } else if (move.from < 64 && move.to < 64) {
        const std::int32_t from = move.from;
        if ((piece == 'K' || piece == 'k') && std::abs(move.to - from) == 2) {
            const std::int32_t rookFrom = move.to > from ? from + 3 : from - 4;
            const std::int32_t rookTo = move.to > from ? from + 1 : from - 1;
            if (rookFrom >= 0 && rookFrom < 64) {
                p.board[static_cast<std::size_t>(rookTo)] = p.board[static_cast<std::size_t>(rookFrom)];
                p.board[static_cast<std::size_t>(rookFrom)] = '.';
            }
        } else if ((piece == 'P' || piece == 'p') && from % 8 != move.to % 8 && p.board[to] == '.') {
            p.board[static_cast<std::size_t>(from / 8 * 8 + move.to % 8)] = '.';
        }
        if (move.id.size() == 5) piece = inCaseOf(mover, move.id[4]);
    }

    p.board[to] = piece;
    p.promoted[to] = promoted;
    p.sideToMove = 1 - mover;
    p.inCheck = 0;
    p.legalMoves.clear();
}
