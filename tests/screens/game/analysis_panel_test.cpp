// The analysis panel in whole frames: the tabs reached by clicks, the evaluation graph's points,
// regions and mistake dots (the same moves the mistake review practises), the candidate rows with
// their pages playing exactly the move they showed, the continuation pages, the Practice tab's
// card colours and bottom row, and the Board tab's buttons and arrow colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/game_session.h"
#include "core/session/mistake_review.h"
#include "screens/game/analysis_panel.h"
#include "screens/game/candidate_panel.h"
#include "tests/screens/game/analysis_fixture.h"

namespace {

// Every test begins on a chess analysis game with the panel at rest. The tests set the analysis
// state directly or play moves, paint a frame, then read the hit regions of that frame. Regions
// exist only after painting, so a state change shows in them only after another frame().
class AnalysisPanel : public AnalysisBoardTest {
protected:
    void SetUp() override
    {
        // The base class puts the panel back to tab 0 first, so the game starts with nothing left
        // over from the test before.
        AnalysisBoardTest::SetUp();
        startFrom(GameKind::Chess, GameMode::Analysis, "");
    }

    // The analysis of the shown position, as the engine's result leaves it.
    static void analysed(const std::vector<std::string>& ids)
    {
        // The lines are tied to the current node and position text, so this must be called after
        // any move to another node. The last test sets analysisNode to -1 to make the same result
        // count as not belonging to the shown node.
        analysisNode = currentNode;
        analysisPositionText = livePosition.positionText;
        analysisLinePvs = ids;
        analysisLineTexts.clear();
        // One text is built per id in the same order, so that an index names the same line in both
        // lists.
        for (const std::string& id : ids) analysisLineTexts.push_back(id + "   +0.20");
        engineBusy = 0;
    }

    // The node is used directly as an index into moveTree, so it must already exist. Positive
    // values favour White, which is why a fall is White's loss and a rise is Black's.
    static void setEval(std::int32_t node, std::int32_t eval)
    {
        moveTree[static_cast<std::size_t>(node)].analysed = 1;
        moveTree[static_cast<std::size_t>(node)].eval = eval;
    }
};

TEST_F(AnalysisPanel, TabsAreReachedByClicks)
{
    frame();
    ASSERT_NE(region(1000321), nullptr);
    EXPECT_NE(region(reviewCommand), nullptr);

    // The tab commands count up from 1000320, so subtracting that number gives the tab: 1000321
    // opens 1 and 1000322 opens 2.
    ASSERT_TRUE(clickCommand(1000321));
    EXPECT_EQ(analysisPanelTab, 1);
    frame();
    for (CommandId exercise : {1000302, 1000304, 1000305, 1000306, 1000307, 1000308, 1000309, 1000318})
        EXPECT_NE(region(exercise), nullptr) << exercise;
    // The exercise grid: two columns of 121 at rows 336, 370, 404, 438.
    const HitRegion* tactics = region(1000309);
    // Counted in the order of the loop above, 1000309 is the seventh exercise. Two to a row puts
    // it first in the fourth row: x 970 and y 336 + 3 * 34 = 438.
    ASSERT_NE(tactics, nullptr);
    EXPECT_FLOAT_EQ(tactics->x, 970);
    EXPECT_FLOAT_EQ(tactics->y, 438);
    // The review button was there on tab 0. Its absence now shows both that it belongs to that tab
    // and that frame() dropped the earlier regions.
    EXPECT_EQ(region(reviewCommand), nullptr);

    ASSERT_TRUE(clickCommand(1000322));
    EXPECT_EQ(analysisPanelTab, 2);
    frame();
    for (CommandId button : {42, 1000312, 40, 41, 1000313, 1000314}) EXPECT_NE(region(button), nullptr) << button;
    // The swatches stand 50 apart from 970 to 1170, and the offset of a swatch's command from
    // 1000330 is the colour it sets, so 1000333 gives 3.
    for (int i = 0; i < 5; ++i) {
        const HitRegion* swatch = region(1000330 + i);
        ASSERT_NE(swatch, nullptr);
        EXPECT_FLOAT_EQ(swatch->x, 970.0f + 50.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(swatch->y, 514);
    }
    ASSERT_TRUE(clickCommand(1000333));
    EXPECT_EQ(userArrowColour, 3);

    frame();
    ASSERT_TRUE(clickCommand(1000320));
    EXPECT_EQ(analysisPanelTab, 0);
}

TEST_F(AnalysisPanel, GraphOfOneNodeSpansTheWholeWidth)
{
    // The point is inset by 4 from the left edge, to 974. With no neighbour to share the width
    // with, its region runs over the full 250, from 970 to 1220.
    const std::vector<EvalGraphPoint> points = evalGraphLayout(970, 336, 250, 46);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points[0].x, 974);
    EXPECT_FLOAT_EQ(points[0].regionLeft, 970);
    EXPECT_FLOAT_EQ(points[0].regionRight, 1220);
    EXPECT_FALSE(points[0].analysed);

    frame();
    const HitRegion* root = region(firstNodeCommand);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->width, 250);
    EXPECT_FLOAT_EQ(root->height, 46);
}

