// The analysis board's panel state back at rest around each test, whole frames painted with their
// hit regions, and a look-up of the region a command was drawn with.
#pragma once

#include "core/live_game.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/screen_settings.h"
#include "tests/screens/game/render_fixture.h"

class AnalysisBoardTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        resetPanel();
    }

    void TearDown() override
    {
        resetPanel();
        RenderTest::TearDown();
    }

    static void resetPanel()
    {
        analysisPanelTab = 0;
        pictureStage = 0;
        hintLevel = 0;
        hidePieces = 0;
        variationPage = 0;
        userArrowColour = 0;
    }

    // A full frame, with only its own hit regions.
    static void frame()
    {
        hitRegions.clear();
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
    }

    static const HitRegion* region(CommandId command)
    {
        for (const HitRegion& r : hitRegions)
            if (r.command == command) return &r;
        return nullptr;
    }
};
