// The main window's answers to synthetic events, with the parts still to come recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/tournament_screen_services.h"
#include "link/lan_discovery.h"
#include "records/record_import.h"
#include "records/session_file.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/chrome.h"
#include "shell/pending_hooks.h"
#include "shell/text_entry.h"
#include "shell/window_procedure.h"
#include "tests/doubles/recording.h"

namespace {
using platform::WindowEvent;
using platform::WindowEventKind;

// Canvas point (x, y) in window pixels at scale 1 (the window is the canvas's own size).
WindowEvent mouse(WindowEventKind kind, int x, int y, int button = 1, int clicks = 1)
{
    WindowEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    event.clicks = clicks;
    return event;
}

// Centre of square index on the unflipped 8 x 8 board, in whole canvas units.
int squareX(int square) { return static_cast<int>(boardLeft + (static_cast<float>(square % 8) + 0.5f) * boardCellSize(8)); }
int squareY(int square) { return static_cast<int>(boardTop + (static_cast<float>(square / 8) + 0.5f) * boardCellSize(8)); }

class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetServiceDoubles();
        hitRegions.clear();
        paletteDragActive = 0;
        textEntryKind = TextEntryKind::None;
        textEntryBox = TextEntryBox{};
        windowMinimized = 0;
        screenState = ScreenState::Game;
        loadFailureTime = noLoadFailureTime;
        promotionToastTime = 0;
        loadToastShown = promotionToastShown = 0;
        resultFlashTick = spectatorPageTick = spectatorRepaintTick = 0;
        windowPointer = PointerState{};
        userArrowColour = 0;
        hoveredCommand = -1;
        dialogueFrequency = 4; // no idle remarks repainting in between
        serviceReplies.pickableSide = 0;
        serviceReplies.openTourneyFile = true;
        canvasPlace = canvasPlacement(1260, 810);
        quitRequested = 0;
        boardWidth = 8;
        boardFlipped = 0;
        viewedNode = -1;
        engineBusy = 0;
        matchSeats.fill(-1);
        livePosition = PositionState{};
        livePosition.positionText = "start";
        livePosition.board[12] = 'P';
    }
};

TEST_F(WindowProcedure, PointerIsConvertedToCanvasUnitsThroughTheLetterbox)
{
    struct Case {
        int width, height, x, y, canvasX, canvasY;
    };
    const Case cases[] = {
        {1260, 810, 0, 0, 0, 0},
        {2520, 1620, 1000, 501, 500, 250},   // twice the size, truncated
        {1600, 810, 170, 10, 0, 10},         // bars left and right
        {1260, 1000, 630, 95, 630, 0},       // bars above and below
        {1600, 810, 100, 10, -70, 10},       // in the bar: left of the canvas
    };
    for (const Case& c : cases) {
        canvasPlace = canvasPlacement(c.width, c.height);
        windowPointFromEvent(windowPointer, c.x, c.y);
        EXPECT_EQ(windowPointer.pointerX, c.canvasX) << c.width << "x" << c.height << " at " << c.x;
        EXPECT_EQ(windowPointer.pointerY, c.canvasY) << c.width << "x" << c.height << " at " << c.y;
    }
}

TEST_F(WindowProcedure, SquaresUnderThePointerFollowBoardSizeAndFlip)
{
    const int left = static_cast<int>(boardLeft);
    const int top = static_cast<int>(boardTop);
    const int last = static_cast<int>(boardSide) - 1; // the board's last canvas unit, from its corner
    EXPECT_EQ(squareAtPoint(left, top), 0);
    EXPECT_EQ(squareAtPoint(left + last, top + last), 63);
    EXPECT_EQ(squareAtPoint(left - 1, top), -1);
    EXPECT_EQ(squareAtPoint(left + last + 1, top + 290), -1);
    boardFlipped = 1;
    EXPECT_EQ(squareAtPoint(left, top), 63);
    boardWidth = 9;
    boardFlipped = 0;
    EXPECT_EQ(squareAtPoint(left + last, top + last), 80);
}

