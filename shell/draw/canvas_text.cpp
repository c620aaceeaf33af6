/*
 * Fits text into a box on currentCanvas, draws it, and answers whether a line would fit. drawText
 * looks for a known size in textFitCache, has fitSize measure ever smaller fonts on a miss, then
 * draws with the font that fontFor keeps in fontCache. textFits measures anew each time but shares
 * those fonts. Neither cache key holds the language, so textLanguage must change through
 * setTextLanguage, which empties both.
 */
#include "shell/draw/canvas_text.h"

#include <algorithm>
#include <cmath>

#include "shell/draw/canvas.h"

namespace {
// Truncation towards zero for cache keys; out-of-range values stick to the ends of int.
int truncateToInt(float v)
{
    if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
    // As a float, 2147483647 rounds up to 2147483648, the first value an int cannot hold, so >= is
    // needed to keep it from the cast.
    if (v >= 2147483647.0f) return INT32_MAX;
    return static_cast<int>(v);
}

platform::TextAlign textAlign(int alignment)
{
    return alignment == AlignCentre ? platform::TextAlign::Centre
           : alignment == AlignFar  ? platform::TextAlign::Far
                                    : platform::TextAlign::Near;
}

// The canvas that measures when nothing is being painted.
Canvas& measuringCanvas()
{
    // The image must come first, because the canvas draws on it; being static, both live until the
    // program ends.
    static platform::PixelImage pixel = platform::makePixelImage(1, 1);
    static Canvas canvas = openCanvas(pixel);
    return canvas;
}

float fitSize(Canvas& canvas, std::u16string_view text, float w, float h, float size, bool bold, bool wrap,
              bool serif)
{
    platform::TextOptions options;
    options.wrap = wrap;
    options.width = wrap ? w : -1.0;
    options.language = platform::languageTag(textLanguage);
    for (;;) {
        const FontRecord& font = fontFor(size, bold, serif);
        const platform::TextExtent extent = platform::measureText(canvas.context, font.font, text, options);
        // The floor is tested before the fit, so the loop always ends. A long text at 12 tries 12,
        // 11 and 10 and returns 10 even if too wide; a size already below 10 comes back unchanged.
        if (size <= smallestFittedSize) break;
        if (!wrap && extent.width <= w - textFitMargin) break;
        if (wrap && extent.height <= h) break;
        size -= 1.0f;
    }
    return size;
}
} // namespace

// The reference is good at most until releaseTextCaches empties the cache, so don't keep it across
// a language change.
FontRecord& fontFor(float size, bool bold, bool serif)
{
    const FontKey key{truncateToInt(size * 10.0f), bold ? 1 : 0, serif ? 1 : 0};
    auto found = fontCache.find(key);
    if (found != fontCache.end()) return found->second;
    FontRecord record;
    // The font is made from the key, not from the requested size, so it doesn't matter which
    // request came first: 12.57 and 12.51 both give 125 and a font of 12.5.
    record.font = platform::makeFont(platform::fontFamilies(serif, textLanguage), key.size10 / 10.0, bold);
    if (!record.font.familyInstalled) record.status = textFontMissingStatus;
    return fontCache.emplace(key, std::move(record)).first->second;
}

int scale100()
{
    if (!currentCanvas) return 100;
    const CanvasPoint a = canvasToDevice(0, 0);
    // Subtracting the two points cancels any translation. A scale of 1.5 gives 150, and a quarter
    // turn gives 0, because only the x distance counts.
    const CanvasPoint b = canvasToDevice(100, 0);
    return static_cast<int>(std::lround(b.x - a.x));
}

void drawText(std::u16string_view text, float x, float y, float w, float h, float size, std::uint32_t colour,
              int alignment, bool bold, bool wrap, bool serif)
{
    // Written as a negation so that a NaN size is turned away as well.
    if (text.empty() || !currentCanvas || !(size > 0)) return;
    size = std::min(size, largestTextSize);
    Canvas& canvas = *currentCanvas;
    // Sizes are cut to whole units, so boxes 100.2 and 100.9 wide share one fit. The style packs
    // three flags: bold serif without wrapping is 5. The view borrows the text, and only a new
    // entry copies it.
    const TextFitKeyView key{text, truncateToInt(w), truncateToInt(h), truncateToInt(size),
                             (serif ? 4 : 0) + (wrap ? 2 : 0) + (bold ? 1 : 0), scale100()};
    if (textFitCache.size() >= textFitLimit) textFitCache.clear();
    float fitted = size;
    const auto found = textFitCache.find(key);
    if (found != textFitCache.end()) {
        fitted = found->second;
    } else {
        fitted = fitSize(canvas, text, w, h, size, bold, wrap, serif);
        textFitCache.emplace(TextFitKey{std::u16string(text), key.width, key.height, key.size, key.style, key.scale100},
                             fitted);
    }
    const std::uint32_t argb = toArgb(colour, 255);
    // Tested after the fit is stored, so text that is still fully faded out already has its size
    // when it appears.
    if ((argb >> 24) == 0) return;
    const FontRecord& font = fontFor(fitted, bold, serif);
    platform::TextOptions options;
    options.width = w > 0 ? w : 0;
    options.height = h > 0 ? h : 0;
    options.wrap = wrap;
    options.ellipsize = true;
    options.align = textAlign(alignment);
    options.language = platform::languageTag(textLanguage);
    // Like the box of a layout rectangle, the box clips: a line taller than it is cut, not spilled.
    const bool clip = w > 0 && h > 0;
    // A box without area sets no clip. The save and restore keep the clip from affecting later
    // drawing.
    if (clip) {
        platform::saveDrawState(canvas.context);
        platform::clipDrawRect(canvas.context, x, y, w, h);
    }
    platform::drawTextInBand(canvas.context, font.font, text, x, y, h, options, argb);
    if (clip) platform::restoreDrawState(canvas.context);
    keepCanvasStatus(canvas);
    // Comes last, so a missing font replaces a drawing error noted just before.
    if (font.status != 0) canvas.lastStatus = font.status;
}

bool textFits(std::u16string_view text, float maxWidth, float size, bool bold)
{
    if (!(size > 0)) return false;
    size = std::min(size, largestTextSize);
    // Works outside painting too, on the one-pixel canvas, since measuring puts nothing on it.
    Canvas& canvas = currentCanvas ? *currentCanvas : measuringCanvas();
    const FontRecord& font = fontFor(size, bold, false);
    platform::TextOptions options;
    options.language = platform::languageTag(textLanguage);
    const platform::TextExtent extent = platform::measureText(canvas.context, font.font, text, options);
    return extent.width <= maxWidth - textFitMargin;
}

void setTextLanguage(int languageIndex)
{
    // Corrected before the comparison, so an invalid index while language 0 is active keeps the
    // caches.
    if (languageIndex < 0 || languageIndex >= platform::languageCount) languageIndex = 0;
    if (languageIndex == textLanguage) return;
    textLanguage = languageIndex;
    releaseTextCaches();
}

void releaseTextCaches()
{
    textFitCache.clear();
    fontCache.clear();
    platform::releaseKeptLayouts();
}
