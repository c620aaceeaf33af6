// The printable record of the live game: one self-contained HTML page with the players, the
// result, the start position when it is not the standard one, the moves of the current line with
// their clock readings, and room for two signatures. Saved when a game file's name ends in
// ".html" or ".htm".
#pragma once

#include <array>
#include <string>

// linkNames: the two players shown at the board in a Link game or an engine match (side 0 first).
std::string writeHtmlRecord(const std::array<std::u16string, 2>& linkNames);
