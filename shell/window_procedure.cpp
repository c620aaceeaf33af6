#include "shell/window_procedure.h"

#include <algorithm>
#include <cmath>

#include "core/game_screen_services.h"
#include "core/game_clock.h"
#include "core/live_game.h"
#include "core/persona.h"
#include "core/position_editor_services.h"
#include "core/session_engine.h"
#include "core/tournament_screen_services.h"
#include "shell/draw/background_art.h"
#include "shell/draw/chrome.h"
#include "shell/pending_hooks.h"

CanvasPlacement canvasPlace;
std::int32_t pointerX = 0;
std::int32_t pointerY = 0;
std::uint64_t hoverChangeTick = 0;
std::int32_t activeSlider = -1;
std::int32_t pressSquare = -1;
std::uint8_t pieceDragActive = 0;
std::uint8_t selectedOnPress = 0;
std::int32_t rightDragSquare = -1;
std::int32_t lastTapSquare = -1;
std::uint64_t lastTapTick = 0;
std::string lastTapText;
std::int32_t lastTapNode = -1;
std::uint8_t mouseCaptured = 0;
std::uint8_t windowInvalid = 1;
std::uint8_t quitRequested = 0;
std::atomic<std::uint8_t> animating{1};
std::atomic<std::uint8_t> frameTickPending{0};

namespace {
constexpr float boardLeft = 310.0f;
constexpr float boardTop = 110.0f;
constexpr float boardSide = 610.0f;
constexpr std::int32_t exitSpectatorCommand = 299;
constexpr std::int32_t stepBackCommand = 31;
constexpr std::int32_t stepForwardCommand = 32;

bool isSliderCommand(int id)
{
    switch (id) {
    case 350: case 351: case 354: case 355: case 356: case 357:
    case 396: case 397: case 398: case 600: case 601: case 602: case 603: return true;
    default: return false;
    }
}

bool validNode(std::int32_t node)
{
    return node >= 0 && node < static_cast<std::int32_t>(moveTree.size()) && moveTree[node].hasPosition;
}

const PositionState& shownPosition()
{
    return validNode(viewedNode) ? moveTree[viewedNode].position : livePosition;
}

bool shownSquareEmpty(std::int32_t square)
{
    const std::string& board = shownPosition().board;
    return square >= 0 && square < static_cast<std::int32_t>(board.size()) && board[square] == '.';
}

bool watchingLinkGameWithoutSeat()
{
    return matchSeats[2] >= 0 && matchSeats[3] < 0;
}

bool onGameScreenForInput()
{
    return screenState == ScreenState::Game && !textEntryOpen();
}

// Steps 2 of a left press: true when the press was a double press and is fully handled.
bool handleDoublePress(int clicks, std::uint64_t now)
{
    std::int32_t square = squareAtPoint(pointerX, pointerY);
    if (!onGameScreenForInput() || editorActive || hitTest(pointerX, pointerY) >= 0) square = -1;
    if (square < 0) {
        lastTapSquare = -1;
        return false;
    }
    const PositionState& shown = shownPosition();
    const bool secondPress = square == lastTapSquare && now - lastTapTick <= doubleClickMs &&
                             (lastTapText == shown.positionText || (lastTapNode >= 0 && viewedNode < 0));
    const bool doublePress = secondPress || (clicks >= 2 && shownSquareEmpty(square) && square != lastTapSquare);
    const bool premoveEndsHere = std::any_of(premoveQueue.begin(), premoveQueue.end(),
                                             [&](const auto& premove) { return premove.second == square; });
    if (doublePress && !premoveEndsHere && selectedSquare < 0) {
        const std::string text = secondPress ? lastTapText : shown.positionText;
        const std::int32_t node = secondPress ? lastTapNode : viewedNode;
        lastTapSquare = -1;
        clearUserArrows(text);
        if (validNode(node) && moveTree[node].position.positionText == text) viewedNode = node;
        pressSquare = -1;
        requestBoardRepaint();
        return true;
    }
    if (shownSquareEmpty(square)) {
        lastTapSquare = square;
        lastTapTick = now;
        lastTapText = shown.positionText;
        lastTapNode = viewedNode;
    } else {
        lastTapSquare = -1;
    }
    return false;
}

void leftDown(int clicks, std::uint64_t now)
{
    if (handleDoublePress(clicks, now)) return;
    if (screenState == ScreenState::Spectator) {
        if (hitTest(pointerX, pointerY) == exitSpectatorCommand) leaveSpectatorScreen();
        else if (liveGridBoards != 0) pickSpectatorGridBoard(pointerX, pointerY);
        return;
    }
    const CommandId id = hitTest(pointerX, pointerY);
    if (isSliderCommand(id)) {
        activeSlider = id;
        captureMouse();
        dragSlider(id, pointerX);
        return;
    }
    if (id >= 0) {
        runCommand(id);
        return;
    }
    if (!onGameScreenForInput() || moveChooserOpen() || editorActive) return;
    if (viewedNode >= 0) {
        viewedNode = -1;
        requestRepaint();
        return;
    }
    pressSquare = squareAtPoint(pointerX, pointerY);
    pieceDragActive = 0;
    selectedOnPress = 0;
    if (pressSquare < 0) return;
    captureMouse();
    if (livePosition.result != GameResult::Running || engineBusy || pressSquare == selectedSquare) return;
    const int side = pickableSide(pressSquare);
    if (side < 0) return;
    if (localControlledSide() >= 0 && selectedSquare >= 0) return;
    if (watchingLinkGameWithoutSeat()) return;
    if (side != livePosition.sideToMove) matchSeats[9] = side;
    jumpPath.clear();
    selectedSquare = pressSquare;
    selectedOnPress = 1;
    requestBoardRepaint();
}

void leftUp()
{
    const std::int32_t target = squareAtPoint(pointerX, pointerY);
    if (editorActive) return;
    const std::int32_t pressed = pressSquare;
    const bool dragged = pieceDragActive != 0;
    dragSquare = -1;
    pressSquare = -1;
    if (mouseCaptured) releaseMouse();
    if (dragged) requestRepaint();
    pieceDragActive = 0;
    if (pressed < 0 || !onGameScreenForInput()) return;
    if (dragged) {
        if (target >= 0 && target != pressed) {
            selectedSquare = pressed;
            onBoardClick(target);
        }
        return;
    }
    if (target >= 0 && target != pressed && engineBusy) {
        // Board input queues both clicks until the engine has answered.
        onBoardClick(pressed);
        onBoardClick(target);
    } else if (target == pressed && !selectedOnPress) {
        onBoardClick(target);
    }
}
} // namespace

