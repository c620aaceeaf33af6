// The central command dispatcher: every button, bound key, pad action, wheel step and text-box
// Enter or Esc ends here. It applies the guards (the text box, a pending load, a Link game), clicks,
// and routes the id: tournament ids on, node ids to the history preview, hand pieces to board
// input, the editor and practice ids to their services, the rest to the game and settings below.
#include <algorithm>
#include <cstddef>

#include "core/draw_rules.h"
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/position_editor_services.h"
#include "core/session/game_session.h"
#include "core/session/mistake_review.h"
#include "core/session/persona.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/tournament_screen_services.h"
#include "records/game_clipboard.h"
#include "records/position_editor.h"
#include "records/game_files.h"
#include "records/record_import.h"
#include "screens/game/board_input.h"
#include "screens/game/candidate_panel.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/position_editor_commands.h"
#include "screens/game/practice_launchers.h"
#include "screens/game/screen_settings.h"
#include "screens/game/settings_store.h"
#include "shell/draw/chrome.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/draw_state.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/sound/sound_player.h"
#include "shell/text_entry.h"

namespace {
constexpr CommandId lastTabCommand = chessTabCommand + 2;
constexpr CommandId handKinds = 7;
constexpr CommandId firstArrowLevelCommand = 600;
constexpr CommandId firstEditorCommand = 1000100;
constexpr CommandId lastPanelCommand = 1000334;
constexpr std::int32_t clickSound = 8;
constexpr std::int32_t soundSwitchedOn = 8;
constexpr std::int32_t settingsSaved = 3;
constexpr std::int32_t settingsRefused = 9;
constexpr std::int32_t quickTimePresets[7] = {0, 6, 10, 13, 15, 17, 19};
constexpr std::int32_t motionLevels[4] = {0, 50, 100, 180};
constexpr CommandId languageCommands = 60;
constexpr std::int32_t linkTab = 4;

bool within(CommandId id, CommandId first, CommandId count)
{
    return id >= first && id < first + count;
}

bool linkGameShown()
{
    return matchSeats[seatLinkGame] >= 0;
}

// Ids a Link game refuses: the kind and mode tabs, Analysis, Review, Start, editor and practice.
bool refusedInLinkGame(CommandId id)
{
    return (id >= chessTabCommand && id <= analysisCommand) || id == reviewCommand || id == startGameCommand ||
           (id >= firstPaletteCommand && id < firstTournamentCommand);
}

// Ids that only look: they leave a running whole-game review alone.
bool viewCommand(CommandId id)
{
    if (id >= firstTournamentCommand) return true;
    switch (id) {
    case languageCommand: case flipCommand: case soundCommand: case settingsCommand: case reviewCommand:
    case closeGameOverCommand: case 313: case 314: case 315:
    case showThreatsCommand: case hidePiecesCommand: case 1000313: case 1000314: return true;
    default: break;
    }
    return within(id, languageCommands, languageCount) || (id >= 330 && id <= 999 && id != startGameCommand) ||
           (id >= 1000320 && id <= lastPanelCommand);
}

// A hand piece of the side not to move, chosen for a premove.
void handPremove(std::int32_t kind)
{
    if (localControlledSide() < 0 && twoPlayerPremovesAllowed())
        matchSeats[seatPremoveSide] = livePosition.sideToMove == 1 ? 0 : 1;
    if (localControlledSide() < 0) return;
    const std::int32_t square = firstHandSquare + kind;
    if (selectedSquare >= 0 && selectedSquare != square) selectedSquare = -1;
    onBoardClick(square);
}

void stepArrowLevel(std::size_t row)
{
    std::int32_t& level = arrowLevels[row];
    level = level >= 100 ? 10 : std::min(level + 10, 100);
}

// The Link host decides a claim, declaration, resignation or draw; nothing changes here until it answers.
void sendLinkAction(CommandId id)
{
    const char* prefix = id == claimDrawCommand  ? "CLAIM "
                         : id == declareCommand ? "DECLARE "
                         : screenState == ScreenState::ConfirmResign ? "RESIGN "
                                                                     : "DRAW ";
    sendLinkLine(prefix + std::to_string(matchSeats[seatLinkGame]) + " " + std::to_string(pathToNode(currentNode).size()));
    screenState = ScreenState::Game;
}

bool confirmationShown()
{
    return screenState == ScreenState::ConfirmResign || screenState == ScreenState::ConfirmDraw;
}

std::uint8_t* settingsToggle(std::int32_t index)
{
    std::uint8_t* const toggles[6] = {&showLegalMoves, &premovesOn, &highContrast, &showCoordinates, &shogiLetters, &evaluationBar};
    return toggles[index];
}

void toggle(std::uint8_t& flag)
{
    flag = flag ? 0 : 1;
}

void switchSound()
{
    toggle(soundOff);
    if (!soundOff) playSound(soundSwitchedOn);
    else postSoundRequest(soundPlayer, stopSoundCode, volume);
}

void sayIdleLine()
{
    sayLine(pickDialogueLine(0, idleLineCount), false);
}

void findBestMoveSwitch()
{
    // Off only when it is the exercise running: after another practice, which leaves the user's
    // moves judged, the press starts it.
    findBestMoveActive = findBestMoveActive && practiceKind == 1 ? 0 : 1;
    hintLevel = 0;
    trainingState = TrainingState::Idle;
    practiceAnswerNode = -1;
    practiceKind = findBestMoveActive ? 1 : 0;
    hidePieces = 0;
    analysisPanelTab = 1;
}

bool dropPracticeAvailable()
{
    return gameKind == GameKind::Shogi && gameMode == GameMode::Analysis && analysisPanelTab == 1 && practiceKind == 0 &&
           !findBestMoveActive;
}

// The position editor, review, practice and analysis-panel ids; false when the id returns at once.
bool runPanelCommand(CommandId id)
{
    if (id < firstEditorCommand) {
        const std::int32_t k = id - firstPaletteCommand;
        editorPaletteChoice = editorPaletteChoice == k ? -1 : k;
        paletteDragActive = 1;
        return true;
    }
    if (id >= firstEditorHandCommand && id < firstEditorHandCommand + 14) {
        const std::int32_t offset = id - firstEditorHandCommand;
        const std::vector<PaletteEntry> palette = editorPalette();
        const bool eraser = editorPaletteChoice >= 0 && editorPaletteChoice < static_cast<std::int32_t>(palette.size()) &&
                            palette[static_cast<std::size_t>(editorPaletteChoice)].letter == '.';
        editorAdjustHand(offset / 7, offset % 7, eraser ? -1 : 1);
        return true;
    }
    switch (id) {
    case editorClearCommand: clearEditorBoard(); break;
    case editorStartPositionCommand: resetEditorToStart(); break;
    case editorFirstSideCommand: case editorSecondSideCommand: editorSideToMove = id - editorFirstSideCommand; break;
    case editorAnalyseCommand: case editorPlayCommand: applyEditorPosition(id == editorPlayCommand); return false;
    case editorBackCommand: editorActive = 0; break;
    case editorPositionTextCommand: case analysisPositionTextCommand: editorActive = 0; openPositionEntry(1); return false;
    case showThreatsCommand: toggle(showThreats); break;
    case hidePiecesCommand: toggle(hidePieces); break;
    case 1000302: findBestMoveSwitch(); break;
    case 1000303: findBestMoveActive = 1; hintLevel = std::min(hintLevel, 2) + 1; break;
    case 1000304: jumpToNextMistake(); break;
    case 1000305: startGuessTheMove(); break;
    case 1000306: startOpeningWeaknesses(); break;
    case 1000307: startPictureTheMoves(); break;
    case 1000308: startDrill(6); break;
    case 1000309: startDrill(7); break;
    case 1000310:
        if (lessonIndex >= 0) startNextLesson();
        else if (practiceKind == 2) jumpToNextMistake();
        else if (practiceKind == 4) startOpeningWeaknesses();
        else startDrill(practiceKind);
        break;
    case 1000311:
        pictureStage = 2;
        goToNode(pictureTargetNode, false);
        hidePieces = 1;
        findBestMoveActive = 1;
        practiceKind = 5;
        analysisPanelTab = 1;
        break;
    case 1000313: copyGameToClipboard(); break;
    case 1000314: toggleFullscreen(); break;
    case 1000316:
        if (dropPracticeAvailable()) toggle(shogiLetters);
        break;
    case 1000317:
        if (dropPracticeAvailable()) {
            newGame(GameKind::Shogi, GameMode::Analysis);
            analysisPanelTab = 1;
            dropHintReason = 0;
            rootText = "4k4/9/9/9/9/9/3P5/9/4K4[PN] w - - 0 1";
            postEngineJob(false);
        }
        break;
    case 1000318: startNextLesson(); break;
    case 1000320: case 1000321: case 1000322:
        analysisPanelTab = id - 1000320;
        dropHintReason = 0;
        break;
    default:
        if (id >= 1000330 && id <= 1000334) userArrowColour = id - 1000330;
        break;
    }
    return true;
}

void resetKeyAction(std::int32_t action)
{
    bindingConflict = -1;
    const std::int32_t conflict = resetKeyBindings(action);
    if (conflict >= 0) bindingConflict = conflict;
}

void listenForSlot(CommandId id)
{
    bindingSlotListening = bindingSlotListening == id ? -1 : id;
    bindingConflict = -1;
}

void restoreDefaultControls()
{
    restoreDefaultBindings();
    stickRepeatDelay = defaultStickRepeatDelay;
    stickRepeatSpeed = defaultStickRepeatSpeed;
    stickDeadZone = defaultStickDeadZone;
    bindingConflict = -1;
    bindingSlotListening = -1;
}

// The game, menu, settings and controls ids 0..999; false when the id returns at once.
bool runGameCommand(CommandId id)
{
    if (id >= chessTabCommand && id <= lastTabCommand) {
        const auto kind = static_cast<GameKind>(id - chessTabCommand);
        if (kind != gameKind) switchGame(kind, gameMode);
        return true;
    }
    if (id == playPersonaCommand || id == twoPlayersCommand) {
        const auto mode = static_cast<GameMode>(id - playPersonaCommand);
        if (mode != gameMode) switchGame(gameKind, mode);
        return true;
    }
    if (id >= firstChooserCommand && id < firstChooserCommand + 100) {
        const auto index = static_cast<std::size_t>(id - firstChooserCommand);
        if (index >= moveChooser.size()) return true;
        playMove(moveChooser[index]);
        return false;
    }
    if (within(id, firstHandCommand, handKinds)) {
        onBoardClick(firstHandSquare + (id - firstHandCommand));
        return false;
    }
    if (within(id, firstHandPremoveCommand, handKinds)) {
        handPremove(id - firstHandPremoveCommand);
        return false;
    }
    if (within(id, languageCommands, languageCount)) {
        languageIndex = id - languageCommands;
        setTextLanguage(languageIndex);
        screenState = ScreenState::Game;
        sayIdleLine();
        return true;
    }
    if (id >= 330 && id <= 331) newGameMode = id - 330;
    else if (id >= 332 && id <= 334) playAs = id - 332;
    else if (id >= 335 && id <= 339) difficulty = id - 335;
    else if (id >= 340 && id <= 346) {
        const std::int32_t i = id == 345 && gameKind != GameKind::Shogi ? 6 : id - 340;
        timePreset = quickTimePresets[i];
    } else if (id >= 360 && id <= 363) motionLevel = motionLevels[id - 360];
    else if (id >= 370 && id <= 375) {
        toggle(*settingsToggle(id - 370));
        if (!premovesOn) {
            premoveQueue.clear();
            clickQueue.clear();
        }
    } else if (id >= 380 && id <= 384) {
        dialogueFrequency = id - 380;
        pendingLine = -1;
        nextIdleAt = sessionNow() + 1000;
    } else if (id >= 390 && id <= 394) bestLineArrows = id - 390;
    else if (id >= 400 && id < 400 + timePresetCount) timePreset = id - 400;
    else if (id >= 420 && id <= 426) handicap = id - 420;
    else if (id >= 450 && id <= 451) {
        controlsTab = id - 450;
        bindingSlotListening = bindingConflict = -1;
    } else if ((id >= 460 && id <= 493) || (id >= 520 && id <= 529)) listenForSlot(id);
    else if (id >= 500 && id <= 516) resetKeyAction(id - 500);
    else if (id >= 540 && id <= 549) bindingConflict = resetPadBinding(id - 540);
    switch (id) {
    case analysisCommand:
        if (gameMode != GameMode::Analysis) goToNode(viewedNodeOrCurrent(), false);
        else {
            clearBoardInput();
            postEngineJob(false);
            const MoveNode& node = moveTree[static_cast<std::size_t>(currentNode)];
            if (node.hasPosition) livePosition = node.position;
        }
        break;
    case newGameCommand: newGameOrRematch(); break;
    case languageCommand: screenState = ScreenState::Language; break;
    case flipCommand: toggle(boardFlipped); break;
    case soundCommand: switchSound(); break;
    case settingsCommand:
        screenState = screenState == ScreenState::Game ? ScreenState::Settings : ScreenState::Game;
        sayIdleLine();
        break;
    case historyFirst: case historyBack: case historyForward: case historyLive: navigateHistory(id); break;
    case saveGameCommandId: runSaveGameCommand(); break;
    case openGameCommandId: runOpenGameCommand(); break;
    case positionEditorCommand: enterPositionEditor(); break;
    case reviewCommand: reviewGame(); break;
    case newGamePageCommand:
        newGameMode = gameMode == GameMode::TwoPlayers ? 1 : 0;
        screenState = ScreenState::NewGame;
        break;
    case closeGameOverCommand: gameOverPanelClosed = 1; break;
    case 53: toggle(memeOpenings); break;
    case chooserCancelCommand: clearBoardInput(); return false;
    case startGameCommand: startChosenGame(); break;
    case 395:
        if (motionLevel == 0) {
            motionLevel = 50;
            reducedMotion = 0;
        } else {
            toggle(reducedMotion);
        }
        break;
    case tournamentCommand: screenState = ScreenState::Tournament; break;
    case 440:
        screenState = ScreenState::Controls;
        bindingSlotListening = bindingConflict = -1;
        break;
    case 441: toggleFullscreen(); break;
    case 442: toggle(vibrationOn); break;
    case 444: restoreDefaultControls(); break;
    case 445: playSound(saveSettings() ? settingsSaved : settingsRefused); break;
    default: break;
    }
    return true;
}

// The routing after the guards; false when the command asks for no repaint.
bool route(CommandId id)
{
    if (id >= firstCandidateCommand && id <= firstCandidateCommand + 2 && gameMode == GameMode::Analysis) {
        playCandidateRow(id - firstCandidateCommand);
        return false;
    }
    if (id == 313 || id == 314) {
        candidateListPage += id == 313 ? -1 : 1;
        return true;
    }
    if (id == 315) {
        const auto children = static_cast<std::int32_t>(moveTree[static_cast<std::size_t>(currentNode)].children.size());
        variationPage = (variationPage + 1) % std::max(1, (children + 2) / 3);
        return true;
    }
    if (id == resignCommand || id == drawOfferCommand) {
        screenState = id == resignCommand ? ScreenState::ConfirmResign : ScreenState::ConfirmDraw;
        return true;
    }
    if (linkGameShown() && (id == claimDrawCommand || id == declareCommand || (id == confirmCommand && confirmationShown()))) {
        sendLinkAction(id);
        return true;
    }
    if (id == claimDrawCommand) {
        claimDraw();
        return true;
    }
    if (id == declareCommand) {
        declareEnteringKing();
        return true;
    }
    if (id == confirmCommand && confirmationShown()) {
        confirmGameEnd();
        return true;
    }
    // Any other command leaves the position editor, dropping the edited position; the language,
    // flip, sound and settings buttons keep it open.
    if (editorActive && id < firstPaletteCommand && !(id >= languageCommand && id <= settingsCommand)) editorActive = 0;
    if (id >= firstPaletteCommand) return id > lastPanelCommand || runPanelCommand(id);
    if (id >= firstNodeCommand) {
        previewNode(id - firstNodeCommand);
        return false;
    }
    return runGameCommand(id);
}
} // namespace

void runCommand(CommandId id)
{
    if (within(id, firstArrowLevelCommand, 4)) {
        stepArrowLevel(static_cast<std::size_t>(id - firstArrowLevelCommand));
        requestRepaint();
        return;
    }
    if (textEntryOpen()) {
        runTextEntryCommand(id);
        return;
    }
    if (id < 0 || sessionLoadPending() || loadBackupHeld()) return;
    if (linkGameShown() && refusedInLinkGame(id)) return;
    if (!viewCommand(id)) reviewQueue.clear();
    if (id != soundCommand) playSound(clickSound);
    clearReplayQueue();
    focusedCommand = -1;
    if (id >= firstTournamentCommand) {
        runTournamentCommand(id - firstTournamentCommand);
        return;
    }
    if (route(id)) requestRepaint();
}
