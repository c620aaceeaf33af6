#include "platform/draw/text_edit_layout.h"

#include <algorithm>
#include <string>

#include "platform/draw/draw_context_state.h"
#include "platform/utf_codec.h"

namespace platform {

namespace {
bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The text as UTF-8 (unpaired surrogates as U+FFFD, as encodeUtf8 writes them), with the byte
// offset of every UTF-16 index 0..size and the UTF-16 index where each character starts.
struct MappedText {
    std::string utf8;
    std::vector<int> byteAt;      // per UTF-16 index
    std::vector<std::size_t> unitOfChar; // per character, plus the end
};

MappedText mapText(std::u16string_view text)
{
    MappedText mapped;
    mapped.byteAt.assign(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size();) {
        mapped.unitOfChar.push_back(i);
        const int byte = static_cast<int>(mapped.utf8.size());
        const bool pair = isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
        const std::size_t length = pair ? 2 : 1;
        mapped.utf8 += encodeUtf8(text.substr(i, length)); // a lone surrogate becomes U+FFFD
        for (std::size_t k = 0; k < length; ++k) mapped.byteAt[i + k] = byte;
        i += length;
    }
    mapped.unitOfChar.push_back(text.size());
    mapped.byteAt[text.size()] = static_cast<int>(mapped.utf8.size());
    return mapped;
}

std::size_t unitAtByte(const MappedText& mapped, int byte)
{
    const auto found = std::lower_bound(mapped.byteAt.begin(), mapped.byteAt.end(), byte);
    return static_cast<std::size_t>(found - mapped.byteAt.begin());
}

PangoLayout* editLayout(DrawContext& context, const EditTextStyle& style, const MappedText& mapped)
{
    TextOptions options;
    options.width = style.wrapWidth;
    options.wrap = style.wrapWidth >= 0;
    options.language = style.language;
    return prepareUtf8Layout(context, *style.font, mapped.utf8, options);
}

// Width of the band that shows a selected line break.
constexpr double lineBreakBand = 4;

double units(int pango)
{
    return static_cast<double>(pango) / PANGO_SCALE;
}
} // namespace

std::vector<std::uint8_t> textStops(std::u16string_view text)
{
    std::vector<std::uint8_t> stops(text.size() + 1, 0);
    const MappedText mapped = mapText(text);
    const std::size_t chars = mapped.unitOfChar.size() - 1;
    std::vector<PangoLogAttr> attributes(chars + 1);
    pango_get_log_attrs(mapped.utf8.data(), static_cast<int>(mapped.utf8.size()), -1, pango_language_from_string("en"),
                        attributes.data(), static_cast<int>(attributes.size()));
    for (std::size_t c = 0; c <= chars; ++c) {
        std::uint8_t& flags = stops[mapped.unitOfChar[c]];
        if (attributes[c].is_cursor_position) flags |= caretStop;
        if (attributes[c].is_word_start) flags |= wordStart;
        if (attributes[c].is_word_end) flags |= wordEnd;
    }
    stops.front() |= caretStop;
    stops.back() |= caretStop;
    return stops;
}

EditTextExtent measureEditText(DrawContext& context, const EditTextStyle& style, std::u16string_view text)
{
    const MappedText mapped = mapText(text);
    PangoLayout* layout = editLayout(context, style, mapped);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    EditTextExtent extent;
    extent.width = units(logical.width);
    extent.height = units(logical.height);
    PangoRectangle caret;
    pango_layout_get_cursor_pos(layout, 0, &caret, nullptr);
    extent.lineHeight = units(caret.height);
    return extent;
}

TextCaret caretAt(DrawContext& context, const EditTextStyle& style, std::u16string_view text, std::size_t index)
{
    const MappedText mapped = mapText(text);
    PangoLayout* layout = editLayout(context, style, mapped);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, mapped.byteAt[std::min(index, text.size())], &strong, nullptr);
    return {units(strong.x), units(strong.y), units(strong.height)};
}

std::size_t indexAtPoint(DrawContext& context, const EditTextStyle& style, std::u16string_view text, double x,
                         double y)
{
    const MappedText mapped = mapText(text);
    PangoLayout* layout = editLayout(context, style, mapped);
    int byte = 0;
    int trailing = 0;
    pango_layout_xy_to_index(layout, static_cast<int>(x * PANGO_SCALE), static_cast<int>(y * PANGO_SCALE), &byte,
                             &trailing);
    std::size_t index = unitAtByte(mapped, byte);
    if (trailing > 0) {
        // Past the leading edge: after the whole cluster that starts here.
        const std::vector<std::uint8_t> stops = textStops(text);
        ++index;
        while (index < text.size() && !(stops[index] & caretStop)) ++index;
    }
    return std::min(index, text.size());
}

std::vector<TextBand> rangeBands(DrawContext& context, const EditTextStyle& style, std::u16string_view text,
                                 std::size_t from, std::size_t to)
{
    std::vector<TextBand> bands;
    if (to <= from) return bands;
    const MappedText mapped = mapText(text);
    PangoLayout* layout = editLayout(context, style, mapped);
    const int startByte = mapped.byteAt[std::min(from, text.size())];
    const int endByte = mapped.byteAt[std::min(to, text.size())];
    PangoLayoutIter* lines = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(lines);
        const int lineStart = line->start_index;
        const int lineEnd = line->start_index + line->length;
        if (lineEnd < startByte || lineStart > endByte) continue;
        int top = 0;
        int bottom = 0;
        pango_layout_iter_get_line_yrange(lines, &top, &bottom);
        PangoRectangle lineRect;
        pango_layout_iter_get_line_extents(lines, nullptr, &lineRect);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(line, std::max(startByte, lineStart), std::min(endByte, lineEnd), &ranges,
                                       &count);
        for (int r = 0; r < count; ++r) {
            const double left = units(ranges[2 * r]);
            const double right = units(ranges[2 * r + 1]);
            if (right > left) bands.push_back({left, units(top), right - left, units(bottom - top)});
        }
        // A selected line break shows as a narrow band after the line's text.
        if (endByte > lineEnd && lineEnd < static_cast<int>(mapped.utf8.size()))
            bands.push_back({units(lineRect.x + lineRect.width), units(top), lineBreakBand, units(bottom - top)});
        g_free(ranges);
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
    return bands;
}

void drawEditText(DrawContext& context, const EditTextStyle& style, std::u16string_view text, double x, double y,
                  std::uint32_t argb)
{
    const MappedText mapped = mapText(text);
    showLayout(context, editLayout(context, style, mapped), x, y, argb);
}

} // namespace platform
