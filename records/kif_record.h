// KIF, the plain-text shogi record with Japanese move notation: the piece names, the handicap
// table both directions share, the writer of the live game's current line and the reader.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct KifHandicap {
    std::string_view name;      // as on the 手合割 line
    std::string_view prefix;    // how a root position text of this handicap begins
    std::string_view startText; // gote's pieces removed, gote to move
};
extern const std::array<KifHandicap, 6> kifHandicaps;

// "?" for a letter outside "PLNSGBRK" (either case).
std::string kifPieceName(char letter, bool promoted);

// "平手" for the standard start (empty or shogiStartText), the handicap whose prefix begins the
// text when gote is to move, else empty (a custom position).
std::string kifHandicapName(std::string_view rootText);

// The live shogi game's current variation, from the root to its end, in UTF-8.
std::string writeKif();

// The start position (empty for the standard start) and the moves in internal form. False for a
// record that cannot be read; the outputs are then to be discarded.
bool readKif(std::string_view text, std::string& rootText, std::vector<std::string>& moves);