TEST_F(WindowProcedure, TimersRunTheirWorkInOrderAndOnlyTheirOwn)
{
    onTimer(animationTimer, 1000000);
    EXPECT_TRUE(serviceCalls.hookCalls.empty());
    onTimer(pollTimer, 1000000);
    EXPECT_EQ(serviceCalls.hookCalls, (std::vector<std::string>{"tournamentTick"}));
}

// The listening window for nearby hosts stays open only on the organiser's Link tab while this
// computer has not joined a host; closing it repaints, so the list stops looking live.
TEST_F(WindowProcedure, ThePollTimerClosesNearbyListeningOffTheLinkTab)
{
    struct Case {
        ScreenState screen;
        std::int32_t tab;
        bool joined;
        bool stillListening;
    };
    const Case cases[] = {
        {ScreenState::Tournament, 4, false, true},
        {ScreenState::Tournament, 0, false, false},
        {ScreenState::Game, 4, false, false},
        {ScreenState::Tournament, 4, true, false},
    };
    lanDiscovery.listenPort = 0; // any free port: the test needs no beacons
    for (const Case& c : cases) {
        resetServiceDoubles();
        screenState = c.screen;
        tournamentTab = c.tab;
        serviceReplies.linkClient = c.joined;
        onTimer(pollTimer, 999900); // whatever else the first tick repaints
        serviceCalls.repaints = 0;
        startListening(lanDiscovery, 1000000, false);
        ASSERT_EQ(lanDiscovery.listening, 1);
        onTimer(pollTimer, 1000100);
        EXPECT_EQ(lanDiscovery.listening, c.stillListening ? 1 : 0) << static_cast<int>(c.screen) << " " << c.tab;
        EXPECT_EQ(serviceCalls.repaints > 0, !c.stillListening);
        // The window's own end closes it as well.
        onTimer(pollTimer, 1000000 + listenWindowMs);
        EXPECT_EQ(lanDiscovery.listening, 0);
    }
    tournamentTab = 0;
    lanDiscovery.listenPort = discoveryPort;
}

TEST_F(WindowProcedure, ThePollTimerEndsTheMoveAnimationOnTime)
{
    static std::int64_t fakeNow = 0;
    const auto savedClock = sessionClock;
    sessionClock = [] { return fakeNow; };
    motionLevel = 100;
    moveAnimationStart = 5000;
    fakeNow = 5099;
    onTimer(pollTimer, 1000000);
    EXPECT_EQ(moveAnimationStart, 5000);
    EXPECT_EQ(serviceCalls.boardRepaints, 0);
    fakeNow = 5100;
    onTimer(animationTimer, 1000000); // not its work
    EXPECT_EQ(moveAnimationStart, 5000);
    onTimer(pollTimer, 1000000);
    EXPECT_EQ(moveAnimationStart, 0);
    EXPECT_EQ(serviceCalls.boardRepaints, 1);
    sessionClock = savedClock;
}

TEST_F(WindowProcedure, LateTimersFireOnceAndDoNotCatchUp)
{
    UiTimers timers;
    startUiTimers(timers, 0);
    EXPECT_EQ(takeDueTimer(timers, 10), 0);
    EXPECT_EQ(timerWaitMs(timers, 10), 14);
    // The loop was stalled for a second: each timer ticks once, then waits a whole period.
    EXPECT_EQ(takeDueTimer(timers, 1000), animationTimer);
    EXPECT_EQ(takeDueTimer(timers, 1000), pollTimer);
    EXPECT_EQ(takeDueTimer(timers, 1000), 0);
    EXPECT_EQ(timerWaitMs(timers, 1000), 24);
    // On time, the period holds: the next animation tick is 24 ms after the last due time.
    EXPECT_EQ(takeDueTimer(timers, 1024), animationTimer);
    EXPECT_EQ(timers.nextAnimation, 1048u);
    // With nothing for the animation timer to do, the loop sleeps until the poll timer's tick.
    EXPECT_EQ(timerWaitMs(timers, 1024, false), 76);
}

