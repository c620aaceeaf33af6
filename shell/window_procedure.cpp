#include "shell/window_procedure.h"

#include <algorithm>
#include <cmath>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/session/game_clock.h"
#include "core/session/persona.h"
#include "core/session/session_engine.h"
#include "core/tournament_screen_services.h"
#include "shell/draw/background_art.h"
#include "shell/draw/chrome.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/scene_paint.h"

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
std::int32_t editorDragSource = -1;
float editorDragPoint[2] = {0, 0};
float editorPressPoint[2] = {0, 0};
std::uint8_t editorDragMoved = 0;
std::int64_t spectatorRepaintTick = 0;
std::int64_t spectatorMouseTick = 0;
std::uint8_t loadToastShown = 0;
std::uint8_t promotionToastShown = 0;
std::uint8_t windowMinimized = 0;
std::uint8_t mouseButtonDown = 0;
std::uint8_t windowInvalid = 1;
std::uint8_t quitRequested = 0;
std::atomic<std::uint8_t> animating{1};
std::atomic<std::uint8_t> frameTickPending{0};

namespace {
// A press in the position editor becomes a drag once the pointer is this far from it.
constexpr float editorDragDistance = 6.0f;
constexpr std::int64_t spectatorHintMs = 3000;
constexpr std::int64_t spectatorRepaintMs = 221;
constexpr std::int64_t resultFlashMs = 1299;
constexpr std::int64_t spectatorPageMs = 649;
constexpr std::int64_t boardPulseMs = 520;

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
    return matchSeats[seatLinkGame] >= 0 && matchSeats[seatLinkSide] < 0;
}

bool onGameScreenForInput()
{
    return screenState == ScreenState::Game && !textEntryOpen();
}

bool effectsOn()
{
    return motionLevel != 0 && !reducedMotion;
}

