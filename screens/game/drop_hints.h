// The shogi drop practice on the analysis board's practice tab: its hint texts and the card that
// explains a refused drop (the refusal itself is screens/game/pending_board_parts.h, the test for
// the mode dropHintPracticeOn of board input).
#pragma once

#include <cstdint>
#include <string>

// Text i (0..6) of the hint table in the current language.
std::u16string dropHintText(std::int32_t i);
// The practice card's lines: the refused rule, the selected piece and its moves, or the prompt.
std::u16string dropHintCardText();
