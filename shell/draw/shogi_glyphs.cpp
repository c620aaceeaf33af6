// The shogi pieces: a five-sided wooden piece with its kanji, or its letter when the letters
// setting is on; the second side's pieces point the other way in darker wood.
#include <string>
#include <string_view>

#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/piece_drawing.h"

namespace {
constexpr std::uint32_t firstSideWood = 0xFFE2A9;
constexpr std::uint32_t secondSideWood = 0xF4C17F;
constexpr std::uint32_t backingWood = 0x987040;
constexpr std::uint32_t labelInk = 0x21180E;
constexpr std::uint32_t promotedInk = 0xAA2424;

constexpr std::string_view kanjiLetters = "PLNSGBRK";
constexpr std::u16string_view unpromotedKanji = u"歩香桂銀金角飛玉";
constexpr std::u16string_view promotedKanji = u"と杏圭全金馬龍王";

// The label's box and size in design units.
constexpr float labelX = 12;
constexpr float labelY = 14;
constexpr float labelWidth = 76;
constexpr float labelHeight = 72;
constexpr float labelSize = 48;

// The kanji want the Japanese forms of the Han characters, whatever the interface language.
constexpr int japaneseLanguage = 3;

const platform::Font& labelFont(float size)
{
    const int key = static_cast<int>(size);
    auto found = glyphLabelFonts.find(key);
    if (found == glyphLabelFonts.end()) {
        found = glyphLabelFonts
                    .emplace(key, platform::makeFont(platform::fontFamilies(false, japaneseLanguage), key, true))
                    .first;
    }
    return found->second;
}

std::u16string labelOf(char letter, bool promoted)
{
    const std::size_t at = kanjiLetters.find(letter);
    if (!shogiLetters && at != std::string_view::npos)
        return std::u16string(1, (promoted ? promotedKanji : unpromotedKanji)[at]);
    std::u16string label = promoted ? u"+" : u"";
    label += static_cast<char16_t>(static_cast<unsigned char>(letter));
    return label;
}

// Centred in the label box, shrunk by steps of 1 while one line is too wide for it.
void drawLabel(std::u16string_view label, std::uint32_t colour)
{
    auto& context = currentCanvas->context;
    platform::TextOptions options;
    options.width = labelWidth;
    options.align = platform::TextAlign::Centre;
    options.ellipsize = true;
    options.language = platform::languageTag(japaneseLanguage);
    float size = labelSize;
    platform::TextOptions measuring = options;
    measuring.width = -1;
    while (size > smallestFittedSize &&
           platform::measureText(context, labelFont(size), label, measuring).width > labelWidth - textFitMargin)
        size -= 1;
    platform::saveDrawState(context);
    platform::clipDrawRect(context, labelX, labelY, labelWidth, labelHeight);
    platform::drawTextInBand(context, labelFont(size), label, labelX, labelY, labelHeight, options,
                             toArgb(colour, 255));
    platform::restoreDrawState(context);
    keepCanvasStatus(*currentCanvas);
}
} // namespace

void paintShogiPiece(char letter, bool promoted, bool secondSide, const PieceColours& c)
{
    if (secondSide) {
        translateCanvas(100, 100);
        rotateCanvas(180);
    }
    const CanvasPoint backing[] = {{8, 93}, {16, 21}, {50, 6}, {84, 21}, {92, 93}};
    fillPolygon(backing, backingWood, c.outline, 3);
    const CanvasPoint face[] = {{10, 88}, {18, 20}, {50, 7}, {82, 20}, {90, 88}};
    fillPolygon(face, secondSide ? secondSideWood : firstSideWood, c.outline, 2);
    drawLabel(labelOf(letter, promoted), promoted ? promotedInk : labelInk);
}
