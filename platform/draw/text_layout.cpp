#include "platform/draw/text_layout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include <fontconfig/fontconfig.h>

#include "platform/draw/draw_context_state.h"
#include "platform/utf_codec.h"

namespace platform {

struct FontState {
    PangoFontDescription* description = nullptr;
    std::string name; // the description as text, for keys of laid-out texts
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

// A Pango context set up as every text call wants it.
PangoContext* makeTextContext(cairo_t* cr)
{
    PangoContext* pango = pango_cairo_create_context(cr);
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(fontOptions, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_SLIGHT);
    // Unhinted metrics keep a text's width proportional to its size at every scale.
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango, fontOptions);
    cairo_font_options_destroy(fontOptions);
    pango_context_set_round_glyph_positions(pango, FALSE);
    return pango;
}

void setUpLayout(cairo_t* cr, PangoContext* pango, PangoLayout* layout, const Font& font, std::string_view utf8,
                 const TextOptions& options)
{
    pango_cairo_update_context(cr, pango);
    pango_context_set_language(pango, pango_language_from_string(options.language));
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
}

// Laid-out texts kept between frames: shaping is most of a text's cost, and a frame draws mostly
// the texts of the last one. A layout depends on everything in the key, the transform included.
struct LayoutKey {
    std::string font;
    std::string text;
    std::string language;
    int width = 0;
    int height = 0;
    int flags = 0; // wrap, ellipsis and alignment
    double matrix[6] = {};

    bool operator==(const LayoutKey& other) const
    {
        return font == other.font && text == other.text && language == other.language && width == other.width &&
               height == other.height && flags == other.flags &&
               std::memcmp(matrix, other.matrix, sizeof matrix) == 0;
    }
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& key) const
    {
        std::size_t hash = std::hash<std::string>{}(key.text);
        hash = hash * 31 + std::hash<std::string>{}(key.font);
        hash = hash * 31 + static_cast<std::size_t>(key.width) * 7 + static_cast<std::size_t>(key.height);
        for (const double value : key.matrix) hash = hash * 31 + std::hash<double>{}(value);
        return hash;
    }
};

struct KeptLayout {
    PangoContext* pango = nullptr;
    PangoLayout* layout = nullptr;

    KeptLayout(PangoContext* context, PangoLayout* made) : pango(context), layout(made) {}
    KeptLayout(const KeptLayout&) = delete;
    KeptLayout& operator=(const KeptLayout&) = delete;
    ~KeptLayout()
    {
        g_object_unref(layout);
        g_object_unref(pango);
    }
};

// Beyond this many the set is dropped and refilled; a frame draws far fewer texts.
constexpr std::size_t keptLayoutLimit = 1024;

// Per thread: Pango's default font map, which the layouts hold, is one per thread.
thread_local std::unordered_map<LayoutKey, KeptLayout, LayoutKeyHash> keptLayouts;

PangoLayout* keptLayout(DrawContext& context, const Font& font, std::u16string_view text, const TextOptions& options)
{
    cairo_t* cr = context.state->cr;
    LayoutKey key;
    key.font = font.state->name;
    key.text = encodeUtf8(text);
    key.language = options.language;
    key.width = options.width < 0 ? -1 : pangoUnits(options.width);
    key.height = options.wrap && options.height >= 0 ? pangoUnits(options.height) : -1;
    key.flags = (options.wrap ? 1 : 0) + (options.ellipsize && options.width >= 0 ? 2 : 0) +
                4 * static_cast<int>(options.align);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const double values[6] = {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0};
    std::copy(std::begin(values), std::end(values), key.matrix);
    const auto found = keptLayouts.find(key);
    if (found != keptLayouts.end()) return found->second.layout;
    if (keptLayouts.size() >= keptLayoutLimit) keptLayouts.clear();
    PangoContext* pango = makeTextContext(cr);
    PangoLayout* layout = pango_layout_new(pango);
    const std::string utf8 = key.text;
    const auto made = keptLayouts.try_emplace(std::move(key), pango, layout).first;
    setUpLayout(cr, pango, layout, font, utf8, options);
    return made->second.layout;
}
} // namespace

