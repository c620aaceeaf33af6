// The main window's answers to synthetic events, with the parts still to come recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "shell/draw/chrome.h"
#include "shell/pending_hooks.h"
#include "shell/window_procedure.h"
#include "tests/doubles/recording.h"

namespace {
std::vector<std::string> hookCalls;
int pickableAnswer = 0;
bool unsavedAnswer = false;
bool openAnswer = true;
bool importAnswer = true;
bool loadPendingAnswer = false;
std::vector<std::pair<int, int>> sliderDrags;
std::vector<std::string> clearedArrows;
} // namespace

void tournamentTick() { hookCalls.push_back("tournamentTick"); }
bool tournamentHasUnsavedChanges() { return unsavedAnswer; }
void askBeforeQuitting() { hookCalls.push_back("askBeforeQuitting"); }
void leaveSpectatorScreen() { hookCalls.push_back("leaveSpectatorScreen"); }
void pickSpectatorGridBoard(int, int) { hookCalls.push_back("pickSpectatorGridBoard"); }
void askBeforeOpeningTournament(const std::string& name) { hookCalls.push_back("ask " + name); }
bool openTourneyFile(const std::string& name)
{
    hookCalls.push_back("open " + name);
    return openAnswer;
}
void closeTournamentJournal() {}
bool importGameFile(const std::string& name)
{
    hookCalls.push_back("import " + name);
    return importAnswer;
}
void showLoadFailureToast() { hookCalls.push_back("loadFailureToast"); }
bool sessionLoadPending() { return loadPendingAnswer; }
bool loadBackupHeld() { return false; }
void replayStep() { hookCalls.push_back("replayStep"); }
void pollDiscovery() { hookCalls.push_back("pollDiscovery"); }
void applyRemoteMoves() { hookCalls.push_back("applyRemoteMoves"); }
void shutdownLink() {}
void dragSlider(int command, int x) { sliderDrags.emplace_back(command, x); }
int pickableSide(int square)
{
    return livePosition.board[static_cast<std::size_t>(square)] != '.' ? pickableAnswer : -1;
}
std::int64_t loadFailureTime = -100000;
std::int64_t promotionToastTime = 0;
bool textEntryOpen() { return false; }
bool moveChooserOpen() { return false; }
void clearUserArrows(const std::string& text) { clearedArrows.push_back(text); }
void rightDragEnded(int, int) {}
void onKeyDown(int) {}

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

// Centre of square index on the unflipped 8 x 8 board.
int squareX(int square) { return 310 + (square % 8) * 76 + 38; }
int squareY(int square) { return 110 + (square / 8) * 76 + 38; }

class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetServiceDoubles();
        hookCalls.clear();
        sliderDrags.clear();
        clearedArrows.clear();
        hitRegions.clear();
        pickableAnswer = 0;
        unsavedAnswer = false;
        openAnswer = true;
        importAnswer = true;
        loadPendingAnswer = false;
        canvasPlace = canvasPlacement(1260, 810);
        activeSlider = pressSquare = rightDragSquare = lastTapSquare = lastTapNode = -1;
        pieceDragActive = selectedOnPress = 0;
        lastTapText.clear();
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
        windowPointFromEvent(c.x, c.y);
        EXPECT_EQ(pointerX, c.canvasX) << c.width << "x" << c.height << " at " << c.x;
        EXPECT_EQ(pointerY, c.canvasY) << c.width << "x" << c.height << " at " << c.y;
    }
}

TEST_F(WindowProcedure, SquaresUnderThePointerFollowBoardSizeAndFlip)
{
    EXPECT_EQ(squareAtPoint(310, 110), 0);
    EXPECT_EQ(squareAtPoint(919, 719), 63);
    EXPECT_EQ(squareAtPoint(309, 110), -1);
    EXPECT_EQ(squareAtPoint(920, 400), -1);
    boardFlipped = 1;
    EXPECT_EQ(squareAtPoint(310, 110), 63);
    boardWidth = 9;
    boardFlipped = 0;
    EXPECT_EQ(squareAtPoint(919, 719), 80);
}

TEST_F(WindowProcedure, TimersRunTheirWorkInOrderAndOnlyTheirOwn)
{
    onTimer(animationTimer);
    EXPECT_TRUE(hookCalls.empty());
    onTimer(pollTimer);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"tournamentTick", "pollDiscovery"}));
}

TEST_F(WindowProcedure, ThePollTimerEndsTheMoveAnimationOnTime)
{
    static std::int64_t fakeNow = 0;
    const auto savedClock = sessionClock;
    sessionClock = [] { return fakeNow; };
    motionLevel = 100;
    moveAnimationStart = 5000;
    fakeNow = 5099;
    onTimer(pollTimer);
    EXPECT_EQ(moveAnimationStart, 5000);
    EXPECT_EQ(serviceCalls.boardRepaints, 0);
    fakeNow = 5100;
    onTimer(animationTimer); // not its work
    EXPECT_EQ(moveAnimationStart, 5000);
    onTimer(pollTimer);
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
}

