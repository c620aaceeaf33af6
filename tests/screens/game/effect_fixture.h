// A live game at the board with the board effect ring empty and motion at its usual level.
#pragma once

#include "screens/game/board_effects.h"
#include "tests/screens/game/board_fixture.h"

class EffectTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        clearEffectRing();
        motionLevel = 100;
    }

    static void clearEffectRing()
    {
        effectSlots = {};
        effectHead = 0;
    }
};
