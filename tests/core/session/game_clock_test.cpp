// The game clocks: presets and their labels, the clock texts, when the clock runs and stands
// still, increments and byoyomi, the low-time warning and the flag fall.
#include <gtest/gtest.h>

#include "core/session/game_clock.h"
#include "core/text_util.h"
#include "tests/support/live_game_harness.h"

namespace {

using GameClockTest = LiveGameTest;

// The preset is a session global, because timeControlLabel takes no argument. Every call therefore
// leaves timePreset changed for whatever runs after it in the same test.
std::string label(std::int32_t preset)
{
    timePreset = preset;
    return toUtf8(timeControlLabel());
}

TEST_F(GameClockTest, EveryPresetHasItsValuesCategoryAndLabel)
{
    // A row's position is its preset number, so the order matters: row 17 is 5 minutes with a 30
    // second byoyomi, row 18 a bare 10 second byoyomi, and the later tests pick those numbers
    // directly. Base times below a minute are labelled in seconds with the ″ mark, whole minutes
    // as a plain number, so 30 gives "30″ + 0" and 60 gives "1 + 0".
    const struct {
        std::int32_t base;
        std::int32_t increment;
        std::int32_t byoyomi;
        std::int32_t category;
        const char* label;
    } presets[timePresetCount] = {
        {0, 0, 0, 0, "Unlimited"},        {5, 0, 0, 1, "5″ + 0"},       {10, 0, 0, 1, "10″ + 0"},
        {15, 0, 0, 1, "15″ + 0"},         {20, 0, 0, 1, "20″ + 0"},     {30, 0, 0, 1, "30″ + 0"},
        {60, 0, 0, 1, "1 + 0"},           {60, 1, 0, 1, "1 + 1"},       {120, 1, 0, 1, "2 + 1"},
        {180, 0, 0, 2, "3 + 0"},          {180, 2, 0, 2, "3 + 2"},      {300, 3, 0, 2, "5 + 3"},
        {600, 0, 0, 3, "10 + 0"},         {600, 5, 0, 3, "10 + 5"},     {900, 10, 0, 3, "15 + 10"},
        {1800, 20, 0, 4, "30 + 20"},      {3600, 30, 0, 4, "60 + 30"},  {300, 0, 30, 5, "5 + 30″ BYO"},
        {0, 0, 10, 5, "0″ + 10″ BYO"},    {600, 5, 0, 6, "10 + 5"}, // the custom one at its start values
    };
    for (std::int32_t p = 0; p < timePresetCount; ++p) {
        SCOPED_TRACE(p);
        const TimeControl values = timePresetValues(p);
        EXPECT_EQ(values.baseSeconds, presets[p].base);
        EXPECT_EQ(values.incrementSeconds, presets[p].increment);
        EXPECT_EQ(values.byoyomiSeconds, presets[p].byoyomi);
        EXPECT_EQ(timePresetCategory(p), presets[p].category);
        EXPECT_EQ(label(p), presets[p].label);
    }
    // Outside the table: clamped.
    EXPECT_EQ(timePresetValues(-3).baseSeconds, 0);
    // 25 lands on the last preset, the custom one, whose category is 6, just as -3 above lands on
    // the unlimited preset 0.
    EXPECT_EQ(timePresetCategory(25), 6);

    // The custom preset never starts at zero unless a byoyomi carries it.
    customBaseSeconds = 0;
    // With base, increment and byoyomi all at zero the game would be lost at once, so the base is
    // raised to 5 seconds. Once the byoyomi is 20 the zero base is allowed to stand.
    customIncrementSeconds = 0;
    EXPECT_EQ(timePresetValues(customTimePreset).baseSeconds, 5);
    customByoyomiSeconds = 20;
    EXPECT_EQ(timePresetValues(customTimePreset).baseSeconds, 0);
    EXPECT_EQ(label(customTimePreset), "0″ + 20″ BYO");
    // The label names the increment beside a byoyomi only when it is not zero, which is why the
    // text above had no middle part.
    customIncrementSeconds = 3;
    EXPECT_EQ(label(customTimePreset), "0″ + 3 + 20″ BYO");
    customBaseSeconds = 90;
    EXPECT_EQ(label(customTimePreset), "1′30″ + 3 + 20″ BYO");
}

TEST_F(GameClockTest, DurationAndClockTexts)
{
    // Whole minutes lose their unit, anything under a minute keeps the ″ mark, and a mix shows
    // both: 90 is 1 minute and 30 seconds. Zero counts as seconds, not as minutes.
    EXPECT_EQ(toUtf8(durationText(90)), "1′30″");
    EXPECT_EQ(toUtf8(durationText(120)), "2");
    EXPECT_EQ(toUtf8(durationText(45)), "45″");
    EXPECT_EQ(toUtf8(durationText(0)), "0″");

    // Preset 17 in shogi gives a byoyomi of 30000 ms, which the cases at or below zero depend on.
    // Main time that has run out is stored as a negative number, and the text shows what is left
    // of the byoyomi: -20000 + 30000 = 10000, so "00:10.0". Minutes do not roll over into hours
    // (3725400 is 62 minutes and 5.4 seconds), and tenths are cut off rather than rounded, so
    // 59999 stays at 59.9.
    timePreset = 17;
    newGame(GameKind::Shogi, GameMode::TwoPlayers);
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {3725400, "62:05.4"}, {59999, "00:59.9"}, {300000, "05:00.0"},
        {-20000, "00:10.0"},  {-30000, "00:00.0"}, {-45000, "00:00.0"}, {0, "00:30.0"},
    };
    for (const auto& c : cases) {
        clockMs[1] = c.ms;
        EXPECT_EQ(toUtf8(clockText(1)), c.text) << c.ms;
    }
    clockMs[1] = 5000;
    // clockExpired does not say whose time ran out; the text takes that from the side to move. The
    // same 5000 ms therefore read as zero while side 1 is to move and as five seconds once side 0
    // is.
    clockExpired = 1;
    livePosition.sideToMove = 1;
    EXPECT_EQ(toUtf8(clockText(1)), "00:00.0"); // the side that ran out
    livePosition.sideToMove = 0;
    EXPECT_EQ(toUtf8(clockText(1)), "00:05.0");
    clockExpired = 0;
    // A viewed history node shows its own clock, never below zero.
    moveTree[0].clock = {-4000, 61000};
    // The stored -4000 gets no byoyomi added here, unlike a live clock, which would show 26
    // seconds for it.
    viewedNode = 0;
    EXPECT_EQ(toUtf8(clockText(0)), "00:00.0");
    EXPECT_EQ(toUtf8(clockText(1)), "01:01.0");
    viewedNode = -1;
    // Analysis shows no time even though the time control is still on, and a game without time
    // control shows none in any case, so the two conditions are tried separately.
    gameMode = GameMode::Analysis;
    EXPECT_EQ(toUtf8(clockText(0)), "∞");
    gameMode = GameMode::TwoPlayers;
    timeControlOn = 0;
    EXPECT_EQ(toUtf8(clockText(0)), "∞");
}

