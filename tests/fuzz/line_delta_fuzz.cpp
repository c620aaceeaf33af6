// A TDELTA body as a host sends it, applied to the copy a client holds: the input is the copy,
// a NUL byte, then the delta. Whatever comes, the result stays within 8 MiB and its line count is
// the delta's, and a delta made from the copy to that result gives the result back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/link_line_delta.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view copy = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
    const std::string_view delta = split == std::string_view::npos ? input : input.substr(split + 1);

    std::string result;
    if (!applyLineDelta(copy, delta, result)) return 0;
    if (result.size() > maxTourneyTextBytes) std::abort();
    const std::size_t lines = 1 + static_cast<std::size_t>(std::count(result.begin(), result.end(), '\n'));
    if (std::to_string(lines) != delta.substr(0, delta.find('\n'))) {
        // Leading zeros are read as the same number; anything else must match.
        if (std::stoull(std::string(delta.substr(0, delta.find('\n')))) != lines) std::abort();
    }
    std::string again;
    if (!applyLineDelta(copy, makeLineDelta(copy, result), again) || again != result) std::abort();
    if (tourneyTextHash(again) != tourneyTextHash(result)) std::abort();
    return 0;
}
