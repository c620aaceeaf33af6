#include "screens/game/position_editor_commands.h"

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/session/game_session.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"
#include "records/position_editor.h"
#include "shell/pending_hooks.h"
#include "shell/window_procedure.h"

namespace {
constexpr CommandId paletteCommands = 100;
constexpr CommandId handCommands = 14;
constexpr CommandId handKindsPerSide = 7;
constexpr CommandId firstKeptOpen = 15; // language, flip, sound and settings
constexpr CommandId lastKeptOpen = 18;
constexpr std::int32_t positionTextEntry = 1;

void choosePaletteEntry(std::int32_t entry)
{
    editorPaletteChoice = editorPaletteChoice == entry ? -1 : entry;
    paletteDragActive = 1;
}

void adjustHand(std::int32_t offset)
{
    const std::vector<PaletteEntry> palette = editorPalette();
    const bool eraser = editorPaletteChoice >= 0 && editorPaletteChoice < static_cast<std::int32_t>(palette.size()) &&
                        palette[static_cast<std::size_t>(editorPaletteChoice)].letter == '.';
    editorAdjustHand(offset / handKindsPerSide, offset % handKindsPerSide, eraser ? -1 : 1);
}
} // namespace

void enterPositionEditor()
{
    clearBoardInput();
    editorActive = 1;
    editorError = 0;
    windowPointer.editorDragSource = -1;
    findBestMoveActive = 0;
    copyPositionToEditor(); // the current node's position, not a previewed one
    requestRepaint();
}

void applyEditorPosition(bool playFromHere)
{
    const std::int32_t refusal = validateEditorPosition();
    if (refusal != 0) {
        editorError = refusal;
        playSound(soundError);
        requestRepaint();
        return;
    }
    const std::string text = editorPositionText();
    // Undo brings back the game the edited position replaces, and a refusal by the rules service
    // reopens the editor on what the user built.
    pushHistorySnapshot(true);
    editorActive = 0;
    if (playFromHere) stashGame();
    newGame(gameKind, playFromHere ? GameMode::PlayPersona : GameMode::Analysis);
    rootText = text;
    editorPlayPending = 1;
    postEngineJob(false);
    requestRepaint();
}

void cancelPieceDrag()
{
    windowPointer.editorDragSource = -1;
    windowPointer.editorDragMoved = 0;
    paletteDragActive = 0;
    if (windowPointer.mouseCaptured) releaseMouse(windowPointer);
    requestRepaint();
}

bool runEditorCommand(CommandId id)
{
    if (id >= 0 && id < firstPaletteCommand && (id < firstKeptOpen || id > lastKeptOpen)) editorActive = 0;
    if (id == positionEditorCommand) {
        enterPositionEditor();
        return true;
    }
    if (id >= firstPaletteCommand && id < firstPaletteCommand + paletteCommands) {
        choosePaletteEntry(id - firstPaletteCommand);
    } else if (id >= firstEditorHandCommand && id < firstEditorHandCommand + handCommands) {
        adjustHand(id - firstEditorHandCommand);
    } else {
        switch (id) {
        case editorClearCommand: clearEditorBoard(); break;
        case editorStartPositionCommand: resetEditorToStart(); break;
        case editorFirstSideCommand: editorSideToMove = 0; break;
        case editorSecondSideCommand: editorSideToMove = 1; break;
        case editorAnalyseCommand: applyEditorPosition(false); return true;
        case editorPlayCommand: applyEditorPosition(true); return true;
        case editorBackCommand: editorActive = 0; break;
        case editorPositionTextCommand:
        case analysisPositionTextCommand:
            editorActive = 0;
            openPositionEntry(positionTextEntry);
            break;
        default: return false;
        }
    }
    requestRepaint();
    return true;
}
