// The command dispatcher over every id it knows: each is routed to its procedure (a state change
// or a recorded call of a later part's hook), and the guards refuse what they must: everything
// while a load is pending, all but the text box's own ids while the box is open, the tabs, modes,
// Analysis, Review, Start and the editor and practice ids during a Link game. Refused commands
// play no click.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>

#include "core/draw_rules.h"
#include "core/position_editor_services.h"
#include "core/rules_service.h"
#include "core/session/game_clock.h"
#include "records/game_files.h"
#include "records/position_editor.h"
#include "records/record_import.h"
#include "records/session_file.h"
#include "screens/game/candidate_panel.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/position_editor_commands.h"
#include "screens/game/practice_positions.h"
#include "screens/game/screen_settings.h"
#include "screens/game/settings_store.h"
#include "shell/draw/draw_state.h"
#include "shell/text_entry.h"
#include "tests/doubles/file_dialog_double.h"
#include "tests/screens/game/board_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {
constexpr SoundId click = 8;

bool hooked(const std::string& call)
{
    return std::find(serviceCalls.hookCalls.begin(), serviceCalls.hookCalls.end(), call) != serviceCalls.hookCalls.end();
}

bool clicked()
{
    return std::count(serviceCalls.sounds.begin(), serviceCalls.sounds.end(), click) > 0;
}

// The hooks called, without the import replay every accepted command abandons.
std::vector<std::string> hookCallsMade()
{
    std::vector<std::string> calls = serviceCalls.hookCalls;
    return calls;
}

// What a command may change, to tell a refused command from one that ran.
auto observed()
{
    return std::tuple(screenState, gameKind, gameMode, boardFlipped, soundOff, languageIndex, currentNode, viewedNode,
                      livePosition.result, newGameMode, playAs, difficulty, timePreset, handicap, motionLevel, reducedMotion,
                      showLegalMoves, premovesOn, dialogueFrequency, bestLineArrows, vibrationOn, controlsTab,
                      bindingSlotListening, memeOpenings, gameOverPanelClosed, candidateListPage, variationPage,
                      editorActive, editorPaletteChoice, showThreats, hidePieces, findBestMoveActive, analysisPanelTab,
                      userArrowColour, arrowLevels, hookCallsMade(), serviceCalls.linkTabCommands,
                      textEntryOpen(), serviceCalls.clipboardCopies, serviceCalls.boardClicks.size());
}

class CommandDispatch : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        startMiddleGame();
    }

    // A chess game against the persona, two moves in, the user to move.
    void startMiddleGame()
    {
        closeTextEntry();
        resetSession();
        resetBoardState();
        resetDispatchState();
        startFrom(GameKind::Chess, GameMode::PlayPersona, "");
        playAndServe("e2e4");
        ASSERT_TRUE(play("e7e5"));
        servePosition();
        ASSERT_EQ(currentNode, 2);
        serviceCalls = ServiceCalls{};
    }

    static void resetDispatchState()
    {
        newGameMode = 0;
        handicap = 0;
        bestLineArrows = 4;
        vibrationOn = 1;
        controlsTab = 0;
        bindingSlotListening = -1;
        bindingConflict = -1;
        stickDeadZone = defaultStickDeadZone;
        restoreDefaultBindings();
        fullscreenOn = 0;
        settingsFilePath.clear();
        settingsFileTime = 0;
        variationPage = 0;
        highContrast = 0;
        shogiLetters = 0;
        evaluationBar = 1;
        showCoordinates = 1;
        arrowLevels = {40, 30, 85, 70};
        userArrowColour = 0;
        analysisPanelTab = 0;
        hintLevel = 0;
    }
};

struct Routed {
    CommandId id;
    const char* what;
    std::function<bool()> holds;
    std::function<void()> setUp = [] {};
};