CanvasPlacement canvasPlacement(int windowWidth, int windowHeight)
{
    CanvasPlacement place;
    const float width = static_cast<float>(std::max(windowWidth, 1));
    const float height = static_cast<float>(std::max(windowHeight, 1));
    place.scale = std::min(width / static_cast<float>(backgroundWidth), height / static_cast<float>(backgroundHeight));
    place.offsetX = (width - static_cast<float>(backgroundWidth) * place.scale) / 2.0f;
    place.offsetY = (height - static_cast<float>(backgroundHeight) * place.scale) / 2.0f;
    return place;
}

void windowPointFromEvent(int x, int y)
{
    pointerX = static_cast<std::int32_t>(std::trunc((static_cast<float>(x) - canvasPlace.offsetX) / canvasPlace.scale));
    pointerY = static_cast<std::int32_t>(std::trunc((static_cast<float>(y) - canvasPlace.offsetY) / canvasPlace.scale));
}

std::int32_t squareAtPoint(int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (fx < boardLeft || fy < boardTop || fx >= boardLeft + boardSide || fy >= boardTop + boardSide) return -1;
    const float size = boardSide / static_cast<float>(boardWidth);
    const std::int32_t column = std::min(static_cast<std::int32_t>((fx - boardLeft) / size), boardWidth - 1);
    const std::int32_t row = std::min(static_cast<std::int32_t>((fy - boardTop) / size), boardWidth - 1);
    const std::int32_t index = row * boardWidth + column;
    return boardFlipped ? boardWidth * boardWidth - 1 - index : index;
}

