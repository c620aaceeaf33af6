// The analysis arrows: which lines are drawn for each setting and the hovered row, the fading of
// arrows that share a square, captures, forced mates and knight moves, the positions and exercises
// that show none, a shogi drop, and the premove zig-zag; the arrows rendered as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "screens/game/board_arrows.h"
#include "screens/game/candidate_panel.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/screen_settings.h"
#include "shell/draw/chrome.h"
#include "tests/screens/game/render_fixture.h"

namespace {

class BoardArrows : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        bestLineArrows = 2;
        arrowLevels = {80, 60, 100, 80};
        analysisPanelTab = 0;
        hintLevel = 0;
        pictureStage = 0;
        hoveredCommand = -1;
    }

    void TearDown() override
    {
        hoveredCommand = -1;
        bestLineArrows = 2;
        RenderTest::TearDown();
    }

    // The engine's lines for the shown position, with the snapshot the frame takes of them.
    static void lines(const std::vector<std::string>& ids, const std::vector<std::string>& texts = {})
    {
        analysisNode = currentNode;
        analysisPositionText = livePosition.positionText;
        analysisLinePvs = ids;
        analysisLineTexts = texts;
        for (std::size_t i = texts.size(); i < ids.size(); ++i) analysisLineTexts.push_back(ids[i] + "   +0.10");
        engineBusy = 0;
        refreshCandidatePanel();
    }

    static std::vector<std::int32_t> drawnLines()
    {
        std::vector<std::int32_t> drawn;
        for (const LineArrowPlan& arrow : bestLineArrowPlan()) drawn.push_back(arrow.line);
        return drawn;
    }
};

TEST_F(BoardArrows, TheSettingAndTheHoveredRowChooseTheLines)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    lines({"e2e4", "d2d4", "c2c4", "g1f3", "b2b3"});
    struct Case {
        std::int32_t setting;
        CommandId hovered;
        std::int32_t page;
        std::vector<std::int32_t> drawn; // last first: the best line lies on top
    };
    const Case cases[] = {
        {4, -1, 0, {5, 4, 3, 2, 1}}, {1, -1, 0, {1}}, {3, -1, 0, {3, 2, 1}},
        {1, 311, 0, {2, 1}},         {1, 311, 1, {5, 1}}, {0, -1, 0, {}},
    };
    for (const Case& c : cases) {
        bestLineArrows = c.setting;
        hoveredCommand = c.hovered;
        candidateShownPage = c.page;
        EXPECT_EQ(drawnLines(), c.drawn) << "setting " << c.setting << " hovered " << c.hovered << " page " << c.page;
    }
    // The hovered row only counts on the Review tab.
    bestLineArrows = 1;
    hoveredCommand = 311;
    candidateShownPage = 0;
    analysisPanelTab = 1;
    EXPECT_EQ(drawnLines(), std::vector<std::int32_t>{1});
}

TEST_F(BoardArrows, OpacityByLevelFadedWhereLinesShareASquare)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    // Lines 1 and 2 start from the knight on g1; line 3 is alone.
    lines({"g1f3", "g1h3", "e2e4"});
    bestLineArrows = 4;
    hoveredCommand = 312;
    const std::vector<LineArrowPlan> plan = bestLineArrowPlan();
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].line, 3);
    EXPECT_TRUE(plan[0].hovered);
    EXPECT_FLOAT_EQ(plan[0].opacity, 1.0f);
    EXPECT_NEAR(plan[1].opacity, 0.6f / std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(plan[2].opacity, 1.0f / std::sqrt(2.0f), 1e-5);
    EXPECT_TRUE(plan[2].knight);
    EXPECT_FALSE(plan[0].knight);
}

