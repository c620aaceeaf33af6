#include "core/text_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/scratch_folder.h"

namespace {
namespace fs = std::filesystem;

TEST(SplitString, KeepsOnlyNonEmptyPieces)
{
    const struct {
        std::string text;
        char delimiter;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a||b|", '|', {"a", "b"}},
        {"", '|', {}},
        {"|||", '|', {}},
        {"abc", '|', {"abc"}},
        {"|a", '|', {"a"}},
        {"one two  three", ' ', {"one", "two", "three"}},
        {"a\tb", ' ', {"a\tb"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitString(c.text, c.delimiter), c.pieces) << '"' << c.text << '"';
    }
}

TEST(CleanName, DropsControlsTrimsAndCuts)
{
    const std::u16string fifty(50, u'n');
    // 39 letters and then a character outside the BMP, which takes units 40 and 41.
    const std::u16string pairAtCut = std::u16string(39, u'x') + u"\U0001F600";
    const struct {
        std::u16string text;
        std::size_t maximum;
        std::u16string expected;
    } cases[] = {
        {u"  \u202E" u"abc\u0007  ", 40, u"abc"},
        {u" \u0001 \u202A\u2066 \u007F\t ", 40, u""},
        {fifty, 40, std::u16string(40, u'n')},
        {u"\u2067Ana\u2069 Lee\u202C", 40, u"Ana Lee"},
        {u"\u3000\u00A0Kenji\u3000", 40, u"Kenji"}, // ideographic and no-break spaces
        {u"Anna\nMaria", 40, u"AnnaMaria"},
        {u"abc def", 4, u"abc "}, // trimming comes before the cut
        {pairAtCut, 40, std::u16string(39, u'x')},
        {pairAtCut, 41, pairAtCut},
        {u"abc", 0, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanName(c.text, c.maximum), c.expected) << "max " << c.maximum << ", " << c.text.size() << " units";
    }
}

TEST(TextConversion, InvalidBytesBecomeReplacementsAndEmptyStaysEmpty)
{
    EXPECT_EQ(utf8ToWide("ok\xC3(\xE2\x82\xACok"), u"ok\uFFFD(\u20ACok");
    EXPECT_EQ(utf8ToWide(""), u"");
    EXPECT_EQ(toUtf8(u""), "");
    EXPECT_EQ(toUtf8(utf8ToWide("Tōvrin 将棋 шахматы")), "Tōvrin 将棋 шахматы");
}

TEST(RequireValid, ThrowsValidationOnlyWhenFalse)
{
    EXPECT_NO_THROW(requireValid(true));
    try {
        requireValid(false);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "validation");
    }
}

TEST(ReadWholeFile, ReadsRegularFilesAndRefusesEverythingElse)
{
    ScratchFolder folder;
    const std::string bytes("XQEG\0\x01\xFF", 7);
    std::ofstream(folder / "egdb.bin", std::ios::binary) << bytes;
    EXPECT_EQ(readWholeFile(folder / "egdb.bin"), bytes);
    EXPECT_EQ(readWholeFile(folder / "missing.bin"), "");
    fs::create_directory(folder / "a-folder");
    EXPECT_EQ(readWholeFile(folder / "a-folder"), "");
    // A pipe with no writer: opening it for a blocking read would hang here.
    ASSERT_TRUE(platform::makeFifo(folder / "pipe"));
    EXPECT_EQ(readWholeFile(folder / "pipe"), "");
}
} // namespace
