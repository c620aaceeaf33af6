// Code page 932 (Shift_JIS as Windows writes it), the other encoding of shogi KIF files, to and
// from UTF-8 through the C library's iconv.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Characters the code page lacks, and bytes that are not UTF-8, become "?".
std::string utf8ToCp932(std::string_view text);
// Bytes that form no character of the code page become U+FFFD; the rest is kept.
std::string cp932ToUtf8(std::string_view bytes);

} // namespace platform
