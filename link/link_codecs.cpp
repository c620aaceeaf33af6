#include "link/link_codecs.h"

#include <array>
#include <limits>
#include <stdexcept>

#include "platform/crypto/crypto_basics.h"

namespace {

constexpr std::string_view crockfordAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::string_view hexDigits = "0123456789abcdef";
constexpr unsigned bitsPerSymbol = 5;
constexpr std::size_t groupLength = 5;
constexpr std::size_t longestNumberText = 19;

// The value of a code character after the look-alike rules, or -1.
int crockfordValue(char c)
{
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const std::size_t at = crockfordAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

std::string randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    if (!platform::systemRandom(bytes.data(), count)) throw std::runtime_error("CNG");
    return bytes;
}

std::string sha256(std::string_view bytes)
{
    std::array<std::uint8_t, platform::sha256Bytes> digest{};
    if (!platform::sha256Digest(bytes, digest)) return std::string(digestBytes, '\0');
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

bool isFailedDigest(std::string_view digest)
{
    return digest.size() != digestBytes || digest.find_first_not_of('\0') == std::string_view::npos;
}

std::string base32Encode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() * 8 + bitsPerSymbol - 1) / bitsPerSymbol);
    std::uint32_t buffer = 0;
    unsigned pending = 0;
    for (unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        pending += 8;
        while (pending >= bitsPerSymbol) {
            pending -= bitsPerSymbol;
            text.push_back(crockfordAlphabet[(buffer >> pending) & 0x1F]);
        }
        buffer &= (1u << pending) - 1;
    }
    if (pending > 0) text.push_back(crockfordAlphabet[(buffer << (bitsPerSymbol - pending)) & 0x1F]);
    return text;
}

bool base32Decode(std::string_view text, std::size_t expectedCount, std::string& bytes)
{
    bytes.clear();
    std::uint32_t buffer = 0;
    unsigned pending = 0;
    for (char c : text) {
        if (c == ' ' || c == '-') continue;
        const int value = crockfordValue(c);
        if (value < 0) return false;
        buffer = ((buffer << bitsPerSymbol) | static_cast<std::uint32_t>(value)) & 0xFFFF;
        if (pending < 3) {
            pending += bitsPerSymbol;
        } else {
            bytes.push_back(static_cast<char>((buffer >> (pending - 3)) & 0xFF));
            pending -= 3;
        }
        if (bytes.size() > expectedCount) return false;
    }
    return bytes.size() == expectedCount && pending < bitsPerSymbol && (buffer & ((1u << pending) - 1)) == 0;
}

bool constantTimeEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::string toHex(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text.push_back(hexDigits[byte >> 4]);
        text.push_back(hexDigits[byte & 0x0F]);
    }
    return text;
}

std::string groupByFive(std::string_view text)
{
    std::string grouped;
    grouped.reserve(text.size() + text.size() / groupLength);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && i % groupLength == 0) grouped.push_back('-');
        grouped.push_back(text[i]);
    }
    return grouped;
}

bool parseBoundedInt(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    if (text.empty() || text.size() > longestNumberText) return false;
    const bool negative = text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) return false;
    // Accumulated towards the sign so that the extreme values need no special case.
    constexpr std::int64_t maximum = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    std::int64_t result = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        if (negative) {
            result = result < (minimum + digit) / 10 ? minimum : result * 10 - digit;
        } else {
            result = result > (maximum - digit) / 10 ? maximum : result * 10 + digit;
        }
    }
    if (result < low || result > high) return false;
    value = result;
    return true;
}