TEST_F(GameClockTest, NewGamesTakeThePresetAndByoyomiOnlyInShogi)
{
    // The presets count in seconds and the session in milliseconds, so preset 13 turns 600 and 5
    // into 600000 and 5000. Chess and checkers fall back to the unlimited preset 0 when given 17
    // or 18. Shogi with 18 has a main clock of 0 and time control on, so it begins in byoyomi.
    const struct {
        GameKind kind;
        std::int32_t preset;
        std::int32_t presetAfter;
        std::int64_t clock;
        std::int64_t byoyomi;
        std::int32_t increment;
        std::int32_t on;
    } cases[] = {
        {GameKind::Chess, 17, 0, 0, 0, 0, 0},
        {GameKind::Checkers, 18, 0, 0, 0, 0, 0},
        {GameKind::Shogi, 17, 17, 300000, 30000, 0, 1},
        {GameKind::Shogi, 18, 18, 0, 10000, 0, 1},
        {GameKind::Chess, 13, 13, 600000, 0, 5000, 1},
        {GameKind::Checkers, 1, 1, 5000, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        resetSession();
        timePreset = c.preset;
        // An expired flag and used-up warnings are planted first, so the checks below show that
        // newGame clears them and not merely that they were zero.
        clockExpired = 1;
        lowTimeWarned = {1, 1};
        newGame(c.kind, GameMode::PlayPersona);
        EXPECT_EQ(timePreset, c.presetAfter);
        EXPECT_EQ(clockMs, (std::array<std::int64_t, 2>{c.clock, c.clock}));
        // The root node records the starting clocks, so that going back to the start of the
        // history has times to show.
        EXPECT_EQ(moveTree[0].clock, clockMs);
        EXPECT_EQ(byoyomiMs, c.byoyomi);
        EXPECT_EQ(incrementMs, c.increment);
        EXPECT_EQ(timeControlOn, c.on);
        EXPECT_EQ(clockExpired, 0);
        EXPECT_EQ(lowTimeWarned, (std::array<std::uint8_t, 2>{0, 0}));
        EXPECT_EQ(lastClockTick, 0);
    }
    // The custom preset with a byoyomi is no shogi-only exception.
    resetSession();
    timePreset = customTimePreset;
    customByoyomiSeconds = 10;
    newGame(GameKind::Chess, GameMode::TwoPlayers);
    EXPECT_EQ(timePreset, 0);
    EXPECT_EQ(timeControlOn, 0);
}

TEST_F(GameClockTest, TheClockStandsStillUntilTheFirstAnswerAndWhileAnAnswerIsAwaited)
{
    timePreset = 13; // 10 + 5
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    harnessNow += 30000; // the user looks at the start position
    // Only the root exists, so the 30 seconds cost nothing and the first move adds its 5 seconds
    // to a full clock: 600000 + 5000.
    updateClock();
    EXPECT_EQ(clockMs, (std::array<std::int64_t, 2>{600000, 600000}));

    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(clockMs[0], 605000); // the increment
    EXPECT_EQ(moveTree[1].clock, clockMs);
    EXPECT_EQ(lastClockTick, harnessNow);
    harnessNow += 2500; // the worker is slow
    updateClock();
    EXPECT_EQ(clockMs[1], 600000);
    servePosition();
    // Keeping the tick at the moment of the move is what makes the waiting time count later. The
    // next update takes the whole 2500 ms in one step, 600000 - 2500 = 597500, although the
    // updates during the wait took nothing.
    EXPECT_EQ(lastClockTick, harnessNow - 2500); // kept from the move
    updateClock();
    EXPECT_EQ(clockMs[1], 597500); // the wait is charged to the side to move
    harnessNow += 1000;
    // Applying the engine's move first charges the 1000 ms since the last update and then adds the
    // increment: 597500 - 1000 + 5000.
    post(engineMoveResult(jobCounter, "e7e5"));
    EXPECT_EQ(clockMs[1], 596500 + 5000);
    EXPECT_EQ(clockMs[0], 605000);

    // Navigation stops the clock; the answer does not start it in analysis.
    goToNode(1, false);
    EXPECT_EQ(lastClockTick, 0);
    servePosition();
    EXPECT_EQ(lastClockTick, 0);

    // Back in the game the clock runs again from the switch.
    switchGame(GameKind::Chess, GameMode::PlayPersona);
    EXPECT_EQ(lastClockTick, harnessNow);
    // The position has to be answered before time passes, since the clock stands still during a
    // wait and the 700 ms would not show yet.
    servePosition();
    harnessNow += 700;
    updateClock();
    EXPECT_EQ(clockMs[0], 605000 - 700);
}

TEST_F(GameClockTest, AMoverInByoyomiStartsTheNextMoveFromZeroPlusTheIncrement)
{
    timePreset = customTimePreset;
    customBaseSeconds = 60;
    customIncrementSeconds = 2;
    customByoyomiSeconds = 30;
    newGame(GameKind::Shogi, GameMode::TwoPlayers);
    // The tick is set by hand because a new game leaves it at 0, which means the clock is not
    // running.
    lastClockTick = harnessNow;
    moveTree.push_back(MoveNode{}); // the clock runs only once a move has been played
    currentNode = 1;
    clockMs[0] = 0;
    harnessNow += 3000;
    livePosition.legalMoves = initialGameState(GameKind::Shogi).legalMoves;
    // The 3 seconds take the mover's clock from 0 to -3000. The negative part is byoyomi time and
    // is not carried over: the clock goes back to 0 before the 2000 ms increment is added. Without
    // that step it would end at -1000.
    playMove(0);
    EXPECT_EQ(clockMs[0], 2000);
    EXPECT_EQ(moveTree.back().clock[0], 2000);
}

TEST_F(GameClockTest, LowTimeIsWarnedOnceAndTheFlagFallsAtTheEndOfTheByoyomi)
{
    timePreset = 17;
    newGame(GameKind::Shogi, GameMode::TwoPlayers);
    lastClockTick = harnessNow;
    clockMs[0] = 1000;
    // 1000 - 20999 = -19999 leaves 10001 ms of the byoyomi, one millisecond too many for the
    // warning. The next millisecond makes it exactly 10 seconds, and the limit itself counts as
    // low.
    harnessNow += 20999;
    updateClock();
    EXPECT_TRUE(serviceCalls.boardEventFeedbacks.empty());
    harnessNow += 1;
    updateClock();
    EXPECT_EQ(clockMs[0], -20000);
    EXPECT_EQ(toUtf8(clockText(0)), "00:10.0");
    ASSERT_EQ(serviceCalls.boardEventFeedbacks.size(), 1u);
    EXPECT_EQ(serviceCalls.boardEventFeedbacks[0].kind, BoardEventKind::LowTime);
    EXPECT_EQ(serviceCalls.boardEventFeedbacks[0].toSquare, -1);
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundError}));
    harnessNow += 5000;
    updateClock();
    EXPECT_EQ(serviceCalls.boardEventFeedbacks.size(), 1u);

    const std::int32_t job = jobCounter;
    // A queued premove and an open move choice belong to a running game, so they are planted here
    // to show that the flag fall throws them away.
    premoveQueue.push_back({1, 2});
    moveChooser = {3};
    // The clock now stands at -29999 with one millisecond of byoyomi left; the flag falls at
    // exactly -30000, and the clock is then set to 0.
    harnessNow += 4999;
    updateClock();
    EXPECT_EQ(livePosition.result, GameResult::Running);
    harnessNow += 1;
    updateClock();
    EXPECT_EQ(livePosition.result, GameResult::SecondWins);
    EXPECT_EQ(clockMs[0], 0);
    EXPECT_EQ(clockExpired, 1);
    EXPECT_EQ(lastClockTick, 0);
    // Raising the job number without a new request makes any answer still under way stale, so it
    // cannot change the finished game.
    EXPECT_EQ(jobCounter, job + 1);
    EXPECT_EQ(currentJob.load(), job + 1);
    EXPECT_TRUE(premoveQueue.empty());
    EXPECT_TRUE(moveChooser.empty());
    EXPECT_EQ(boardEffectKind, BoardEffectKind::GameOver);
    EXPECT_EQ(serviceCalls.sounds.back(), soundGameOver);
    // The game is over: no move, no more clock.
    playMove(0);
    EXPECT_EQ(moveTree.size(), 1u);
}