TEST_F(CommandDispatch, EveryIdReachesItsProcedure)
{
    const std::vector<Routed> table = {
        {0, "the chess tab in chess changes nothing", [] { return gameKind == GameKind::Chess && currentNode == 2; }},
        {1, "checkers tab", [] { return gameKind == GameKind::Checkers; }},
        {2, "shogi tab", [] { return gameKind == GameKind::Shogi; }},
        {4, "Play Tovrin", [] { return gameMode == GameMode::PlayPersona; }, [] { switchGame(GameKind::Chess, GameMode::TwoPlayers); }},
        {5, "Two Players", [] { return gameMode == GameMode::TwoPlayers; }},
        {6, "Analysis at the current node", [] { return gameMode == GameMode::Analysis && currentNode == 2; }},
        {7, "new-game page while the game runs", [] { return screenState == ScreenState::NewGame && newGameMode == 0; }},
        {15, "language page", [] { return screenState == ScreenState::Language; }},
        {16, "flip", [] { return boardFlipped == 1; }},
        {17, "sound off, without a click", [] { return soundOff == 1 && !clicked(); }},
        {18, "settings page", [] { return screenState == ScreenState::Settings; }},
        {18, "settings page back", [] { return screenState == ScreenState::Game; }, [] { screenState = ScreenState::Settings; }},
        {30, "first position", [] { return viewedNode == 0; }},
        {31, "one move back", [] { return viewedNode == 1; }},
        {32, "forward from the first position", [] { return viewedNode == 1; }, [] { previewNode(0); }},
        {33, "back to the live position", [] { return viewedNode == -1; }, [] { previewNode(0); }},
        {40, "save game opens the chooser", [] { return fileDialogRequests.size() == 1 && fileDialogRequests[0].save; },
         [] { fileDialogClosed({}); fileDialogRequests.clear(); fileDialogOpens = true; }},
        {41, "open game opens the chooser", [] { return fileDialogRequests.size() == 1 && !fileDialogRequests[0].save; },
         [] { fileDialogClosed({}); fileDialogRequests.clear(); fileDialogOpens = true; }},
        {42, "position editor on the current position", [] { return editorActive == 1 && editorBoard == livePosition.board; }},
        {46, "review goes to the first unanalysed node", [] { return gameMode == GameMode::Analysis && currentNode == 0 && reviewQueue.size() == 2; }},
        {47, "new-game page", [] { return screenState == ScreenState::NewGame; }},
        {48, "game-over panel closed", [] { return gameOverPanelClosed == 1; }},
        {53, "meme openings", [] { return memeOpenings == 1; }},
        {60, "English", [] { return languageIndex == 0 && screenState == ScreenState::Game; }, [] { screenState = ScreenState::Language; }},
        {63, "Japanese", [] { return languageIndex == 3; }},
        {72, "Indonesian", [] { return languageIndex == 12; }},
        {98, "chooser cancel clears the selection", [] { return selectedSquare == -1; }, [] { selectedSquare = 52; }},
        {100, "chooser entry plays its move", [] { return currentNode == 3 && moveTree[3].move.id == "g1f3"; },
         [] { moveChooser = {findMoveIndex(livePosition, "g1f3")}; }},
        {105, "an entry beyond the chooser does nothing", [] { return currentNode == 2; }, [] { moveChooser = {0}; }},
        {313, "candidate page back", [] { return candidateListPage == 0; }, [] { candidateListPage = 1; }},
        {314, "candidate page on", [] { return candidateListPage == 1; }},
        {315, "variation page wraps with one page", [] { return variationPage == 0; }},
        {320, "resignation page", [] { return screenState == ScreenState::ConfirmResign; }},
        {321, "draw page", [] { return screenState == ScreenState::ConfirmDraw; }},
        {323, "resignation confirmed: the persona wins",
         [] { return livePosition.result == GameResult::SecondWins && livePosition.endReason == endResignation && screenState == ScreenState::Game; },
         [] { screenState = ScreenState::ConfirmResign; }},
        {323, "agreed draw confirmed", [] { return livePosition.result == GameResult::Draw && livePosition.endReason == endAgreedDraw; },
         [] { screenState = ScreenState::ConfirmDraw; }},
        {323, "nothing to confirm off the pages", [] { return livePosition.result == GameResult::Running; }},
        {324, "no claim available", [] { return livePosition.result == GameResult::Running; }},
        {325, "no declaration in chess", [] { return livePosition.result == GameResult::Running; }},
        {331, "two players chosen", [] { return newGameMode == 1; }},
        {334, "random side", [] { return playAs == 2; }},
        {336, "difficulty 1", [] { return difficulty == 1; }},
        {342, "3 + 2", [] { return timePreset == 10; }},
        {345, "byoyomi is custom outside shogi", [] { return timePreset == 19; }},
        {346, "custom", [] { return timePreset == 19; }},
        {352, "start the chosen game", [] { return gameMode == GameMode::TwoPlayers && currentNode == 0 && gameKind == GameKind::Chess; },
         [] { newGameMode = 1; }},
        {360, "no motion", [] { return motionLevel == 0; }},
        {363, "motion 180", [] { return motionLevel == 180; }},
        {370, "legal moves off", [] { return showLegalMoves == 0; }},
        {371, "premoves off empties the queues", [] { return premovesOn == 0 && premoveQueue.empty() && clickQueue.empty(); },
         [] { premoveQueue.push_back({12, 20}); clickQueue.push_back(3); }},
        {372, "high contrast", [] { return highContrast == 1; }},
        {373, "coordinates off", [] { return showCoordinates == 0; }},
        {374, "shogi letters", [] { return shogiLetters == 1; }},
        {375, "evaluation bar off", [] { return evaluationBar == 0; }},
        {383, "dialogue occasional", [] { return dialogueFrequency == 3 && pendingLine == -1; }},
        {391, "one arrow", [] { return bestLineArrows == 1; }},
        {395, "reduced motion", [] { return reducedMotion == 1 && motionLevel == 100; }, [] { motionLevel = 100; }},
        {395, "motion at 0 turns on at 50", [] { return reducedMotion == 0 && motionLevel == 50; }, [] { motionLevel = 0; reducedMotion = 1; }},
        {407, "preset 7", [] { return timePreset == 7; }},
        {423, "handicap 3", [] { return handicap == 3; }},
        {430, "tournament screen", [] { return screenState == ScreenState::Tournament; }},
        {440, "controls page", [] { return screenState == ScreenState::Controls && bindingSlotListening == -1; }, [] { bindingSlotListening = 470; }},
        {441, "full screen without a window stays off", [] { return fullscreenOn == 0 && sceneDirty; }},
        {442, "vibration off", [] { return vibrationOn == 0; }},
        {444, "default controls",
         [] {
             return keyBindings == defaultKeyBindings && padBindings == defaultPadBindings && stickDeadZone == 24 &&
                    bindingSlotListening == -1;
         },
         [] { stickDeadZone = 40; bindingSlotListening = 470; keyBindings[0][1] = 'Q'; padBindings[0] = 16; }},
        {445, "saving without a settings file's place is refused: sound 9", [] { return serviceCalls.sounds.back() == 9; }},
        {445, "saved sounds 3",
         [] { return serviceCalls.sounds.back() == 3 && std::filesystem::exists(settingsFilePath); },
         [] {
             static ScratchFolder folder;
             settingsFilePath = folder / "Tovrin-settings.txt";
             std::filesystem::remove(settingsFilePath);
         }},
        {451, "controller tab", [] { return controlsTab == 1; }},
        {463, "listen for a key slot", [] { return bindingSlotListening == 463; }},
        {463, "the same slot again stops listening", [] { return bindingSlotListening == -1; }, [] { bindingSlotListening = 463; }},
        {503, "reset a key action reports its conflict", [] { return keyBindings[3][0] == 'Q' && bindingConflict == 5; },
         [] { keyBindings[3][0] = 'Q'; keyBindings[5][0] = 'A'; }},
        {525, "listen for a pad slot", [] { return bindingSlotListening == 525; }},
        {542, "reset a pad action", [] { return padBindings[2] == 7 && bindingConflict == -1; }, [] { padBindings[2] = 16; }},
        {600, "arrow level 40 to 50", [] { return arrowLevels[0] == 50; }},
        {602, "arrow level 85 to 95", [] { return arrowLevels[2] == 95; }},
        {603, "arrow level 100 to 10", [] { return arrowLevels[3] == 10; }, [] { arrowLevels[3] = 100; }},
        {1001, "a node previews", [] { return viewedNode == 1; }},
        {1000003, "palette entry", [] { return editorPaletteChoice == 3 && paletteDragActive == 1; }},
        {1000003, "the same entry again", [] { return editorPaletteChoice == -1; }, [] { editorPaletteChoice = 3; }},
        {1000100, "clear the editor board", [] { return editorBoard.find_first_not_of('.') == std::string::npos; },
         [] { enterPositionEditor(); }},
        {1000101, "editor start position", [] { return editorBoard == initialGameState(gameKind).board; },
         [] { enterPositionEditor(); clearEditorBoard(); }},
        {1000103, "second side to move", [] { return editorSideToMove == 1; }},
        {1000104, "analysing a position without kings is refused", [] { return editorActive == 1 && editorError == 1; },
         [] { enterPositionEditor(); clearEditorBoard(); }},
        {1000105, "playing a position without kings is refused", [] { return editorActive == 1 && editorError == 1; },
         [] { enterPositionEditor(); clearEditorBoard(); }},
        {1000106, "close the editor", [] { return editorActive == 0; }, [] { editorActive = 1; }},
        {1000107, "position text box", [] { return editorActive == 0 && textEntryOpen() && textEntryKind == TextEntryKind::PositionText && positionEntryMode == 1; },
         [] { editorActive = 1; }},
        {1000209, "gote's knight in hand added", [] { return editorHand == "n"; }, [] { editorHand.clear(); }},
        {1000300, "show threats", [] { return showThreats == 1; }},
        {1000301, "hide pieces", [] { return hidePieces == 1; }},
        {1000302, "find the best move", [] { return findBestMoveActive == 1 && practiceKind == 1 && analysisPanelTab == 1; }},
        {1000303, "hint", [] { return findBestMoveActive == 1 && hintLevel == 3; }, [] { hintLevel = 2; }},
        {1000305, "guess the move", [] { return practiceKind == 3 && analysisPanelTab == 1; }},
        {1000306, "opening weaknesses", [] { return practiceKind == 4 && analysisPanelTab == 1; }},
        {1000307, "picture the moves", [] { return practiceKind == 5; }},
        {1000308, "endgames", [] { return practiceKind == 6 && lessonIndex == -1 && findBestMoveActive == 1 && analysisPanelTab == 1; }},
        {1000309, "tactics", [] { return practiceKind == 7 && lessonIndex == -1 && findBestMoveActive == 1 && analysisPanelTab == 1; }},
        {1000310, "next lesson while one runs", [] { return lessonIndex == 3 && rootText == lessonTable[3].startText; },
         [] { lessonIndex = 2; }},
        {1000313, "copy the line", [] { return serviceCalls.clipboardCopies.size() == 1; }},
        {1000314, "full screen without a window stays off", [] { return fullscreenOn == 0 && sceneDirty; }},
        {1000316, "symbols only in shogi drop practice", [] { return shogiLetters == 0; }},
        {1000318, "lessons", [] { return lessonIndex == 0 && practiceKind == 7 && rootText == lessonTable[0].startText; }},
        {1000322, "panel tab 2", [] { return analysisPanelTab == 2; }},
        {1000334, "arrow colour 4", [] { return userArrowColour == 4; }},
        {2000017, "tournament command", [] { return hooked("toggleSecondScreen"); }},
        {2400003, "Link-tab command through the tournament handler", [] { return serviceCalls.linkTabCommands == std::vector<CommandId>{400003}; }},
    };
    for (const Routed& row : table) {
        startMiddleGame();
        row.setUp();
        serviceCalls = ServiceCalls{};
        runCommand(row.id);
        EXPECT_TRUE(row.holds()) << row.id << ": " << row.what;
        // The sound switch and the arrow-level rows (which step before every guard) play no click.
        const bool silent = row.id == soundCommand || (row.id >= 600 && row.id <= 603);
        EXPECT_EQ(clicked(), !silent) << row.id;
    }
}

