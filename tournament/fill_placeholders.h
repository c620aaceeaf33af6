// Numbers into translated sentences: "{e} players" with {e} = 12 reads "12 players".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using PlaceholderValue = std::pair<std::u16string_view, std::int64_t>; // key such as u"{e}", number

// Every occurrence of each key replaced by its number in decimal, key by key in list order.
std::u16string fillPlaceholders(std::u16string_view text, const std::vector<PlaceholderValue>& values);
