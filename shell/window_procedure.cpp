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
#include "link/lan_discovery.h"
#include "records/file_dialog_services.h"
#include "records/game_files.h"
#include "records/position_editor.h"
#include "records/record_import.h"
#include "shell/board_seams.h"
#include "shell/screen_seams.h"
#include "shell/draw/background_art.h"
#include "shell/draw/chrome.h"
#include "shell/gamepad.h"
#include "shell/key_bindings.h"
#include "shell/link_client_seams.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/scene_paint.h"
#include "shell/text_entry.h"

CanvasPlacement canvasPlace;
PointerState windowPointer;
std::int64_t spectatorRepaintTick = 0;
std::uint8_t loadToastShown = 0;
std::uint8_t promotionToastShown = 0;
std::uint8_t windowMinimized = 0;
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
bool handleDoublePress(PointerState& pointer, int clicks, std::uint64_t now)
{
    std::int32_t square = squareAtPoint(pointer.pointerX, pointer.pointerY);
    if (!onGameScreenForInput() || editorActive || hitTest(pointer.pointerX, pointer.pointerY) >= 0) square = -1;
    if (square < 0) {
        pointer.lastTapSquare = -1;
        return false;
    }
    const PositionState& shown = shownPosition();
    const bool secondPress = square == pointer.lastTapSquare && now - pointer.lastTapTick <= doubleClickMs &&
                             (pointer.lastTapText == shown.positionText || (pointer.lastTapNode >= 0 && viewedNode < 0));
    const bool doublePress = secondPress || (clicks >= 2 && shownSquareEmpty(square) && square != pointer.lastTapSquare);
    const bool premoveEndsHere = std::any_of(premoveQueue.begin(), premoveQueue.end(),
                                             [&](const auto& premove) { return premove.second == square; });
    if (doublePress && !premoveEndsHere && selectedSquare < 0) {
        const std::string text = secondPress ? pointer.lastTapText : shown.positionText;
        const std::int32_t node = secondPress ? pointer.lastTapNode : viewedNode;
        pointer.lastTapSquare = -1;
        clearUserArrows(text);
        if (validNode(node) && moveTree[node].position.positionText == text) viewedNode = node;
        pointer.pressSquare = -1;
        requestBoardRepaint();
        return true;
    }
    if (shownSquareEmpty(square)) {
        pointer.lastTapSquare = square;
        pointer.lastTapTick = now;
        pointer.lastTapText = shown.positionText;
        pointer.lastTapNode = viewedNode;
    } else {
        pointer.lastTapSquare = -1;
    }
    return false;
}

void leftDown(PointerState& pointer, int clicks, std::uint64_t now)
{
    dropHintReason = 0;
    if (handleDoublePress(pointer, clicks, now)) return;
    if (screenState == ScreenState::Spectator) {
        if (hitTest(pointer.pointerX, pointer.pointerY) == exitSpectatorCommand) leaveSpectatorScreen();
        else if (liveGridBoards != 0) pickSpectatorGridBoard(pointer.pointerX, pointer.pointerY);
        return;
    }
    if (editorActive) {
        pointer.editorDragPoint[0] = pointer.editorPressPoint[0] = static_cast<float>(pointer.pointerX);
        pointer.editorDragPoint[1] = pointer.editorPressPoint[1] = static_cast<float>(pointer.pointerY);
        pointer.editorDragMoved = 0;
    }
    const CommandId id = hitTest(pointer.pointerX, pointer.pointerY);
    if (clicks <= 1) {
        pointer.gestureCommand = id;
        pointer.gestureX = pointer.pointerX;
        pointer.gestureY = pointer.pointerY;
    } else if (hitTest(pointer.gestureX, pointer.gestureY) != pointer.gestureCommand) {
        // The first click changed what lies there (a list re-sorted, a page turned): the second
        // would land on something the user never aimed at.
        return;
    }
    if (isSliderCommand(id)) {
        pointer.activeSlider = id;
        captureMouse(pointer);
        dragSlider(id, pointer.pointerX);
        return;
    }
    if (id >= 0) {
        runCommand(id);
        return;
    }
    if (!onGameScreenForInput() || moveChooserOpen()) return;
    if (editorActive) {
        pointer.editorDragSource = squareAtPoint(pointer.pointerX, pointer.pointerY);
        if (pointer.editorDragSource >= 0) captureMouse(pointer);
        return;
    }
    if (viewedNode >= 0) {
        viewedNode = -1;
        requestRepaint();
        return;
    }
    keyCursor = -1;
    pointer.pressSquare = squareAtPoint(pointer.pointerX, pointer.pointerY);
    pointer.pieceDragActive = 0;
    pointer.selectedOnPress = 0;
    if (pointer.pressSquare < 0) return;
    captureMouse(pointer);
    if (livePosition.result != GameResult::Running || engineBusy || pointer.pressSquare == selectedSquare) return;
    const int side = pickableSide(pointer.pressSquare);
    if (side < 0) return;
    if (localControlledSide() >= 0 && selectedSquare >= 0) return;
    if (watchingLinkGameWithoutSeat()) return;
    if (side != livePosition.sideToMove) matchSeats[seatPremoveSide] = side;
    jumpPath.clear();
    selectedSquare = pointer.pressSquare;
    pointer.selectedOnPress = 1;
    requestBoardRepaint();
}

