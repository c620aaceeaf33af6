#include "tournament/fill_placeholders.h"

std::u16string fillPlaceholders(std::u16string_view text, const std::vector<PlaceholderValue>& values)
{
    std::u16string filled(text);
    for (const auto& [key, number] : values) {
        if (key.empty()) continue;
        const std::string digits = std::to_string(number);
        const std::u16string wideDigits(digits.begin(), digits.end());
        // Searching on after each replacement: a number never brings a key back.
        for (std::size_t at = filled.find(key); at != std::u16string::npos; at = filled.find(key, at + wideDigits.size())) {
            filled.replace(at, key.size(), wideDigits);
        }
    }
    return filled;
}
