// The game-over and board-setup panels: the panel, accent, reason, winner line and score of each
// game and each way a game ends; the last button's label by situation; both panels rendered in
// four languages with each text fitting its box (PNG pictures under tests/side_panels/); the
// board-setup panel's layout for each game's palette and its error line.
#include <gtest/gtest.h>

#include "core/game_screen_services.h"
#include "core/position_editor_services.h"
#include "screens/game/command_dispatch.h"
#include "shell/screen_seams.h"
#include "screens/game/persona_orb.h"
#include "screens/game/player_bars.h"
#include "screens/game/position_editor_commands.h"
#include "screens/game/side_panels.h"
#include "tests/screens/game/page_fixture.h"

namespace {
class SidePanels : public PageRenderTest {
protected:
    void TearDown() override
    {
        editorActive = 0;
        editorError = 0;
        PageRenderTest::TearDown();
    }

    // A finished game of the kind: the result and its reason put straight on the live position.
    void finish(GameKind kind, GameMode mode, GameResult result, EndReason reason)
    {
        startFrom(kind, mode, "");
        livePosition.result = result;
        livePosition.endReason = reason;
        gameOverPanelClosed = 0;
    }

    static void frame()
    {
        hitRegions.clear();
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
    }

    static bool regionAt(CommandId command, float x, float y, float w, float h)
    {
        for (const HitRegion& r : hitRegions)
            if (r.command == command) return r.x == x && r.y == y && r.width == w && r.height == h;
        return false;
    }
};

TEST_F(SidePanels, GameOverInEachGameAndEachEnding)
{
    struct Case {
        GameKind kind;
        GameMode mode;
        GameResult result;
        EndReason reason;
        std::uint32_t accent;
        std::int32_t lamp;
    };
    const std::uint32_t red = 0xFF5140, green = 0x9BEA9A, blue = 0x9EDFFF;
    // The persona plays side 1 in these games.
    const Case cases[] = {
        {GameKind::Chess, GameMode::PlayPersona, GameResult::SecondWins, endResignation, red, 2},
        {GameKind::Chess, GameMode::PlayPersona, GameResult::FirstWins, endFromPosition, green, 1},
        {GameKind::Chess, GameMode::PlayPersona, GameResult::Draw, endAgreedDraw, blue, 3},
        {GameKind::Chess, GameMode::TwoPlayers, GameResult::SecondWins, endFromPosition, green, 1},
        {GameKind::Chess, GameMode::TwoPlayers, GameResult::Draw, endThreefoldClaim, blue, 3},
        {GameKind::Chess, GameMode::TwoPlayers, GameResult::Draw, endFiftyMoveClaim, blue, 3},
        {GameKind::Chess, GameMode::TwoPlayers, GameResult::Draw, endFivefoldRepetition, blue, 3},
        {GameKind::Chess, GameMode::TwoPlayers, GameResult::Draw, endSeventyFiveMoveRule, blue, 3},
        {GameKind::Chess, GameMode::PlayPersona, GameResult::FirstWins, endTimeForfeit, green, 1},
        {GameKind::Chess, GameMode::PlayPersona, GameResult::Draw, endTimeoutDraw, blue, 3},
        {GameKind::Checkers, GameMode::PlayPersona, GameResult::SecondWins, endFromPosition, red, 2},
        {GameKind::Checkers, GameMode::TwoPlayers, GameResult::Draw, endCheckersRepetition, blue, 3},
        {GameKind::Checkers, GameMode::TwoPlayers, GameResult::Draw, endCheckersMoveLimit, blue, 3},
        {GameKind::Checkers, GameMode::PlayPersona, GameResult::FirstWins, endResignation, green, 1},
        {GameKind::Shogi, GameMode::PlayPersona, GameResult::FirstWins, endEnteringKing, green, 1},
        {GameKind::Shogi, GameMode::PlayPersona, GameResult::SecondWins, endPerpetualCheck, red, 2},
        {GameKind::Shogi, GameMode::TwoPlayers, GameResult::Draw, endFromPosition, blue, 3},
        {GameKind::Shogi, GameMode::TwoPlayers, GameResult::FirstWins, endResignation, green, 1},
    };
    for (const Case& c : cases) {
        finish(c.kind, c.mode, c.result, c.reason);
        const std::string name = std::to_string(static_cast<int>(c.kind)) + "/" + std::to_string(static_cast<int>(c.mode)) +
                                 "/" + std::to_string(static_cast<int>(c.result)) + "/" + std::to_string(c.reason);
        textFitCache.clear();
        frame();
        EXPECT_EQ(resultAccent(), c.accent) << name;
        EXPECT_EQ(orbLampState(), c.lamp) << name;
        EXPECT_EQ(panelOrb.lamp, c.lamp) << name;
        EXPECT_EQ(panelOrb.size, 261) << name;
        EXPECT_TRUE(textDrawn(gameText(31))) << name; // "Game over" above the panel
        EXPECT_TRUE(textDrawn(resultReasonText())) << name;
        const std::u16string winner = c.result == GameResult::Draw ? uiText(13)
                                      : c.mode == GameMode::PlayPersona && c.result == GameResult::FirstWins
                                          ? u"You win"
                                          : sideName(static_cast<std::int32_t>(c.result) - 1) + u" " + uiText(14);
        EXPECT_EQ(winnerLine(), winner) << name;
        EXPECT_TRUE(textDrawn(winner)) << name;
        const std::u16string score = c.result == GameResult::Draw        ? u"½  —  ½"
                                     : c.result == GameResult::FirstWins ? u"1  —  0"
                                                                          : u"0  —  1";
        EXPECT_TRUE(textDrawn(score)) << name;
        EXPECT_TRUE(regionAt(reviewCommand, 970, 570, 121, 51)) << name;
        EXPECT_TRUE(regionAt(saveGameCommandId, 1099, 570, 121, 51)) << name;
        EXPECT_TRUE(regionAt(newGamePageCommand, 970, 631, 250, 51)) << name;
        EXPECT_TRUE(regionAt(newGameCommand, 970, 696, 250, 64)) << name;
        EXPECT_TRUE(regionAt(closeGameOverCommand, 1183, 92, 37, 30)) << name;
        EXPECT_FALSE(registered(resignCommand)) << name;
    }
}

TEST_F(SidePanels, TheGameOverPanelOnlyWhenItsSituationHolds)
{
    finish(GameKind::Chess, GameMode::PlayPersona, GameResult::SecondWins, endResignation);
    textFitCache.clear();
    frame();
    EXPECT_TRUE(textDrawn(gameText(32))); // "Rematch"
    // Closed by the user, or in Analysis: the ordinary panel.
    gameOverPanelClosed = 1;
    frame();
    EXPECT_FALSE(registered(reviewCommand));
    finish(GameKind::Chess, GameMode::Analysis, GameResult::SecondWins, endResignation);
    frame();
    EXPECT_FALSE(registered(closeGameOverCommand));
    // A running game has none.
    finish(GameKind::Chess, GameMode::PlayPersona, GameResult::Running, endFromPosition);
    frame();
    EXPECT_FALSE(registered(closeGameOverCommand));
    // A tournament game at the board goes back to the tournament.
    finish(GameKind::Chess, GameMode::TwoPlayers, GameResult::Draw, endAgreedDraw);
    matchSeats[seatEngineMatch] = 0;
    textFitCache.clear();
    frame();
    EXPECT_TRUE(textDrawn(miscText(173)));
    matchSeats[seatEngineMatch] = -1;
}

// The claim names its move as the move list does: the knight's return that repeats the start a
// third time reads Ng8, not the engine's f6g8.
TEST_F(SidePanels, TheDrawClaimNamesItsMoveInTheMoveListsNotation)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"}) playAndServe(move);
    ASSERT_EQ(livePosition.claimMove, "f6g8");
    textFitCache.clear();
    frame();
    ASSERT_TRUE(registered(claimDrawCommand));
    EXPECT_TRUE(textDrawn(tournamentText(87) + u" · Ng8"));
    EXPECT_FALSE(textDrawn(tournamentText(87) + u" · f6g8"));
}