void editorLeftUp(PointerState& pointer, std::int32_t target)
{
    const std::int32_t source = pointer.editorDragSource;
    const bool moved = pointer.editorDragMoved != 0;
    pointer.editorDragSource = -1;
    pointer.editorDragMoved = 0;
    if (source >= 0 && pointer.mouseCaptured) releaseMouse(pointer);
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

void leftUp(PointerState& pointer)
{
    const std::int32_t target = squareAtPoint(pointer.pointerX, pointer.pointerY);
    if (editorActive) {
        editorLeftUp(pointer, target);
        return;
    }
    const std::int32_t pressed = pointer.pressSquare;
    const bool dragged = pointer.pieceDragActive != 0;
    dragSquare = -1;
    pointer.pressSquare = -1;
    if (pointer.mouseCaptured) releaseMouse(pointer);
    if (dragged) requestRepaint();
    pointer.pieceDragActive = 0;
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
    } else if (target == pressed && !pointer.selectedOnPress) {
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

void windowPointFromEvent(PointerState& pointer, int x, int y)
{
    pointer.pointerX = static_cast<std::int32_t>(std::trunc((static_cast<float>(x) - canvasPlace.offsetX) / canvasPlace.scale));
    pointer.pointerY = static_cast<std::int32_t>(std::trunc((static_cast<float>(y) - canvasPlace.offsetY) / canvasPlace.scale));
}

std::int32_t squareAtPoint(int x, int y)
{
    return boardSquareAt(static_cast<float>(x), static_cast<float>(y), boardWidth, boardFlipped != 0);
}

void captureMouse(PointerState& pointer)
{
    pointer.mouseCaptured = 1;
    platform::setMouseCapture(true);
}

void releaseMouse(PointerState& pointer)
{
    pointer.mouseCaptured = 0;
    platform::setMouseCapture(false);
    onCaptureLost(pointer);
}

void onCaptureLost(PointerState& pointer)
{
    if (pointer.activeSlider >= 0 || dragSquare >= 0 || pointer.rightDragSquare >= 0) requestRepaint();
    pointer.activeSlider = -1;
    dragSquare = -1;
    pointer.rightDragSquare = -1;
    pointer.pressSquare = -1;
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

// Listening for nearby hosts lasts only while the organiser shows its Link tab and this computer
// neither hosts nor has joined one.
void pollLanDiscovery(std::int64_t now)
{
    constexpr std::int32_t linkTab = 4;
    const bool linkTabShown = screenState == ScreenState::Tournament && tournamentTab == linkTab;
    if (pollDiscovery(lanDiscovery, now, linkTabShown && !isLinkHosting() && !isLinkClient())) requestRepaint();
}

void pollTimerWork(std::int64_t now)
{
    pollLanDiscovery(now);
    publishGamepadSettings(gamepadState);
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

bool animationTimerHasWork()
{
    const bool clockRuns = lastClockTick != 0 && timeControlOn && gameMode != GameMode::Analysis &&
                           livePosition.result == GameResult::Running;
    return clockRuns || deferredEngineResult.pending || screenState == ScreenState::Tournament || onSpectatorDisplay();
}

void onEngineMessage()
{
    drainEngineResults();
    advanceReplay();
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
        if (!fileChooserOpen()) onPadEvent(static_cast<int>(wParam), static_cast<int>(lParam & 0xFF));
    } else if (message == textEntryMessage) {
        // The position-text box commits through its own keys.
        if (textEntryOpen() && textEntryKind >= TextEntryKind::PlayerNames) runCommand(static_cast<CommandId>(wParam));
    } else if (message == linkEventMessage) {
        applyRemoteMoves();
    } else if (message == fileDialogMessage) {
        onFileDialogMessage();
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
void rightUp(PointerState& pointer, std::uint32_t modifiers)
{
    const std::int32_t start = pointer.rightDragSquare;
    const std::int32_t end = squareAtPoint(pointer.pointerX, pointer.pointerY);
    pointer.rightDragSquare = -1;
    if (pointer.mouseCaptured) releaseMouse(pointer);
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

void onMouseDown(PointerState& pointer, int button, int clicks, std::uint64_t now)
{
    if (button == 1) {
        leftDown(pointer, clicks, now);
        return;
    }
    if (button != 3 || !onGameScreenForInput()) return;
    if (editorActive) {
        eraseEditorPiece(squareAtPoint(pointer.pointerX, pointer.pointerY));
        requestRepaint();
        return;
    }
    pointer.rightDragSquare = squareAtPoint(pointer.pointerX, pointer.pointerY);
    captureMouse(pointer);
}

void onMouseUp(PointerState& pointer, int button, std::uint32_t modifiers)
{
    if (button == 1) leftUp(pointer);
    else if (button == 3) rightUp(pointer, modifiers);
}

void onMouseMove(PointerState& pointer, std::uint64_t tick)
{
    const auto now = static_cast<std::int64_t>(tick);
    if (onSpectatorDisplay()) {
        if (now - pointer.spectatorMouseTick >= spectatorHintMs) requestRepaint(); // the exit hint comes back
        pointer.spectatorMouseTick = now;
    }
    if (pointer.activeSlider >= 0) {
        dragSlider(pointer.activeSlider, pointer.pointerX);
        return;
    }
    if (editorActive && pointer.mouseButtonDown && (pointer.editorDragSource >= 0 || paletteDragActive)) {
        pointer.editorDragPoint[0] = static_cast<float>(pointer.pointerX);
        pointer.editorDragPoint[1] = static_cast<float>(pointer.pointerY);
        const float distance = std::hypot(pointer.editorDragPoint[0] - pointer.editorPressPoint[0], pointer.editorDragPoint[1] - pointer.editorPressPoint[1]);
        if (pointer.editorDragMoved || distance > editorDragDistance) {
            pointer.editorDragMoved = 1;
            requestRepaint();
            return;
        }
    }
    const CommandId id = hitTest(pointer.pointerX, pointer.pointerY);
    if (id != hoveredCommand) {
        hoveredCommand = id;
        pointer.hoverChangeTick = tick;
        requestRepaint();
    }
    if (pointer.pressSquare >= 0 && !pointer.pieceDragActive && squareAtPoint(pointer.pointerX, pointer.pointerY) != pointer.pressSquare &&
        pickableSide(pointer.pressSquare) >= 0 && !engineBusy && !moveChooserOpen() && !watchingLinkGameWithoutSeat()) {
        pointer.pieceDragActive = 1;
        dragSquare = selectedSquare = pointer.pressSquare;
        requestBoardRepaint();
        return;
    }
    if (dragSquare >= 0) windowInvalid = 1;
    else if (pointer.rightDragSquare >= 0) requestBoardRepaint();
}

void onMouseWheel(int delta)
{
    if (!onGameScreenForInput() || editorActive) return;
    runCommand(delta > 0 ? historyBack : historyForward);
}

namespace {
// While a file chooser runs the window takes none of these, as under a modal dialog: without a
// window manager the keys typed into the chooser reach the window too.
bool heldBackByChooser(platform::WindowEventKind kind)
{
    using Kind = platform::WindowEventKind;
    switch (kind) {
    case Kind::MouseDown: case Kind::MouseUp: case Kind::MouseWheel: case Kind::KeyDown:
    case Kind::TextInput: case Kind::TextEditing: case Kind::FileDropped: return fileChooserOpen();
    default: return false;
    }
}
} // namespace

void handleWindowEvent(const platform::WindowEvent& event, std::uint64_t now)
{
    using Kind = platform::WindowEventKind;
    PointerState& pointer = windowPointer;
    if (heldBackByChooser(event.kind)) {
        // A press made before the chooser opened ends without acting.
        if (event.kind == Kind::MouseUp && event.button == 1) pointer.mouseButtonDown = 0;
        if (event.kind == Kind::MouseUp && pointer.mouseCaptured) releaseMouse(pointer);
        return;
    }
    switch (event.kind) {
    // Every way of closing asks the same: the close button, the window manager, a signal, and
    // the quit the window system sends after the last window's close.
    case Kind::Quit:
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
        windowPointFromEvent(pointer, event.x, event.y);
        if (event.button == 1) pointer.mouseButtonDown = 1;
        // A press on the text box's field places its caret; its prompt's buttons stay commands.
        if (event.button == 1 && textEntryPointerDown(static_cast<float>(pointer.pointerX), static_cast<float>(pointer.pointerY),
                                                      event.clicks, (event.modifiers & platform::modifierShift) != 0))
            break;
        onMouseDown(pointer, event.button, event.clicks, now);
        break;
    case Kind::MouseUp:
        windowPointFromEvent(pointer, event.x, event.y);
        if (event.button == 1) pointer.mouseButtonDown = 0;
        if (event.button == 1) textEntryPointerUp();
        onMouseUp(pointer, event.button, event.modifiers);
        break;
    case Kind::MouseMove:
        windowPointFromEvent(pointer, event.x, event.y);
        textEntryPointerMove(static_cast<float>(pointer.pointerX), static_cast<float>(pointer.pointerY));
        onMouseMove(pointer, now);
        break;
    case Kind::MouseWheel: onMouseWheel(event.wheel); break;
    case Kind::KeyDown:
        // While the text box is open it takes the keyboard.
        if (textEntryOpen()) textEntryKeyDown(event.editKey, event.modifiers);
        else if (event.key != 0) onKeyDown(event.key, event.modifiers);
        break;
    case Kind::TextInput: textEntryTextInput(event.text); break;
    case Kind::TextEditing: textEntryComposition(event.text, event.compositionCursor); break;
    case Kind::FileDropped: onFileDropped(event.text); break;
    case Kind::Posted: onPostedMessage(event.message, event.wParam, event.lParam); break;
    default: break;
    }
}
