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
