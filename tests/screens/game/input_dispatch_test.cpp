// Keys and pad events through the real road: key presses put into SDL's event stream (dummy
// driver) and pad events posted to the window, taken by the window's loop into the window
// procedure, the dispatchers, board input and the command dispatcher. Whole games by keyboard in
// all three games (from set-up positions and from the start), the Esc cascade, focus over every page, the controls page's capture and the
// settings file it saves, and the pads' cursors and focus mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "core/board_coords.h"
#include "core/position_editor_services.h"
#include "core/session/persona.h"
#include "platform/window/native_window.h"
#include "platform/window/virtual_keys.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/input_dispatch.h"
#include "screens/game/screen_settings.h"
#include "screens/game/settings_store.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/draw/canvas_text.h"
#include "shell/key_bindings.h"
#include "shell/screen_seams.h"
#include "records/game_files.h"
#include "tests/screens/game/render_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_entry_events.h"

namespace {
namespace vk = platform::vk;

class InputDispatch : public RenderTest {
protected:
    static void SetUpTestSuite() { startDummyWindowSystem(); }
    static void TearDownTestSuite() { platform::stopWindowSystem(); }

    void SetUp() override
    {
        RenderTest::SetUp();
        pumpWindowEvents();
        restoreDefaultBindings();
        bindingSlotListening = bindingConflict = -1;
        focusedCommand = -1;
        padFocusMode = 0;
        padCursors.fill(-1);
        for (auto& pad : padConnected) pad.store(0);
        tournamentDialog = 0;
        forfeitChoiceGame = -1;
        premoveQueue.clear();
        clickQueue.clear();
        fullscreenOn = 0;
    }

    void TearDown() override
    {
        fileDialogClosed({}); // no chooser left open for the next test
        for (auto& pad : padConnected) pad.store(0);
        screenState = ScreenState::Game;
        RenderTest::TearDown();
    }

    // A key typed on the keyboard, through the event stream and the window's loop.
    static void typeKey(std::int32_t key, std::uint32_t modifiers = 0)
    {
        ASSERT_TRUE(platform::injectKeyPress(key, modifiers)) << key;
        pumpWindowEvents();
    }

    // A pad event as the gamepad thread posts it.
    static void padEvent(std::int32_t pad, std::int32_t button)
    {
        if (button == padConnectedEvent) padConnected[static_cast<std::size_t>(pad)].store(1);
        if (button == padDisconnectedEvent) padConnected[static_cast<std::size_t>(pad)].store(0);
        platform::postNativeMessage(gamepadMessage, pad, button);
        pumpWindowEvents();
    }

    static void paintFrame()
    {
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
    }

    // The keyboard cursor walked to the square with the arrow keys, in the board's orientation.
    static void cursorTo(std::int32_t square)
    {
        if (keyCursor < 0) typeKey(vk::Down);
        constexpr std::int32_t arrowKeys[] = {vk::Up, vk::Down, vk::Left, vk::Right};
        for (int step = 0; step < 40 && keyCursor != square; ++step) typeKey(arrowKeys[cursorStepTowards(keyCursor, square) - 1]);
        ASSERT_EQ(keyCursor, square);
    }

