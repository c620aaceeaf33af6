// Keys and pad events, screen by screen: capture for the controls page, the leave dialog, the
// spectator display, focus over a page's buttons (sliders step), the keyboard cursor and one cursor
// per pad on the board, the cancel cascade of Esc, and the bound actions' commands.
#include "screens/game/input_dispatch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/board_coords.h"
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/session/persona.h"
#include "core/shell_services.h"
#include "platform/window/native_window.h"
#include "platform/window/virtual_keys.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/position_editor_commands.h"
#include "screens/game/screen_settings.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/board_seams.h"
#include "shell/draw/chrome.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"
#include "shell/text_entry.h"
#include "shell/window_procedure.h"

namespace {
namespace vk = platform::vk;

// The game-screen commands of KeyAction 0..12.
constexpr CommandId keyActionCommands[13] = {16, 17, 7, 6, 5, 4, 18, 31, 32, 30, 33, 1000300, 1000303};
constexpr std::int32_t firstKeySlot = 460;
constexpr std::int32_t lastKeySlot = 493;
constexpr std::int32_t firstPadSlot = 520;
constexpr std::int32_t lastPadSlot = 529;
constexpr std::int32_t customTimePreset = 19;
constexpr std::int32_t idleLineCount = 19;

// PadAction numbers.
constexpr std::int32_t padSelect = 0;
constexpr std::int32_t padCancel = 1;
constexpr std::int32_t padNextPiece = 2;
constexpr std::int32_t padMenu = 9;
constexpr CommandId padActionCommands[10] = {-1, -1, -1, 16, 31, 32, 6, 1000303, 18, -1};

struct SliderStep {
    CommandId id;
    std::int32_t* value;
    std::int32_t step;
    std::int32_t low;
    std::int32_t high;
    bool customTime;
};

const SliderStep* sliderFor(CommandId id)
{
    static const SliderStep sliders[] = {
        {350, &customBaseSeconds, 60, 0, 10859, true},   {351, &customBaseSeconds, 1, 0, 10859, true},
        {354, &volume, 1, 0, 100, false},                {355, &textSize, 1, 18, 32, false},
        {356, &customIncrementSeconds, 1, 0, 60, true}, {357, &customByoyomiSeconds, 1, 0, 60, true},
        {396, &stickDeadZone, 1, 8, 60, false},         {397, &stickRepeatDelay, 10, 80, 600, false},
        {398, &stickRepeatSpeed, 5, 25, 250, false},
    };
    for (const SliderStep& slider : sliders)
        if (slider.id == id) return &slider;
    return nullptr;
}

std::int32_t cellCount()
{
    return boardWidth * boardWidth;
}

bool boardSquare(std::int32_t square)
{
    return square >= 0 && square < cellCount() && square <= 80;
}

bool linkGameAtBoard()
{
    return matchSeats[2] >= 0;
}

std::int32_t connectedPads()
{
    return static_cast<std::int32_t>(
        std::count_if(padConnected.begin(), padConnected.end(), [](const auto& pad) { return pad.load() != 0; }));
}

// The position the board shows: a previewed node, else the live one.
const PositionState& shownPosition()
{
    const bool valid = viewedNode >= 0 && viewedNode < static_cast<std::int32_t>(moveTree.size()) &&
                       moveTree[static_cast<std::size_t>(viewedNode)].hasPosition;
    return valid ? moveTree[static_cast<std::size_t>(viewedNode)].position : livePosition;
}

bool pieceOfSide(char piece, std::int32_t side)
{
    if (piece == '.' || piece == 0) return false;
    const bool upper = piece >= 'A' && piece <= 'Z';
    return side == 0 ? upper : (piece >= 'a' && piece <= 'z');
}

// The game screen's reset: editor, practice and pad focus off, board input cleared.
void leaveToGameScreen()
{
    screenState = ScreenState::Game;
    editorActive = 0;
    findBestMoveActive = 0;
    practiceKind = 0;
    hidePieces = 0;
    practiceAnswerNode = -1;
    padFocusMode = 0;
    clearBoardInput();
}

// Esc on the game screen without the editor: one layer a press.
void cancelOnGameScreen()
{
    PointerState& pointer = windowPointer;
    if (pointer.rightDragSquare >= 0 || pointer.pressSquare >= 0) {
        dragSquare = pointer.pressSquare = pointer.rightDragSquare = -1;
        pointer.pieceDragActive = 0;
        selectedSquare = -1;
        matchSeats[9] = -1;
        releaseMouse(pointer);
        requestBoardRepaint();
        return;
    }
    if (selectedSquare >= 0 || !jumpPath.empty() || (!moveChooser.empty() && !engineBusy)) {
        selectedSquare = -1;
        matchSeats[9] = -1;
        jumpPath.clear();
        moveChooser.clear();
        requestBoardRepaint();
        return;
    }
    if (!premoveQueue.empty() || !clickQueue.empty()) {
        premoveQueue.clear();
        clickQueue.clear();
        requestBoardRepaint();
        return;
    }
    leaveToGameScreen();
    requestRepaint();
}

void cancelOnPage()
{
    switch (screenState) {
    case ScreenState::Controls:
        screenState = ScreenState::Settings;
        bindingSlotListening = -1;
        break;
    case ScreenState::Tournament:
        if (forfeitChoiceGame >= 0) forfeitChoiceGame = -1;
        else screenState = ScreenState::Game;
        break;
    case ScreenState::Game: leaveToGameScreen(); break;
    case ScreenState::Spectator: break;
    default:
        sayLine(pickDialogueLine(0, idleLineCount), false);
        leaveToGameScreen();
        break;
    }
    requestRepaint();
}

bool captureKey(std::int32_t key)
{
    if (bindingSlotListening < firstKeySlot || bindingSlotListening > lastKeySlot) return false;
    if (key == vk::Escape) {
        bindingSlotListening = bindingConflict = -1;
    } else {
        const std::int32_t slot = bindingSlotListening - firstKeySlot;
        const std::int32_t conflict = bindKey(slot / 2, slot % 2, key);
        bindingConflict = conflict;
        if (conflict < 0) bindingSlotListening = -1;
    }
    requestRepaint();
    return true;
}

// Tab walks the regions in their painting order; Shift walks back.
std::int32_t tabNeighbour(bool back)
{
    const auto count = static_cast<std::int32_t>(hitRegions.size());
    for (std::int32_t i = 0; i < count; ++i) {
        if (hitRegions[static_cast<std::size_t>(i)].command != focusedCommand) continue;
        const std::int32_t next = (i + (back ? count - 1 : 1)) % count;
        return hitRegions[static_cast<std::size_t>(next)].command;
    }
    return hitRegions.front().command;
}

void pageKey(std::int32_t key, std::uint32_t modifiers)
{
    if (key == vk::Up || key == vk::Down) {
        focusedCommand = focusNeighbour(focusedCommand, key == vk::Up ? 1 : 2);
    } else if (key == vk::Tab) {
        if (!hitRegions.empty()) focusedCommand = tabNeighbour((modifiers & platform::modifierShift) != 0);
    } else if (key == vk::Enter) {
        if (focusedCommand >= 0) runCommand(focusedCommand);
    } else if (key == vk::Left || key == vk::Right) {
        const std::int32_t sign = key == vk::Left ? -1 : 1;
        if (const SliderStep* slider = sliderFor(focusedCommand)) {
            *slider->value = std::clamp(*slider->value + sign * slider->step, slider->low, slider->high);
            if (slider->customTime) timePreset = customTimePreset;
        } else {
            focusedCommand = focusNeighbour(focusedCommand, key == vk::Left ? 3 : 4);
        }
    }
    requestRepaint();
}

void boardKey(std::int32_t key, std::int32_t action)
{
    // A cursor left from a larger board (shogi's) is no square of this one.
    if (keyCursor >= cellCount()) keyCursor = -1;
    const bool arrow = key == vk::Left || key == vk::Right || key == vk::Up || key == vk::Down;
    if (arrow && keyCursor >= 0) {
        std::int32_t step = key == vk::Left ? -1 : key == vk::Right ? 1 : key == vk::Up ? -boardWidth : boardWidth;
        if (boardFlipped) step = -step;
        keyCursor = std::clamp(keyCursor + step, 0, cellCount() - 1);
        requestBoardRepaint();
        return;
    }
    if ((key == vk::Up || key == vk::Down) && keyCursor < 0) {
        keyCursor = boardSquare(selectedSquare) ? selectedSquare : cellCount() / 2;
        requestBoardRepaint();
        return;
    }
    if (action == selectKeyAction) {
        if (keyCursor >= 0) onBoardClick(keyCursor);
        requestRepaint();
        return;
    }
    if (key >= '1' && key <= '9' && action < 0) {
        const std::int32_t digit = key - '0';
        if (moveChooserOpen()) runCommand(99 + digit);
        else if (digit <= 3) runCommand(chessTabCommand + digit - 1);
        return;
    }
    if (action >= 0 && action <= 12) runCommand(keyActionCommands[action]);
}

// The pad's cursor one row or column on in the board's displayed orientation.
void movePadCursor(std::int32_t& cursor, std::int32_t direction)
{
    std::int32_t row = cursor / boardWidth;
    std::int32_t column = cursor % boardWidth;
    if (boardFlipped) {
        row = boardWidth - 1 - row;
        column = boardWidth - 1 - column;
    }
    if (direction == padUp) row = std::max(0, row - 1);
    else if (direction == padDown) row = std::min(boardWidth - 1, row + 1);
    else if (direction == padLeft) column = std::max(0, column - 1);
    else column = std::min(boardWidth - 1, column + 1);
    if (boardFlipped) {
        row = boardWidth - 1 - row;
        column = boardWidth - 1 - column;
    }
    cursor = row * boardWidth + column;
}

// The side the NextPiece button walks the pieces of.
std::int32_t nextPieceSide()
{
    return gameMode == GameMode::PlayPersona ? 1 - aiSide : livePosition.sideToMove;
}

void nextPiece(std::int32_t pad)
{
    const std::int32_t side = nextPieceSide();
    const std::int32_t shared = padSide(pad);
    if (shared >= 0 && shared != side) return;
    if (gameKind == GameKind::Shogi) {
        std::vector<std::int32_t> drops;
        for (const char letter : std::string("PLNSGBR")) {
            const char inHand = side == 0 ? letter : static_cast<char>(letter - 'A' + 'a');
            if (livePosition.hand.find(inHand) != std::string::npos) drops.push_back(handLetterToDropSquare(letter));
        }
        if (!drops.empty()) {
            const auto at = std::find(drops.begin(), drops.end(), selectedSquare);
            const std::int32_t drop = at == drops.end() || at + 1 == drops.end() ? drops.front() : *(at + 1);
            selectedSquare = -1;
            jumpPath.clear();
            runCommand(200 + drop);
            return;
        }
    }
    std::int32_t& cursor = padCursors[static_cast<std::size_t>(pad)];
    const std::int32_t cells = cellCount();
    const std::int32_t start = boardSquare(cursor) ? cursor : -1;
    for (std::int32_t i = 1; i <= cells; ++i) {
        const std::int32_t square = ((start < 0 ? -1 : start) + i + cells) % cells;
        if (pieceOfSide(livePosition.board[static_cast<std::size_t>(square)], side)) {
            cursor = square;
            break;
        }
    }
    requestBoardRepaint();
}

void padBoardSelect(std::int32_t pad)
{
    std::int32_t& cursor = padCursors[static_cast<std::size_t>(pad)];
    if (cursor < 0) {
        cursor = padCursorToOwnPiece(pad);
        return;
    }
    const std::int32_t side = padSide(pad);
    const bool click = side == -1 || side == livePosition.sideToMove || ((side == 0 || side == 1) && premovesOn);
    if (!click) return;
    matchSeats[7] = side;
    onBoardClick(cursor);
    matchSeats[7] = -1;
}

void padBoardCancel(std::int32_t pad)
{
    if (selectedSquare >= 0 || !jumpPath.empty()) {
        selectedSquare = -1;
        jumpPath.clear();
        requestBoardRepaint();
        return;
    }
    const std::int32_t side = padSide(pad);
    if ((!premoveQueue.empty() || !clickQueue.empty()) && (side == -1 || side == matchSeats[8])) {
        premoveQueue.clear();
        clickQueue.clear();
        requestBoardRepaint();
    }
}

void padOnBoard(std::int32_t pad, std::int32_t button, std::int32_t action)
{
    std::int32_t& cursor = padCursors[static_cast<std::size_t>(pad)];
    if (cursor >= cellCount()) cursor = -1;
    if (button >= padUp && button <= padRight) {
        if (cursor < 0) cursor = padCursorToOwnPiece(pad);
        else movePadCursor(cursor, button);
        requestBoardRepaint();
        return;
    }
    switch (action) {
    case padSelect: padBoardSelect(pad); break;
    case padCancel: padBoardCancel(pad); break;
    case padNextPiece: nextPiece(pad); break;
    case padMenu:
        padFocusMode = 1;
        focusedCommand = hitRegions.empty() ? -1 : hitRegions.front().command;
        requestRepaint();
        break;
    default:
        if (action >= 0 && padActionCommands[action] >= 0) runCommand(padActionCommands[action]);
        break;
    }
}

void padFocus(std::int32_t button, std::int32_t action)
{
    if (button >= padUp && button <= padRight) {
        focusedCommand = focusedCommand >= 0 ? focusNeighbour(focusedCommand, button)
                                             : (hitRegions.empty() ? -1 : hitRegions.front().command);
        requestRepaint();
        return;
    }
    if (action == padSelect) {
        if (focusedCommand < 0) return;
        const CommandId focused = focusedCommand;
        runCommand(focused);
        if (padFocusMode) focusedCommand = focused;
        requestRepaint();
    } else if (action == padCancel || action == padMenu) {
        if (padFocusMode) {
            padFocusMode = 0;
            focusedCommand = -1;
            requestRepaint();
        } else {
            onKeyDown(vk::Escape, 0);
        }
    } else if (action == 8) {
        runCommand(settingsCommand);
    }
}
} // namespace