TEST_F(CommandDispatch, IdsWithoutAnEffectOnlyClick)
{
    for (const CommandId id : {3, 8, 90, 91, 92, 99, 288, 310, 347, 999, 1000315, 1000335, 1999999}) {
        startMiddleGame();
        const auto before = observed();
        runCommand(id);
        EXPECT_EQ(observed(), before) << id;
        EXPECT_TRUE(clicked()) << id;
        EXPECT_EQ(sceneDirty, 1) << id;
    }
    startMiddleGame();
    const auto before = observed();
    runCommand(-5);
    EXPECT_EQ(observed(), before);
    EXPECT_FALSE(clicked());
}

// Every id of the table above, refused by each guard: nothing changes and nothing clicks.
const CommandId sampleIds[] = {0, 1, 2, 4, 5, 6, 7, 15, 16, 17, 18, 30, 31, 40, 46, 48, 53, 63, 98, 313, 315, 320, 331, 342, 352,
                               360, 370, 383, 395, 430, 440, 441, 444, 463, 503, 1001, 1000003, 1000100, 1000106, 1000300,
                               1000302, 1000305, 1000313, 1000334, 2000017};

TEST_F(CommandDispatch, APendingLoadRefusesEverything)
{
    for (const bool session : {true, false}) {
        for (const CommandId id : sampleIds) {
            startMiddleGame();
            pendingSession.pending = session;
            loadBackup.held = !session;
            const auto before = observed();
            runCommand(id);
            EXPECT_EQ(observed(), before) << id;
            EXPECT_TRUE(serviceCalls.sounds.empty()) << id;
            pendingSession.pending = false;
            loadBackup.held = false;
        }
    }
}

