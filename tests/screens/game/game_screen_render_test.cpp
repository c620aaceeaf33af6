// Offscreen frames of the whole game screen with the real panels, player bars and board, written as
// PNG pictures under the build folder (tests/game_screen_renders/) for looking at: each game in a
// middle game with a clock, in English, Japanese and Hindi. In every frame no two buttons overlap,
// the panels' buttons sit inside their panels, and each panel shows what its game asks for.
#include <gtest/gtest.h>

#include "core/session/game_clock.h"
#include "screens/game/command_dispatch.h"
#include "shell/draw/canvas_text.h"
#include "shell/window_paint.h"
#include "tests/screens/game/render_fixture.h"
#include "tests/shell/pixel_checks.h"

namespace {
struct Box {
    float x, y, w, h;
};

bool inside(const HitRegion& r, const Box& b)
{
    return r.x >= b.x && r.y >= b.y && r.x + r.width <= b.x + b.w && r.y + r.height <= b.y + b.h;
}

bool overlap(const HitRegion& a, const HitRegion& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool registered(CommandId command)
{
    for (const HitRegion& region : hitRegions)
        if (region.command == command) return true;
    return false;
}

class GameScreenRender : public RenderTest {
protected:

    void TearDown() override
    {
        languageIndex = 0;
        setTextLanguage(0);
        RenderTest::TearDown();
    }

    static void render(const std::string& name) { renderTo("game_screen_renders", name); }

    // The frame's buttons: none overlaps another; those of the panels lie within their panels.
    static void expectTidyRegions(const std::string& name)
    {
        const Box left{20, 347, 256, 435};
        const Box right{954, 80, 282, 702};
        for (std::size_t i = 0; i < hitRegions.size(); ++i) {
            const HitRegion& a = hitRegions[i];
            for (std::size_t j = i + 1; j < hitRegions.size(); ++j) {
                EXPECT_FALSE(overlap(a, hitRegions[j])) << name << ": " << a.command << " and " << hitRegions[j].command;
            }
            // Below the header's buttons.
            if (a.x >= 954 && a.y >= 80) {
                EXPECT_TRUE(inside(a, right)) << name << ": " << a.command;
            }
            if (a.x + a.width <= 300 && a.y >= 340) {
                EXPECT_TRUE(inside(a, left)) << name << ": " << a.command;
            }
        }
    }

    // A middle game of each kind between two players on a 3 + 2 clock.
    void middleGame(GameKind kind)
    {
        resetSession();
        resetBoardState();
        timePreset = 10;
        shownLine = 0;
        if (kind == GameKind::Chess) {
            startFrom(kind, GameMode::TwoPlayers, "");
            for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5c6", "d7c6", "e1g1", "f7f6"})
                playAndServe(move);
        } else if (kind == GameKind::Checkers) {
            startFrom(kind, GameMode::TwoPlayers, "");
            for (const char* move : {"11-15", "22-18", "15x22", "25x18", "8-11", "29-25"}) playAndServe(move);
        } else {
            startFrom(kind, GameMode::TwoPlayers, "");
            for (const char* move : {"c3c4", "g7g6", "b2h8+", "g9h8", "d3d4"}) playAndServe(move);
        }
    }
};

TEST_F(GameScreenRender, EachGameInAMiddleGameInThreeLanguages)
{
    struct Language {
        int index;
        const char* tag;
    };
    const Language languages[] = {{0, "en"}, {3, "ja"}, {8, "hi"}};
    const std::pair<GameKind, const char*> games[] = {
        {GameKind::Chess, "chess"}, {GameKind::Checkers, "checkers"}, {GameKind::Shogi, "shogi"}};
    for (const auto& [kind, game] : games) {
        for (const Language& language : languages) {
            middleGame(kind);
            languageIndex = language.index;
            setTextLanguage(language.index);
            const std::string name = std::string(game) + "-" + language.tag;
            render(name);
            expectTidyRegions(name);
            // The mode buttons, the history's navigation, resign and the agreed draw of two players,
            // Flip, Sound and the new-game button; the last move's entry is the one selected.
            for (const CommandId command : {playPersonaCommand, twoPlayersCommand, analysisCommand, historyFirst, historyLive,
                                            resignCommand, drawOfferCommand, flipCommand, soundCommand, newGameCommand,
                                            firstNodeCommand + currentNode})
                EXPECT_TRUE(registered(command)) << name << " " << command;
            // Shogi: the hand piece taken is a button for the side to move.
            if (kind == GameKind::Shogi) {
                EXPECT_TRUE(registered(firstHandCommand + 5)) << name;
            }
        }
    }
}

// Both sides hold a bishop; Gote (to move, at the top) picks theirs. Sente's count below stays
// readable: only the selecting side's count turns dark on its lit button.
TEST_F(GameScreenRender, ASelectedHandPieceLeavesTheOtherSidesCountShown)
{
    middleGame(GameKind::Shogi);
    ASSERT_EQ(livePosition.sideToMove, 1);
    ASSERT_EQ(livePosition.hand.find('B') != std::string::npos && livePosition.hand.find('b') != std::string::npos, true)
        << livePosition.hand;
    runCommand(firstHandCommand + 5);
    ASSERT_EQ(selectedSquare, 81 + 5);
    render("shogi-hand-selected");
    // The count of the first kind in hand sits at (435 + 29, bar top), 16 x 34: Sente's bar is at
    // the bottom (752), Gote's at the top (66).
    const auto brightIn = [](int top) {
        int bright = 0;
        for (int y = top; y < top + 34; ++y)
            for (int x = 464; x < 480; ++x) {
                const std::uint32_t p = pixelAt(backBuffer.frame, x, y);
                if (redOf(p) > 200 && greenOf(p) > 200 && blueOf(p) > 180) ++bright;
            }
        return bright;
    };
    EXPECT_GT(brightIn(752), 10) << "Sente's count of bishops";
    EXPECT_EQ(brightIn(66), 0) << "Gote's selected count is dark";
}

TEST_F(GameScreenRender, AFinishedGameAndAnAnalysis)
{
    middleGame(GameKind::Chess);
    screenState = ScreenState::ConfirmResign;
    runCommand(confirmCommand);
    gameOverPanelClosed = 1;
    render("chess-resigned");
    expectTidyRegions("chess-resigned");
    EXPECT_FALSE(registered(resignCommand));

    middleGame(GameKind::Shogi);
    runCommand(analysisCommand);
    ASSERT_EQ(gameMode, GameMode::Analysis);
    render("shogi-analysis");
    expectTidyRegions("shogi-analysis");
    for (const CommandId command : {showThreatsCommand, hidePiecesCommand, flipCommand, soundCommand})
        EXPECT_TRUE(registered(command)) << command;
}
} // namespace
