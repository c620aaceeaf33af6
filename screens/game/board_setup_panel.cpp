// The position editor's side panel: the palette, the shogi hands, who moves first, clear, start
// position, flip, the position text, why the position cannot be played, and Analyze, Play from
// here and Back.
#include <algorithm>
#include <string>

#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "records/position_editor.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/player_bars.h"
#include "screens/game/position_editor_commands.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/piece_glyphs.h"
#include "shell/draw/shapes.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"

namespace {
constexpr float panelLeft = 970;
constexpr std::uint32_t cellColour = 0x23282C;
constexpr std::uint32_t hoverColour = 0x2A2220;

std::uint32_t cellFill(CommandId command)
{
    return hoveredCommand == command ? hoverColour : cellColour;
}

// Returns the y below the palette.
float drawPalette()
{
    const bool shogi = gameKind == GameKind::Shogi;
    const float cell = shogi ? 34.0f : 40.0f;
    const int columns = shogi ? 7 : 6;
    const float pitch = cell + 2;
    const std::vector<PaletteEntry> palette = editorPalette();
    const auto count = static_cast<int>(palette.size());
    for (int i = 0; i < count; ++i) {
        const float x = panelLeft + static_cast<float>(i % columns) * pitch;
        const float y = 142 + static_cast<float>(i / columns) * pitch;
        const CommandId command = firstPaletteCommand + i;
        hitRegions.push_back(HitRegion{x, y, cell, cell, command});
        const bool chosen = i == editorPaletteChoice;
        fillChamferedRect(x, y, cell, cell, chosen ? greenAccent : cellFill(command), 255, 6);
        const PaletteEntry& entry = palette[static_cast<std::size_t>(i)];
        if (entry.letter == '.') {
            drawText(u"✕", x, y, cell, cell, cell / 2, chosen ? darkInk : 0xFF5140, AlignCentre, true, false, false);
        } else {
            drawPiece(gameKind, entry.letter, entry.promoted != 0, x + 1, y + 1, cell - 2);
        }
    }
    const int rows = (count + columns - 1) / columns;
    return 142 + static_cast<float>(rows) * pitch + 8;
}

float drawHands(float y)
{
    for (int s = 0; s < 2; ++s) {
        const float rowY = y + 34.0f * static_cast<float>(s);
        drawText(gameText(35 + s), panelLeft, rowY, 58, 30, 12, dimText, AlignNear, false, false, false);
        for (int j = 0; j < 7; ++j) {
            const float x = 1030 + 27.0f * static_cast<float>(j);
            const CommandId command = firstEditorHandCommand + 7 * s + j;
            hitRegions.push_back(HitRegion{x, rowY, 26, 30, command});
            fillChamferedRect(x, rowY, 26, 30, cellFill(command), 255, 4);
            const char upper = handLetters[static_cast<std::size_t>(j)];
            const char letter = s == 0 ? upper : static_cast<char>(upper - 'A' + 'a');
            drawPiece(GameKind::Shogi, letter, false, x + 2, rowY + 1, 22);
            const auto held = std::count(editorHand.begin(), editorHand.end(), letter);
            drawText(utf8ToWide(std::to_string(held)), x + 12, rowY + 16, 14, 14, 10, held == 0 ? dimText : creamText,
                     AlignCentre, true, false, false);
        }
    }
    return y + 68;
}
} // namespace

void drawBoardSetupPanel()
{
    drawText(gameText(38), panelLeft, 87, 250, 42, 19, creamText, AlignNear, true, false, false);
    drawLine(panelLeft, 132, 1220, 132, 0x394044, 1, 255);
    float y = drawPalette();
    if (gameKind == GameKind::Shogi) y = drawHands(y);
    drawText(gameText(40), panelLeft, y, 250, 26, 15, dimText, AlignNear, false, false, false);
    y += 28;
    drawButton(editorFirstSideCommand, sideWord(0), panelLeft, y, 121, 34, editorSideToMove == 0, 15);
    drawButton(editorSecondSideCommand, sideWord(1), 1099, y, 121, 34, editorSideToMove == 1, 15);
    y += 44;
    drawButton(editorClearCommand, gameText(39), panelLeft, y, 121, 36, false, 14);
    drawButton(editorStartPositionCommand, gameText(52), 1099, y, 121, 36, false, 14);
    y += 44;
    drawButton(flipCommand, uiText(16), panelLeft, y, 121, 36, false, 14);
    drawButton(editorPositionTextCommand, uiText(35), 1099, y, 121, 36, false, 14);
    if (editorError >= 1 && editorError <= editorErrorUnplayable) {
        y += 46;
        drawText(u"✕  " + gameText(52 + editorError), panelLeft, y, 250, 80, 15, 0xFF5140, AlignCentre, true, true,
                 false);
    }
    drawButton(editorAnalyseCommand, gameText(42), panelLeft, 640, 121, 52, true, 16);
    drawButton(editorPlayCommand, gameText(41), 1099, 640, 121, 52, true, 14);
    drawButton(editorBackCommand, uiText(19), panelLeft, 705, 250, 48, false, 16);
}