TEST_F(CommandDispatch, TheOpenTextBoxTakesOnlyItsOwnIds)
{
    for (const CommandId id : sampleIds) {
        startMiddleGame();
        openLineEntry(static_cast<std::int32_t>(TextEntryKind::PlayerNames));
        const auto before = observed();
        runCommand(id);
        EXPECT_EQ(observed(), before) << id;
        EXPECT_TRUE(textEntryOpen()) << id;
        EXPECT_TRUE(serviceCalls.sounds.empty()) << id;
    }
    // The box's own ids reach it: an empty box closes on Enter, Esc and Done; the position box
    // knows no Done.
    struct Case {
        TextEntryKind kind;
        CommandId id;
        bool closes;
    };
    const Case cases[] = {{TextEntryKind::PlayerNames, 90, true},  {TextEntryKind::TeamNames, 91, true},
                          {TextEntryKind::PlayerNames, 92, true},  {TextEntryKind::PositionText, 91, true},
                          {TextEntryKind::PositionText, 92, false}};
    for (const Case& c : cases) {
        startMiddleGame();
        if (c.kind == TextEntryKind::PositionText) openPositionEntry(0);
        else openLineEntry(static_cast<std::int32_t>(c.kind));
        runCommand(c.id);
        EXPECT_EQ(textEntryOpen(), !c.closes) << c.id;
        EXPECT_TRUE(serviceCalls.sounds.empty()) << c.id;
        closeTextEntry();
    }
    // The arrow-level rows step before every guard.
    startMiddleGame();
    openPositionEntry(0);
    runCommand(601);
    EXPECT_EQ(arrowLevels[1], 40);
    closeTextEntry();
}

