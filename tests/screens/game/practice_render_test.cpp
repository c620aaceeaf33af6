// Offscreen frames of the practice and analysis views, written as PNG pictures under the build
// folder (tests/practice_renders/): a lesson with its banner in place of the move list, the Review
// tab with its graph and candidate rows, a tactic's card after a wrong answer, and the shogi drop
// practice explaining a refused drop.
#include <gtest/gtest.h>

#include <string>

#include "core/live_game.h"
#include "core/session/game_session.h"
#include "core/text_util.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/drop_hints.h"
#include "screens/game/practice_launchers.h"
#include "shell/window_paint.h"
#include "tests/screens/game/analysis_fixture.h"

namespace {

class PracticeRender : public AnalysisBoardTest {
protected:
    static void render(const std::string& name) { renderTo("practice_renders", name); }


    // Pixels of the banner's box that differ between two frames.
    static int changedInBanner(const platform::PixelImage& a, const platform::PixelImage& b)
    {
        int changed = 0;
        for (int y = 140; y < 290; ++y)
            for (int x = 972; x < 1218; ++x)
                changed += a.pixels[static_cast<std::size_t>(y * a.width + x)] != b.pixels[static_cast<std::size_t>(y * b.width + x)];
        return changed;
    }

    // Pixels of exactly this colour inside the box.
    static int pixelsOf(std::uint32_t colour, int left, int top, int width, int height)
    {
        const platform::PixelImage& f = backBuffer.frame;
        int found = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                found += (f.pixels[static_cast<std::size_t>(y * f.width + x)] & 0xFFFFFF) == colour;
        return found;
    }
};

TEST_F(PracticeRender, ALessonShowsItsBanner)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    render("chess-analysis");
    const platform::PixelImage before = backBuffer.frame;

    startLesson(0);
    servePosition();
    ASSERT_EQ(livePosition.result, GameResult::Running);
    render("chess-lesson-banner");
    ASSERT_EQ(before.width, backBuffer.frame.width);
    // The banner's fill, title, description and side line replace the move list there.
    EXPECT_GT(changedInBanner(before, backBuffer.frame), 2000);
}

TEST_F(PracticeRender, TheReviewTabWithItsGraphAndLines)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    // An Italian game, scored by hand: level until White's tenth move, Qb3, scored a big drop.
    const char* moves[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "c2c3", "g8f6", "d2d4", "e5d4", "c3d4", "c5b4", "c1d2", "b4d2", "b1d2", "d7d5", "e4d5", "f6d5", "d1b3", "c6e7"};
    const std::int32_t evals[] = {20, 35, 25, 30, 28, 40, 30, 35, 40, 45, 40, 38, 30, 35, 30, 25, 30, 28, 35, 40, 60};
    for (const char* move : moves) playAndServe(move);
    for (std::size_t node = 0; node < moveTree.size(); ++node) {
        moveTree[node].analysed = 1;
        moveTree[node].eval = evals[node];
    }
    moveTree[19].eval = -320;
    moveTree[20].eval = -300;
    goToNode(18, false);
    servePosition();
    analysisNode = currentNode;
    analysisPositionText = livePosition.positionText;
    analysisDepth = 18;
    analysisLinePvs = {"e1g1", "d2e4", "d1e2", "d1b3"};
    analysisLineTexts = {"O-O   +0.30", "Ne4   +0.25", "Qe2   +0.20", "Qb3   -3.20"};
    engineBusy = 0;
    render("chess-analysis-review");
    // The graph's dot at the drop and the finished status bar.
    EXPECT_GT(pixelsOf(0xFF5140, 972, 338, 246, 42), 4);
    EXPECT_GT(pixelsOf(0x9BEA9A, 1099, 408, 121, 6), 400);
}

TEST_F(PracticeRender, ATacticsCardAfterAWrongAnswer)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    analysisPanelTab = 1;
    startDrill(7);
    servePosition();
    trainingState = TrainingState::TryAgain;
    trainingLoss = 420;
    trainingReply = "d8e7";
    hintLevel = 1;
    render("chess-tactic-card-try-again");
    // The card's red outline.
    EXPECT_GT(pixelsOf(0xFF5140, 968, 474, 254, 60), 200);
}

TEST_F(PracticeRender, AShogiDropRefusedForTwoPawnsOnAFile)
{
    startFrom(GameKind::Shogi, GameMode::Analysis, "4k4/9/9/9/9/9/8P/9/4K4[PLN] w - - 0 1");
    analysisPanelTab = 1;
    frame();
    // The pawn from the hand, then a square on the file of Sente's own pawn.
    ASSERT_TRUE(clickCommand(firstHandCommand));
    clickSquare(35);
    EXPECT_EQ(dropHintReason, 3);
    EXPECT_EQ(selectedSquare, 81) << "the hand pawn stays picked";
    render("shogi-drop-hint-nifu");
    EXPECT_EQ(toUtf8(dropHintCardText()).rfind("二歩 · nifu\n", 0), 0u);
}

} // namespace
