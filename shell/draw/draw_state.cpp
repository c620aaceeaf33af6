#include "shell/draw/draw_state.h"

Canvas* currentCanvas = nullptr;
float globalOpacity = 1.0f;
int textLanguage = 0;
std::map<FontKey, FontRecord> fontCache;
std::map<TextFitKey, float, TextFitKeyLess> textFitCache;
std::map<ScaledImageKey, platform::PixelImage> scaledImageCache;
std::map<GlyphKey, platform::PixelImage> glyphCache;
std::map<int, platform::Font> glyphLabelFonts;
std::uint8_t shogiLetters = 0;
platform::PixelImage windowBackground;
BackBuffer backBuffer;
std::vector<GlowPoint> glowPoints;
bool glowPointsReady = false;