PangoLayout* prepareUtf8Layout(DrawContext& context, const Font& font, std::string_view utf8,
                               const TextOptions& options)
{
    DrawContextState& state = *context.state;
    if (!state.pango) {
        state.pango = makeTextContext(state.cr);
        state.layout = pango_layout_new(state.pango);
    }
    setUpLayout(state.cr, state.pango, state.layout, font, utf8, options);
    return state.layout;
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
    char* name = pango_font_description_to_string(font.state->description);
    font.state->name = name;
    g_free(name);
    const std::string first = families.substr(0, families.find(','));
    font.familyInstalled = fontFamilyInstalled(first);
    return font;
}

void releaseKeptLayouts()
{
    keptLayouts.clear();
}

TextExtent measureText(DrawContext& context, const Font& font, std::u16string_view text, const TextOptions& options)
{
    PangoLayout* layout = keptLayout(context, font, text, options);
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
    PangoLayout* layout = keptLayout(context, font, text, options);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double top = y + (boxHeight - static_cast<double>(logical.height) / PANGO_SCALE) / 2 -
                       static_cast<double>(logical.y) / PANGO_SCALE;
    // The layout is made from the font, the text and the options (the transform is hashed with the drawing).
    std::uint64_t hash = std::hash<std::string_view>{}(font.state->name);
    hash = mixHash(hash, static_cast<std::uint64_t>(std::hash<std::u16string_view>{}(text)));
    hash = mixHash(hash, static_cast<std::uint64_t>(std::hash<std::string_view>{}(options.language)));
    for (const double v : {options.width, options.height}) hash = mixHash(hash, v);
    hash = mixHash(hash, static_cast<std::uint64_t>((options.wrap ? 1 : 0) + (options.ellipsize ? 2 : 0) +
                                                    4 * static_cast<int>(options.align)));
    showHashedLayout(context, layout, x, top, argb, hash);
}

void showLayout(DrawContext& context, PangoLayout* layout, double x, double y, std::uint32_t argb)
{
    // A layout with attributes is not hashed by its parts: a counter makes it new every time.
    static std::uint64_t unhashed = 0;
    std::uint64_t hash = pango_layout_get_attributes(layout) ? ++unhashed : 0;
    const char* text = pango_layout_get_text(layout);
    hash = mixHash(hash, static_cast<std::uint64_t>(std::hash<std::string_view>{}(text ? text : "")));
    const PangoFontDescription* font = pango_layout_get_font_description(layout);
    hash = mixHash(hash, static_cast<std::uint64_t>(font ? pango_font_description_hash(font) : 0));
    const char* language = pango_language_to_string(pango_context_get_language(pango_layout_get_context(layout)));
    hash = mixHash(hash, static_cast<std::uint64_t>(std::hash<std::string_view>{}(language ? language : "")));
    for (const int v : {pango_layout_get_width(layout), pango_layout_get_height(layout),
                        static_cast<int>(pango_layout_get_wrap(layout)), static_cast<int>(pango_layout_get_ellipsize(layout)),
                        static_cast<int>(pango_layout_get_alignment(layout))})
        hash = mixHash(hash, static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
    showHashedLayout(context, layout, x, y, argb, hash);
}

void showHashedLayout(DrawContext& context, PangoLayout* layout, double x, double y, std::uint32_t argb,
                      std::uint64_t contentHash)
{
    DrawContextState& state = *context.state;
    cairo_t* cr = state.cr;
    const bool hashed = state.mode != DrawMode::Draw;
    if (state.tracked || hashed) {
        PangoRectangle ink;
        PangoRectangle logical;
        pango_layout_get_extents(layout, &ink, &logical);
        const auto unit = [](int value) { return static_cast<double>(value) / PANGO_SCALE; };
        const DrawBox box{x + unit(std::min(ink.x, logical.x)), y + unit(std::min(ink.y, logical.y)),
                          x + unit(std::max(ink.x + ink.width, logical.x + logical.width)),
                          y + unit(std::max(ink.y + ink.height, logical.y + logical.height))};
        // Hinting may move a glyph's ink a pixel from where the layout measures it.
        if (hashed) {
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            std::uint64_t hash = mixHash(contentHash, std::uint64_t{argb});
            for (const double v : {x, y, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) hash = mixHash(hash, v);
            if (!admitDrawing(state, box, 2, hash)) return;
        } else {
            trackDrawn(state, box, 2);
        }
    }
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
}

} // namespace platform
