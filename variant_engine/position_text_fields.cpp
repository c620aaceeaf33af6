#include "variant_engine/position_text_fields.h"

#include <algorithm>

namespace {

constexpr std::string_view positionTextAlphabet = " -0123456789KQRBNPSGLkqrbnpsglwabcdefghi:/[],+W";
constexpr std::size_t longestPositionText = 250;

} // namespace

PositionTextFields splitPositionText(std::string_view text)
{
    PositionTextFields f;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (f.fieldCount < 6) f.field[f.fieldCount] = text.substr(i, end - i);
        ++f.fieldCount;
        i = end;
    }
    return f;
}

bool positionTextShapeAccepted(std::string_view text, PositionTextFields& fields)
{
    if (text.empty() || text.size() > longestPositionText) return false;
    if (text.find_first_not_of(positionTextAlphabet) != std::string_view::npos) return false;
    fields = splitPositionText(text);
    if (fields.fieldCount != 6) return false;
    if (fields.field[1] != "w" && fields.field[1] != "b") return false;
    if (fields.field[4].size() > 3 || fields.field[5].size() > 4) return false;
    const std::string_view first = fields.field[0];
    return std::count(first.begin(), first.end(), 'K') == 1 && std::count(first.begin(), first.end(), 'k') == 1;
}

bool isDecimal(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int decimalValue(std::string_view text)
{
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}
