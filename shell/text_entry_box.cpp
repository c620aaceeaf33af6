// The text-entry box on the canvas: its text with the selection, the composition and the caret,
// scrolled to keep the caret in view, and the pointer and line moves that need the laid-out text.
#include <algorithm>
#include <cmath>

#include "platform/draw/text_edit_layout.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/text_entry.h"
#include "shell/window_procedure.h"

namespace {
constexpr std::uint32_t boxFill = 0x0D1014;
constexpr std::uint32_t textColour = 0xFFF5DF;
constexpr std::uint32_t selectionColour = 0x3D8C5A;
constexpr std::uint32_t compositionColour = 0xFFC377;
constexpr std::uint32_t scrollThumbColour = 0x6C7177;
constexpr float caretWidth = 1.5f;
constexpr float scrollBarWidth = 6.0f;
// Sizes in window pixels, as the box's fonts and margins are made for the window's scale.
constexpr float positionFontPixels = 19;
constexpr float lineFontPixels = 20;
constexpr float smallestFontPixels = 14;
constexpr float positionMarginPixels = 10;
constexpr float lineMarginPixels = 8;

float windowScale()
{
    return canvasPlace.scale > 0 ? canvasPlace.scale : 1.0f;
}

bool multiLineBox()
{
    return textEntryKind == TextEntryKind::PositionText;
}

// Font size and side margin in canvas units: whole window pixels at the window's scale.
float fontSize()
{
    const float scale = windowScale();
    return std::max(smallestFontPixels, std::trunc(scale * (multiLineBox() ? positionFontPixels : lineFontPixels))) / scale;
}

float sideMargin()
{
    const float scale = windowScale();
    return std::trunc(scale * (multiLineBox() ? positionMarginPixels : lineMarginPixels)) / scale;
}

// Lines wrap to the field less its margins and its scroll bar.
float wrapWidth()
{
    return multiLineBox() ? std::max(1.0f, textEntryBox.w - 2 * sideMargin() - scrollBarWidth) : -1.0f;
}

// What is shown: the text with the composition in place of the selection.
struct ShownText {
    std::u16string text;
    std::size_t caret = 0;
    std::size_t compositionFrom = 0;
    std::size_t compositionTo = 0;
    std::size_t selectionFrom = 0;
    std::size_t selectionTo = 0;
};

ShownText shownText(const TextEdit& edit)
{
    ShownText shown;
    const std::size_t from = selectionStart(edit);
    if (edit.composition.empty()) {
        shown.text = edit.text;
        shown.caret = edit.caret;
        shown.selectionFrom = from;
        shown.selectionTo = selectionEnd(edit);
        return shown;
    }
    shown.text = edit.text.substr(0, from) + edit.composition + edit.text.substr(selectionEnd(edit));
    shown.caret = from + edit.compositionCursor;
    shown.compositionFrom = from;
    shown.compositionTo = from + edit.composition.size();
    return shown;
}

platform::EditTextStyle textStyle(const FontRecord& font)
{
    platform::EditTextStyle style;
    style.font = &font.font;
    style.wrapWidth = wrapWidth();
    style.language = platform::languageTag(textLanguage);
    return style;
}

// Where the text's layout starts in the field: after the margin, a one-line text centred in the
// field's height, a multi-line text from a small top margin.
float textTop(const platform::EditTextExtent& extent)
{
    const TextEntryBox& box = textEntryBox;
    return multiLineBox() ? box.y + sideMargin() / 2 : box.y + (box.h - static_cast<float>(extent.lineHeight)) / 2;
}

// Lays out outside painting, in canvas units.
platform::DrawContext& measuringContext()
{
    static platform::PixelImage pixel = platform::makePixelImage(1, 1);
    static platform::DrawContext context = platform::openDrawContext(pixel);
    return context;
}

// Keeps the caret in view: the field scrolls by as little as it takes.
void scrollToCaret(const platform::TextCaret& caret, const platform::EditTextExtent& extent)
{
    TextEntryBox& box = textEntryBox;
    if (multiLineBox()) {
        const float visible = box.h - sideMargin();
        const float top = static_cast<float>(caret.y);
        const float bottom = static_cast<float>(caret.y + caret.height);
        if (top < box.scrollY) box.scrollY = top;
        if (bottom > box.scrollY + visible) box.scrollY = bottom - visible;
        box.scrollY = std::clamp(box.scrollY, 0.0f, std::max(0.0f, static_cast<float>(extent.height) - visible));
        box.scrollX = 0;
        return;
    }
    const float visible = std::max(1.0f, box.w - 2 * sideMargin() - caretWidth);
    const float x = static_cast<float>(caret.x);
    if (x < box.scrollX) box.scrollX = x;
    if (x > box.scrollX + visible) box.scrollX = x - visible;
    box.scrollX = std::clamp(box.scrollX, 0.0f, std::max(0.0f, static_cast<float>(extent.width) - visible));
    box.scrollY = 0;
}

// The input method puts its candidates by the box: its rectangle in window pixels.
void placeInputMethod()
{
    TextEntryBox& box = textEntryBox;
    const float scale = windowScale();
    const int rect[4] = {static_cast<int>(canvasPlace.offsetX + box.x * scale),
                         static_cast<int>(canvasPlace.offsetY + box.y * scale), static_cast<int>(box.w * scale),
                         static_cast<int>(box.h * scale)};
    if (std::equal(rect, rect + 4, box.inputRect)) return;
    std::copy(rect, rect + 4, box.inputRect);
    platform::startTextInput(rect[0], rect[1], rect[2], rect[3]);
}

// The text index under a canvas point of the field.
std::size_t indexAtCanvasPoint(float x, float y)
{
    const TextEntryBox& box = textEntryBox;
    const FontRecord& font = fontFor(fontSize(), false, false);
    const platform::EditTextStyle style = textStyle(font);
    platform::DrawContext& context = measuringContext();
    const platform::EditTextExtent extent = platform::measureEditText(context, style, box.edit.text);
    const double layoutX = x - (box.x + sideMargin()) + box.scrollX;
    const double layoutY = y - textTop(extent) + box.scrollY;
    return platform::indexAtPoint(context, style, box.edit.text, layoutX, layoutY);
}

bool insideField(float x, float y)
{
    const TextEntryBox& box = textEntryBox;
    return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}
} // namespace

