// The shape chess and shogi position texts share: 1 to 250 bytes of one alphabet, six
// blank-separated fields, "w" or "b" to move, short move counters and one king a side.
#pragma once

#include <array>
#include <string_view>

struct PositionTextFields {
    std::array<std::string_view, 6> field;
    int fieldCount = 0; // how many fields there really were, also beyond six
};

PositionTextFields splitPositionText(std::string_view text);

// The shared shape; fields receives the split text. Field 1 holds exactly one "K" and one "k";
// the counters (fields 5 and 6) have at most 3 and 4 characters.
bool positionTextShapeAccepted(std::string_view text, PositionTextFields& fields);

bool isDecimal(std::string_view text);
// The value of a short decimal text (isDecimal, at most 9 digits).
int decimalValue(std::string_view text);
