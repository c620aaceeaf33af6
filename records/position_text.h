// The gate for every position text that comes from outside the running game (editor, files,
// pasted text, Link peers): shape only; the rules service judges legality later.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest position text any reader passes on.
inline constexpr std::size_t maxPositionTextBytes = 250;

// Judged as a position of the live game kind (gameKind) at the time of the call. Changes nothing
// and never says why a text was refused.
bool isValidPositionText(std::string_view text);

// A chess FEN as it is written out: a fullmove number of 0 (some files carry one) becomes 1, the
// first legal number; any other text comes back unchanged.
std::string withLegalMoveNumber(std::string_view fen);