std::int32_t padSide(std::int32_t pad)
{
    if (gameMode != GameMode::TwoPlayers || connectedPads() < 2 || linkGameAtBoard()) return -1;
    std::int32_t lower = 0;
    for (std::int32_t i = 0; i < pad && i < 4; ++i) lower += padConnected[static_cast<std::size_t>(i)].load() != 0;
    return std::min(lower, 2);
}

std::int32_t padCursorToOwnPiece(std::int32_t pad)
{
    if (boardSquare(selectedSquare)) return selectedSquare;
    std::int32_t side = livePosition.sideToMove;
    if (gameMode == GameMode::PlayPersona) {
        side = 1 - aiSide;
    } else if (gameMode == GameMode::TwoPlayers && connectedPads() >= 2 && !linkGameAtBoard()) {
        std::int32_t first = 0;
        while (first < 4 && padConnected[static_cast<std::size_t>(first)].load() == 0) ++first;
        side = pad == first ? 0 : 1;
    }
    const std::int32_t width = boardWidth;
    const std::int32_t centre2 = width - 1; // twice the centre, so distances stay whole
    std::int32_t best = -1;
    std::int32_t bestDistance = 0;
    for (std::int32_t square = 0; square < cellCount(); ++square) {
        if (!pieceOfSide(livePosition.board[static_cast<std::size_t>(square)], side)) continue;
        const std::int32_t dx = 2 * (square % width) - centre2;
        const std::int32_t dy = 2 * (square / width) - centre2;
        const std::int32_t distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = square;
            bestDistance = distance;
        }
    }
    return best >= 0 ? best : cellCount() / 2;
}

