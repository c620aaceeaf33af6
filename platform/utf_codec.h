// Strict UTF-8 <-> UTF-16 conversion. Malformed input never throws: each maximal
// invalid subpart becomes one U+FFFD and decoding goes on after it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Rejects overlong forms, surrogate code points, code points above U+10FFFF,
// truncated sequences and stray continuation bytes.
std::u16string decodeUtf8(std::string_view text);
// True when every byte belongs to a well-formed character, by the same rules as decodeUtf8.
bool isValidUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string encodeUtf8(std::u16string_view text);

} // namespace platform