TEST_F(WindowProcedure, AnimationTimerHasWorkOnlyForClocksWaitingResultsAndTheOrganiser)
{
    const auto quiet = [] {
        lastClockTick = 0;
        timeControlOn = 0;
        deferredEngineResult.pending = 0;
        gameMode = GameMode::PlayPersona;
        screenState = ScreenState::Game;
    };
    quiet();
    EXPECT_FALSE(animationTimerHasWork());
    struct Case {
        const char* name;
        void (*set)();
        bool work;
    };
    const Case cases[] = {
        {"a running clock", [] { lastClockTick = 1, timeControlOn = 1; }, true},
        {"no clock in analysis", [] { lastClockTick = 1, timeControlOn = 1, gameMode = GameMode::Analysis; }, false},
        {"a result waiting for its time", [] { deferredEngineResult.pending = 1; }, true},
        {"the organiser", [] { screenState = ScreenState::Tournament; }, true},
        {"a settings page", [] { screenState = ScreenState::Settings; }, false},
    };
    for (const Case& c : cases) {
        quiet();
        c.set();
        EXPECT_EQ(animationTimerHasWork(), c.work) << c.name;
    }
    quiet();
}

TEST_F(WindowProcedure, EachEngineMessagePlaysOneReplayStep)
{
    WindowEvent posted;
    posted.kind = WindowEventKind::Posted;
    posted.message = engineOutputMessage;
    // Jumps to the root: each one posts a job, which the test answers by clearing the busy mark.
    replayQueue = {"@0", "@0"};
    handleWindowEvent(posted, 0);
    EXPECT_EQ(replayQueue.size(), 1u);
    engineBusy = 0;
    handleWindowEvent(posted, 1);
    EXPECT_TRUE(replayQueue.empty());
    EXPECT_EQ(serviceCalls.hookCalls, (std::vector<std::string>{"applyRemoteMoves", "applyRemoteMoves"}));
    engineBusy = 0;
}

TEST_F(WindowProcedure, DropRules)
{
    struct Case {
        const char* name;
        bool link, loading;
        DropAction action;
    };
    const Case cases[] = {
        {"/home/a/spring.ttour", false, false, DropAction::OpenTournament},
        {"/home/a/SPRING.TTOUR", false, false, DropAction::OpenTournament},
        {".ttour", false, false, DropAction::ImportGame}, // the name is only the extension
        {"a.ttour.pgn", false, false, DropAction::ImportGame},
        {"game.pgn", false, false, DropAction::ImportGame},
        {"", false, false, DropAction::Ignore},
        {"game.pgn", true, false, DropAction::Ignore},
        {"x.ttour", false, true, DropAction::Ignore},
    };
    for (const Case& c : cases) EXPECT_EQ(dropAction(c.name, c.link, c.loading), c.action) << c.name;
}

TEST_F(WindowProcedure, DroppedFilesOpenImportOrAsk)
{
    serviceReplies.openTourneyFile = false;
    onFileDropped("t.TTOUR");
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundError});
    EXPECT_EQ(screenState, ScreenState::Game);

    serviceReplies.openTourneyFile = true;
    onFileDropped("t.ttour");
    EXPECT_EQ(screenState, ScreenState::Tournament);

    screenState = ScreenState::Game;
    serviceReplies.tournamentHasUnsavedChanges = true;
    onFileDropped("u.ttour");
    EXPECT_EQ(screenState, ScreenState::Tournament);

    // A game file that cannot be read: the toast.
    onFileDropped("no-such-folder/g.pgn");
    EXPECT_EQ(serviceCalls.hookCalls, (std::vector<std::string>{"open t.TTOUR", "open t.ttour", "ask u.ttour"}));
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundError, soundError}));
    EXPECT_NE(loadFailureTime, noLoadFailureTime);
    EXPECT_EQ(serviceCalls.repaints, 5);

    // Ignored drops change nothing, not even the picture.
    serviceCalls.hookCalls.clear();
    matchSeats[seatLinkGame] = 0;
    onFileDropped("g.pgn");
    matchSeats[seatLinkGame] = -1;
    pendingSession.pending = true;
    onFileDropped("g.pgn");
    pendingSession.pending = false;
    EXPECT_TRUE(serviceCalls.hookCalls.empty());
    EXPECT_EQ(serviceCalls.repaints, 5);
}

