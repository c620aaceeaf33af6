#include "platform/draw/text_layout.h"

#include <algorithm>
#include <array>

#include <fontconfig/fontconfig.h>

#include "platform/draw/draw_context_state.h"
#include "platform/utf_codec.h"

namespace platform {

struct FontState {
    PangoFontDescription* description = nullptr;
};

void FontRelease::operator()(FontState* state) const
{
    pango_font_description_free(state->description);
    delete state;
}

namespace {
// Pango keeps sizes and extents as int counts of 1/1024 units; beyond this they would overflow.
constexpr double largestExtent = 1.0e6;

int pangoUnits(double v)
{
    if (!(v > 0)) return 0;
    return static_cast<int>(std::min(v, largestExtent) * PANGO_SCALE);
}

constexpr std::array<const char*, languageCount> languageTags = {
    "en", "zh-cn", "zh-tw", "ja", "ko", "tl", "ru", "de", "hi", "es", "fr", "pt", "id"};

// Han characters look different per region, so each CJK language gets its own face first.
const char* cjkFamily(int languageIndex)
{
    switch (languageIndex) {
    case 2: return "Noto Sans CJK TC";
    case 3: return "Noto Sans CJK JP";
    case 4: return "Noto Sans CJK KR";
    default: return "Noto Sans CJK SC";
    }
}

PangoLayout* prepareLayout(DrawContext& context, const Font& font, std::u16string_view text,
                           const TextOptions& options)
{
    return prepareUtf8Layout(context, font, encodeUtf8(text), options);
}
} // namespace

PangoLayout* prepareUtf8Layout(DrawContext& context, const Font& font, std::string_view utf8,
                               const TextOptions& options)
{
    DrawContextState& state = *context.state;
    if (!state.pango) {
        state.pango = pango_cairo_create_context(state.cr);
        cairo_font_options_t* fontOptions = cairo_font_options_create();
        cairo_font_options_set_antialias(fontOptions, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_SLIGHT);
        // Unhinted metrics keep a text's width proportional to its size at every scale.
        cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(state.pango, fontOptions);
        cairo_font_options_destroy(fontOptions);
        pango_context_set_round_glyph_positions(state.pango, FALSE);
        state.layout = pango_layout_new(state.pango);
    }
    pango_cairo_update_context(state.cr, state.pango);
    pango_context_set_language(state.pango, pango_language_from_string(options.language));
    PangoLayout* layout = state.layout;
    pango_layout_context_changed(layout);
    pango_layout_set_font_description(layout, font.state->description);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_width(layout, options.width < 0 ? -1 : pangoUnits(options.width));
    pango_layout_set_height(layout, options.wrap && options.height >= 0 ? pangoUnits(options.height) : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout, options.ellipsize && options.width >= 0 ? PANGO_ELLIPSIZE_END
                                                                              : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(layout, options.align == TextAlign::Centre ? PANGO_ALIGN_CENTER
                                       : options.align == TextAlign::Far  ? PANGO_ALIGN_RIGHT
                                                                          : PANGO_ALIGN_LEFT);
    return layout;
}

std::string fontFamilies(bool serif, int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= languageCount) languageIndex = 0;
    std::string families = serif ? "Noto Serif," : "Noto Sans,";
    families += cjkFamily(languageIndex);
    families += serif ? ",Noto Serif Devanagari,Noto Sans Devanagari" : ",Noto Sans Devanagari";
    families += ",DejaVu Sans";
    return families;
}

const char* languageTag(int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= languageCount) languageIndex = 0;
    return languageTags[static_cast<std::size_t>(languageIndex)];
}

bool fontFamilyInstalled(std::string_view family)
{
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, properties);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(properties);
    FcPatternDestroy(pattern);
    return found;
}

Font makeFont(const std::string& families, double pixelSize, bool bold)
{
    Font font;
    font.state.reset(new FontState);
    font.state->description = pango_font_description_new();
    pango_font_description_set_family(font.state->description, families.c_str());
    pango_font_description_set_weight(font.state->description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font.state->description, pangoUnits(pixelSize));
    const std::string first = families.substr(0, families.find(','));
    font.familyInstalled = fontFamilyInstalled(first);
    return font;
}

TextExtent measureText(DrawContext& context, const Font& font, std::u16string_view text, const TextOptions& options)
{
    PangoLayout* layout = prepareLayout(context, font, text, options);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    TextExtent extent;
    extent.width = static_cast<double>(logical.width) / PANGO_SCALE;
    extent.height = static_cast<double>(logical.height) / PANGO_SCALE;
    extent.unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout);
    return extent;
}

void drawTextInBand(DrawContext& context, const Font& font, std::u16string_view text, double x, double y,
                    double boxHeight, const TextOptions& options, std::uint32_t argb)
{
    PangoLayout* layout = prepareLayout(context, font, text, options);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double top = y + (boxHeight - static_cast<double>(logical.height) / PANGO_SCALE) / 2 -
                       static_cast<double>(logical.y) / PANGO_SCALE;
    showLayout(context, layout, x, top, argb);
}

void showLayout(DrawContext& context, PangoLayout* layout, double x, double y, std::uint32_t argb)
{
    cairo_t* cr = context.state->cr;
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
}

} // namespace platform