TEST_F(AnalysisPanel, GraphPointsFollowTheLineAndTheCurrentNode)
{
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) playAndServe(move);
    // Going back to node 1 does not shorten the graph: nodes 2 and 3 are still on the line, so
    // four points are expected.
    goToNode(1, false);
    servePosition();
    // Unanalysed: only the frame and the marker; no point is joined.
    std::vector<EvalGraphPoint> points = evalGraphLayout(970, 336, 250, 46);
    ASSERT_EQ(points.size(), 4u);
    for (const EvalGraphPoint& p : points) EXPECT_FALSE(p.analysed || p.joined || p.dotRadius > 0);
    // The 4 inset on both sides leaves 242 between 974 and 1216, split into three gaps of about
    // 80.67. A region begins half a gap before its point, so that of node 1 starts near 1014.33.
    EXPECT_FLOAT_EQ(points[3].x, 1216);
    EXPECT_FLOAT_EQ(points[1].regionLeft, 974 + 242.0f / 3 / 2);

    // Heights follow 18 * tanh(eval / 480) above the middle line at 359. An eval of 0 stays on it,
    // 480 rises by about 13.7, and 100000 saturates at 18, which keeps it inside the 23 available.
    setEval(0, 0);
    setEval(1, 480);
    setEval(2, 100000);
    points = evalGraphLayout(970, 336, 250, 46);
    const float mid = 336 + 23;
    EXPECT_NEAR(points[0].y, mid, 1e-3);
    EXPECT_NEAR(mid - points[1].y, std::tanh(1.0f) * 18, 1e-3);
    EXPECT_NEAR(mid - points[2].y, 18, 1e-3);
    EXPECT_TRUE(points[1].joined);
    EXPECT_TRUE(points[2].joined);
    // Node 3 was given no evaluation, so the line stops at node 2.
    EXPECT_FALSE(points[3].joined);

    frame();
    // A node without an evaluation still gets its region, so it can be reached by a click.
    for (const std::int32_t node : {0, 1, 2, 3}) EXPECT_NE(region(firstNodeCommand + node), nullptr) << node;
}