TEST_F(CommandDispatch, ALinkGameRefusesTabsModesReviewStartEditorAndPractice)
{
    for (const CommandId id : sampleIds) {
        startMiddleGame();
        matchSeats[seatLinkGame] = 7;
        matchSeats[seatLinkSide] = 0;
        const bool refused = (id >= 0 && id <= 6) || id == 46 || id == 352 || (id >= 1000000 && id < 2000000);
        const auto before = observed();
        runCommand(id);
        if (refused) {
            EXPECT_EQ(observed(), before) << id;
            EXPECT_TRUE(serviceCalls.sounds.empty()) << id;
        } else if (id != soundCommand) {
            EXPECT_TRUE(clicked()) << id;
        }
    }
}

TEST_F(CommandDispatch, LinkActionsOnlySendTheirLineToTheHost)
{
    struct Case {
        ScreenState page;
        CommandId id;
        const char* line;
    };
    const Case cases[] = {{ScreenState::ConfirmResign, 323, "RESIGN 7 2"}, {ScreenState::ConfirmDraw, 323, "DRAW 7 2"},
                          {ScreenState::Game, 324, "CLAIM 7 2"}, {ScreenState::Game, 325, "DECLARE 7 2"}};
    for (const Case& c : cases) {
        for (const bool connected : {true, false}) {
            startMiddleGame();
            matchSeats[seatLinkGame] = 7;
            matchSeats[seatLinkSide] = 0;
            serviceReplies.linkClientConnected = connected;
            screenState = c.page;
            runCommand(c.id);
            EXPECT_EQ(livePosition.result, GameResult::Running) << c.line;
            EXPECT_EQ(screenState, ScreenState::Game) << c.line;
            if (connected) {
                EXPECT_EQ(serviceCalls.clientLines, std::vector<std::string>{c.line});
            } else {
                EXPECT_TRUE(serviceCalls.clientLines.empty()) << c.line;
            }
        }
    }
    // Leaving a Link game one only watches.
    startMiddleGame();
    matchSeats[seatLinkGame] = 7;
    serviceReplies.linkClientConnected = true;
    runCommand(newGameCommand);
    EXPECT_EQ(serviceCalls.clientLines, std::vector<std::string>{"WATCH -1"});
    EXPECT_EQ(matchSeats[seatLinkGame], -1);
    EXPECT_EQ(screenState, ScreenState::Tournament);
    EXPECT_EQ(tournamentTab, 4);
}

