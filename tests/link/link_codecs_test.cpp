#include "link/link_codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace {

std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

TEST(Base32, KnownEncodings)
{
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {bytesOf({0x00}), "00"},
        {bytesOf({0xFF}), "ZW"},
        {bytesOf({0x01, 0x23, 0x45, 0x67, 0x89}), "04HMASW9"},
        {bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "ZZZZZZZZ"},
        {"f", "CR"},
        {"foobar", "CSQPYRK1E8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base32Encode(c.bytes), c.text);
        std::string decoded;
        EXPECT_TRUE(base32Decode(c.text, c.bytes.size(), decoded)) << c.text;
        EXPECT_EQ(decoded, c.bytes);
    }
}

TEST(Base32, RoundTripsEveryLength)
{
    std::mt19937 random(7);
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int trial = 0; trial < 20; ++trial) {
            std::string bytes(length, '\0');
            for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
            const std::string text = base32Encode(bytes);
            EXPECT_EQ(text.size(), (length * 8 + 4) / 5);
            std::string decoded;
            ASSERT_TRUE(base32Decode(text, length, decoded)) << text;
            EXPECT_EQ(decoded, bytes);
            // One byte more or less than the text holds is refused.
            EXPECT_FALSE(base32Decode(text, length + 1, decoded));
            if (length > 0) {
                EXPECT_FALSE(base32Decode(text, length - 1, decoded)) << text;
            }
        }
    }
}

TEST(Base32, DecodeToleratesTypingAndRefusesTheRest)
{
    std::string bytes(32, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
    const std::string code = base32Encode(bytes);
    ASSERT_EQ(code.size(), 52u);

    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string lookAlikes = code;
    for (std::size_t i = 0; i < lookAlikes.size(); ++i) {
        if (lookAlikes[i] == '0') lookAlikes[i] = 'O';
        if (lookAlikes[i] == '1') lookAlikes[i] = i % 2 == 0 ? 'I' : 'l';
    }
    std::string spacedOut = " ";
    spacedOut += code.substr(0, 10);
    spacedOut += " - ";
    spacedOut += code.substr(10);
    spacedOut += " ";
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {code, true},
        {lower, true},
        {lookAlikes, true},
        {groupByFive(code), true},
        {spacedOut, true},
        {code.substr(0, 51), false},                // 51 symbols: a byte short
        {code + "0", false},                         // 53 symbols: a byte too many
        {code.substr(0, 51) + "1", false},           // padding bits not zero
        {code.substr(0, 20) + "U" + code.substr(21), false},
        {code.substr(0, 20) + "*" + code.substr(21), false},
        {code.substr(0, 20) + "\xC3\x89" + code.substr(22), false}, // outside ASCII
        {code.substr(0, 20) + "\t" + code.substr(20), false},       // only blanks and dashes are skipped
        {"", false},
    };
    for (const auto& c : cases) {
        std::string decoded;
        EXPECT_EQ(base32Decode(c.text, 32, decoded), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(decoded, bytes) << c.text;
        }
    }
}

TEST(LinkCodecs, HexGroupingAndComparison)
{
    EXPECT_EQ(toHex(bytesOf({0x00, 0x0F, 0xA5, 0xFF})), "000fa5ff");
    EXPECT_EQ(toHex(""), "");
    EXPECT_EQ(groupByFive("ABCDEFGHIJKL"), "ABCDE-FGHIJ-KL");
    EXPECT_EQ(groupByFive("ABCDE"), "ABCDE");
    EXPECT_EQ(groupByFive(""), "");
    const std::string grouped = groupByFive(std::string(52, 'A'));
    EXPECT_EQ(grouped.size(), 62u);
    EXPECT_EQ(std::count(grouped.begin(), grouped.end(), '-'), 10);

    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_TRUE(constantTimeEquals(bytesOf({0, 1, 2}), bytesOf({0, 1, 2})));
    EXPECT_FALSE(constantTimeEquals(bytesOf({0, 1, 2}), bytesOf({0, 1, 3})));
    EXPECT_FALSE(constantTimeEquals(bytesOf({9, 1, 2}), bytesOf({0, 1, 2})));
    EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(constantTimeEquals("", std::string(1, '\0')));
}

TEST(LinkCodecs, ParseBoundedInt)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* text;
        std::int64_t low, high;
        bool accepted;
        std::int64_t value;
    } cases[] = {
        {"0", 0, 10, true, 0},
        {"-0", -5, 5, true, 0},
        {"01", 1, 1, true, 1},
        {"47109", 47100, 47109, true, 47109},
        {"47110", 47100, 47109, false, 0},
        {"-1", 0, 10, false, 0},
        {"-1", -1, 4, true, -1},
        {"1073741824", 0, 1 << 30, true, 1 << 30},
        {"9223372036854775807", lo, hi, true, hi},
        {"9999999999999999999", lo, hi, true, hi}, // 19 digits: saturates
        {"-999999999999999999", lo, hi, true, -999999999999999999},
        {"10000000000000000000", lo, hi, false, 0}, // 20 characters
        {"-9223372036854775808", lo, hi, false, 0}, // 20 characters
        {"", lo, hi, false, 0},
        {"-", lo, hi, false, 0},
        {"+5", lo, hi, false, 0},
        {" 5", lo, hi, false, 0},
        {"5 ", lo, hi, false, 0},
        {"5x", lo, hi, false, 0},
        {"--5", lo, hi, false, 0},
        {"0x10", lo, hi, false, 0},
        {"1e3", lo, hi, false, 0},
        {"٣", lo, hi, false, 0}, // a digit of another script
    };
    for (const auto& c : cases) {
        std::int64_t value = 12345;
        EXPECT_EQ(parseBoundedInt(c.text, c.low, c.high, value), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(value, c.accepted ? c.value : 12345) << '"' << c.text << '"';
    }
}

TEST(LinkCodecs, RandomBytesAndDigest)
{
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        const std::string bytes = randomBytes(16);
        EXPECT_EQ(bytes.size(), 16u);
        seen.insert(bytes);
    }
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_TRUE(randomBytes(0).empty());

    EXPECT_EQ(toHex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(isFailedDigest(sha256("")));
    EXPECT_TRUE(isFailedDigest(std::string(32, '\0')));
    EXPECT_TRUE(isFailedDigest(sha256("x").substr(0, 31)));
}

} // namespace