    // A move by keyboard: the cursor to the piece, Enter, the cursor to each landing square, Enter.
    void keyMove(std::initializer_list<std::int32_t> squares)
    {
        for (const std::int32_t square : squares) {
            cursorTo(square);
            typeKey(vk::Enter);
        }
        if (engineBusy) servePosition();
    }
};

TEST_F(InputDispatch, AWholeChessGameByKeyboard)
{
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    typeKey('L'); // Two Players
    if (engineBusy) servePosition();
    ASSERT_EQ(gameMode, GameMode::TwoPlayers);
    const std::int32_t f2 = 53, f3 = 45, e7 = 12, e5 = 28, g2 = 54, g4 = 38, d8 = 3, h4 = 39;
    keyMove({f2, f3});
    keyMove({e7, e5});
    keyMove({g2, g4});
    keyMove({d8, h4});
    EXPECT_EQ(movesPlayed(), (std::vector<std::string>{"f2f3", "e7e5", "g2g4", "d8h4"}));
    EXPECT_EQ(livePosition.result, GameResult::SecondWins);
    renderTo("input_dispatch", "chess_mated_by_keyboard");
    // Left and Right move the shown cursor and do not step through the history.
    const std::int32_t at = keyCursor;
    typeKey(vk::Left);
    EXPECT_EQ(keyCursor, boardFlipped ? at + 1 : at - 1);
    EXPECT_LT(viewedNode, 0);
}

// While a file chooser is open the game takes no keys, clicks, wheel, pad or dropped files, as
// under a modal dialog; afterwards it takes them again.
TEST_F(InputDispatch, NothingReachesTheGameWhileAFileChooserIsOpen)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    runSaveGameCommand();
    ASSERT_TRUE(fileChooserOpen());
    const std::uint8_t flipped = boardFlipped;
    const std::int32_t e2 = 52, e4 = 36;
    // Typed into the chooser, as a window manager's absence lets them through: a move by keys,
    // the flip, the mode keys; then a move by clicks, the wheel and a pad's select.
    for (const std::int32_t key : {std::int32_t{vk::Down}, std::int32_t{vk::Enter}, std::int32_t{'F'}, std::int32_t{'A'}})
        typeKey(key);
    clickSquare(e2);
    clickSquare(e4);
    send(platform::WindowEventKind::MouseWheel, 600, 400);
    padEvent(0, padConnectedEvent);
    padEvent(0, defaultPadBindings[0]);
    EXPECT_EQ(keyCursor, -1);
    EXPECT_EQ(selectedSquare, -1);
    EXPECT_EQ(boardFlipped, flipped);
    EXPECT_EQ(gameMode, GameMode::TwoPlayers);
    EXPECT_EQ(currentNode, 0);
    EXPECT_FALSE(engineBusy);

    fileDialogClosed({});
    ASSERT_FALSE(fileChooserOpen());
    clickSquare(e2);
    clickSquare(e4);
    EXPECT_EQ(movesPlayed(), std::vector<std::string>{"e2e4"});
    typeKey('F');
    EXPECT_NE(boardFlipped, flipped);
}

TEST_F(InputDispatch, AWholeCheckersGameByKeyboardWithADoubleJump)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    typeKey('2'); // the Checkers tab, the chooser being closed
    if (engineBusy) servePosition();
    ASSERT_EQ(gameKind, GameKind::Checkers);
    startFrom(GameKind::Checkers, GameMode::TwoPlayers, "B:W18,26:B14");
    const std::int32_t from = checkersSquareToCell(13), middle = checkersSquareToCell(22), end = checkersSquareToCell(29);
    cursorTo(from);
    typeKey(vk::Space); // Select's second key
    EXPECT_EQ(selectedSquare, from);
    cursorTo(middle);
    typeKey(vk::Enter);
    EXPECT_EQ(jumpPath, std::vector<std::int32_t>{middle});
    keyMove({end});
    EXPECT_EQ(movesPlayed(), std::vector<std::string>{"14x23x30"});
    EXPECT_EQ(livePosition.board[static_cast<std::size_t>(end)], 'K');
    EXPECT_EQ(livePosition.result, GameResult::FirstWins);
}

TEST_F(InputDispatch, AWholeShogiGameByKeyboard)
{
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    servePosition();
    typeKey('3');
    if (engineBusy) servePosition();
    ASSERT_EQ(gameKind, GameKind::Shogi);
    startFrom(GameKind::Shogi, GameMode::TwoPlayers, "k8/9/P8/1G7/9/9/9/9/4K4[] w - - 0 1");
    // The gold up beside the pawn, a king's step on each side and back, then the gold mates with the
    // pawn behind it.
    keyMove({28, 19});
    keyMove({0, 1});
    keyMove({76, 67});
    ASSERT_EQ(livePosition.result, GameResult::Running);
    keyMove({1, 0});
    keyMove({19, 9});
    EXPECT_EQ(movesPlayed().size(), 5u);
    EXPECT_EQ(livePosition.result, GameResult::FirstWins) << livePosition.positionText;
}

