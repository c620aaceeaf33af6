// Full renders that draw again only the tiles whose drawing changed give the pixels of renders
// drawn whole. A game goes through moves, a selection, a board-only repaint, a hover, language
// changes, effects on and off, resizes, a toast and its end; after each change the frame is
// composed with everything kept from the frames before it, and the composite is compared with the
// scene painted whole over a fresh target. A tile kept when its drawing changed fails the test.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "core/shell_services.h"
#include "platform/draw/pixel_image.h"
#include "records/record_import.h"
#include "screens/game/command_dispatch.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/offscreen.h"
#include "shell/scene_paint.h"
#include "shell/text_entry.h"
#include "shell/text_entry_prompt.h"
#include "shell/window_paint.h"
#include "tests/screens/game/render_fixture.h"

namespace {

// The scene painted whole at the last paint's size, as the window shows it, with nothing kept.
platform::PixelImage paintedWhole()
{
    platform::PixelImage image = platform::makePixelImage(clientWidth, clientHeight);
    layBackdrop(image);
    paintInto(image, [] {
        translateCanvas(canvasPlace.offsetX, canvasPlace.offsetY);
        scaleCanvas(canvasPlace.scale, canvasPlace.scale);
        drawScene();
        if (textEntryOpen()) drawTextEntryPrompt();
    });
    return image;
}

// How many pixels differ, and where the first one is.
std::string differences(const platform::PixelImage& a, const platform::PixelImage& b)
{
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x);
            if (a.pixels[at] == b.pixels[at]) continue;
            if (count++ == 0)
                first << " first at (" << x << ", " << y << "): " << std::hex << a.pixels[at] << " for " << b.pixels[at];
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first.str();
}

class KeptScene : public RenderTest {
protected:
    void TearDown() override
    {
        languageIndex = 0;
        setTextLanguage(0);
        motionLevel = 0;
        loadFailureTime = noLoadFailureTime;
        RenderTest::TearDown();
    }

    int width = 1260;

    // Composes a full frame after the change and compares it with the scene painted whole.
    void expectSameAsWhole(const std::string& change)
    {
        SCOPED_TRACE(change + " at " + std::to_string(width));
        sceneDirty = boardDirty = 1;
        composeFrame(width, 810);
        const platform::PixelImage whole = paintedWhole();
        EXPECT_EQ(differences(backBuffer.compositePixels, whole), "");
        // Without effects nothing is drawn over the composite: the frame shows it as it is.
        if (motionLevel == 0 && selectedSquare < 0) {
            EXPECT_EQ(differences(backBuffer.frame, whole), "");
        }
    }
};

TEST_F(KeptScene, FramesAfterEachChangeEqualTheSceneDrawnWhole)
{
    startFrom(GameKind::Chess, GameMode::TwoPlayers, "");
    struct Step {
        const char* change;
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"the first frame", [] {}},
        {"the same frame again", [] {}},
        {"a move", [this] { playAndServe("e2e4"); }},
        {"the answer", [this] { playAndServe("e7e5"); }},
        {"a piece selected", [] {
             selectedSquare = 62; // the knight on g1
             boardDirty = 1;
             composeFrame(1260, 810); // the idle board's shortcut first
         }},
        {"the selection dropped", [] { selectedSquare = -1; }},
        {"the board repainted alone", [this] {
             engineBusy = 1; // a busy board repaints itself instead of taking the shortcut
             boardDirty = 1;
             composeFrame(width, 810);
             engineBusy = 0;
         }},
        {"a button hovered", [] { hoveredCommand = flipCommand; }},
        {"the hover gone", [] { hoveredCommand = -1; }},
        {"Japanese", [] {
             languageIndex = 3;
             setTextLanguage(3);
         }},
        {"English again", [] {
             languageIndex = 0;
             setTextLanguage(0);
         }},
        {"effects on", [] { motionLevel = 100; }},
        {"a move with effects on", [this] { playAndServe("g1f3"); }},
        {"effects off", [] { motionLevel = 0; }},
        {"a wider window", [this] { width = 1351; }},
        {"a move in the wider window", [this] { playAndServe("b8c6"); }},
        {"a toast", [] { loadFailureTime = static_cast<std::int64_t>(tickCount()); }},
        {"the toast gone", [] { loadFailureTime = noLoadFailureTime; }},
        {"the game resigned", [] {
             screenState = ScreenState::ConfirmResign;
             runCommand(confirmCommand);
             gameOverPanelClosed = 1;
         }},
        {"the canvas's own size again", [this] { width = 1260; }},
        {"a new game", [this] { startFrom(GameKind::Shogi, GameMode::TwoPlayers, ""); }},
    };
    for (const Step& step : steps) {
        step.apply();
        expectSameAsWhole(step.change);
    }
}

} // namespace