TEST_F(WindowProcedure, CloseGuardKeepsTheWindowWhileATournamentIsUnsaved)
{
    serviceReplies.tournamentHasUnsavedChanges = true;
    handleWindowEvent(mouse(WindowEventKind::Close, 0, 0), 0);
    EXPECT_EQ(quitRequested, 0);
    EXPECT_EQ(serviceCalls.hookCalls, std::vector<std::string>{"askBeforeQuitting"});
    serviceReplies.tournamentHasUnsavedChanges = false;
    handleWindowEvent(mouse(WindowEventKind::Close, 0, 0), 0);
    EXPECT_EQ(quitRequested, 1);
}

// The window system follows the close of the last window with a quit of its own, and a signal
// arrives as a quit alone: each is a close request, which asks while a tournament is unsaved.
TEST_F(WindowProcedure, TheQuitAfterACloseAndASignalAskAsTheCloseButtonDoes)
{
    const std::vector<std::vector<WindowEventKind>> ways = {{WindowEventKind::Close, WindowEventKind::Quit},
                                                            {WindowEventKind::Quit}};
    for (const std::vector<WindowEventKind>& way : ways) {
        resetServiceDoubles();
        serviceReplies.tournamentHasUnsavedChanges = true;
        for (const WindowEventKind kind : way) handleWindowEvent(mouse(kind, 0, 0), 0);
        EXPECT_EQ(quitRequested, 0) << way.size() << " events";
        EXPECT_EQ(serviceCalls.hookCalls, std::vector<std::string>(way.size(), "askBeforeQuitting"));
    }
    serviceReplies.tournamentHasUnsavedChanges = false;
    handleWindowEvent(mouse(WindowEventKind::Quit, 0, 0), 0);
    EXPECT_EQ(quitRequested, 1);
}

TEST_F(WindowProcedure, LosingTheCaptureEndsASliderDrag)
{
    hitRegions = {{0, 0, 300, 810, 350}};
    handleWindowEvent(mouse(WindowEventKind::MouseDown, 100, 200), 0);
    handleWindowEvent(mouse(WindowEventKind::MouseMove, 140, 200), 0);
    EXPECT_EQ(windowPointer.activeSlider, 350);
    EXPECT_EQ(windowPointer.mouseCaptured, 1);
    releaseMouse(windowPointer);
    EXPECT_EQ(windowPointer.activeSlider, -1);
    handleWindowEvent(mouse(WindowEventKind::MouseMove, 180, 200), 0);
    EXPECT_EQ(serviceCalls.sliderDrags, (std::vector<std::pair<int, int>>{{350, 100}, {350, 140}}));
    // The two slider ids that are buttons run as commands.
    hitRegions = {{0, 0, 300, 810, 352}};
    handleWindowEvent(mouse(WindowEventKind::MouseDown, 100, 200), 0);
    EXPECT_EQ(windowPointer.activeSlider, -1);
    EXPECT_EQ(serviceCalls.commands, std::vector<CommandId>{352});
}