// From the start position to the game's end with keys alone, each move chosen from the legal list
// (a mate first, then a capture, else the first move; in shogi only moves of the board that open no
// promotion choice) and played by cursor keys and Enter.
TEST_F(InputDispatch, FromTheStartToTheEndByKeyboardInCheckersAndShogi)
{
    for (const char tabKey : {'2', '3'}) {
        SCOPED_TRACE(tabKey);
        newGame(GameKind::Chess, GameMode::TwoPlayers);
        servePosition();
        typeKey(tabKey);
        if (engineBusy) servePosition();
        newGame(gameKind, GameMode::TwoPlayers);
        servePosition();
        ASSERT_EQ(gameKind, tabKey == '2' ? GameKind::Checkers : GameKind::Shogi);
        int plies = 0;
        for (; plies < 600 && livePosition.result == GameResult::Running; ++plies) {
            const std::vector<LegalMove>& legal = livePosition.legalMoves;
            const auto playable = [&](const LegalMove& m) {
                if (m.from < 0 || m.from >= boardCells) return false; // drops need the hand
                if (m.id.back() == '+') return false;
                return std::none_of(legal.begin(), legal.end(), [&](const LegalMove& o) { return o.id == m.id + "+"; });
            };
            const LegalMove* chosen = nullptr;
            for (const auto wanted : {0, 1, 2}) {
                for (const LegalMove& m : legal) {
                    const bool fits = wanted == 0 ? m.notation.find('#') != std::string::npos
                                    : wanted == 1 ? livePosition.board[static_cast<std::size_t>(m.to)] != '.'
                                                  : true;
                    if (fits && playable(m)) {
                        chosen = &m;
                        break;
                    }
                }
                if (chosen != nullptr) break;
            }
            ASSERT_NE(chosen, nullptr) << livePosition.positionText;
            const std::string id = chosen->id;
            std::vector<std::int32_t> squares{chosen->from};
            if (chosen->path.empty()) squares.push_back(chosen->to);
            else squares.insert(squares.end(), chosen->path.begin(), chosen->path.end());
            for (const std::int32_t square : squares) {
                cursorTo(square);
                typeKey(vk::Enter);
            }
            if (engineBusy) servePosition();
            ASSERT_FALSE(movesPlayed().empty());
            ASSERT_EQ(movesPlayed().back(), id);
        }
        // Ended on the board (in 41 plies of checkers and 13 of shogi with this choice of moves).
        EXPECT_NE(livePosition.result, GameResult::Running) << plies << " plies";
        EXPECT_EQ(livePosition.endReason, endFromPosition);
    }
}

TEST_F(InputDispatch, DigitsPickAChooserEntryAndOtherwiseTheGame)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "8/P6k/8/8/8/8/8/K7 w - - 0 1");
    keyMove({8, 0});
    ASSERT_TRUE(moveChooserOpen());
    ASSERT_GE(moveChooser.size(), 2u);
    const std::string second = livePosition.legalMoves[static_cast<std::size_t>(moveChooser[1])].id;
    typeKey('2');
    if (engineBusy) servePosition();
    EXPECT_EQ(movesPlayed(), std::vector<std::string>{second});
    EXPECT_EQ(gameKind, GameKind::Chess);
    typeKey('2');
    if (engineBusy) servePosition();
    EXPECT_EQ(gameKind, GameKind::Checkers);
}

TEST_F(InputDispatch, EscPeelsOneLayerAPressOnTheGameScreen)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    windowPointer.pressSquare = 52;
    selectedSquare = 52;
    jumpPath = {36};
    premoveQueue.push_back({51, 35});
    practiceKind = 3;
    findBestMoveActive = 1;
    hidePieces = 1;
    padFocusMode = 1;

    typeKey(vk::Escape); // the press
    EXPECT_EQ(windowPointer.pressSquare, -1);
    EXPECT_EQ(selectedSquare, -1);
    EXPECT_FALSE(jumpPath.empty());
    typeKey(vk::Escape); // the jump being entered
    EXPECT_TRUE(jumpPath.empty());
    EXPECT_FALSE(premoveQueue.empty());
    typeKey(vk::Escape); // the premoves
    EXPECT_TRUE(premoveQueue.empty());
    EXPECT_EQ(practiceKind, 3);
    typeKey(vk::Escape); // the practice
    EXPECT_EQ(practiceKind, 0);
    EXPECT_EQ(findBestMoveActive, 0);
    EXPECT_EQ(hidePieces, 0);
    EXPECT_EQ(padFocusMode, 0);
    EXPECT_EQ(screenState, ScreenState::Game);
}