TEST_F(WindowProcedure, EachEngineMessagePlaysOneReplayStep)
{
    WindowEvent posted;
    posted.kind = WindowEventKind::Posted;
    posted.message = engineOutputMessage;
    handleWindowEvent(posted, 0);
    handleWindowEvent(posted, 1);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"replayStep", "applyRemoteMoves", "replayStep",
                                                   "applyRemoteMoves"}));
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
    openAnswer = false;
    onFileDropped("t.TTOUR");
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundError});
    EXPECT_EQ(screenState, ScreenState::Game);

    openAnswer = true;
    onFileDropped("t.ttour");
    EXPECT_EQ(screenState, ScreenState::Tournament);

    screenState = ScreenState::Game;
    unsavedAnswer = true;
    onFileDropped("u.ttour");
    EXPECT_EQ(screenState, ScreenState::Tournament);

    importAnswer = false;
    onFileDropped("g.pgn");
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"open t.TTOUR", "open t.ttour", "ask u.ttour", "import g.pgn",
                                                   "loadFailureToast"}));
    EXPECT_EQ(serviceCalls.repaints, 4);

    // Ignored drops change nothing, not even the picture.
    hookCalls.clear();
    matchSeats[2] = 0;
    onFileDropped("g.pgn");
    matchSeats[2] = -1;
    loadPendingAnswer = true;
    onFileDropped("g.pgn");
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(serviceCalls.repaints, 4);
}

TEST_F(WindowProcedure, CloseGuardKeepsTheWindowWhileATournamentIsUnsaved)
{
    unsavedAnswer = true;
    handleWindowEvent(mouse(WindowEventKind::Close, 0, 0), 0);
    EXPECT_EQ(quitRequested, 0);
    EXPECT_EQ(hookCalls, std::vector<std::string>{"askBeforeQuitting"});
    unsavedAnswer = false;
    handleWindowEvent(mouse(WindowEventKind::Close, 0, 0), 0);
    EXPECT_EQ(quitRequested, 1);
}

TEST_F(WindowProcedure, LosingTheCaptureEndsASliderDrag)
{
    hitRegions = {{0, 0, 300, 810, 350}};
    handleWindowEvent(mouse(WindowEventKind::MouseDown, 100, 200), 0);
    handleWindowEvent(mouse(WindowEventKind::MouseMove, 140, 200), 0);
    EXPECT_EQ(activeSlider, 350);
    EXPECT_EQ(mouseCaptured, 1);
    releaseMouse();
    EXPECT_EQ(activeSlider, -1);
    handleWindowEvent(mouse(WindowEventKind::MouseMove, 180, 200), 0);
    EXPECT_EQ(sliderDrags, (std::vector<std::pair<int, int>>{{350, 100}, {350, 140}}));
    // The two slider ids that are buttons run as commands.
    hitRegions = {{0, 0, 300, 810, 352}};
    handleWindowEvent(mouse(WindowEventKind::MouseDown, 100, 200), 0);
    EXPECT_EQ(activeSlider, -1);
    EXPECT_EQ(serviceCalls.commands, std::vector<CommandId>{352});
}

TEST_F(WindowProcedure, DoublePressOnAnEmptySquareClearsItsArrows)
{
    const int empty = 20;
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(empty), squareY(empty)), 1000);
    handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(empty), squareY(empty)), 1000);
    EXPECT_TRUE(clearedArrows.empty());
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(empty), squareY(empty)), 1300);
    EXPECT_EQ(clearedArrows, std::vector<std::string>{"start"});
    EXPECT_EQ(lastTapSquare, -1);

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
        clearedArrows.clear();
        lastTapSquare = -1;
        selectedSquare = -1;
        handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(c.first), squareY(c.first)), 5000);
        handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(c.first), squareY(c.first)), 5000);
        selectedSquare = -1;
        handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(c.second), squareY(c.second)), 5000 + c.gap);
        handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(c.second), squareY(c.second)), 5000 + c.gap);
        EXPECT_TRUE(clearedArrows.empty()) << c.what;
    }
}

TEST_F(WindowProcedure, ClicksWhileTheEngineThinksGoToBoardInputAsAPair)
{
    engineBusy = 1;
    handleWindowEvent(mouse(WindowEventKind::MouseDown, squareX(12), squareY(12)), 0);
    EXPECT_EQ(selectedSquare, -1); // nothing is picked up while the engine thinks
    handleWindowEvent(mouse(WindowEventKind::MouseUp, squareX(28), squareY(28)), 0);
    EXPECT_EQ(serviceCalls.boardClicks, (std::vector<std::int32_t>{12, 28}));
    EXPECT_EQ(mouseCaptured, 0);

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
} // namespace
