#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf_codec.h"

namespace {

using platform::cp932ToUtf8;
using platform::utf8ToCp932;

TEST(Cp932Test, ConvertsBothWays)
{
    const std::pair<std::string, std::string> pairs[] = {
        {"", ""},
        {"KIF 1 (77)", "KIF 1 (77)"},
        {"手合割：平手", "\x8E\xE8\x8D\x87\x8A\x84\x81\x46\x95\xBD\x8E\xE8"},
        {"７六歩", "\x82\x56\x98\x5A\x95\xE0"},
        {"同　銀", "\x93\xAF\x81\x40\x8B\xE2"},
        {"・龍杏", "\x81\x45\x97\xB4\x88\xC7"},
        // The backslash and tilde stay themselves.
        {"\\~", "\\~"},
        {"ｱ", "\xB1"},
    };
    for (const auto& [utf8, sjis] : pairs) {
        EXPECT_EQ(utf8ToCp932(utf8), sjis) << utf8;
        EXPECT_EQ(cp932ToUtf8(sjis), utf8) << utf8;
    }
}

TEST(Cp932Test, WhatTheCodePageLacksBecomesAQuestionMark)
{
    EXPECT_EQ(utf8ToCp932("a€b"), "a?b");
    EXPECT_EQ(utf8ToCp932("😀歩"), "?\x95\xE0");
    // Bytes that are no UTF-8 at all.
    EXPECT_EQ(utf8ToCp932("a\xFF" "b"), "a?b");
    EXPECT_EQ(utf8ToCp932("a\xE6\xAD"), "a?");
}

TEST(Cp932Test, BytesThatFormNoCharacterBecomeReplacementCharacters)
{
    EXPECT_EQ(cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");           // a lead byte at the end
    EXPECT_EQ(cp932ToUtf8("\x82 a"), "\xEF\xBF\xBD a");             // a lead byte without its trail
    EXPECT_EQ(cp932ToUtf8("\xA0" "b\x95\xE0"), "\xEF\xBF\xBD" "b歩");
    // Long text crosses the converter's buffer.
    std::string longText;
    for (int i = 0; i < 2000; ++i) longText += "歩";
    EXPECT_EQ(cp932ToUtf8(utf8ToCp932(longText)), longText);
}

TEST(Utf8CheckTest, AcceptsOnlyWellFormedText)
{
    EXPECT_TRUE(platform::isValidUtf8(""));
    EXPECT_TRUE(platform::isValidUtf8("abc 歩 \xF4\x8F\xBF\xBF"));
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\xAD", "a\x80", "\x95\xE0"})
        EXPECT_FALSE(platform::isValidUtf8(bad)) << bad;
}

} // namespace