TEST_F(AnalysisPanel, GraphDotsMarkTheMovesTheMistakeReviewPractises)
{
    playAndServe("e2e4");
    playAndServe("e7e5");
    struct Case {
        const char* name;
        std::int32_t node; // 1 White's move, 2 Black's
        std::int32_t parentEval;
        std::int32_t eval;
        float radius;
    };
    // The loss is parent minus eval for White and eval minus parent for Black. A dot of 3 starts
    // at exactly 150 and one of 4.5 at exactly 300; gains get none.
    const Case cases[] = {
        {"White loses 149", 1, 200, 51, 0},      {"White loses 150", 1, 200, 50, 3},
        {"White loses 299", 1, 200, -99, 3},     {"White loses 300", 1, 200, -100, 4.5f},
        {"White gains 400", 1, 0, 400, 0},       {"Black loses 150", 2, 0, 150, 3},
        {"Black loses 300", 2, -100, 200, 4.5f}, {"Black gains 300", 2, 100, -200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing all nodes keeps an earlier row's evaluations out of this one, so only the
        // tested node and its parent count.
        for (MoveNode& node : moveTree) node.analysed = 0;
        setEval(c.node - 1, c.parentEval);
        setEval(c.node, c.eval);
        const std::vector<EvalGraphPoint> points = evalGraphLayout(970, 336, 250, 46);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_FLOAT_EQ(points[static_cast<std::size_t>(c.node)].dotRadius, c.radius);
        // The graph and the mistake review must share one threshold: a dot appears exactly when
        // isBlunder agrees.
        EXPECT_EQ(points[static_cast<std::size_t>(c.node)].dotRadius > 0, isBlunder(c.node));
    }
}

TEST_F(AnalysisPanel, CandidateRowsPageAndPlayTheMoveTheyShowed)
{
    // Three lines fit on one page, so 313 is absent. The fourth line below makes 313 and 314
    // appear.
    analysed({"e2e4", "d2d4", "g1f3"});
    frame();
    EXPECT_EQ(region(313), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NE(region(310 + i), nullptr);
    EXPECT_EQ(candidateMoves[1], "d2d4");

    analysed({"e2e4", "d2d4", "g1f3", "c2c4"});
    frame();
    EXPECT_NE(region(313), nullptr);
    EXPECT_NE(region(314), nullptr);
    ASSERT_TRUE(clickCommand(314));
    frame();
    // Page 2 holds one row, the fourth line.
    EXPECT_NE(region(310), nullptr);
    EXPECT_EQ(region(311), nullptr);
    EXPECT_EQ(candidateMoves[0], "c2c4");
    ASSERT_TRUE(clickCommand(310));
    EXPECT_EQ(moveTree[static_cast<std::size_t>(currentNode)].move.id, "c2c4");
}

TEST_F(AnalysisPanel, ContinuationsShowFourOrPagesOfThree)
{
    const char* firsts[] = {"e2e4", "d2d4", "c2c4", "g1f3", "b2b3"};
    std::vector<std::int32_t> children;
    for (const char* move : firsts) {
        // Returning to the root before each move makes the moves siblings instead of one long
        // line.
        goToNode(0, false);
        servePosition();
        playAndServe(move);
        children.push_back(currentNode);
        // Painting starts at the fourth child. The fifth pass paints too but skips the checks
        // inside the loop, so the expectations after it read the frame with five children.
        if (children.size() < 4) continue;
        goToNode(0, false);
        servePosition();
        frame();
        if (children.size() == 4) {
            for (const std::int32_t child : children) EXPECT_NE(region(firstNodeCommand + child), nullptr);
            EXPECT_EQ(region(315), nullptr);
        }
    }
    // Five children: three a page and the page button.
    EXPECT_NE(region(firstNodeCommand + children[2]), nullptr);
    EXPECT_EQ(region(firstNodeCommand + children[3]), nullptr);
    const HitRegion* more = region(315);
    ASSERT_NE(more, nullptr);
    EXPECT_FLOAT_EQ(more->x, 970 + 189);
    ASSERT_TRUE(clickCommand(315));
    frame();
    EXPECT_EQ(region(firstNodeCommand + children[0]), nullptr);
    EXPECT_NE(region(firstNodeCommand + children[3]), nullptr);
    EXPECT_NE(region(firstNodeCommand + children[4]), nullptr);
}

TEST_F(AnalysisPanel, PracticeCardColourFollowsTheState)
{
    struct Case {
        TrainingState state;
        std::uint8_t finished;
        std::int32_t kind;
        std::uint32_t colour;
    };
    // TryAgain alone is red. A finished exercise turns it green for kind 6 but leaves it red for
    // kind 3, so the finished flag counts only together with the kind.
    const Case cases[] = {
        {TrainingState::AmongBestLines, 0, 1, 0x9BEA9A}, {TrainingState::Correct, 0, 1, 0x9BEA9A},
        {TrainingState::GuessRight, 0, 3, 0x9BEA9A},     {TrainingState::TryAgain, 0, 1, 0xFF5140},
        {TrainingState::TryAgain, 1, 6, 0x9BEA9A},       {TrainingState::TryAgain, 1, 3, 0xFF5140},
        {TrainingState::GuessWrong, 0, 3, 0xFFC377},     {TrainingState::GuessAsGood, 0, 3, 0xFFC377},
        {TrainingState::Idle, 0, 0, 0xA6FF3D},           {TrainingState::CheckingMove, 0, 1, 0xA6FF3D},
    };
    for (const Case& c : cases) {
        trainingState = c.state;
        exerciseFinished = c.finished;
        practiceKind = c.kind;
        EXPECT_EQ(practiceCardColour(), c.colour) << static_cast<int>(c.state) << " kind " << c.kind;
    }
}

TEST_F(AnalysisPanel, PracticeBottomRowBySituation)
{
    struct Case {
        const char* name;
        GameKind kind;
        std::int32_t practice;
        std::uint8_t training;
        std::int32_t stage;
        std::vector<CommandId> present;
        std::vector<CommandId> absent;
    };
    const Case cases[] = {
        {"shogi drop practice", GameKind::Shogi, 0, 0, 0, {1000316, 1000317}, {1000303, 1000310}},
        {"shogi exercise", GameKind::Shogi, 1, 1, 0, {1000303}, {1000316, 1000310}},
        {"chess idle", GameKind::Chess, 0, 0, 0, {1000303}, {1000316, 1000310, 1000311}},
        {"picture watch stage", GameKind::Chess, 5, 1, 1, {1000311}, {1000303}},
        {"picture answer stage", GameKind::Chess, 5, 1, 2, {1000303}, {1000311, 1000310}},
        {"endgame", GameKind::Checkers, 6, 1, 0, {1000303, 1000310}, {1000311}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession();
        startFrom(c.kind, GameMode::Analysis, "");
        // The panel and practice state is written after startFrom, so starting the game cannot
        // overwrite what the row asks for.
        analysisPanelTab = 1;
        practiceKind = c.practice;
        findBestMoveActive = c.training;
        pictureStage = c.stage;
        frame();
        for (const CommandId id : c.present) EXPECT_NE(region(id), nullptr) << id;
        for (const CommandId id : c.absent) EXPECT_EQ(region(id), nullptr) << id;
    }
}

TEST_F(AnalysisPanel, LessonProgressShowsOnlyOnceALessonOfThisGameIsDone)
{
    analysisPanelTab = 1;
    // The progress is checked by its pixels: the box covers x 1101 to 1217 and y 540 to 563,
    // copied row by row so that two frames can be compared as plain vectors.
    const auto progressPixels = [] {
        frame();
        const platform::PixelImage& f = backBuffer.frame;
        std::vector<std::uint32_t> box;
        for (int y = 540; y < 564; ++y)
            for (int x = 1101; x < 1218; ++x) box.push_back(f.pixels[static_cast<std::size_t>(y * f.width + x)]);
        return box;
    };
    const std::vector<std::uint32_t> none = progressPixels();
    lessonDone = std::vector<std::uint8_t>(14, 0);
    lessonDone[6] = 1; // a checkers lesson: not this game's
    EXPECT_EQ(progressPixels(), none);
    // Lesson 6 stays marked, so the change in the picture can come only from lesson 1.
    lessonDone[1] = 1;
    EXPECT_NE(progressPixels(), none);
}

// Each condition is switched on alone and put back before the next. The exception is analysisNode,
// which stays at -1 at the end, so only the drawn result can explain why the analysis no longer
// counts as running.
TEST_F(AnalysisPanel, AnalysisRunsUntilTheShownNodeIsAnalysed)
{
    analysed({"e2e4"});
    EXPECT_FALSE(analysisRunning());
    widerAnalysisRunning = 1;
    EXPECT_TRUE(analysisRunning());
    widerAnalysisRunning = 0;
    engineBusy = 1;
    EXPECT_TRUE(analysisRunning());
    engineBusy = 0;
    analysisNode = -1;
    EXPECT_TRUE(analysisRunning());
    livePosition.result = GameResult::Draw;
    EXPECT_FALSE(analysisRunning());
}

} // namespace