void captureMouse()
{
    mouseCaptured = 1;
    platform::setMouseCapture(true);
}

void releaseMouse()
{
    mouseCaptured = 0;
    platform::setMouseCapture(false);
    onCaptureLost();
}

void onCaptureLost()
{
    if (activeSlider >= 0 || dragSquare >= 0 || rightDragSquare >= 0) requestRepaint();
    activeSlider = -1;
    dragSquare = -1;
    rightDragSquare = -1;
    pressSquare = -1;
}

DropAction dropAction(const std::string& name, bool linkGameShown, bool loadPending)
{
    if (linkGameShown || loadPending || name.empty()) return DropAction::Ignore;
    static constexpr char extension[] = ".ttour";
    constexpr std::size_t extensionLength = sizeof extension - 1;
    if (name.size() > extensionLength) {
        const bool tournament =
            std::equal(name.end() - extensionLength, name.end(), extension, extension + extensionLength,
                       [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
        if (tournament) return DropAction::OpenTournament;
    }
    return DropAction::ImportGame;
}

void onFileDropped(const std::string& name)
{
    const std::string first = name.substr(0, 1023);
    switch (dropAction(first, matchSeats[2] >= 0, sessionLoadPending() || loadBackupHeld())) {
    case DropAction::Ignore: return;
    case DropAction::OpenTournament:
        if (tournamentHasUnsavedChanges()) {
            askBeforeOpeningTournament(first);
            screenState = ScreenState::Tournament;
        } else if (openTourneyFile(first)) {
            screenState = ScreenState::Tournament;
        } else {
            playSound(soundError);
        }
        break;
    case DropAction::ImportGame:
        if (!importGameFile(first)) showLoadFailureToast();
        break;
    }
    requestRepaint();
}

bool onCloseRequested()
{
    if (!tournamentHasUnsavedChanges()) return true;
    askBeforeQuitting();
    requestRepaint();
    return false;
}

void startUiTimers(UiTimers& timers, std::uint64_t now)
{
    timers.nextAnimation = now + animationTimerMs;
    timers.nextPoll = now + pollTimerMs;
}

namespace {
// After a late tick the next one is a whole period away, so no burst of catch-up ticks follows.
void reschedule(std::uint64_t& next, std::uint64_t period, std::uint64_t now)
{
    next += period;
    if (next <= now) next = now + period;
}
} // namespace

int takeDueTimer(UiTimers& timers, std::uint64_t now)
{
    if (now >= timers.nextAnimation) {
        reschedule(timers.nextAnimation, animationTimerMs, now);
        return animationTimer;
    }
    if (now >= timers.nextPoll) {
        reschedule(timers.nextPoll, pollTimerMs, now);
        return pollTimer;
    }
    return 0;
}

int timerWaitMs(const UiTimers& timers, std::uint64_t now)
{
    const std::uint64_t next = std::min(timers.nextAnimation, timers.nextPoll);
    return next <= now ? 1 : static_cast<int>(std::min<std::uint64_t>(next - now, pollTimerMs));
}

void onTimer(int timer)
{
    updateClock();
    if (timer == pollTimer) tournamentTick();
    applyDeferredEngineResult();
    if (timer != pollTimer) return;
    pollDiscovery();
    dialogueTick();
    // The move animation runs on the game's own clock.
    const std::int64_t gameNow = sessionNow();
    if (moveAnimationStart != 0 && gameNow - moveAnimationStart >= motionLevel) {
        moveAnimationStart = 0;
        requestBoardRepaint();
    }
    const bool effectsOn = motionLevel != 0 && !reducedMotion;
    const bool moveAnimating = moveAnimationStart != 0 && gameNow - moveAnimationStart < motionLevel + 100;
    const bool wanted = screenState == ScreenState::Game && !textEntryOpen() && (effectsOn || moveAnimating);
    animating.exchange(wanted ? 1 : 0);
    // The clocks redraw every tick while one runs.
    if (lastClockTick != 0 && timeControlOn && gameMode != GameMode::Analysis &&
        livePosition.result == GameResult::Running && screenState == ScreenState::Game && !textEntryOpen()) {
        requestRepaint();
    }
}

void onEngineMessage()
{
    drainEngineResults();
    replayStep();
    applyRemoteMoves();
}

void onFrameTick()
{
    frameTickPending.exchange(0);
    if (screenState != ScreenState::Game || textEntryOpen()) return;
    if (moveAnimationStart != 0) {
        boardDirty = 1;
        if (sessionNow() - moveAnimationStart >= motionLevel) moveAnimationStart = 0;
    }
    const bool effectsOn = motionLevel != 0 && !reducedMotion;
    if (effectsOn || boardDirty) windowInvalid = 1;
}

void onPostedMessage(std::uint32_t message)
{
    if (message == engineOutputMessage) onEngineMessage();
    else if (message == frameTickMessage) onFrameTick();
    else if (message == linkEventMessage) applyRemoteMoves();
}

void onMouseDown(int button, int clicks, std::uint64_t now)
{
    if (button == 1) {
        leftDown(clicks, now);
    } else if (button == 3 && onGameScreenForInput() && !editorActive) {
        rightDragSquare = squareAtPoint(pointerX, pointerY);
        captureMouse();
    }
}

void onMouseUp(int button)
{
    if (button == 1) {
        leftUp();
    } else if (button == 3) {
        const std::int32_t start = rightDragSquare;
        const std::int32_t end = squareAtPoint(pointerX, pointerY);
        rightDragSquare = -1;
        if (mouseCaptured) releaseMouse();
        if (start >= 0) rightDragEnded(start, end);
    }
}

void onMouseMove(std::uint64_t now)
{
    if (activeSlider >= 0) {
        dragSlider(activeSlider, pointerX);
        return;
    }
    const CommandId id = hitTest(pointerX, pointerY);
    if (id != hoveredCommand) {
        hoveredCommand = id;
        hoverChangeTick = now;
        requestRepaint();
    }
    if (pressSquare >= 0 && !pieceDragActive && squareAtPoint(pointerX, pointerY) != pressSquare &&
        pickableSide(pressSquare) >= 0 && !engineBusy && !moveChooserOpen() && !watchingLinkGameWithoutSeat()) {
        pieceDragActive = 1;
        dragSquare = selectedSquare = pressSquare;
        requestBoardRepaint();
        return;
    }
    if (dragSquare >= 0) windowInvalid = 1;
    else if (rightDragSquare >= 0) requestBoardRepaint();
}

void onMouseWheel(int delta)
{
    if (!onGameScreenForInput() || editorActive) return;
    runCommand(delta > 0 ? stepBackCommand : stepForwardCommand);
}

void handleWindowEvent(const platform::WindowEvent& event, std::uint64_t now)
{
    using Kind = platform::WindowEventKind;
    switch (event.kind) {
    case Kind::Quit: quitRequested = 1; break;
    case Kind::Close:
        if (onCloseRequested()) quitRequested = 1;
        break;
    case Kind::Resized:
    case Kind::Exposed: requestRepaint(); break;
    case Kind::MouseDown:
        windowPointFromEvent(event.x, event.y);
        onMouseDown(event.button, event.clicks, now);
        break;
    case Kind::MouseUp:
        windowPointFromEvent(event.x, event.y);
        onMouseUp(event.button);
        break;
    case Kind::MouseMove:
        windowPointFromEvent(event.x, event.y);
        onMouseMove(now);
        break;
    case Kind::MouseWheel: onMouseWheel(event.wheel); break;
    case Kind::KeyDown: onKeyDown(event.key); break;
    case Kind::FileDropped: onFileDropped(event.text); break;
    case Kind::Posted: onPostedMessage(event.message); break;
    default: break;
    }
}