void onKeyDown(std::int32_t key, std::uint32_t modifiers)
{
    if (captureKey(key)) return;
    const std::int32_t action = actionForKey(key);
    const bool cancel = key == vk::Escape || action == cancelKeyAction;
    if (tournamentDialog != 0) {
        if (cancel) {
            tournamentDialog = 0;
            requestRepaint();
        }
        return;
    }
    if (screenState == ScreenState::Spectator && action == fullscreenKeyAction) {
        if (fullscreenOn) leaveSpectatorScreen();
        else toggleFullscreen();
        return;
    }
    if (action == fullscreenKeyAction) {
        toggleFullscreen();
        return;
    }
    const bool gameScreen = screenState == ScreenState::Game;
    if (cancel && gameScreen && !editorActive) {
        cancelOnGameScreen();
        return;
    }
    if (action == clearArrowsKeyAction && gameScreen && !editorActive) {
        clearUserArrows(shownPosition().positionText);
        requestBoardRepaint();
        return;
    }
    if (cancel && gameScreen && editorActive) {
        const PointerState& pointer = windowPointer;
        if (pointer.editorDragMoved || pointer.editorDragSource >= 0 || paletteDragActive) {
            cancelPieceDrag();
            return;
        }
    }
    if (cancel) {
        cancelOnPage();
        return;
    }
    if (gameScreen && editorActive) {
        if (action == 0) runCommand(keyActionCommands[0]);
        return;
    }
    if (!gameScreen) {
        pageKey(key, modifiers);
        return;
    }
    boardKey(key, action);
}

