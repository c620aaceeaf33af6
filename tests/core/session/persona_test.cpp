// The persona's lines: picks without repeats, reading times and the idle timer, the timer step,
// and the reactions to what happens on the board in a game against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/session/game_session.h"
#include "core/session/persona.h"
#include "tests/support/live_game_harness.h"

namespace {

constexpr std::int32_t japanese = 3;

std::vector<std::int32_t> picks(std::int32_t first, std::int32_t count, int howMany, bool showEach)
{
    std::vector<std::int32_t> result;
    for (int i = 0; i < howMany; ++i) {
        result.push_back(pickDialogueLine(first, count));
        if (showEach) shownLine = result.back();
    }
    return result;
}

TEST(DialoguePicks, EachRoundShowsEveryIdleLineOnceAndNeverTheLineOnScreen)
{
    for (const std::uint32_t seed : {1u, 2u, 20261217u}) {
        for (const std::int32_t onScreen : {0, 7, 18, 25}) {
            SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(onScreen));
            seedDialogue(seed);
            shownLine = onScreen;
            std::int32_t previous = onScreen;
            for (int round = 0; round < 3; ++round) {
                std::set<std::int32_t> seen;
                for (int i = 0; i < idleLineCount; ++i) {
                    const std::int32_t line = pickDialogueLine(0, idleLineCount);
                    EXPECT_NE(line, previous);
                    // Another range between two picks shares the generator but not the bag.
                    if (i % 5 == 0) pickDialogueLine(firstShogiLine, shogiLineCount);
                    seen.insert(line);
                    shownLine = previous = line;
                }
                EXPECT_EQ(seen.size(), static_cast<std::size_t>(idleLineCount)) << "round " << round;
                EXPECT_EQ(*seen.begin(), 0);
                EXPECT_EQ(*seen.rbegin(), idleLineCount - 1);
            }
        }
    }
}

TEST(DialoguePicks, ALineKeptOnScreenIsNeverPickedEvenWhenItIsTheLastOfItsRound)
{
    seedDialogue(5);
    shownLine = 7;
    const std::vector<std::int32_t> lines = picks(0, idleLineCount, 60, false);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), 7), 0);
    // The first round gives the other 18 lines; the line on screen is left for a fresh round.
    const std::set<std::int32_t> firstRound(lines.begin(), lines.begin() + 18);
    EXPECT_EQ(firstRound.size(), 18u);

    // A range of one line has nothing else to give.
    shownLine = mateAvailableLine;
    EXPECT_EQ(pickDialogueLine(mateAvailableLine, 1), mateAvailableLine);
}

TEST(DialoguePicks, TheSameSeedGivesTheSamePicks)
{
    seedDialogue(99);
    shownLine = 0;
    const std::vector<std::int32_t> first = picks(0, idleLineCount, 40, true);
    seedDialogue(99);
    shownLine = 0;
    EXPECT_EQ(picks(0, idleLineCount, 40, true), first);
    seedDialogue(100);
    shownLine = 0;
    EXPECT_NE(picks(0, idleLineCount, 40, true), first);
}

class PersonaTest : public LiveGameTest {
protected:
    std::vector<std::vector<std::u16string>> shippedWideLines;

    void SetUp() override
    {
        LiveGameTest::SetUp();
        shippedWideLines = dialogueLinesWide;
    }
    void TearDown() override
    {
        dialogueLinesWide = shippedWideLines;
        languageIndex = 0;
        LiveGameTest::TearDown();
    }

    // How long the shipped line stays in the language: at least 2500 ms, else by its UTF-16 units.
    static std::int64_t readingMs(std::int32_t language, std::int32_t line)
    {
        const std::int64_t units = static_cast<std::int64_t>(
            dialogueLinesWide[static_cast<std::size_t>(language)][static_cast<std::size_t>(line)].size());
        return std::max<std::int64_t>(2500, units * (language >= 1 && language <= 4 ? 160 : 65));
    }

