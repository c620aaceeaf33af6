#include "core/session/game_session.h"

#include <algorithm>

#include "core/game_screen_services.h"
#include "core/link_client_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/position_editor_services.h"
#include "core/rules_service.h"
#include "core/session/game_clock.h"
#include "core/session/persona.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"

namespace {

constexpr std::int64_t firstIdleRemarkMs = 4200;
constexpr std::int64_t idleRemarkAfterAnalysisMs = 500;

bool inTree(std::int32_t node)
{
    return node >= 0 && static_cast<std::size_t>(node) < moveTree.size();
}

// Shows node during a game: the live position itself, or a node without a position, shows live.
void showHistoryNode(std::int32_t node)
{
    viewedNode = node == currentNode || !moveTree[static_cast<std::size_t>(node)].hasPosition ? -1 : node;
    clearBoardInput();
    requestRepaint();
}

// A slot whose current node lies outside its tree cannot be resumed; it would index past the tree.
bool slotHoldsGame(const StashedGame& slot)
{
    return slot.valid && slot.game.currentNode >= 0 &&
           static_cast<std::size_t>(slot.game.currentNode) < slot.game.tree.size();
}

} // namespace

void newGame(GameKind kind, GameMode mode)
{
    deferredEngineResult = DeferredEngineResult{};
    matchSeats[seatEngineMatch] = -1;
    sideEngine = {0, 0};

    gameKind = kind;
    gameMode = mode;
    boardWidth = kind == GameKind::Shogi ? 9 : 8;
    screenState = ScreenState::Game;

    if (mode == GameMode::PlayPersona) {
        aiSide = playAs == 2 ? static_cast<std::int32_t>(sessionNow() % 2) : 1 - std::clamp(playAs, 0, 1);
    } else {
        aiSide = 1;
    }
    // The user's side is drawn at the bottom; the checkers board has the first side at the top.
    boardFlipped = static_cast<std::uint8_t>((aiSide == 0) != (kind == GameKind::Checkers));

    if (shownLine >= firstReactionLine) shownLine = lastIdleLine;
    pendingLine = -1;
    manualEndReason = 0;
    lowTimeWarned = {0, 0};
    reactionLine = -1;
    reactionMoveId.clear();

    reviewQueue.clear();
    findBestMoveActive = 0;
    hintLevel = 0;
    trainingState = TrainingState::Idle;
    practiceKind = 0;
    lessonIndex = -1;
    trainingNode = -1;
    practiceStage = 0;
    pendingFollowUp = 0;
    analysisPanelTab = 0;

    livePosition = initialGameState(kind);
    previousPosition = livePosition;

    moveTree.assign(1, MoveNode{});
    userArrows.clear();
    resetPanelCounters();
    currentNode = 0;
    viewedNode = -1;
    rootText.clear();
    moveCommitted = 0;
    moveAnimationStart = 0;

    clearBoardInput();
    resetClocks();

    moveTree[0].position = livePosition;
    moveTree[0].hasPosition = 1;
    boardEffectKind = BoardEffectKind::None;
    boardEffectSquare = -1;
    endBoardEffects();

    postEngineJob(false);
    engineBusy = 0; // the start position is complete: the user may move at once

    nextIdleAt = sessionNow() + firstIdleRemarkMs;
}

void stashGame()
{
    StashedGame& slot = stashedGames[static_cast<std::size_t>(gameKind)][static_cast<std::size_t>(gameMode)];
    slot.game = liveGame;
    slot.valid = 1;
}

void switchGame(GameKind kind, GameMode mode)
{
    if (kind == gameKind && mode == gameMode) return;
    updateClock();
    stashGame();
    viewedNode = -1;
    const GameMode oldMode = gameMode;

    // A game started by switching lets the user play first.
    const std::int32_t chosenPlayAs = playAs;
    playAs = 0;
    newGame(kind, mode);
    playAs = chosenPlayAs;

    const StashedGame& slot = stashedGames[static_cast<std::size_t>(kind)][static_cast<std::size_t>(mode)];
    if (slotHoldsGame(slot)) {
        liveGame = slot.game;
        if (livePosition.result != GameResult::Running) {
            currentJob.exchange(++jobCounter); // cancels the new game's job
            engineBusy = 0;
        } else {
            postEngineJob(false);
            engineBusy = slot.game.engineBusy;
            lastClockTick = currentNode != 0 && mode != GameMode::Analysis ? sessionNow() : 0;
        }
    }

    if (oldMode == GameMode::Analysis && mode != GameMode::Analysis && dialogueFrequency != dialogueOff) {
        pendingLine = pickDialogueLine(0, idleLineCount);
        lineVisibleUntil = std::max(lineVisibleUntil, sessionNow() + idleRemarkAfterAnalysisMs);
    }
}

