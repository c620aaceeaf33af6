#include "shell/draw/chrome.h"

platform::PixelImage windowPicture;

void drawPanel(float, float, float, float, std::uint32_t) {}
void drawRivet(float, float) {}
void drawButtonFace(float, float, float, float, bool, bool, CommandId) {}
void drawButton(CommandId command, std::u16string_view, float x, float y, float w, float h, bool, float)
{
    hitRegions.push_back({x, y, w, h, command});
}
void drawTabIcon(int, float, float, std::uint32_t) {}
void drawGameKindTabs() {}
void drawHeader() {}
void drawEmblemIcon(float, float, float) {}
void drawWordmark(float, float) {}
void drawBoardFrame() {}
void drawPortraitCard() {}
void drawBoardTexture() {}
void releaseChromeCaches() {}