    // The persona's engine move, played when its answer arrives, and the position after it.
    void personaPlays(const std::string& id, const std::string& line = {})
    {
        ASSERT_TRUE(isEngineTurn());
        EngineResult answer = engineMoveResult(jobCounter, id);
        if (!line.empty()) answer.lineTexts = {line};
        post(answer);
        ASSERT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, id);
        servePosition();
    }

    // One move by whoever is to move: "p:" the persona's engine move, "u:" the user's move.
    void step(const std::string& move, const std::string& line = {})
    {
        if (move.starts_with("p:")) {
            personaPlays(move.substr(2), line);
        } else {
            playAndServe(move.substr(2));
        }
    }
};

TEST_F(PersonaTest, ReadingTimeGrowsWithTheLineInItsLanguageAndTheIdleRemarkWaitsForIt)
{
    // 1,000,000 mod 1800 = 1000: the idle remark is due 1000 + frequency x 3500 + 4400 ms on.
    ASSERT_EQ(harnessNow % 1800, 1000);
    std::u16string farEast;
    for (int i = 0; i < 15; ++i) farEast += u"\U0001F40D"; // 15 characters, 30 UTF-16 units
    const struct {
        const char* what;
        std::int32_t language;
        std::u16string text;
        std::int32_t frequency;
        std::int64_t reading;
        std::int64_t idleAfter;
    } cases[] = {
        {"30 English characters stay the minimum", 0, std::u16string(30, u'a'), 2, 2500, 12400},
        {"39 English characters", 0, std::u16string(39, u'a'), 0, 2535, 5400},
        {"an empty line", 0, u"", 3, 2500, 15900},
        {"40 Russian characters", 6, std::u16string(40, u'\u0416'), 1, 2600, 8900},
        {"30 Tagalog characters", 5, std::u16string(30, u'a'), 0, 2500, 5400},
        {"30 Simplified Chinese characters", 1, std::u16string(30, u'\u4E2D'), 0, 4800, 5400},
        {"30 Traditional Chinese characters", 2, std::u16string(30, u'\u4E2D'), 0, 4800, 5400},
        {"30 Japanese characters", japanese, std::u16string(30, u'\u3042'), 0, 4800, 5400},
        {"UTF-16 units, not characters", japanese, farEast, 0, 4800, 5400},
        {"10 Korean characters stay the minimum", 4, std::u16string(10, u'\uAC00'), 0, 2500, 5400},
        {"20 Korean characters", 4, std::u16string(20, u'\uAC00'), 0, 3200, 5400},
        {"a long Japanese line outlasts the idle delay", japanese, std::u16string(100, u'\u3042'), 3, 16000, 16000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetSession();
        dialogueLinesWide = shippedWideLines;
        dialogueLinesWide[static_cast<std::size_t>(c.language)][5] = c.text;
        languageIndex = c.language;
        dialogueFrequency = c.frequency;
        const int repaints = serviceCalls.repaints;

        sayLine(5, true);
        EXPECT_EQ(shownLine, 5);
        EXPECT_EQ(lastIdleLine, 5);
        EXPECT_EQ(lineVisibleUntil - harnessNow, c.reading);
        EXPECT_EQ(nextIdleAt - harnessNow, c.idleAfter);
        EXPECT_EQ(serviceCalls.repaints, repaints + 1);
    }
}

TEST_F(PersonaTest, ALineWaitsWhileTheCurrentOneIsReadUnlessForced)
{
    sayLine(3, true);
    const std::int64_t readBy = lineVisibleUntil;
    ASSERT_EQ(readBy, harnessNow + readingMs(0, 3));

    harnessNow = readBy - 1;
    sayLine(31, false);
    EXPECT_EQ(shownLine, 3);
    EXPECT_EQ(pendingLine, 31);
    sayLine(38, false); // a newer line replaces the waiting one
    EXPECT_EQ(pendingLine, 38);
    EXPECT_EQ(lineVisibleUntil, readBy);

    sayLine(20, true); // a reaction shows at once and drops the waiting line
    EXPECT_EQ(shownLine, 20);
    EXPECT_EQ(pendingLine, -1);
    EXPECT_EQ(lastIdleLine, 3); // only idle lines are remembered as such

    harnessNow = lineVisibleUntil;
    sayLine(12, false);
    EXPECT_EQ(shownLine, 12);
    EXPECT_EQ(lastIdleLine, 12);
}

TEST_F(PersonaTest, TheTimerShowsAWaitingLineOnlyWhereItStillFits)
{
    const struct {
        const char* what;
        std::int32_t line;
        GameMode mode;
        bool over;
        bool shown;
    } cases[] = {
        {"an idle line", 11, GameMode::TwoPlayers, false, true},
        {"an idle line after the game", 11, GameMode::PlayPersona, true, true},
        {"a check reaction is stale", 20, GameMode::PlayPersona, false, false},
        {"a taken-piece reaction is stale", 26, GameMode::PlayPersona, false, false},
        {"a mate reaction is stale", 28, GameMode::PlayPersona, false, false},
        {"a shogi remark against the persona", 33, GameMode::PlayPersona, false, true},
        {"a checkers remark against the persona", 39, GameMode::PlayPersona, false, true},
        {"a shogi remark in a two-player game", 33, GameMode::TwoPlayers, false, false},
        {"a checkers remark in analysis", 39, GameMode::Analysis, false, false},
        {"a shogi remark after the game", 33, GameMode::PlayPersona, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetSession();
        newGame(GameKind::Shogi, c.mode);
        if (c.over) livePosition.result = GameResult::SecondWins;
        shownLine = 0;
        pendingLine = c.line;
        lineVisibleUntil = harnessNow + 1000;
        nextIdleAt = harnessNow + 1000;

        harnessNow += 999;
        dialogueTick();
        EXPECT_EQ(pendingLine, c.line);
        EXPECT_EQ(shownLine, 0);

        harnessNow += 1;
        dialogueTick();
        EXPECT_EQ(pendingLine, -1);
        EXPECT_EQ(shownLine, c.shown ? c.line : 0);
    }
}

TEST_F(PersonaTest, IdleRemarksComeWhenDueExceptDuringAGameOrAfterIt)
{
    const struct {
        const char* what;
        GameMode mode;
        ScreenState screen;
        const char* move;
        bool over;
        bool remark;
    } cases[] = {
        {"before the first move", GameMode::PlayPersona, ScreenState::Game, nullptr, false, true},
        {"during a game against the persona", GameMode::PlayPersona, ScreenState::Game, "e2e4", false, false},
        {"during a two-player game", GameMode::TwoPlayers, ScreenState::Game, "e2e4", false, false},
        {"a game in progress while the settings are shown", GameMode::PlayPersona, ScreenState::Settings, "e2e4",
         false, true},
        {"analysis after moves", GameMode::Analysis, ScreenState::Game, "e2e4", false, true},
        {"a finished game", GameMode::PlayPersona, ScreenState::Game, nullptr, true, false},
        {"finished analysis", GameMode::Analysis, ScreenState::Game, nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetSession();
        newGame(GameKind::Chess, c.mode);
        const std::int64_t due = harnessNow + 4200;
        ASSERT_EQ(nextIdleAt, due);
        if (c.move != nullptr) playAndServe(c.move);
        if (c.over) livePosition.result = GameResult::Draw;
        screenState = c.screen;
        shownLine = 25;

        harnessNow = due - 1;
        dialogueTick();
        EXPECT_EQ(shownLine, 25);
        harnessNow = due;
        dialogueTick();
        if (c.remark) {
            EXPECT_GE(shownLine, 0);
            EXPECT_LT(shownLine, idleLineCount);
            EXPECT_EQ(lastIdleLine, shownLine);
            EXPECT_GT(nextIdleAt, due);
        } else {
            EXPECT_EQ(shownLine, 25);
            EXPECT_EQ(nextIdleAt, due);
        }
        EXPECT_EQ(pendingLine, -1);
    }
}

TEST_F(PersonaTest, TheGreetingAndTheIdleRemarksFollowEachOtherAtTheChosenPace)
{
    for (std::int32_t frequency = 0; frequency < dialogueOff; ++frequency) {
        SCOPED_TRACE(frequency);
        resetSession();
        dialogueFrequency = frequency;
        newGame(GameKind::Chess, GameMode::PlayPersona);
        sayLine(greetingLine, true);
        EXPECT_EQ(shownLine, greetingLine);
        const std::int64_t greetedAt = harnessNow;
        EXPECT_EQ(nextIdleAt, greetedAt + greetedAt % 1800 + frequency * 3500 + 4400);

        // Ten idle remarks, each at the moment it is due; none repeats the one before.
        std::int32_t previous = greetingLine;
        for (int i = 0; i < 10; ++i) {
            harnessNow = nextIdleAt - 1;
            dialogueTick();
            EXPECT_EQ(shownLine, previous);
            harnessNow = nextIdleAt;
            dialogueTick();
            EXPECT_NE(shownLine, previous);
            EXPECT_LT(shownLine, idleLineCount);
            EXPECT_EQ(nextIdleAt - harnessNow,
                      std::max(readingMs(0, shownLine), harnessNow % 1800 + frequency * 3500 + 4400));
            previous = shownLine;
        }
    }
}

TEST_F(PersonaTest, WithDialogueOffNothingIsShownOrQueued)
{
    dialogueFrequency = dialogueOff;
    newGame(GameKind::Chess, GameMode::Analysis);
    shownLine = 4;
    const std::int64_t readBy = lineVisibleUntil;

    sayLine(greetingLine, true);
    sayLine(9, false);
    harnessNow = nextIdleAt + 100000;
    dialogueTick();
    switchGame(GameKind::Chess, GameMode::PlayPersona); // leaving analysis would queue a remark
    startFrom(GameKind::Chess, GameMode::PlayPersona, "n5k1/5ppp/8/8/8/8/P7/K3R3 w - - 0 1");
    playAndServe("e1e8"); // checkmate would be line 28
    harnessNow += 100000;
    dialogueTick();

    EXPECT_EQ(shownLine, 4);
    EXPECT_EQ(pendingLine, -1);
    EXPECT_EQ(lineVisibleUntil, readBy);
}

// Each case plays its moves from the start position; the reaction comes after the last one,
// while an earlier line is still being read.
struct ChessReaction {
    const char* what;
    const char* start;
    std::vector<std::pair<std::string, std::string>> moves; // (p:/u: move, the engine's line)
    std::vector<std::int32_t> lines;                          // the lines it may say, empty none
};

TEST_F(PersonaTest, ChessReactionsInEveryLanguageAndAtEveryPace)
{
    const ChessReaction cases[] = {
        {"the user checks the persona", "4k3/8/8/8/8/8/8/K6R w - - 0 1", {{"u:h1h8", ""}}, {19, 20, 21}},
        {"the persona checks the user", "4k2r/8/8/8/8/8/8/K7 w - - 0 1", {{"u:a1b2", ""}, {"p:h8h2", ""}}, {19, 20}},
        {"the user has a mate on the board", "n5k1/5ppp/8/8/8/8/P7/K3R3 w - - 0 1",
         {{"u:a2a3", ""}, {"p:a8b6", ""}}, {27}},
        {"the persona is checkmated", "n5k1/5ppp/8/8/8/8/P7/K3R3 w - - 0 1", {{"u:e1e8", ""}}, {28}},
        {"the user takes the offered knight", "4k3/8/8/8/3P4/5n2/8/K7 b - - 0 1",
         {{"p:f3e5", "-40 f3e5 d4e5"}, {"u:d4e5", ""}}, {24}},
        {"the user takes the offered queen", "4k3/8/8/8/3P4/8/4q3/K7 b - - 0 1",
         {{"p:e2e5", "-900 e2e5 d4e5"}, {"u:d4e5", ""}}, {26}},
        {"the persona can take back", "4k3/8/3p4/8/3P4/5n2/8/K7 b - - 0 1",
         {{"p:f3e5", "-40 f3e5 d4e5"}, {"u:d4e5", ""}}, {}},
        {"the offer left alone", "4k3/8/8/8/3P4/5n2/8/K7 b - - 0 1", {{"p:f3e5", "-40 f3e5 d4e5"}, {"u:a1a2", ""}},
         {}},
        {"a quiet move", "4k3/8/8/8/8/8/8/K6R w - - 0 1", {{"u:a1a2", ""}}, {}},
    };
    for (const ChessReaction& c : cases) {
        for (std::int32_t frequency = 0; frequency < dialogueOff; ++frequency) {
            const std::int32_t language = (frequency * 4 + 3) % languageCount; // ja, zh-Hans, de, tl
            SCOPED_TRACE(std::string(c.what) + ", frequency " + std::to_string(frequency) + ", language " +
                         std::to_string(language));
            std::vector<std::int32_t> said;
            for (int run = 0; run < 2; ++run) {
                resetSession();
                playAs = 0;
                dialogueFrequency = frequency;
                languageIndex = language;
                startFrom(GameKind::Chess, GameMode::PlayPersona, c.start);
                for (std::size_t i = 0; i + 1 < c.moves.size(); ++i) step(c.moves[i].first, c.moves[i].second);
                shownLine = greetingLine;
                lineVisibleUntil = harnessNow + 60000;
                step(c.moves.back().first, c.moves.back().second);

                EXPECT_EQ(pendingLine, -1);
                if (c.lines.empty()) {
                    EXPECT_EQ(shownLine, greetingLine);
                    continue;
                }
                EXPECT_NE(std::find(c.lines.begin(), c.lines.end(), shownLine), c.lines.end()) << shownLine;
                EXPECT_EQ(lineVisibleUntil, harnessNow + readingMs(language, shownLine));
                said.push_back(shownLine);
            }
            if (!c.lines.empty()) {
                EXPECT_EQ(said[0], said[1]) << "the seeded pick differs";
            }
        }
    }
}

TEST_F(PersonaTest, ACheckDrawsOnTwoLinesForTheUserAndThreeForThePersona)
{
    const struct {
        const char* what;
        const char* start;
        std::vector<std::string> moves;
        std::set<std::int32_t> lines;
    } cases[] = {
        {"the persona in check", "4k3/8/8/8/8/8/8/K6R w - - 0 1", {"u:h1h8"}, {19, 20, 21}},
        {"the user in check", "4k2r/8/8/8/8/8/8/K7 w - - 0 1", {"u:a1b2", "p:h8h2"}, {19, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One session for both: each range draws on its own lines.
        startFrom(GameKind::Chess, GameMode::PlayPersona, c.start);
        for (const std::string& move : c.moves) step(move);
        ASSERT_EQ(livePosition.inCheck, 1);
        // The same position again and again: over a few rounds of the range every line comes up.
        std::set<std::int32_t> said;
        for (int i = 0; i < 13; ++i) {
            personaReact();
            said.insert(shownLine);
        }
        EXPECT_EQ(said, c.lines);
    }
}

TEST_F(PersonaTest, NoChessReactionsOutsideAGameAgainstThePersona)
{
    for (const GameMode mode : {GameMode::TwoPlayers, GameMode::Analysis}) {
        resetSession();
        startFrom(GameKind::Chess, mode, "4k3/8/8/8/8/8/8/K6R w - - 0 1");
        playAndServe("h1h8");
        ASSERT_EQ(livePosition.inCheck, 1);
        EXPECT_EQ(shownLine, 0);
        EXPECT_EQ(pendingLine, -1);
    }
}

class RemarkTest : public PersonaTest {
protected:
    // The first legal move, the persona's through its engine answer.
    void playPly()
    {
        const std::string move = livePosition.legalMoves.front().id;
        if (isEngineTurn()) {
            personaPlays(move);
        } else {
            playAndServe(move);
        }
    }

    // The line the persona said after each ply (-1 none).
    std::vector<std::int32_t> remarksOverPlies(int plies)
    {
        std::vector<std::int32_t> said;
        for (int ply = 0; ply < plies; ++ply) {
            harnessNow += 100000; // the line before has been read
            shownLine = greetingLine;
            playPly();
            EXPECT_EQ(pendingLine, -1);
            said.push_back(shownLine == greetingLine ? -1 : shownLine);
        }
        return said;
    }
};

TEST_F(RemarkTest, CheckersAndShogiRemarksComeAtNodesSetByThePace)
{
    const struct {
        GameKind kind;
        std::int32_t frequency;
        int plies;
        std::int32_t first;
        std::int32_t count;
    } cases[] = {
        {GameKind::Checkers, 0, 8, firstCheckersLine, checkersLineCount},
        {GameKind::Checkers, 1, 8, firstCheckersLine, checkersLineCount},
        {GameKind::Checkers, 2, 8, firstCheckersLine, checkersLineCount},
        {GameKind::Checkers, 3, 10, firstCheckersLine, checkersLineCount},
        {GameKind::Shogi, 1, 6, firstShogiLine, shogiLineCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " at frequency " + std::to_string(c.frequency));
        std::vector<std::int32_t> first;
        for (int run = 0; run < 2; ++run) {
            resetSession();
            dialogueFrequency = c.frequency;
            newGame(c.kind, GameMode::PlayPersona);
            servePosition();
            const std::vector<std::int32_t> said = remarksOverPlies(c.plies);
            for (int ply = 0; ply < c.plies; ++ply) {
                const std::int32_t node = ply + 1;
                if (node % (c.frequency + 2) == 0) {
                    EXPECT_GE(said[static_cast<std::size_t>(ply)], c.first) << "node " << node;
                    EXPECT_LT(said[static_cast<std::size_t>(ply)], c.first + c.count) << "node " << node;
                } else {
                    EXPECT_EQ(said[static_cast<std::size_t>(ply)], -1) << "node " << node;
                }
            }
            if (run == 0) {
                first = said;
            } else {
                EXPECT_EQ(said, first) << "the seeded picks differ";
            }
        }
    }
}

TEST_F(RemarkTest, ARemarkWaitsForTheLineOnScreenAndIsSaidWhenItHasBeenRead)
{
    for (const GameKind kind : {GameKind::Checkers, GameKind::Shogi}) {
        SCOPED_TRACE(static_cast<int>(kind));
        resetSession();
        newGame(kind, GameMode::PlayPersona);
        servePosition();
        remarksOverPlies(1);
        sayLine(3, true);
        const std::int64_t readBy = lineVisibleUntil;
        playPly(); // node 2
        EXPECT_EQ(shownLine, 3);
        const std::int32_t first = kind == GameKind::Checkers ? firstCheckersLine : firstShogiLine;
        const std::int32_t count = kind == GameKind::Checkers ? checkersLineCount : shogiLineCount;
        EXPECT_GE(pendingLine, first);
        EXPECT_LT(pendingLine, first + count);
        const std::int32_t remark = pendingLine;

        harnessNow = readBy - 1;
        dialogueTick();
        EXPECT_EQ(shownLine, 3);
        harnessNow = readBy;
        dialogueTick();
        EXPECT_EQ(shownLine, remark);
        EXPECT_EQ(pendingLine, -1);
    }
}

TEST_F(RemarkTest, NoRemarksOutsideAGameAgainstThePersona)
{
    for (const GameMode mode : {GameMode::TwoPlayers, GameMode::Analysis}) {
        resetSession();
        newGame(GameKind::Checkers, mode);
        servePosition();
        EXPECT_EQ(remarksOverPlies(4), (std::vector<std::int32_t>{-1, -1, -1, -1}));
    }
}

} // namespace