void goToNode(std::int32_t node, bool keepTraining)
{
    resetPanelCounters();
    endBoardEffects();
    if (!inTree(node)) return;
    if (gameMode != GameMode::Analysis) {
        // The game can be resumed by switching back to its mode.
        updateClock();
        stashGame();
    }
    if (!keepTraining) {
        trainingState = TrainingState::Idle;
        trainingNode = -1;
        hintLevel = 0;
    }
    if (node != 0) makeMainLine(node);

    gameMode = GameMode::Analysis;
    viewedNode = -1;
    currentNode = node;
    clearBoardInput();
    moveAnimationStart = 0;
    boardEffectKind = BoardEffectKind::None;
    boardEffectSquare = -1;
    manualEndReason = 0;
    clockExpired = 0;
    moveCommitted = 0;
    postEngineJob(false);

    const MoveNode& n = moveTree[static_cast<std::size_t>(node)];
    if (n.hasPosition) livePosition = n.position; // the job's result replaces it again
}

void previewNode(std::int32_t node)
{
    if (!inTree(node)) return;
    if (gameMode == GameMode::Analysis) {
        goToNode(node, false);
        return;
    }
    showHistoryNode(node);
}

std::int32_t viewedNodeOrCurrent()
{
    return viewedNode >= 0 ? viewedNode : currentNode;
}

void navigateHistory(CommandId command)
{
    if (command < historyFirst || command > historyLive) return;
    if (gameMode == GameMode::Analysis) {
        std::int32_t target = currentNode;
        if (command == historyFirst) {
            target = 0;
        } else if (command == historyBack) {
            target = currentNode > 0 ? moveTree[static_cast<std::size_t>(currentNode)].parent : 0;
        } else if (command == historyForward) {
            target = mainLineChild(currentNode);
            if (target < 0) return;
        } else {
            for (std::int32_t next = mainLineChild(target); next > target; next = mainLineChild(target)) target = next;
        }
        goToNode(target, false);
        return;
    }

    const std::int32_t viewed = viewedNodeOrCurrent();
    if (command == historyFirst) {
        showHistoryNode(0);
    } else if (command == historyBack) {
        showHistoryNode(viewed > 0 ? moveTree[static_cast<std::size_t>(viewed)].parent : 0);
    } else if (command == historyForward) {
        const std::vector<std::int32_t> path = pathToNode(currentNode);
        if (path.empty()) return;
        if (viewed == 0) {
            showHistoryNode(path.front());
            return;
        }
        const auto at = std::find(path.begin(), path.end(), viewed);
        if (at != path.end() && at + 1 != path.end()) showHistoryNode(*(at + 1));
    } else {
        viewedNode = -1;
        clearBoardInput();
        requestRepaint();
    }
}

bool isEngineTurn()
{
    const std::int32_t side = livePosition.sideToMove == 1 ? 1 : 0;
    if (gameMode == GameMode::PlayPersona && matchSeats[seatEngineMatch] < 0) return livePosition.sideToMove == aiSide;
    return matchSeats[seatEngineMatch] >= 0 && sideEngine[static_cast<std::size_t>(side)] > 0;
}

void sendLinkLine(std::string line)
{
    if (linkClientConnected()) queueClientLine(std::move(line));
}

void pushHistorySnapshot(bool fromEditor)
{
    undoSnapshot.held = 1;
    undoSnapshot.fromEditor = fromEditor ? 1 : 0;
    undoSnapshot.tree = moveTree;
    undoSnapshot.currentNode = currentNode;
    undoSnapshot.gameMode = gameMode;
    undoSnapshot.rootText = rootText;
    undoSnapshot.position = livePosition;
}

void copyPositionToEditor()
{
    editorBoard = livePosition.board;
    editorPromoted = livePosition.promoted;
    editorHand = livePosition.hand;
    editorSideToMove = livePosition.sideToMove;
    editorPaletteChoice = -1;
}

void startBoardTransition(BoardEffectKind kind, std::int32_t square)
{
    boardEffectKind = kind;
    boardEffectSquare = square;
    boardEffectStart = sessionNow();
    boardEffectTick = boardEffectStart;
}