TEST_F(WindowProcedure, DoublePressOnAnEmptySquareClearsItsArrows)
{
    const int empty = 20;
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(empty), squareY(empty)), 1000);
    handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(empty), squareY(empty)), 1000);
    EXPECT_TRUE(serviceCalls.clearedArrows.empty());
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(empty), squareY(empty)), 1300);
    EXPECT_EQ(serviceCalls.clearedArrows, std::vector<std::string>{"start"});
    EXPECT_EQ(windowPointer.lastTapSquare, -1);

    struct Case {
        const char* what;
        int first, second;
        std::uint64_t gap;
    };
    const Case noDoublePress[] = {
        {"too slow", empty, empty, 501},
        {"another square", empty, empty + 1, 100},
        {"an occupied square", 12, 12, 100},
    };
    for (const Case& c : noDoublePress) {
        serviceCalls.clearedArrows.clear();
        windowPointer.lastTapSquare = -1;
        selectedSquare = -1;
        handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(c.first), squareY(c.first)), 5000);
        handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(c.first), squareY(c.first)), 5000);
        selectedSquare = -1;
        handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(c.second), squareY(c.second)), 5000 + c.gap);
        handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(c.second), squareY(c.second)), 5000 + c.gap);
        EXPECT_TRUE(serviceCalls.clearedArrows.empty()) << c.what;
    }
}

TEST_F(WindowProcedure, ClicksWhileTheEngineThinksGoToBoardInputAsAPair)
{
    engineBusy = 1;
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(12), squareY(12)), 0);
    EXPECT_EQ(selectedSquare, -1); // nothing is picked up while the engine thinks
    handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(28), squareY(28)), 0);
    EXPECT_EQ(serviceCalls.boardClicks, (std::vector<std::int32_t>{12, 28}));
    EXPECT_EQ(windowPointer.mouseCaptured, 0);

    // Not busy: the press selects the piece; releasing elsewhere without a drag adds nothing.
    engineBusy = 0;
    serviceCalls.boardClicks.clear();
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(12), squareY(12)), 0);
    EXPECT_EQ(selectedSquare, 12);
    handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(12), squareY(12)), 0);
    EXPECT_TRUE(serviceCalls.boardClicks.empty());
}

TEST_F(WindowProcedure, DraggingAPieceClicksItsTarget)
{
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(12), squareY(12)), 0);
    handleWindowEvent(mouse(WindowEventKind::MouseMove, squareX(20), squareY(20)), 0);
    EXPECT_EQ(dragSquare, 12);
    handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(28), squareY(28)), 0);
    EXPECT_EQ(dragSquare, -1);
    EXPECT_EQ(serviceCalls.boardClicks, std::vector<std::int32_t>{28});
}

// A right press and release, with the modifier keys held at the release.
void rightClick(int from, int to, std::uint32_t modifiers = 0)
{
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(from), squareY(from), 3), 0);
    WindowEvent up = mouse(WindowEventKind::MouseUp, squareX(to), squareY(to), 3);
    up.modifiers = modifiers;
    handleWindowEvent(up, 0);
}

TEST_F(WindowProcedure, RightDragsToggleArrowsAndMarksOfTheShownPosition)
{
    userArrowColour = 4;
    rightClick(12, 28);
    ASSERT_EQ(userArrows.size(), 1u);
    EXPECT_EQ(userArrows[0].colour, 0xFFF3D6u);
    EXPECT_EQ(userArrows[0].positionText, "start");
    // The same arrow again removes it, whatever colour the second drag would have drawn.
    rightClick(12, 28, platform::modifierCtrl);
    EXPECT_TRUE(userArrows.empty());
    EXPECT_EQ(windowPointer.mouseCaptured, 0);

    // Shift on an empty square marks it red instead of clearing the arrows.
    rightClick(20, 20, platform::modifierShift);
    ASSERT_EQ(userArrows.size(), 1u);
    EXPECT_EQ(userArrows[0].fromSquare, 20);
    EXPECT_EQ(userArrows[0].toSquare, 20);
    EXPECT_EQ(userArrows[0].colour, 0xE8463Au);
    // A plain right click on an empty square clears the position's arrows; on a piece it marks it.
    rightClick(21, 21);
    EXPECT_EQ(serviceCalls.clearedArrows, std::vector<std::string>{"start"});
    rightClick(12, 12, platform::modifierAlt);
    EXPECT_EQ(userArrows.back().colour, 0x2FE07Au);
    // Released off the board: nothing.
    const std::size_t before = userArrows.size();
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(12), squareY(12), 3), 0);
    handleWindowEvent(mouse(WindowEventKind::MouseUp, 100, 100, 3), 0);
    EXPECT_EQ(userArrows.size(), before);
}

