#include "core/position_keys.h"

#include <limits>

namespace {
// Calls visit(field) for each blank-separated field in order until it returns false.
template <typename Visit>
void forEachField(std::string_view text, Visit visit)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) return;
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        if (!visit(text.substr(i, end - i))) return;
        i = end;
    }
}
} // namespace

std::string positionKey(std::string_view positionText)
{
    std::string key;
    int fields = 0;
    forEachField(positionText, [&](std::string_view field) {
        key.append(field);
        key.push_back(' ');
        return ++fields < 4;
    });
    return key;
}

std::int32_t halfmoveClock(std::string_view positionText)
{
    std::int32_t value = 0;
    int fields = 0;
    forEachField(positionText, [&](std::string_view field) {
        if (++fields < 5) return true;
        constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
        for (char c : field) {
            if (c < '0' || c > '9') break;
            const int digit = c - '0';
            value = value > (most - digit) / 10 ? most : value * 10 + digit;
        }
        return false;
    });
    return value;
}