TEST_F(GameClockTest, AFlagFallIsADrawWhenTheOpponentCannotWin)
{
    // Each start gives the first move to the side that will not run out, because the clock needs a
    // played move to start. In the first case Black plays e8e7, then White's 5 seconds pass; White
    // owns a rook, but only the opponent's material decides, and a bare king cannot win.
    const struct {
        const char* name;
        const char* start;
        const char* move;
        GameResult result;
    } cases[] = {
        {"White flags, Black has only its king", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1", "e8e7", GameResult::Draw},
        {"Black flags against a rook", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2", GameResult::FirstWins},
        {"White flags against a rook", "r3k3/8/8/8/8/8/8/4K3 b - - 0 1", "a8a7", GameResult::SecondWins},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        timePreset = 1; // 5 seconds
        startFrom(GameKind::Chess, GameMode::TwoPlayers, c.start);
        // The answer must be served as well, otherwise the clock would wait for it and the flag
        // would not fall.
        playAndServe(c.move);
        harnessNow += 5000;
        updateClock();
        EXPECT_EQ(livePosition.result, c.result);
        EXPECT_EQ(clockExpired, 1);
    }
}

TEST_F(GameClockTest, ALinkGameClockNeverEndsTheGame)
{
    timePreset = 17;
    newGame(GameKind::Shogi, GameMode::TwoPlayers);
    matchSeats[seatLinkGame] = 4;
    lastClockTick = harnessNow;
    // 300000 - 400000 would be -100000, but the clock stops at -30000, the end of the byoyomi. The
    // result stays open and the tick keeps moving, so the clock of a Link game is only a display
    // here.
    harnessNow += 400000;
    updateClock();
    EXPECT_EQ(clockMs[0], -30000);
    EXPECT_EQ(livePosition.result, GameResult::Running);
    EXPECT_EQ(clockExpired, 0);
    EXPECT_EQ(lastClockTick, harnessNow);
}

} // namespace