TEST_F(WindowProcedure, TheSixHundredAndFirstArrowPushesOutTheOldest)
{
    for (int i = 0; i < 600; ++i) {
        std::string text = "p";
        text += std::to_string(i);
        userArrows.push_back({i % 64, (i + 1) % 64, 0, text});
    }
    rightClick(12, 28);
    ASSERT_EQ(userArrows.size(), 600u);
    EXPECT_EQ(userArrows.front().positionText, "p1");
    EXPECT_EQ(userArrows.back().positionText, "start");
}

TEST_F(WindowProcedure, RightClicksCancelPremovesBeforeTouchingArrows)
{
    // On a premove's target: that premove goes, the selection with it.
    premoveQueue.push_back({12, 20});
    selectedSquare = 12;
    matchSeats[seatPremoveSide] = 1;
    serviceReplies.cancelPremoveTo = true;
    rightClick(20, 20);
    EXPECT_EQ(serviceCalls.hookCalls, std::vector<std::string>{"cancelPremoveTo 20"});
    EXPECT_EQ(selectedSquare, -1);
    EXPECT_EQ(matchSeats[seatPremoveSide], -1);
    EXPECT_TRUE(serviceCalls.clearedArrows.empty());

    // On another empty square with queued clicks: both queues are emptied.
    serviceReplies.cancelPremoveTo = false;
    clickQueue.push_back(12);
    selectedSquare = 12;
    rightClick(30, 30);
    EXPECT_TRUE(premoveQueue.empty());
    EXPECT_TRUE(clickQueue.empty());
    EXPECT_EQ(selectedSquare, -1);
    EXPECT_TRUE(serviceCalls.clearedArrows.empty());

    // With arrows on the live position the same click clears the arrows instead.
    clickQueue.push_back(12);
    userArrows.push_back({1, 2, 0, "start"});
    rightClick(30, 30);
    EXPECT_EQ(clickQueue.size(), 1u);
    EXPECT_EQ(serviceCalls.clearedArrows, std::vector<std::string>{"start"});
}

