// Renders of the full-page screens and the side panels in several languages, with a check that
// every text drawn fits its box: the text-fit cache, emptied before a painter runs, then holds each
// text with its box and the size it was fitted at, and each must fit there (one line: its width;
// wrapped: its height), not only at the smallest size with an ellipsis.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text_tables.h"
#include "core/text_util.h"
#include "platform/draw/text_layout.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/draw_state.h"
#include "tests/screens/game/render_fixture.h"

struct PageLanguage {
    int index;
    const char* tag;
};
inline constexpr PageLanguage pageLanguages[] = {{0, "en"}, {3, "ja"}, {6, "ru"}, {8, "hi"}};

class PageRenderTest : public RenderTest {
protected:
    void TearDown() override
    {
        useLanguage(0);
        screenState = ScreenState::Game;
        RenderTest::TearDown();
    }

    static void useLanguage(int index)
    {
        languageIndex = index;
        setTextLanguage(index);
    }

    // The whole frame as a picture, then the painter alone with its texts checked; a text named in
    // cut is known not to fit and must end in an ellipsis instead.
    static void renderAndCheck(const std::string& folder, const std::string& name, const std::function<void()>& painter,
                               const std::vector<std::u16string>& cut = {})
    {
        renderTo(folder, name);
        textFitCache.clear();
        paintCanvasToImage(1260, 810, [&] {
            painter();
            expectTextsFit(name, cut);
        });
    }

    static void expectTextsFit(const std::string& name, const std::vector<std::u16string>& cut)
    {
        ASSERT_NE(currentCanvas, nullptr);
        for (const auto& [key, fitted] : textFitCache) {
            if (std::find(cut.begin(), cut.end(), key.text) != cut.end()) {
                EXPECT_EQ(fitted, smallestFittedSize) << name;
                continue;
            }
            const bool bold = (key.style & 1) != 0;
            const bool wrap = (key.style & 2) != 0;
            const std::string text = toUtf8(key.text);
            if (!wrap) {
                // The key keeps the box's width truncated: the box is up to one unit wider.
                EXPECT_TRUE(textFits(key.text, static_cast<float>(key.width + 1), fitted, bold))
                    << name << ": \"" << text << "\" in " << key.width << " at size " << fitted;
                continue;
            }
            platform::TextOptions options;
            options.wrap = true;
            options.width = key.width;
            options.language = platform::languageTag(textLanguage);
            const platform::TextExtent extent =
                platform::measureText(currentCanvas->context, fontFor(fitted, bold, false).font, key.text, options);
            EXPECT_LE(extent.height, key.height + 1) << name << ": \"" << text << "\" wrapped in " << key.width << " x "
                                                 << key.height << " at size " << fitted;
        }
    }

    // The texts drawn by the last checked painter include this one.
    static bool textDrawn(const std::u16string& text)
    {
        for (const auto& entry : textFitCache)
            if (entry.first.text == text) return true;
        return false;
    }

    static bool registered(CommandId command)
    {
        for (const HitRegion& region : hitRegions)
            if (region.command == command) return true;
        return false;
    }
};