void drawTextEntryBox(float x, float y, float w, float h)
{
    TextEntryBox& box = textEntryBox;
    if (!box.open) return;
    box.x = x;
    box.y = y;
    box.w = w;
    box.h = h;
    placeInputMethod();
    if (!currentCanvas) return;
    fillRect(x, y, w, h, boxFill, 255);
    const FontRecord& font = fontFor(fontSize(), false, false);
    const ShownText shown = shownText(box.edit);
    const platform::EditTextStyle style = textStyle(font);
    platform::DrawContext& context = currentCanvas->context;
    const platform::EditTextExtent extent = platform::measureEditText(context, style, shown.text);
    const platform::TextCaret caret = platform::caretAt(context, style, shown.text, shown.caret);
    scrollToCaret(caret, extent);
    const float left = x + sideMargin() - box.scrollX;
    const float top = textTop(extent) - box.scrollY;

    saveCanvasState();
    clipCanvasRect(x, y, w, h);
    for (const platform::TextBand& band : platform::rangeBands(context, style, shown.text, shown.selectionFrom, shown.selectionTo))
        fillRect(left + static_cast<float>(band.x), top + static_cast<float>(band.y), static_cast<float>(band.width),
                 static_cast<float>(band.height), selectionColour, 255);
    platform::drawEditText(context, style, shown.text, left, top, toArgb(textColour, 255));
    if (shown.compositionTo > shown.compositionFrom)
        for (const platform::TextBand& band : platform::rangeBands(context, style, shown.text, shown.compositionFrom, shown.compositionTo))
            fillRect(left + static_cast<float>(band.x), top + static_cast<float>(band.y + band.height) - 2,
                     static_cast<float>(band.width), 2, compositionColour, 255);
    fillRect(left + static_cast<float>(caret.x), top + static_cast<float>(caret.y), caretWidth,
             static_cast<float>(caret.height), textColour, 255);
    if (multiLineBox() && extent.height > h - sideMargin()) {
        // The scroll bar's thumb: its share of the field is the share of the text in view.
        const float visible = h - sideMargin();
        const float thumb = std::max(12.0f, h * visible / static_cast<float>(extent.height));
        const float travel = static_cast<float>(extent.height) - visible;
        const float thumbTop = y + (h - thumb) * (travel > 0 ? box.scrollY / travel : 0);
        fillRect(x + w - scrollBarWidth, thumbTop, scrollBarWidth - 1, thumb, scrollThumbColour, 255);
    }
    restoreCanvasState();
}

bool textEntryPointerDown(float x, float y, int clicks, bool shift)
{
    TextEntryBox& box = textEntryBox;
    if (!box.open || !insideField(x, y) || !box.edit.composition.empty()) return false;
    const std::size_t index = indexAtCanvasPoint(x, y);
    if (clicks == 2) selectWordAt(box.edit, index);
    else if (clicks >= 3) selectAll(box.edit);
    else moveCaret(box.edit, index, shift);
    box.selecting = clicks == 1;
    requestRepaint();
    return true;
}

void textEntryPointerMove(float x, float y)
{
    TextEntryBox& box = textEntryBox;
    if (!box.open || !box.selecting) return;
    moveCaret(box.edit, indexAtCanvasPoint(x, y), true);
    requestRepaint();
}

void textEntryPointerUp()
{
    textEntryBox.selecting = false;
}

void moveCaretByLines(platform::EditKey key, bool extend)
{
    TextEntryBox& box = textEntryBox;
    if (!multiLineBox()) return;
    const FontRecord& font = fontFor(fontSize(), false, false);
    const platform::EditTextStyle style = textStyle(font);
    platform::DrawContext& context = measuringContext();
    const platform::TextCaret caret = platform::caretAt(context, style, box.edit.text, box.edit.caret);
    const double page = std::max(caret.height, static_cast<double>(box.h - sideMargin()) - caret.height);
    const double step = key == platform::EditKey::Up       ? -caret.height
                        : key == platform::EditKey::Down   ? caret.height
                        : key == platform::EditKey::PageUp ? -page
                                                           : page;
    const double targetY = caret.y + caret.height / 2 + step;
    // Above the first line is the text's start; below the last, the last line.
    const std::size_t index = targetY < 0 ? 0 : platform::indexAtPoint(context, style, box.edit.text, caret.x, targetY);
    moveCaret(box.edit, index, extend);
}