void onPadEvent(std::int32_t pad, std::int32_t button)
{
    if (pad < 0 || pad > 3) return;
    const std::int32_t action = actionForPadButton(button);
    if (tournamentDialog != 0) {
        if (action == padCancel) {
            tournamentDialog = 0;
            requestRepaint();
        }
        return;
    }
    if (button == padConnectedEvent || button == padDisconnectedEvent) {
        if (button == padDisconnectedEvent) {
            padCursors[static_cast<std::size_t>(pad)] = -1;
            if (connectedPads() == 0) padFocusMode = 0;
        }
        requestRepaint();
        return;
    }
    if (bindingSlotListening >= firstPadSlot && bindingSlotListening <= lastPadSlot) {
        if (button < 5) return;
        const std::int32_t conflict = bindPadButton(bindingSlotListening - firstPadSlot, button);
        bindingConflict = conflict;
        if (conflict < 0) bindingSlotListening = -1;
        requestRepaint();
        return;
    }
    if (screenState == ScreenState::Spectator) {
        if (action == padCancel || action == padMenu) leaveSpectatorScreen();
        return;
    }
    const bool gameScreen = screenState == ScreenState::Game;
    if (gameScreen && moveChooserOpen() && gameMode == GameMode::TwoPlayers && connectedPads() >= 2 && !linkGameAtBoard() &&
        padSide(pad) != livePosition.sideToMove)
        return;
    if (gameScreen && !editorActive && !moveChooserOpen() && !padFocusMode && !textEntryOpen()) padOnBoard(pad, button, action);
    else padFocus(button, action);
}
