// Text on a DrawContext through Pango: fonts by family list, measuring, drawing in a box,
// and the font mapping by language. Text is always set as plain text, never as markup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/draw/draw_context.h"

namespace platform {

struct FontState;
struct FontRelease {
    void operator()(FontState* state) const;
};

struct Font {
    std::unique_ptr<FontState, FontRelease> state;
    // False when the first family of the list is not installed (fontconfig then substitutes).
    bool familyInstalled = false;
};

// The languages of the interface, by index 0..12: English, Simplified Chinese, Traditional
// Chinese, Japanese, Korean, Tagalog, Russian, German, Hindi, Spanish, French, Portuguese, Indonesian.
constexpr int languageCount = 13;

// The installed families for a design face ("Segoe UI", or "Georgia" when serif), in fallback
// order for the language: the Latin face, the CJK face of the language, Devanagari, symbols.
// An index outside 0..12 is taken as English.
std::string fontFamilies(bool serif, int languageIndex);
// The language tag shaping uses for the language ("en", "zh-cn", ...).
const char* languageTag(int languageIndex);
bool fontFamilyInstalled(std::string_view family);

// A font of the comma-separated families whose size is in user units, so it scales with the transform.
Font makeFont(const std::string& families, double pixelSize, bool bold);

enum class TextAlign { Near, Centre, Far };

struct TextOptions {
    double width = -1;     // line width for wrapping, ellipsis and alignment; below 0 unbounded
    double height = -1;    // with wrap: the lines kept are those that fit; below 0 unbounded
    bool wrap = false;     // break lines at word boundaries (or inside a word too long for a line)
    bool ellipsize = false; // cut text that does not fit with an ellipsis
    TextAlign align = TextAlign::Near;
    const char* language = "en";
};

struct TextExtent {
    double width = 0;
    double height = 0;
    int unknownGlyphs = 0; // characters no installed font could show
};

TextExtent measureText(DrawContext& context, const Font& font, std::u16string_view text, const TextOptions& options);
// Draws the laid-out text from x, centred vertically in the band y .. y + boxHeight
// (the text may reach beyond the band when it is taller).
void drawTextInBand(DrawContext& context, const Font& font, std::u16string_view text, double x, double y,
                    double boxHeight, const TextOptions& options, std::uint32_t argb);

// Drops the laid-out texts measureText and drawTextInBand keep between calls (this thread's).
void releaseKeptLayouts();

} // namespace platform
