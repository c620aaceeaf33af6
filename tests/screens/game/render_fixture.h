// Offscreen frames of the whole game screen for the board tests: the shell's data loaded once,
// and each frame written as a PNG picture under the build folder for looking at.
#pragma once

#include <filesystem>
#include <string>

#include "core/shell_services.h"
#include "shell/draw/offscreen.h"
#include "shell/window_paint.h"
#include "tests/screens/game/board_fixture.h"

class RenderTest : public PaintedBoardTest {
protected:
    // The full frame, written as tests/<folder>/<name>.png beside the build's tests (the test
    // itself runs in a scratch folder).
    static void renderTo(const std::string& folderName, const std::string& name)
    {
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
        const std::filesystem::path folder = std::filesystem::path(TOVRIN_PROGRAM_DIR).parent_path() / "tests" / folderName;
        std::filesystem::create_directories(folder);
        writeImagePng(backBuffer.frame, folder / (name + ".png"));
    }
};