TEST_F(CommandDispatch, AReviewStopsOnlyForCommandsThatChangeSomething)
{
    for (const CommandId id : {15, 16, 17, 18, 48, 63, 314, 331, 440, 1000300, 1000320, 2000001}) {
        startMiddleGame();
        reviewQueue = {1, 2};
        runCommand(id);
        EXPECT_EQ(reviewQueue.size(), 2u) << id;
    }
    for (const CommandId id : {1001, 30, 7, 352, 1000302}) {
        startMiddleGame();
        reviewQueue = {1, 2};
        runCommand(id);
        EXPECT_TRUE(reviewQueue.empty() || id == 352) << id;
    }
}

TEST_F(CommandDispatch, TheEditorClosesForEveryOtherCommand)
{
    for (const CommandId id : {15, 16, 17, 18}) {
        startMiddleGame();
        editorActive = 1;
        runCommand(id);
        EXPECT_EQ(editorActive, 1) << id;
    }
    for (const CommandId id : {7, 30, 53, 1001}) {
        startMiddleGame();
        editorActive = 1;
        runCommand(id);
        EXPECT_EQ(editorActive, 0) << id;
    }
}

TEST_F(CommandDispatch, ResigningAgainstALoneKingIsADraw)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    ASSERT_EQ(livePosition.cannotWin[1], 1);
    runCommand(resignCommand);
    runCommand(confirmCommand);
    EXPECT_EQ(livePosition.result, GameResult::Draw);
    EXPECT_EQ(livePosition.endReason, endResignation);
    EXPECT_EQ(manualEndReason, manualEndResign);
    EXPECT_EQ(lastClockTick, 0);
    EXPECT_EQ(engineBusy, 0);
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].position.result, GameResult::Draw);
    EXPECT_EQ(serviceCalls.sounds.back(), soundGameOver);
    // A finished game is not resigned again.
    runCommand(resignCommand);
    runCommand(confirmCommand);
    EXPECT_EQ(livePosition.result, GameResult::Draw);
}

TEST_F(CommandDispatch, AThreefoldRepetitionIsClaimed)
{
    resetSession();
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    for (int i = 0; i < 2; ++i)
        for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) playAndServe(move);
    ASSERT_TRUE(canClaimDraw());
    runCommand(claimDrawCommand);
    EXPECT_EQ(livePosition.result, GameResult::Draw);
    EXPECT_EQ(livePosition.endReason, endThreefoldClaim);
}

TEST_F(CommandDispatch, RematchStartsFromTheFinishedGamesOwnStart)
{
    gameKind = GameKind::Shogi;
    switchGame(GameKind::Shogi, GameMode::TwoPlayers);
    handicap = 2;
    newGameMode = 1;
    runCommand(startGameCommand);
    EXPECT_EQ(rootText, handicapStartTexts[2]);
    servePosition();
    screenState = ScreenState::ConfirmResign;
    runCommand(confirmCommand);
    ASSERT_NE(livePosition.result, GameResult::Running);
    runCommand(newGameCommand);
    EXPECT_EQ(livePosition.result, GameResult::Running);
    EXPECT_EQ(rootText, handicapStartTexts[2]);
    EXPECT_EQ(screenState, ScreenState::Game);

    // A position set up in the editor and played from there against Tovrin: its rematch starts
    // from that set-up, not from the standard position.
    const std::string setUp = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    resetSession();
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    runCommand(positionEditorCommand);
    ASSERT_TRUE(loadEditorFromText(setUp));
    runCommand(editorPlayCommand);
    servePosition();
    ASSERT_EQ(gameMode, GameMode::PlayPersona);
    ASSERT_EQ(rootText, setUp);
    screenState = ScreenState::ConfirmResign;
    runCommand(confirmCommand);
    ASSERT_NE(livePosition.result, GameResult::Running);
    runCommand(newGameCommand);
    servePosition();
    EXPECT_EQ(rootText, setUp);
    EXPECT_EQ(currentNode, 0);
    EXPECT_EQ(livePosition.board, moveTree[0].position.board);
    EXPECT_EQ(livePosition.positionText, setUp);
}

TEST_F(CommandDispatch, ASennichiteRematchChangesSides)
{
    startFrom(GameKind::Shogi, GameMode::PlayPersona, "");
    playAs = 0;
    livePosition.result = GameResult::Draw;
    livePosition.endReason = endFromPosition;
    runCommand(newGameCommand);
    EXPECT_EQ(aiSide, 0);
    EXPECT_EQ(playAs, 0);

    startFrom(GameKind::Shogi, GameMode::TwoPlayers, "");
    boardFlipped = 0;
    livePosition.result = GameResult::Draw;
    runCommand(newGameCommand);
    EXPECT_EQ(boardFlipped, 1);
}
} // namespace
