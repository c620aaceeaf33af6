// The texts the play screens share: the move number of a node, the reason a game ended, the title
// of the review and practice views, and the labels of the key and pad actions. sideName and
// sideWord are the player bars' (player_bars.h); resultReasonText is declared in
// core/game_screen_services.h.
#pragma once

#include <cstdint>
#include <string>

// "0" at the root; shogi the ply; else the move number followed by "." (the first side's move) or
// "…" (the second side's), counting from the side the root gives the move to.
std::u16string moveNumberLabel(std::int32_t node);
std::u16string reviewTitleText();
// Key actions 0..16 and pad actions 0..9; empty for any other number.
std::u16string keyActionLabel(std::int32_t action);
std::u16string padActionLabel(std::int32_t action);
