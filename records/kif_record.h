// KIF, the plain-text shogi record with Japanese move notation: the piece names, the handicap
// table both directions share, the writer of the live game's current line and the reader.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/shogi_record.h"

struct KifHandicap {
    std::string_view name;      // as on the 手合割 line
    std::string_view startText; // gote's pieces removed, gote to move
};
// Every handicap the KIF format names besides 平手, in its order.
extern const std::array<KifHandicap, 15> kifHandicaps;

// "?" for a letter outside "PLNSGBRK" (either case).
std::string kifPieceName(char letter, bool promoted);

// "平手" for the standard start (empty or shogiStartText), the handicap whose start text it is,
// else empty (a custom position).
std::string kifHandicapName(std::string_view rootText);

// The live shogi game's current variation, from the root to its end, in UTF-8, and how it ended.
std::string writeKif();

// The start position, the moves in internal form and the result the file states. False for a
// record that cannot be read, with the reason; the other outputs are then to be discarded.
bool readKif(std::string_view text, ShogiRecord& record);
// The same without the result and the reason.
bool readKif(std::string_view text, std::string& rootText, std::vector<std::string>& moves);
