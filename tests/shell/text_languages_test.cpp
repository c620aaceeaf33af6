#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_util.h"
#include "pixel_checks.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/offscreen.h"

namespace {

// Each language's own name, as the language button shows it.
const char* const languageNames[] = {"English", "简体中文", "繁體中文", "日本語", "한국어", "Tagalog", "Русский",
                                     "Deutsch", "हिन्दी", "Español", "Français", "Português", "Indonesia"};

// Symbols and punctuation the screens put around their texts.
const char* const symbols = "· ½ × ° ± ′ ″ – — • … ‹ › ← ↑ → ↓ ↔ ↶ ↺ ⇄ − ⌫ ⏎ ⏱ ⓘ ■ ▤ ▲ ▴ ▶ ▸ ▼ ▾ ◉ ○ ● ★ ☆ ☖ ☗ "
                            "♟ ♪ ⚔ ⚙ ⚠ ⚡ ✎ ✓ ✕ ❚ ⟲ ⟳ 歩香桂銀金角飛玉と杏圭全馬龍王";

class TextLanguages : public ::testing::Test {
protected:
    void TearDown() override
    {
        setTextLanguage(0);
        releaseTextCaches();
    }

    static int unknownGlyphs(const std::string& text, bool serif, bool bold)
    {
        int unknown = -1;
        paintToImage(8, 8, [&] {
            platform::TextOptions options;
            options.language = platform::languageTag(textLanguage);
            unknown = platform::measureText(currentCanvas->context, fontFor(18, bold, serif).font, utf8ToWide(text),
                                            options)
                          .unknownGlyphs;
        });
        return unknown;
    }
};

TEST_F(TextLanguages, EveryMappedFamilyIsInstalled)
{
    for (int language = 0; language < platform::languageCount; ++language)
        for (const bool serif : {false, true}) {
            const std::string families = platform::fontFamilies(serif, language);
            std::size_t start = 0;
            while (start < families.size()) {
                const std::size_t end = std::min(families.find(',', start), families.size());
                const std::string family = families.substr(start, end - start);
                EXPECT_TRUE(platform::fontFamilyInstalled(family)) << family;
                start = end + 1;
            }
        }
    EXPECT_FALSE(platform::fontFamilyInstalled("No Such Family Tovrin"));
}

TEST_F(TextLanguages, EveryLanguageNameHasAllItsGlyphsInEveryLanguage)
{
    for (int language = 0; language < platform::languageCount; ++language) {
        setTextLanguage(language);
        for (const char* name : languageNames)
            for (const bool serif : {false, true})
                for (const bool bold : {false, true})
                    EXPECT_EQ(unknownGlyphs(name, serif, bold), 0)
                        << name << " in language " << language << (serif ? " serif" : "") << (bold ? " bold" : "");
    }
}

TEST_F(TextLanguages, SymbolsHaveGlyphs)
{
    for (const bool serif : {false, true}) EXPECT_EQ(unknownGlyphs(symbols, serif, false), 0);
}

TEST_F(TextLanguages, TheCheckSeesACharacterNoFontHas)
{
    EXPECT_GT(unknownGlyphs("a\xF3\xBF\xBF\xBD" "b", false, false), 0); // a private-use code point
}

TEST_F(TextLanguages, EveryLanguageNameLeavesInk)
{
    for (int language = 0; language < platform::languageCount; ++language) {
        setTextLanguage(language);
        const auto image = paintToImage(200, 40, [&] {
            drawText(utf8ToWide(languageNames[language]), 0, 0, 200, 40, 18, 0xFFFFFF, AlignCentre, false, false, false);
        });
        const InkBox box = inkBox(image, 128);
        ASSERT_FALSE(box.empty()) << languageNames[language];
        EXPECT_GT(box.right - box.left, 25) << languageNames[language];
    }
}

} // namespace