TEST_F(WindowProcedure, PositionEditorPressesPlaceMoveAndErasePieces)
{
    gameKind = GameKind::Chess;
    editorActive = 1;
    editorBoard = std::string(64, '.');
    editorBoard[12] = 'P';
    editorPromoted[12] = 1;
    editorError = 3;
    editorPaletteChoice = 4; // the white knight
    auto press = [](int x, int y) { handleWindowEvent(mouse(WindowEventKind::MouseDown, x, y), 0); };
    auto move = [](int x, int y) { handleWindowEvent(mouse(WindowEventKind::MouseMove, x, y), 0); };
    auto release = [](int x, int y) { handleWindowEvent(mouse(WindowEventKind::MouseUp, x, y), 0); };

    // A click on a square places the palette piece there.
    press(squareX(20), squareY(20));
    EXPECT_EQ(windowPointer.editorDragSource, 20);
    EXPECT_EQ(windowPointer.mouseCaptured, 1);
    release(squareX(20), squareY(20));
    EXPECT_EQ(editorBoard[20], 'N');
    // A small wobble is still a click; a drag onto another square moves the piece.
    press(squareX(12), squareY(12));
    move(squareX(12) + 4, squareY(12) + 4);
    EXPECT_EQ(windowPointer.editorDragMoved, 0);
    move(squareX(13), squareY(12));
    EXPECT_EQ(windowPointer.editorDragMoved, 1);
    release(squareX(13), squareY(12));
    EXPECT_EQ(editorBoard[12], '.');
    EXPECT_EQ(editorBoard[13], 'P');
    EXPECT_EQ(editorPromoted[13], 1);
    // A drag back onto its own square does nothing.
    press(squareX(13), squareY(13));
    move(squareX(14), squareY(13));
    release(squareX(13), squareY(13));
    EXPECT_EQ(editorBoard[13], 'P');
    EXPECT_EQ(editorBoard[20], 'N');

    // Dragged off the board: the piece is erased.
    editorError = 3;
    press(squareX(13), squareY(13));
    move(squareX(13), 40);
    release(squareX(13), 40);
    EXPECT_EQ(editorBoard[13], '.');
    EXPECT_EQ(editorPromoted[13], 0);
    EXPECT_EQ(editorError, 0);
    EXPECT_EQ(windowPointer.mouseCaptured, 0);

    // A palette piece dropped on the board is placed, forced; the drag ends either way.
    paletteDragActive = 1;
    press(100, 100);
    release(squareX(5), squareY(5));
    EXPECT_EQ(editorBoard[5], 'N');
    EXPECT_EQ(paletteDragActive, 0);

    // A right press erases at once; no arrow is started.
    editorBoard[7] = 'q';
    editorError = 2;
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(7), squareY(7), 3), 0);
    EXPECT_EQ(editorBoard[7], '.');
    EXPECT_EQ(editorError, 0);
    EXPECT_EQ(windowPointer.rightDragSquare, -1);
    // The wheel does not step through moves in the editor.
    handleWindowEvent([] { WindowEvent e; e.kind = WindowEventKind::MouseWheel; e.wheel = 1; return e; }(), 0);
    EXPECT_TRUE(serviceCalls.commands.empty());
}

TEST_F(WindowProcedure, ThePollTimerShowsAndHidesTheToastsOnTime)
{
    struct Step {
        std::uint64_t now;
        int repaints; // total so far
    };
    // Just after boot the tick clock is small: no toast at start.
    onTimer(pollTimer, 50);
    EXPECT_EQ(loadToastShown, 0);
    loadFailureTime = 10000;
    const Step steps[] = {{10050, 1}, {10150, 1}, {13999, 1}, {14000, 2}, {14100, 2}};
    for (const Step& step : steps) {
        onTimer(pollTimer, step.now);
        EXPECT_EQ(serviceCalls.repaints, step.repaints) << step.now;
    }
    // The must-promote toast: 3200 ms; 0 means none.
    promotionToastTime = 20000;
    onTimer(pollTimer, 20000);
    EXPECT_EQ(promotionToastShown, 1);
    onTimer(pollTimer, 23199);
    EXPECT_EQ(promotionToastShown, 1);
    onTimer(pollTimer, 23200);
    EXPECT_EQ(promotionToastShown, 0);
    EXPECT_EQ(serviceCalls.repaints, 4);
    promotionToastTime = 0;
    onTimer(pollTimer, 100);
    EXPECT_EQ(promotionToastShown, 0);
}

