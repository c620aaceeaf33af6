// The two render tools write what they say: the piece sheets as PNG pictures of every game at the
// three sizes, the sound effects as WAV files byte for byte as the program plays them at full level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/text_util.h"
#include "platform/draw/pixel_image.h"
#include "shell/sound/sound_synth.h"
#include "tests/support/scratch_folder.h"

namespace {
namespace fs = std::filesystem;

int runTool(const char* name, const fs::path& folder)
{
    const std::string command =
        '"' + (fs::path(TOVRIN_TOOLS_DIR) / name).native() + "\" \"" + folder.native() + "\" > /dev/null";
    return std::system(command.c_str());
}
} // namespace

TEST(RenderTools, PieceSheetsForEveryGameAndSize)
{
    ScratchFolder folder;
    ASSERT_EQ(runTool("render-pieces", folder.path), 0);
    // Half a square of margin around columns of pieces and rows drawn twice (light, then dark first).
    const struct {
        const char* game;
        int columns;
        int rows;
    } games[] = {{"chess", 6, 4}, {"checkers", 4, 2}, {"shogi", 8, 16}};
    for (const auto& game : games) {
        for (const int square : {24, 48, 96}) {
            const std::string name = std::string(game.game) + "-" + std::to_string(square) + ".png";
            SCOPED_TRACE(name);
            const std::optional<platform::PixelImage> sheet = platform::readPng(folder.path / name);
            ASSERT_TRUE(sheet.has_value());
            EXPECT_EQ(sheet->width, square * (game.columns + 1));
            EXPECT_EQ(sheet->height, square * (game.rows + 1));
        }
    }
}

TEST(RenderTools, SoundEffectsAsTheProgramPlaysThem)
{
    ScratchFolder folder;
    ASSERT_EQ(runTool("render-sounds", folder.path), 0);
    for (const int id : {0, 9, 13, 29}) {
        const std::string name = (id < 10 ? "sound-0" : "sound-") + std::to_string(id) + ".wav";
        SCOPED_TRACE(name);
        const std::string file = readWholeFile(folder.path / name);
        const std::vector<std::uint8_t> expected = wavImage(renderEffectSamples(id));
        EXPECT_EQ(file, std::string(expected.begin(), expected.end()));
    }
    EXPECT_TRUE(fs::exists(folder.path / "sound-29.wav"));
    EXPECT_FALSE(fs::exists(folder.path / "sound-30.wav"));
}
