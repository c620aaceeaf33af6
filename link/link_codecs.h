// The small codecs every Link component shares: random bytes and SHA-256, Crockford base-32,
// hexadecimal, the constant-time comparison and the strict decimal reader used for every number
// on the wire. Byte strings are std::string. Every codec reports failure by its result; only
// randomBytes throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t digestBytes = 32;

// n bytes of the system's random generator; throws std::runtime_error("CNG") when it fails.
std::string randomBytes(std::size_t count);

// Always 32 bytes; all zero when the digest could not be made, which callers treat as a failure.
std::string sha256(std::string_view bytes);
// The all-zero answer of a failed sha256.
bool isFailedDigest(std::string_view digest);

// Crockford base-32, most significant bit first, no padding; a final partial symbol is filled
// with zero bits.
std::string base32Encode(std::string_view bytes);
// Exactly expectedCount bytes or false (bytes then unspecified). Blanks and dashes are skipped,
// letters of either case are read, O counts as 0 and I and L as 1; the unused low bits of the
// last symbol must be zero.
bool base32Decode(std::string_view text, std::size_t expectedCount, std::string& bytes);

// False at once for different lengths; otherwise the time does not depend on where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

// Two lower-case digits a byte, high nibble first.
std::string toHex(std::string_view bytes);

// A "-" before every character whose index is a positive multiple of five.
std::string groupByFive(std::string_view text);

// 1 to 19 characters: an optional "-" and at least one digit, nothing else; values beyond the
// 64-bit range saturate. True when low <= value <= high.
bool parseBoundedInt(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value);