TEST_F(InputDispatch, EscOnPagesAndDialogs)
{
    // The controls page goes back to the settings page, which goes back to the game with a line.
    screenState = ScreenState::Controls;
    bindingSlotListening = 466;
    typeKey(vk::Escape); // only the listening stops
    EXPECT_EQ(bindingSlotListening, -1);
    EXPECT_EQ(screenState, ScreenState::Controls);
    typeKey(vk::Escape);
    EXPECT_EQ(screenState, ScreenState::Settings);
    pendingLine = -1;
    const std::int32_t lineBefore = shownLine;
    typeKey(vk::Escape);
    EXPECT_EQ(screenState, ScreenState::Game);
    EXPECT_TRUE(shownLine != lineBefore || pendingLine >= 0);

    // The leave dialog takes only Cancel.
    tournamentDialog = 4;
    typeKey('F');
    EXPECT_EQ(tournamentDialog, 4);
    typeKey(vk::Escape);
    EXPECT_EQ(tournamentDialog, 0);

    // The organiser: a game card's chooser first, then back to the game.
    screenState = ScreenState::Tournament;
    forfeitChoiceGame = 2;
    typeKey(vk::Escape);
    EXPECT_EQ(forfeitChoiceGame, -1);
    EXPECT_EQ(screenState, ScreenState::Tournament);
    typeKey(vk::Escape);
    EXPECT_EQ(screenState, ScreenState::Game);

    // A second key bound to Cancel cancels too.
    ASSERT_EQ(bindKey(14, 1, 'Q'), -1);
    screenState = ScreenState::NewGame;
    typeKey('Q');
    EXPECT_EQ(screenState, ScreenState::Game);
}

TEST_F(InputDispatch, TheControlsPageTakesKeysAndSavesThemToTheSettingsFile)
{
    ScratchFolder folder;
    settingsFilePath = folder / "Tovrin-settings.txt";
    settingsFileTime = 0;
    screenState = ScreenState::Controls;
    runCommand(466); // Analysis, first key
    ASSERT_EQ(bindingSlotListening, 466);
    typeKey('Q');
    EXPECT_EQ(keyBindings[3][0], 'Q');
    EXPECT_EQ(bindingSlotListening, -1);
    runCommand(467);
    typeKey('F'); // Flip's: refused, still listening, the holder named
    EXPECT_EQ(bindingConflict, 0);
    EXPECT_EQ(bindingSlotListening, 467);
    typeKey((vk::F1 + 4));
    EXPECT_EQ(keyBindings[3][1], (vk::F1 + 4));
    EXPECT_EQ(bindingConflict, -1);
    runCommand(451); // the controller tab, a pad slot
    runCommand(522);
    padEvent(0, padConnectedEvent);
    padEvent(0, padLeft); // directions are not bound
    EXPECT_EQ(bindingSlotListening, 522);
    padEvent(0, 15);
    EXPECT_EQ(padBindings[2], 15);
    runCommand(450);
    renderTo("input_dispatch", "controls_page_rebound");

    serviceCalls = ServiceCalls{};
    runCommand(445);
    EXPECT_EQ(serviceCalls.sounds.back(), 3);
    restoreDefaultBindings();
    loadSettings();
    EXPECT_EQ(keyBindings[3], (std::array<std::int32_t, 2>{'Q', (vk::F1 + 4)}));
    EXPECT_EQ(padBindings[2], 15);
    // Now the game screen's Analysis key is Q.
    screenState = ScreenState::Game;
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    typeKey('Q');
    if (engineBusy) servePosition();
    EXPECT_EQ(gameMode, GameMode::Analysis);

    // Edited elsewhere since it was read: the save is refused with sound 9, the edit kept.
    const auto before = std::filesystem::last_write_time(settingsFilePath);
    ASSERT_TRUE(platform::replaceFileDurably(settingsFilePath, settingsFilePath.string() + ".x", "tovrin-settings 1\n"));
    std::filesystem::last_write_time(settingsFilePath, before + std::chrono::seconds(5));
    runCommand(445);
    EXPECT_EQ(serviceCalls.sounds.back(), 9);
    EXPECT_EQ(platform::readRegularFile(settingsFilePath).value_or(""), "tovrin-settings 1\n");
    settingsFilePath.clear();
}

