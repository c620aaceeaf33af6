#include "platform/utf_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
using platform::decodeUtf8;
using platform::encodeUtf8;

constexpr char16_t bad = 0xFFFD;

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesStrictly)
{
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected);
}

const DecodeCase decodeCases[] = {
    {"Empty", "", u""},
    {"Ascii", "abc", u"abc"},
    {"TwoThreeFourByteForms", "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", u"\u00E9\u20AC\U0001D11E"},
    {"SmallestOfEachLength", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
     std::u16string(u"\0\u0080\u0800\U00010000", 5)},
    {"LargestOfEachLength", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\u007F\u07FF\uFFFF\U0010FFFF"},
    {"ValidAroundAnInvalidByte", "ab\xFF" "cd", u"ab\uFFFDcd"},
    {"OverlongSlash", "\xC0\xAF", {bad, bad}},
    {"OverlongNul", "\xC0\x80", {bad, bad}},
    {"OverlongThreeByte", "\xE0\x80\xAF", {bad, bad, bad}},
    {"OverlongFourByte", "\xF0\x80\x80\xAF", {bad, bad, bad, bad}},
    {"HighSurrogateEncoded", "\xED\xA0\x80", {bad, bad, bad}},
    {"LowSurrogateEncoded", "x\xED\xBF\xBFy", {u'x', bad, bad, bad, u'y'}},
    {"JustAboveMaximum", "\xF4\x90\x80\x80", {bad, bad, bad, bad}},
    {"LeadBeyondF4", "\xF5\x80\x80\x80", {bad, bad, bad, bad}},
    {"TruncatedAtEnd", "a\xE2\x82", {u'a', bad}},
    {"TruncatedFourByteAtEnd", "\xF0\x9D\x84", {bad}},
    {"TruncatedBeforeAscii", "\xE2\x82" "b", {bad, u'b'}},
    {"TruncatedBeforeAnotherLead", "\xC3\xC3\xA9", {bad, u'\u00E9'}},
    {"StrayContinuation", "a\x80" "b", {u'a', bad, u'b'}},
    {"TwoStrayContinuations", "\xBF\xBF", {bad, bad}},
    {"InvalidLeadBytes", "\xFE\xFF", {bad, bad}},
};

INSTANTIATE_TEST_SUITE_P(Utf8, DecodeTest, testing::ValuesIn(decodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(EncodeUtf8, EncodesPairsAndReplacesUnpairedSurrogates)
{
    const struct {
        std::u16string text;
        std::string expected;
    } cases[] = {
        {u"", ""},
        {u"abc", "abc"},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001D11E", "\xF0\x9D\x84\x9E"},
        {{0xD800, u'a'}, "\xEF\xBF\xBD" "a"},     // high half without its low half
        {{u'a', 0xDC00}, "a\xEF\xBF\xBD"},        // low half alone
        {{0xD834}, "\xEF\xBF\xBD"},               // high half at the end
        {{0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"}, // halves in the wrong order
        {{0xD800, 0xD800, 0xDC00}, "\xEF\xBF\xBD\xF0\x90\x80\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeUtf8(c.text), c.expected) << "text of " << c.text.size() << " units";
    }
}

TEST(Utf8RoundTrip, EveryScalarValueSurvives)
{
    std::u16string all;
    for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x10000) {
            all.push_back(static_cast<char16_t>(cp));
        } else {
            all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    const std::string bytes = encodeUtf8(all);
    EXPECT_EQ(decodeUtf8(bytes), all);
}
} // namespace