// A piece dragged off the board or right-clicked in the position editor is taken away.
void eraseEditorPiece(std::int32_t square)
{
    if (square < 0 || square >= static_cast<std::int32_t>(editorBoard.size())) return;
    editorBoard[static_cast<std::size_t>(square)] = '.';
    if (square < boardCells) editorPromoted[static_cast<std::size_t>(square)] = 0;
    editorError = 0;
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
    dropHintReason = 0;
    if (handleDoublePress(clicks, now)) return;
    if (screenState == ScreenState::Spectator) {
        if (hitTest(pointerX, pointerY) == exitSpectatorCommand) leaveSpectatorScreen();
        else if (liveGridBoards != 0) pickSpectatorGridBoard(pointerX, pointerY);
        return;
    }
    if (editorActive) {
        editorDragPoint[0] = editorPressPoint[0] = static_cast<float>(pointerX);
        editorDragPoint[1] = editorPressPoint[1] = static_cast<float>(pointerY);
        editorDragMoved = 0;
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
    if (!onGameScreenForInput() || moveChooserOpen()) return;
    if (editorActive) {
        editorDragSource = squareAtPoint(pointerX, pointerY);
        if (editorDragSource >= 0) captureMouse();
        return;
    }
    if (viewedNode >= 0) {
        viewedNode = -1;
        requestRepaint();
        return;
    }
    keyCursor = -1;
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
    if (side != livePosition.sideToMove) matchSeats[seatPremoveSide] = side;
    jumpPath.clear();
    selectedSquare = pressSquare;
    selectedOnPress = 1;
    requestBoardRepaint();
}

void editorLeftUp(std::int32_t target)
{
    const std::int32_t source = editorDragSource;
    const bool moved = editorDragMoved != 0;
    editorDragSource = -1;
    editorDragMoved = 0;
    if (source >= 0 && mouseCaptured) releaseMouse();
    if (source >= 0 && target >= 0) {
        if (target != source) editorMovePiece(source, target);
        else if (!moved) editorPlacePiece(target, false); // a click places the palette piece
    } else if (source >= 0 && moved) {
        eraseEditorPiece(source); // dragged off the board
    } else if (source < 0 && target >= 0 && paletteDragActive) {
        editorPlacePiece(target, true);
    }
    paletteDragActive = 0;
    requestRepaint();
}

void leftUp()
{
    const std::int32_t target = squareAtPoint(pointerX, pointerY);
    if (editorActive) {
        editorLeftUp(target);
        return;
    }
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
    return boardSquareAt(static_cast<float>(x), static_cast<float>(y), boardWidth, boardFlipped != 0);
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
    switch (dropAction(first, matchSeats[seatLinkGame] >= 0, sessionLoadPending() || loadBackupHeld())) {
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
    if (screenState == ScreenState::Spectator) leaveSpectatorScreen();
    askBeforeQuitting();
    requestRepaint();
    return false;
}

namespace {
bool onSpectatorDisplay()
{
    return screenState == ScreenState::Spectator;
}

// A repaint when the toast's shown state changed since the last look, so it appears and goes on time.
void followToast(bool shown, std::uint8_t& lastShown)
{
    if (shown == (lastShown != 0)) return;
    lastShown = shown ? 1 : 0;
    requestRepaint();
}

void pollTimerWork(std::int64_t now)
{
    pollDiscovery();
    if (onSpectatorDisplay() && now - spectatorRepaintTick >= spectatorRepaintMs) {
        spectatorRepaintTick = now; // about four redraws a second for its clocks
        requestRepaint();
    }
    followToast(loadFailureToastVisible(now), loadToastShown);
    followToast(promotionToastVisible(now), promotionToastShown);
    dialogueTick();
    // The move animation runs on the game's own clock.
    const std::int64_t gameNow = sessionNow();
    if (moveAnimationStart != 0 && gameNow - moveAnimationStart >= motionLevel) {
        moveAnimationStart = 0;
        requestBoardRepaint();
    }
    const bool moveAnimating = moveAnimationStart != 0 && gameNow - moveAnimationStart < motionLevel + 100;
    const bool wanted =
        !windowMinimized && onGameScreenForInput() && (effectsOn() || moveAnimating);
    animating.exchange(wanted ? 1 : 0);
    // The clocks redraw every tick while one runs.
    if (lastClockTick != 0 && timeControlOn && gameMode != GameMode::Analysis &&
        livePosition.result == GameResult::Running && onGameScreenForInput()) {
        requestRepaint();
    }
}
} // namespace

void onTimer(int timer, std::uint64_t tick)
{
    const auto now = static_cast<std::int64_t>(tick);
    updateClock();
    if (timer == pollTimer) tournamentTick();
    applyDeferredEngineResult();
    if (timer == animationTimer) {
        const bool organiserOrSpectator = screenState == ScreenState::Tournament || onSpectatorDisplay();
        if (organiserOrSpectator && resultFlashTick != 0 && now - resultFlashTick <= resultFlashMs) requestRepaint();
        if (onSpectatorDisplay() && now - spectatorPageTick <= spectatorPageMs) requestRepaint();
    }
    if (timer == pollTimer) pollTimerWork(now);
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
    if (windowMinimized || !onGameScreenForInput()) return;
    const std::int64_t gameNow = sessionNow();
    if (moveAnimationStart != 0) {
        boardDirty = 1;
        if (gameNow - moveAnimationStart >= motionLevel) moveAnimationStart = 0;
    }
    if (boardEffectSquare >= 0) { // the last-move burst
        boardDirty = 1;
        if (!effectsOn() || gameNow - boardEffectStart >= boardPulseMs) boardEffectSquare = -1;
    }
    if (effectsOn() || boardDirty) windowInvalid = 1;
}

void onPostedMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam)
{
    if (message == engineOutputMessage) {
        onEngineMessage();
    } else if (message == frameTickMessage) {
        onFrameTick();
    } else if (message == gamepadMessage) {
        onPadEvent(static_cast<int>(wParam), static_cast<int>(lParam & 0xFF));
    } else if (message == textEntryMessage) {
        // The position-text box commits through its own keys.
        if (textEntryOpen() && textEntryKind >= TextEntryKind::PlayerNames) runCommand(static_cast<CommandId>(wParam));
    } else if (message == linkEventMessage) {
        applyRemoteMoves();
    }
}

bool noArrowsForLivePosition(const std::vector<UserArrow>& arrows)
{
    return std::none_of(arrows.begin(), arrows.end(),
                        [](const UserArrow& arrow) { return arrow.positionText == livePosition.positionText; });
}

std::vector<UserArrow>::iterator findUserArrow(std::int32_t from, std::int32_t to, const std::string& positionText)
{
    return std::find_if(userArrows.begin(), userArrows.end(), [&](const UserArrow& arrow) {
        return arrow.fromSquare == from && arrow.toSquare == to && arrow.positionText == positionText;
    });
}

namespace {
void rightUp(std::uint32_t modifiers)
{
    const std::int32_t start = rightDragSquare;
    const std::int32_t end = squareAtPoint(pointerX, pointerY);
    rightDragSquare = -1;
    if (mouseCaptured) releaseMouse();
    if (start < 0) return;
    const std::string shownText = shownPosition().positionText;
    const bool liveShown = viewedNode < 0;
    const bool click = start == end;
    if (liveShown && click && !premoveQueue.empty() && cancelPremoveTo(start)) {
        selectedSquare = -1;
        matchSeats[seatPremoveSide] = -1;
        requestBoardRepaint();
        return;
    }
    const bool liveSquareEmpty = start < static_cast<std::int32_t>(livePosition.board.size()) &&
                                 livePosition.board[static_cast<std::size_t>(start)] == '.';
    if (click && liveShown && liveSquareEmpty && (!clickQueue.empty() || !premoveQueue.empty()) &&
        noArrowsForLivePosition(userArrows)) {
        premoveQueue.clear();
        clickQueue.clear();
        selectedSquare = -1;
        matchSeats[seatPremoveSide] = -1;
        requestBoardRepaint();
        return;
    }
    const bool shift = (modifiers & platform::modifierShift) != 0;
    const bool ctrl = (modifiers & platform::modifierCtrl) != 0;
    const bool alt = (modifiers & platform::modifierAlt) != 0;
    if (click && shownSquareEmpty(start) && !shift && !ctrl && !alt) {
        clearUserArrows(shownText);
        requestBoardRepaint();
        return;
    }
    if (end < 0) return;
    const int index = shift ? 1 : ctrl ? 2 : alt ? 3 : std::clamp(userArrowColour, 0, 4);
    const auto found = findUserArrow(start, end, shownText);
    if (found != userArrows.end()) {
        userArrows.erase(found); // the same arrow again takes it away, whatever the colour
    } else {
        if (userArrows.size() >= userArrowLimit) userArrows.erase(userArrows.begin());
        userArrows.push_back({start, end, userArrowPalette[index], shownText});
    }
    requestRepaint();
}
} // namespace

void onMouseDown(int button, int clicks, std::uint64_t now)
{
    if (button == 1) {
        leftDown(clicks, now);
        return;
    }
    if (button != 3 || !onGameScreenForInput()) return;
    if (editorActive) {
        eraseEditorPiece(squareAtPoint(pointerX, pointerY));
        requestRepaint();
        return;
    }
    rightDragSquare = squareAtPoint(pointerX, pointerY);
    captureMouse();
}

void onMouseUp(int button, std::uint32_t modifiers)
{
    if (button == 1) leftUp();
    else if (button == 3) rightUp(modifiers);
}

void onMouseMove(std::uint64_t tick)
{
    const auto now = static_cast<std::int64_t>(tick);
    if (onSpectatorDisplay()) {
        if (now - spectatorMouseTick >= spectatorHintMs) requestRepaint(); // the exit hint comes back
        spectatorMouseTick = now;
    }
    if (activeSlider >= 0) {
        dragSlider(activeSlider, pointerX);
        return;
    }
    if (editorActive && mouseButtonDown && (editorDragSource >= 0 || paletteDragActive)) {
        editorDragPoint[0] = static_cast<float>(pointerX);
        editorDragPoint[1] = static_cast<float>(pointerY);
        const float distance = std::hypot(editorDragPoint[0] - editorPressPoint[0], editorDragPoint[1] - editorPressPoint[1]);
        if (editorDragMoved || distance > editorDragDistance) {
            editorDragMoved = 1;
            requestRepaint();
            return;
        }
    }
    const CommandId id = hitTest(pointerX, pointerY);
    if (id != hoveredCommand) {
        hoveredCommand = id;
        hoverChangeTick = tick;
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
    runCommand(delta > 0 ? historyBack : historyForward);
}

void handleWindowEvent(const platform::WindowEvent& event, std::uint64_t now)
{
    using Kind = platform::WindowEventKind;
    switch (event.kind) {
    case Kind::Quit: quitRequested = 1; break;
    case Kind::Close:
        if (onCloseRequested()) quitRequested = 1;
        break;
    case Kind::Minimized: windowMinimized = 1; break;
    case Kind::Restored:
        windowMinimized = 0;
        requestRepaint();
        break;
    case Kind::Resized:
    case Kind::Exposed: requestRepaint(); break;
    case Kind::MouseDown:
        windowPointFromEvent(event.x, event.y);
        if (event.button == 1) mouseButtonDown = 1;
        onMouseDown(event.button, event.clicks, now);
        break;
    case Kind::MouseUp:
        windowPointFromEvent(event.x, event.y);
        if (event.button == 1) mouseButtonDown = 0;
        onMouseUp(event.button, event.modifiers);
        break;
    case Kind::MouseMove:
        windowPointFromEvent(event.x, event.y);
        onMouseMove(now);
        break;
    case Kind::MouseWheel: onMouseWheel(event.wheel); break;
    case Kind::KeyDown: onKeyDown(event.key); break;
    case Kind::FileDropped: onFileDropped(event.text); break;
    case Kind::Posted: onPostedMessage(event.message, event.wParam, event.lParam); break;
    default: break;
    }
}
