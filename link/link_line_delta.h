// The tournament text travels to joined computers whole, in pages, or as a line delta against a
// revision they hold; a 64-bit hash of the produced text lets a copy that drifted be noticed.
// Host and client share these rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// maxTourneyTextBytes: a text the tournament reader would refuse is neither sent nor assembled.
#include "tournament/tourney_text.h"

inline constexpr std::size_t maxDeltaLines = 400'000;

// The lines of the new text that differ from the old text's line at the same index (or that the
// old text lacks): the new line count, then "index\tline" for each, every line ending in "\n".
std::string makeLineDelta(std::string_view oldText, std::string_view newText);

// The new text, or false when the delta is malformed (no count line, a count outside
// 1..maxDeltaLines, an entry without a tab or with an index outside the count) or the result
// would exceed maxTourneyTextBytes.
bool applyLineDelta(std::string_view oldText, std::string_view delta, std::string& newText);

// FNV-1a over the bytes with 64-bit arithmetic, from this program's own offset basis; it only
// detects a copy that differs and proves nothing about the sender.
std::uint64_t tourneyTextHash(std::string_view text);
// 16 lower-case hexadecimal digits with leading zeros.
std::string hex16(std::uint64_t value);