struct PageCase {
    ScreenState page;
    CommandId command; // a button of the page (-1 its first), and what Enter on it does
    std::function<bool()> ran;
};

TEST_F(InputDispatch, KeysWalkTheFocusOverEveryPageAndEnterRunsIt)
{
    const PageCase pages[] = {
        {ScreenState::Settings, 440, [] { return screenState == ScreenState::Controls; }},
        {ScreenState::Language, 61, [] { return languageIndex == 1 && screenState == ScreenState::Game; }},
        {ScreenState::NewGame, 331, [] { return newGameMode == 1; }},
        {ScreenState::ConfirmResign, settingsCommand, [] { return screenState == ScreenState::Game; }},
        {ScreenState::ConfirmDraw, settingsCommand, [] { return screenState == ScreenState::Game; }},
        {ScreenState::Controls, 451, [] { return controlsTab == 1; }},
        {ScreenState::Tournament, -1, [] { return true; }}, // its first button, whatever it does
    };
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    for (const PageCase& c : pages) {
        const int page = static_cast<int>(c.page);
        screenState = c.page;
        focusedCommand = -1;
        paintFrame();
        ASSERT_FALSE(hitRegions.empty()) << page;
        typeKey(vk::Tab);
        EXPECT_EQ(focusedCommand, hitRegions.front().command) << page;
        typeKey(vk::Tab, platform::modifierShift);
        EXPECT_EQ(focusedCommand, hitRegions.back().command) << page;
        typeKey(vk::Tab);
        // Down walks to a button lower on the page, or stays at the bottom one.
        const auto centreY = [](CommandId id) {
            for (const HitRegion& r : hitRegions)
                if (r.command == id) return r.y + r.height / 2;
            return -1.0f;
        };
        const CommandId top = focusedCommand;
        typeKey(vk::Down);
        EXPECT_GE(centreY(focusedCommand), centreY(top)) << page;
        // Bound actions do nothing on a page.
        const std::uint8_t flipped = boardFlipped;
        typeKey('F');
        EXPECT_EQ(boardFlipped, flipped) << page;
        // Enter runs the focused button.
        const CommandId command = c.command >= 0 ? c.command : hitRegions.front().command;
        const bool registered = std::any_of(hitRegions.begin(), hitRegions.end(), [&](const HitRegion& r) { return r.command == command; });
        ASSERT_TRUE(registered) << page << " has no " << command;
        focusedCommand = command;
        typeKey(vk::Enter);
        EXPECT_TRUE(c.ran()) << page;
        EXPECT_EQ(focusedCommand, -1) << page; // the dispatcher clears it
        languageIndex = 0;
        setTextLanguage(0);
    }
}

TEST_F(InputDispatch, LeftAndRightStepAFocusedSlider)
{
    screenState = ScreenState::NewGame;
    customBaseSeconds = 300;
    timePreset = 0;
    focusedCommand = 350;
    typeKey(vk::Right);
    EXPECT_EQ(customBaseSeconds, 360);
    EXPECT_EQ(timePreset, 19);
    screenState = ScreenState::Settings;
    volume = 0;
    focusedCommand = 354;
    typeKey(vk::Left);
    EXPECT_EQ(volume, 0);
    typeKey(vk::Right);
    EXPECT_EQ(volume, 1);
    screenState = ScreenState::Controls;
    stickRepeatDelay = 595;
    focusedCommand = 397;
    typeKey(vk::Right);
    EXPECT_EQ(stickRepeatDelay, 600);
    volume = 60;
}