TEST_F(BoardArrows, CapturesMatesAndKnights)
{
    // White to move mates with Qxf7#; the second line is a quiet knight move.
    startFrom(GameKind::Chess, GameMode::Analysis, "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    lines({"f3f7", "g1e2", "c4f7"}, {"Qxf7#   #+1", "Ne2   -1.50", "Bxf7+   #-5"});
    bestLineArrows = 4;
    const std::vector<LineArrowPlan> plan = bestLineArrowPlan();
    ASSERT_EQ(plan.size(), 3u);
    const LineArrowPlan& mate = plan[2];
    EXPECT_EQ(mate.line, 1);
    EXPECT_TRUE(mate.capture);
    EXPECT_TRUE(mate.mate);
    EXPECT_FALSE(plan[1].capture);
    EXPECT_FALSE(plan[1].mate);
    EXPECT_TRUE(plan[1].knight);
    // A mate for the other side is no mate of the side to move.
    EXPECT_FALSE(plan[0].mate);
    EXPECT_TRUE(plan[0].capture);

    // The mating move's own '#' is no forced-mate score.
    lines({"f3f7"}, {"Qxf7#   +99.00"});
    ASSERT_EQ(bestLineArrowPlan().size(), 1u);
    EXPECT_FALSE(bestLineArrowPlan()[0].mate);
}

TEST_F(BoardArrows, NoArrowsForAnotherPositionOrWhileAnExerciseHidesThem)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "");
    lines({"e2e4"});
    ASSERT_EQ(drawnLines().size(), 1u);
    struct Case {
        const char* name;
        void (*change)();
        void (*undo)();
    };
    const Case cases[] = {
        {"engine busy", [] { engineBusy = 1; }, [] { engineBusy = 0; }},
        {"another position", [] { analysisPositionText = "8/8/8/8/8/8/8/K1k5 w - - 0 1"; },
         [] { analysisPositionText = livePosition.positionText; }},
        {"another node", [] { analysisNode = 5; }, [] { analysisNode = currentNode; }},
        {"guess the move", [] { practiceKind = 3; }, [] { practiceKind = 0; }},
        {"exercise below the last hint", [] { findBestMoveActive = 1; hintLevel = 2; }, [] { findBestMoveActive = 0; hintLevel = 0; }},
        {"picture the moves, watching", [] { practiceKind = 5; pictureStage = 1; }, [] { practiceKind = 0; pictureStage = 0; }},
        {"editor open", [] { editorActive = 1; }, [] { editorActive = 0; }},
        {"play mode", [] { gameMode = GameMode::TwoPlayers; }, [] { gameMode = GameMode::Analysis; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(drawnLines().empty()) << c.name;
        c.undo();
    }
    // The last hint shows the answer.
    findBestMoveActive = 1;
    hintLevel = 3;
    EXPECT_EQ(drawnLines().size(), 1u);
    findBestMoveActive = 0;
}

TEST_F(BoardArrows, AShogiDropIsADiscOnItsTarget)
{
    // Sente holds a pawn; the line drops it on 5e.
    startFrom(GameKind::Shogi, GameMode::Analysis, "4k4/9/9/9/9/9/9/9/4K4[P] w - - 0 1");
    lines({"P@e5"});
    const std::vector<LineArrowPlan> plan = bestLineArrowPlan();
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].from, 81);
    EXPECT_EQ(plan[0].to, 40);
    EXPECT_FALSE(plan[0].knight);
}

TEST_F(BoardArrows, KnightLegsAndPremoveZigZags)
{
    const CanvasPoint wide = knightCorner({0, 0}, {152, 76});
    EXPECT_FLOAT_EQ(wide.x, 152);
    EXPECT_FLOAT_EQ(wide.y, 0);
    const CanvasPoint tall = knightCorner({0, 0}, {76, 152});
    EXPECT_FLOAT_EQ(tall.x, 0);
    EXPECT_FLOAT_EQ(tall.y, 152);

    // One square: three segments, the middle points off the axis, the end 12 short of the target.
    const std::vector<CanvasPoint> short_ = premovePoints({0, 0}, {76.25f, 0});
    ASSERT_EQ(short_.size(), 4u);
    EXPECT_FLOAT_EQ(short_[1].y, 6);
    EXPECT_FLOAT_EQ(short_[2].y, -6);
    EXPECT_FLOAT_EQ(short_[3].x, 76.25f - 12);
    EXPECT_FLOAT_EQ(short_[3].y, 0);
    // Four squares down: 305 / 22 = 13 segments.
    EXPECT_EQ(premovePoints({0, 0}, {0, 305}).size(), 14u);
    EXPECT_TRUE(premovePoints({5, 5}, {5, 5}).empty());
}

TEST_F(BoardArrows, RenderedOnTheAnalysisBoard)
{
    startFrom(GameKind::Chess, GameMode::Analysis, "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    renderTo("analysis_renders", "chess-no-arrows");
    const platform::PixelImage before = backBuffer.frame;
    lines({"f3f7", "g1e2", "b1c3", "d2d3"}, {"Qxf7#   #+1", "Ne2   -1.50", "Nc3   -1.70", "d3   -1.80"});
    bestLineArrows = 4;
    premoveQueue.push_back({52, 36});
    renderTo("analysis_renders", "chess-best-line-arrows");
    int changed = 0;
    for (std::size_t i = 0; i < before.pixels.size(); ++i) changed += before.pixels[i] != backBuffer.frame.pixels[i];
    EXPECT_GT(changed, 3000);
    premoveQueue.clear();
}

} // namespace