TEST_F(SidePanels, GameOverRenders)
{
    const std::pair<GameResult, const char*> endings[] = {
        {GameResult::SecondWins, "persona-wins"}, {GameResult::FirstWins, "you-win"}, {GameResult::Draw, "draw"}};
    for (const auto& [result, tag] : endings) {
        for (const PageLanguage& language : pageLanguages) {
            finish(GameKind::Chess, GameMode::PlayPersona, result, endResignation);
            useLanguage(language.index);
            renderAndCheck("side_panels", std::string("game-over-") + tag + "-" + language.tag,
                           [] { drawGameOverPanel(); });
        }
    }
    // "You win" in the user's language.
    useLanguage(6);
    finish(GameKind::Chess, GameMode::PlayPersona, GameResult::FirstWins, endResignation);
    EXPECT_EQ(winnerLine(), u"Вы выиграли");
}

TEST_F(SidePanels, BoardSetupInEachGame)
{
    struct Case {
        GameKind kind;
        const char* tag;
        std::int32_t error;
        float firstSideY; // where the side buttons start
    };
    // Chess: 13 entries in 6 columns, 3 rows: "Who moves first?" at 276, the buttons 28 below.
    // Checkers: 5 entries, 1 row. Shogi: 29 entries in 7 columns of 36, 5 rows, then the hands.
    const Case cases[] = {{GameKind::Chess, "chess", 0, 276 + 28},
                          {GameKind::Checkers, "checkers", 1, 142 + 42 + 8 + 28},
                          {GameKind::Shogi, "shogi", 3, 142 + 5 * 36 + 8 + 68 + 28}};
    for (const Case& c : cases) {
        for (const PageLanguage& language : pageLanguages) {
            startFrom(c.kind, GameMode::PlayPersona, "");
            enterPositionEditor();
            editorError = c.error;
            useLanguage(language.index);
            renderAndCheck("side_panels", std::string("board-setup-") + c.tag + "-" + language.tag,
                           [] { drawGamePanel(); });
            EXPECT_TRUE(regionAt(editorFirstSideCommand, 970, c.firstSideY, 121, 34)) << c.tag;
            EXPECT_TRUE(regionAt(editorAnalyseCommand, 970, 640, 121, 52)) << c.tag;
            EXPECT_TRUE(regionAt(editorBackCommand, 970, 705, 250, 48)) << c.tag;
            EXPECT_EQ(registered(firstEditorHandCommand + 13), c.kind == GameKind::Shogi) << c.tag;
            EXPECT_EQ(textDrawn(u"✕  " + gameText(52 + c.error)), c.error != 0) << c.tag;
        }
    }
}

TEST_F(SidePanels, ThePaletteAnswersClicks)
{
    startFrom(GameKind::Chess, GameMode::PlayPersona, "");
    enterPositionEditor();
    frame();
    ASSERT_TRUE(clickCommand(firstPaletteCommand + 4));
    EXPECT_EQ(editorPaletteChoice, 4);
    frame();
    ASSERT_TRUE(clickCommand(editorSecondSideCommand));
    EXPECT_EQ(editorSideToMove, 1);
    frame();
    ASSERT_TRUE(clickCommand(editorBackCommand));
    EXPECT_EQ(editorActive, 0);
}
} // namespace