TEST_F(WindowProcedure, TheSpectatorDisplayRedrawsForItsClocksAndHint)
{
    screenState = ScreenState::Spectator;
    onTimer(pollTimer, 1000);
    onTimer(pollTimer, 1100); // too soon
    onTimer(pollTimer, 1221);
    EXPECT_EQ(serviceCalls.repaints, 2);
    // The page turn and the result flash repaint on every animation tick while they run.
    serviceCalls.repaints = 0;
    spectatorPageTick = 5000;
    onTimer(animationTimer, 5649);
    onTimer(animationTimer, 5650);
    EXPECT_EQ(serviceCalls.repaints, 1);
    resultFlashTick = 6000;
    screenState = ScreenState::Tournament;
    onTimer(animationTimer, 7299);
    onTimer(animationTimer, 7300);
    EXPECT_EQ(serviceCalls.repaints, 2);
    // A mouse move after three quiet seconds brings the exit hint back.
    screenState = ScreenState::Spectator;
    serviceCalls.repaints = 0;
    handleWindowEvent(mouse(WindowEventKind::MouseMove, 1, 1), 10000);
    handleWindowEvent(mouse(WindowEventKind::MouseMove, 2, 1), 12999);
    EXPECT_EQ(serviceCalls.repaints, 1);
}

TEST_F(WindowProcedure, ClosingWithAnUnsavedTournamentLeavesTheSpectatorDisplayFirst)
{
    serviceReplies.tournamentHasUnsavedChanges = true;
    screenState = ScreenState::Spectator;
    handleWindowEvent(mouse(WindowEventKind::Close, 0, 0), 0);
    EXPECT_EQ(quitRequested, 0);
    EXPECT_EQ(serviceCalls.hookCalls, (std::vector<std::string>{"leaveSpectatorScreen", "askBeforeQuitting"}));
}

TEST_F(WindowProcedure, FrameTicksRepaintOnlyWhatMoves)
{
    static std::int64_t fakeNow = 0;
    const auto savedClock = sessionClock;
    sessionClock = [] { return fakeNow; };
    auto tick = [] {
        windowInvalid = 0;
        boardDirty = 0;
        onFrameTick();
    };
    // Effects off: a running board pulse repaints once and ends at once.
    motionLevel = 0;
    tick();
    EXPECT_EQ(windowInvalid, 0);
    boardEffectSquare = 20;
    boardEffectStart = 0;
    fakeNow = 100;
    tick();
    EXPECT_EQ(windowInvalid, 1);
    EXPECT_EQ(boardEffectSquare, -1);
    // Effects on: the pulse runs its 520 ms, and every tick invalidates.
    motionLevel = 100;
    boardEffectSquare = 20;
    fakeNow = 519;
    tick();
    EXPECT_EQ(boardEffectSquare, 20);
    EXPECT_EQ(boardDirty, 1);
    fakeNow = 520;
    tick();
    EXPECT_EQ(boardEffectSquare, -1);
    tick();
    EXPECT_EQ(windowInvalid, 1);
    EXPECT_EQ(boardDirty, 0);
    // Minimised: nothing at all.
    windowMinimized = 1;
    tick();
    EXPECT_EQ(windowInvalid, 0);
    sessionClock = savedClock;
}

TEST_F(WindowProcedure, PostedPadAndTextEntryMessagesCarryTheirParameters)
{
    WindowEvent posted;
    posted.kind = WindowEventKind::Posted;
    posted.message = gamepadMessage;
    posted.wParam = 2;
    posted.lParam = 0x1205; // only the low byte is the button
    handleWindowEvent(posted, 0);
    EXPECT_EQ(serviceCalls.padEvents, (std::vector<std::pair<int, int>>{{2, 5}}));

    // Enter or Esc in a box becomes its command only for the single-line boxes.
    const struct {
        bool open;
        TextEntryKind kind;
        std::vector<CommandId> commands;
    } cases[] = {
        {false, TextEntryKind::None, {}},
        {false, TextEntryKind::PlayerNames, {}},  // closed since
        {true, TextEntryKind::PositionText, {}}, // its own buttons commit
        {true, TextEntryKind::PlayerNames, {90}},
        {true, TextEntryKind::Alias, {90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        serviceCalls.commands.clear();
        textEntryBox.open = c.open;
        textEntryKind = c.kind;
        posted.message = textEntryMessage;
        posted.wParam = 90;
        handleWindowEvent(posted, 0);
        EXPECT_EQ(serviceCalls.commands, c.commands);
    }
}
} // namespace
