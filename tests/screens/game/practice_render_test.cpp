// Offscreen frames of the practice views, written as PNG pictures under the build folder
// (tests/practice_renders/): a lesson with its banner in place of the move list.
#include <gtest/gtest.h>

#include <string>

#include "core/live_game.h"
#include "screens/game/practice_launchers.h"
#include "shell/window_paint.h"
#include "tests/screens/game/render_fixture.h"

namespace {

class PracticeRender : public RenderTest {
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

} // namespace