TEST_F(InputDispatch, PadFocusModeWalksEveryPageAndTheGameScreen)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    padEvent(0, padConnectedEvent);
    for (const ScreenState page : {ScreenState::Settings, ScreenState::Language, ScreenState::NewGame, ScreenState::ConfirmResign,
                                   ScreenState::ConfirmDraw, ScreenState::Controls, ScreenState::Tournament}) {
        screenState = page;
        focusedCommand = -1;
        paintFrame();
        padEvent(0, padDown); // from no focus: the first button
        EXPECT_EQ(focusedCommand, hitRegions.front().command) << static_cast<int>(page);
        padEvent(0, padRight);
        EXPECT_GE(focusedCommand, 0) << static_cast<int>(page);
    }
    // The settings button (Start) from a page, then B is Esc: back to the game.
    screenState = ScreenState::Controls;
    padEvent(0, 6);
    EXPECT_EQ(screenState, ScreenState::Settings);
    padEvent(0, 6);
    EXPECT_EQ(screenState, ScreenState::Game);

    // On the game screen View turns focus mode on, A runs the focused button and keeps the focus.
    paintFrame();
    padEvent(0, 14);
    ASSERT_EQ(padFocusMode, 1);
    EXPECT_EQ(focusedCommand, hitRegions.front().command);
    padEvent(0, padRight);
    padEvent(0, padDown);
    renderTo("input_dispatch", "pad_focus_on_the_game_screen");
    focusedCommand = flipCommand;
    const std::uint8_t flipped = boardFlipped;
    padEvent(0, 5);
    EXPECT_NE(boardFlipped, flipped);
    EXPECT_EQ(focusedCommand, flipCommand);
    padEvent(0, 6); // B leaves focus mode
    EXPECT_EQ(padFocusMode, 0);
    EXPECT_EQ(focusedCommand, -1);
}

TEST_F(InputDispatch, PadCursorsPlayOnTheBoardAndPadsShareATwoPlayerBoard)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    padEvent(0, padConnectedEvent);
    padEvent(1, padConnectedEvent);
    EXPECT_EQ(padSide(0), 0);
    EXPECT_EQ(padSide(1), 1);
    // The first A places the cursor on the own piece nearest the centre; arrows move it.
    padEvent(0, 5);
    const std::int32_t start = padCursors[0];
    ASSERT_GE(start, 48);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(livePosition.board[static_cast<std::size_t>(start)])));
    EXPECT_EQ(selectedSquare, -1);
    padCursors[0] = 52; // e2
    padEvent(0, 5);
    EXPECT_EQ(selectedSquare, 52);
    padEvent(0, padUp);
    padEvent(0, padUp);
    EXPECT_EQ(padCursors[0], 36);
    padCursors[1] = 12;
    renderTo("input_dispatch", "two_pad_cursors");
    padEvent(0, 5);
    if (engineBusy) servePosition();
    EXPECT_EQ(livePosition.board[36], 'P');
    // The second pad plays the second side; the first pad's A on its opponent's turn is a premove
    // only with premoves on.
    premovesOn = 0;
    padCursors[0] = 51;
    padEvent(0, 5);
    EXPECT_EQ(selectedSquare, -1);
    padEvent(1, 7); // X: the next piece of its side
    EXPECT_EQ(padCursors[1], 13);
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(livePosition.board[static_cast<std::size_t>(padCursors[1])])));
    // A third pad has no side and its A does nothing.
    padEvent(2, padConnectedEvent);
    EXPECT_EQ(padSide(2), 2);
    padCursors[2] = 12;
    padEvent(2, 5);
    EXPECT_EQ(selectedSquare, -1);
    // A pad leaving takes only its own cursor; focus mode ends with the last pad.
    padFocusMode = 1;
    padEvent(1, padDisconnectedEvent);
    EXPECT_EQ(padCursors[1], -1);
    EXPECT_EQ(padCursors[0], 51);
    EXPECT_EQ(padFocusMode, 1);
    padEvent(0, padDisconnectedEvent);
    padEvent(2, padDisconnectedEvent);
    EXPECT_EQ(padFocusMode, 0);
    premovesOn = 1;
}

TEST_F(InputDispatch, NextPieceWalksTheShogiHandInOrder)
{
    startFrom(GameKind::Shogi, GameMode::Analysis, "4k4/9/9/9/9/9/9/9/4K4[RPP] w - - 0 1");
    padEvent(0, padConnectedEvent);
    padEvent(0, 7);
    EXPECT_EQ(selectedSquare, handLetterToDropSquare('P'));
    padEvent(0, 7);
    EXPECT_EQ(selectedSquare, handLetterToDropSquare('R'));
    padEvent(0, 7);
    EXPECT_EQ(selectedSquare, handLetterToDropSquare('P'));
}
} // namespace
