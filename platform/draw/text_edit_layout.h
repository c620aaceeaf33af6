// Text being edited, through Pango: where a caret may stand and where words begin and end, and
// the geometry of the laid-out text (caret, hit test, selection bands) for the text-entry box.
// Indexes are UTF-16 code units of the text; coordinates are user units from the layout's top left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/draw/draw_context.h"
#include "platform/draw/text_layout.h"

namespace platform {

// Flags of textStops, per index 0..size.
inline constexpr std::uint8_t caretStop = 1; // a caret may stand here: never inside a surrogate pair or a cluster
inline constexpr std::uint8_t wordStart = 2;
inline constexpr std::uint8_t wordEnd = 4;

// One entry per index 0..text.size(); 0 and size are always caret stops.
std::vector<std::uint8_t> textStops(std::u16string_view text);

struct EditTextStyle {
    const Font* font = nullptr;
    double wrapWidth = -1; // below 0: one line, never wrapped
    const char* language = "en";
};

struct TextCaret {
    double x = 0;
    double y = 0;
    double height = 0;
};

struct TextBand {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct EditTextExtent {
    double width = 0;
    double height = 0;
    double lineHeight = 0; // of an empty line, for the caret of an empty text
};

EditTextExtent measureEditText(DrawContext& context, const EditTextStyle& style, std::u16string_view text);
TextCaret caretAt(DrawContext& context, const EditTextStyle& style, std::u16string_view text, std::size_t index);
// The caret stop nearest to the point; points beyond a line's ends give its ends.
std::size_t indexAtPoint(DrawContext& context, const EditTextStyle& style, std::u16string_view text, double x,
                         double y);
// The bands that cover the range from .. to, one per line it touches.
std::vector<TextBand> rangeBands(DrawContext& context, const EditTextStyle& style, std::u16string_view text,
                                 std::size_t from, std::size_t to);
// Draws the text with its top left at (x, y).
void drawEditText(DrawContext& context, const EditTextStyle& style, std::u16string_view text, double x, double y,
                  std::uint32_t argb);

} // namespace platform
