#include "platform/crypto/crypto_basics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace platform;

namespace {

std::string hexOf(const std::array<std::uint8_t, sha256Bytes>& digest)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : digest) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

TEST(CryptoBasics, Sha256KnownDigests)
{
    const struct {
        std::string data;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, sha256Bytes> digest{};
        ASSERT_TRUE(sha256Digest(c.data, digest));
        EXPECT_EQ(hexOf(digest), c.hex) << c.data.size() << " bytes";
    }
}

TEST(CryptoBasics, SystemRandomFillsEveryByte)
{
    // Large enough that a filler which stops early or repeats would show.
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        std::string bytes(4096, '\0');
        ASSERT_TRUE(systemRandom(bytes.data(), bytes.size()));
        EXPECT_NE(bytes.substr(4080), std::string(16, '\0'));
        seen.insert(bytes);
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_TRUE(systemRandom(nullptr, 0));
}

TEST(CryptoBasics, WipeTextOverwritesAndEmpties)
{
    std::string secret = "0123456789abcdef";
    const char* storage = secret.data();
    const std::size_t size = secret.size();
    wipeText(secret);
    EXPECT_TRUE(secret.empty());
    // The buffer is still the string's own (clear keeps the capacity), so it may be looked at.
    EXPECT_EQ(std::string(storage, size), std::string(size, '\0'));
}

} // namespace
