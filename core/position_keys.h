// Fields of a position text that the draw rules compare: the repetition key and the halfmove clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The first four blank-separated fields, each followed by one blank (FEN: placement, side to
// move, castling rights, en passant square), so that texts differing only in the counters match.
std::string positionKey(std::string_view positionText);

// The fifth blank-separated field as a decimal number (its leading digits; 0 when it has none
// or the text has fewer fields). Saturates rather than overflowing.
std::int32_t halfmoveClock(std::string_view positionText);
